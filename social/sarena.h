#pragma once
// The arena ladder.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class sarena : public Comp<sarena>, public battlemode {
public:
    static constexpr int modenumber = 13;   // its battles' `battletype`
    // The daily arena payout; built with the arena.
    void giverew() {}

    // Battle hand-back; built with the mode.
    void win() {}

    // Its battles on the battle screen.
    void won(battlesys&) override { win(); }
};

}  // namespace gm
