// What the duels do on the battle screen.
#include "battle/battlesys.h"
#include "modes/ladders/duels.h"

namespace gm {

// At maxstage nothing is touched; otherwise the old enemies go before summoner runs, and ministart
// comes after it.
battlemode::wave duels::refill(battlesys& bm) {
    if (index >= maxstage) return wave::none;
    bm.enemies.clear();
    summoner();
    bm.ministart();
    return wave::added;
}

// Above a getcount() of 8 it declines before touching the battle; at 8 it still goes through.
bool duels::handover(battlesys& bm) {
    if (getcount() > 8) return false;
    bm.turntimer += 0.5f;
    bm.waiting = true;
    bm.heroes.clear();
    checker();
    return true;
}

void duels::lost(battlesys&) { show(showz, false); }

void duels::quit(battlesys&) { show(showz, false); }

}  // namespace gm
