#pragma once
// The recharge event.
#include "platform/scene.h"

namespace gm {

class rechmad : public Comp<rechmad> {
public:
    int madnessrech = 0;      // tiers claimed
};

}  // namespace gm
