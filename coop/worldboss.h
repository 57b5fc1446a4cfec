#pragma once
// The weekly world boss.
#include "platform/scene.h"

namespace gm {

class worldboss : public Comp<worldboss> {
public:
    int attackchance = 0;     // attacks left

    // Red dots by the attacks left; built with the boss screen.
    void updtwb() {}
    // Pays the ended season `season` (a weekcode) by the player's place; built with the boss.
    void givereward(int season) { (void)season; }

    // Battle hand-back; built with the mode.
    void won(float /*health*/) {}
};

}  // namespace gm
