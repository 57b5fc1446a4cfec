#pragma once
// Lineup power.
#include "platform/scene.h"

namespace gm {

class power : public Comp<power> {
public:
    float powerval = 0;       // the attack lineup's power
};

}  // namespace gm
