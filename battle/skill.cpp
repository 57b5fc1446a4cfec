/*
 * Scales one stat in place by the artifact's factor, so a second call would compound it; a kind
 * out of range changes nothing.
 */
#include "battle/skill.h"

#include "battle/hero.h"
#include "gear/voidz.h"

namespace gm {

void skill::voidzactivate() {
    if (!hero) return;
    gm::hero& h = *hero;
    if (h.voidz < 0 || h.voidz >= voidz::kinds) return;
    const float f = voidz::getfactor(h.voidz);
    switch (voidz::reducer(h.voidz)) {
    case 0: h.maxhealth *= f; break;
    case 1: h.dmg *= f; break;
    case 2: h.defence *= f; break;
    case 3: h.speed *= f; break;
    }
}

}  // namespace gm
