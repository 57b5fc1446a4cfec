#pragma once
// A battle unit; the templates of the battle screen are units too (one per hero kind).
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class hero : public Comp<hero> {
public:
    std::string heroname;                 // display name; scripts are found by it
    float maxhealth = 0, dmg = 0, defence = 0, speed = 0;
    std::vector<ObjRef> anis;             // display models by form: 0, 1, 2 and above
};

}  // namespace gm
