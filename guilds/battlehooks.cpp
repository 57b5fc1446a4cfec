// What the guild boss does on the battle screen.
#include "battle/battlesys.h"
#include "guilds/guildboss.h"

namespace gm {

void guildboss::won(battlesys& bm) {
    won(bm.bosshealth());
}

}  // namespace gm
