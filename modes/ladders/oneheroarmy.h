#pragma once
// The one-hero army, reset every two days.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class oneheroarmy : public Comp<oneheroarmy>, public battlemode {
public:
    static constexpr int modenumber = 12;   // its battles' `battletype`
    int oneman = 0;           // current stage
    int timeoha = 0;          // days left in the two-day period

    // Restarts the period once it has run out; built with the ladder.
    void resetmode() {}

    // The hero pick dialog's choice of the army's fighter; built with the ladder.
    void choosehero(int /*slot*/) {}

    // Battle hand-back; built with the mode.
    void rollrew() {}

    // Its battles on the battle screen.
    void won(battlesys&) override { rollrew(); }
};

}  // namespace gm
