#pragma once
// The 40-step new-player chain.
#include "platform/scene.h"

namespace gm {

class newuserchallenges : public Comp<newuserchallenges> {
public:
    float currentvalue = 0;   // whole number: the chain's current step
    float condition = 0;      // 1 once the current step is met

    // Red dots and hub icon; built with the chain screen.
    void notf() {}
};

}  // namespace gm
