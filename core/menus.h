#pragma once
// A tab group: entry i of each list belongs to tab i; one tab is shown at a time.
#include <vector>

#include "platform/scene.h"

namespace gm {

class menus : public Comp<menus> {
public:
    std::vector<ObjRef> obs1, obs2, obs3;

    void choose(int index);
};

}  // namespace gm
