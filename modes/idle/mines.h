#pragma once
#include "platform/scene.h"

namespace gm {

class mines : public Comp<mines> {
public:
    int minechances = 0;      // mine attempts left today
};

}  // namespace gm
