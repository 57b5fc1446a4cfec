#pragma once
// The arena ladder.
#include "platform/scene.h"

namespace gm {

class sarena : public Comp<sarena> {
public:
    // The daily arena payout; built with the arena.
    void giverew() {}

    // Battle hand-back; built with the mode.
    void win() {}
};

}  // namespace gm
