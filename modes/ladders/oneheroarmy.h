#pragma once
// The one-hero army, reset every two days.
#include "platform/scene.h"

namespace gm {

class oneheroarmy : public Comp<oneheroarmy> {
public:
    int oneman = 0;           // current stage
    int timeoha = 0;          // days left in the two-day period

    // Restarts the period once it has run out; built with the ladder.
    void resetmode() {}

    // Battle hand-back; built with the mode.
    void rollrew() {}
};

}  // namespace gm
