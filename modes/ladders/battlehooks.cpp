// What the duels and the ascension tower do on the battle screen.
#include "battle/battlesys.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"

namespace gm {

battlemode::wave duels::refill(battlesys& bm) {
    if (index >= maxstage) return wave::none;
    bm.enemies.clear();
    summoner();
    bm.ministart();
    return wave::added;
}

bool duels::handover(battlesys& bm) {
    if (getcount() > 8) return false;
    bm.turntimer += 0.5f;
    bm.waiting = true;
    bm.heroes.clear();
    checker();
    return true;
}

battlemode::wave ascentower::refill(battlesys& bm) {
    if (indexer >= 50) return wave::none;
    bm.enemies.clear();
    summon();
    bm.ministart();
    return wave::added;
}

void ascentower::won(battlesys& bm) {
    ++indexer;
    show(bm.ree2, false);
    won();
}

void ascentower::lost(battlesys& bm) {
    // A lost floor is not climbed.
    show(bm.ree2, false);
    won();
}

}  // namespace gm
