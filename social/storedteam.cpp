/*
 * Turns stored hero slots into live enemy units. For each lineup position it reads the slot,
 * clones the kind's template into the battle and works out the stats from the template's base
 * values, the level and the items. The unit is then launched and placed, and the rune bonuses are
 * added last.
 */
#include "social/storedteam.h"

#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "gear/items.h"
#include "heroes/mainhero.h"

namespace gm::storedteam {

namespace {

int value(const Snapshot& slot, const char* key, int absent) {
    const Snapshot v = slot.child(key);
    return v.exists() ? static_cast<int>(v.toInt()) : absent;
}

}  // namespace

int rebuild(battlesys& bm, const std::vector<int>& lineup, const Snapshot& heroes, bool readvoid) {
    int spawned = 0;
    for (int p = 0; p < static_cast<int>(lineup.size()) && p < 9; ++p) {
        const int s = lineup[static_cast<size_t>(p)];
        if (s < 0) continue;
        const Snapshot slot = heroes.child(std::to_string(s));
        // A slot with no stored kind counts as kind 0 and a missing level as 0, so an absent slot
        // still yields a level 0 unit when kind 0 has a template.
        const int kind = value(slot, "heroesindex", 0);
        if (kind < 0 || kind >= battlesys::herokinds) continue;
        const hero* tmpl = bm.gettemplate(kind);
        if (!tmpl) continue;
        int form = value(slot, "heroesform", 0);
        if (form < 0) form = 0;
        const int L = value(slot, "heroeslvl", 0);
        // Both limits are exclusive: at level 300 the first runes count and the second stay 0.
        const int runes1 = L > 100 ? value(slot, "herorunes1", 0) : 0;
        const int runes2 = L > 300 ? value(slot, "herorunes2", 0) : 0;

        Object& obj = bm.scene().instantiate(tmpl->object(), bm.parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm.enemies.emplace_back(u);
        if (u.sortcontrol) u.sortcontrol->sortingOrder = p + 1;
        // Other players' teams take the hundredth of a base stat by multiplying.
        constexpr auto times = mainhero::hundredth::multiply;
        u.maxhealth = mainhero::herostat(tmpl->maxhealth, L, items::getstats(0, value(slot, "eq1", 0)), times);
        u.dmg = mainhero::herostat(tmpl->dmg, L, items::getstats(1, value(slot, "eq2", 0)), times);
        u.defence = mainhero::herostat(tmpl->defence, L, items::getstats(2, value(slot, "eq3", 0)), times);
        u.speed = mainhero::herostat(tmpl->speed, L, items::getstats(3, value(slot, "eq4", 0)), times);
        int hero::*const tskills[] = {&hero::tskill1, &hero::tskill2, &hero::tskill3, &hero::tskill4,
                                      &hero::tskill5, &hero::tskill6, &hero::tskill7};
        for (int t = 0; t < 7; ++t) u.*tskills[t] = value(slot, ("tskill" + std::to_string(t + 1)).c_str(), 0);
        // A slot that stores no artifact gives -1, which replaces the template's own.
        if (readvoid) u.voidz = value(slot, "voidf", -1);
        u.bm = bm;
        u.launch(form, L, 1);
        if (p < static_cast<int>(bm.posenemy.size()) && bm.posenemy[static_cast<size_t>(p)])
            obj.position = bm.posenemy[static_cast<size_t>(p)]->position;
        // A rune is worth a quarter of a percent: 40 of them add 40 * 0.25 / 100 = 0.1.
        if (L > 100) u.dmgreduc += runes1 * 0.25f / 100;
        if (L > 300) u.dmgignore += runes2 * 0.25f / 100;
        ++spawned;
    }
    return spawned;
}

}  // namespace gm::storedteam
