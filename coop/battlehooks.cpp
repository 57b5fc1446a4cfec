// What the world raid, the world boss, the siege and the lair do on the battle screen.
#include <string>

#include "battle/battlesys.h"
#include "coop/klair.h"
#include "coop/siege.h"
#include "coop/worldbattle.h"
#include "coop/worldboss.h"
#include "platform/widgets.h"

namespace gm {

battlemode::wave worldbattle::refill(battlesys& bm) {
    if (phasez >= 30) return wave::none;
    bm.enemies.clear();
    sumboss();
    bm.ministart();
    return wave::added;
}

void worldbattle::won(battlesys& bm) {
    won(bm.bossfell());
}

void worldboss::won(battlesys& bm) {
    won(bm.bosshealth());
}

battlemode::wave siege::refill(battlesys& bm) {
    // Every fifth wave the battle waits for the player's buff pick; the siege resumes it.
    // The offer comes only on a positive count, so only then the hold.
    if (rounds > 0 && rounds % 5 == 0) {
        bm.waiting = true;
        bm.enemies.clear();
        buffshandler();
        return wave::held;
    }
    bm.enemies.clear();
    buffshandler();
    bm.ministart();
    return wave::added;
}

battlemode::wave klair::refill(battlesys& bm) {
    if (phasez < 10) {
        bm.enemies.clear();
        sumboss();
        if (bm.showwave) bm.showwave->setText("Wave " + std::to_string(phasez));
        bm.ministart();
        return wave::added;
    }
    if (bm.showwave) bm.showwave->setText("Cleared");
    ++phasez;
    return wave::none;
}

}  // namespace gm
