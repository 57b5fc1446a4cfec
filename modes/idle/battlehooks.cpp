// What the dungeon, the mines and the dark rift do on the battle screen.
#include <string>

#include "battle/battlesys.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/mines.h"
#include "platform/widgets.h"

namespace gm {

battlemode::wave dungeon::refill(battlesys& bm) {
    if (savedwave < 3) {
        // The next wave replaces the beaten one itself.
        checkerwaveend();
        bm.ministart();
        if (bm.showwave) bm.showwave->setText(bm.text(1031) + std::to_string(savedwave));
        return wave::added;
    }
    ++savedwave;
    if (bm.showwave) bm.showwave->setText(bm.text(1023));
    return wave::none;
}

battlemode::wave mines::refill(battlesys& bm) {
    if (wave <= 50) {
        bm.enemies.clear();
        summon();
        bm.ministart();
        return battlemode::wave::added;
    }
    ++wave;
    return battlemode::wave::none;
}

void darkrift::won(battlesys& bm) {
    won(!bm.enemies.empty() && bm.enemies[0] ? bm.enemies[0]->phase : 0);
}

}  // namespace gm
