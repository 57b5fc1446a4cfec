#include "heroes/power.h"

#include "gear/items.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {

float power::lineuppower(std::span<const int> lineupindex, const heroinv& roster,
                         std::span<const Ref<hero>> templates) {
    float sum = 0;
    for (int s : lineupindex) {
        if (s < 0 || s >= heroinv::slots) continue;
        const int kind = roster.heroesindex[s];
        if (kind < 0 || kind >= static_cast<int>(templates.size())) continue;
        const hero* t = templates[kind].get();
        if (!t) continue;
        const int lvl = roster.heroeslvl[s];
        // Order matters in floats: health, attack, defence, speed, summed one by one.
        const struct {
            float base;
            int itemlvl;
            float weight;
        } stats[] = {
            {t->maxhealth, roster.eq1[s], 0.1f},
            {t->dmg, roster.eq2[s], 0.2f},
            {t->defence, roster.eq3[s], 0.3f},
            {t->speed, roster.eq4[s], 0.18f},
        };
        for (int k = 0; k < 4; ++k) {
            const float stat = mainhero::herostat(stats[k].base, lvl, items::getstats(k, stats[k].itemlvl));
            sum = sum + stat * stats[k].weight;
        }
    }
    return sum;
}

}  // namespace gm
