#pragma once
// The siege wave mode.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class siege : public Comp<siege>, public battlemode {
public:
    static constexpr int modenumber = 11;   // its battles' `battletype`
    int rounds = 0;           // wave counter of the running siege

    // The next wave (and, every fifth, the buff offer); built with the mode.
    void buffshandler() {}

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
};

}  // namespace gm
