#pragma once
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class guildboss : public Comp<guildboss>, public battlemode {
public:
    static constexpr int modenumber = 14;   // its battles' `battletype`
    int gbosschance = 0;      // guild-boss attacks left today

    // Battle hand-back; built with the mode.
    void won(float /*health*/) {}

    // Its battles on the battle screen.
    // Scored by the boss's health left, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
};

}  // namespace gm
