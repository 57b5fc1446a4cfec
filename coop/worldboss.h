#pragma once
// The weekly world boss.
#include "battle/battlemode.h"
#include "platform/scene.h"

namespace gm {

class worldboss : public Comp<worldboss>, public battlemode {
public:
    static constexpr int modenumber = 16;   // its battles' `battletype`
    int attackchance = 0;     // attacks left

    // Red dots by the attacks left; built with the boss screen.
    void updtwb() {}
    // Pays the ended season `season` (a weekcode) by the player's place; built with the boss.
    void givereward(int season) { (void)season; }

    // Battle hand-back; built with the mode.
    void won(float /*health*/) {}

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    // Scored by the boss's health left, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
};

}  // namespace gm
