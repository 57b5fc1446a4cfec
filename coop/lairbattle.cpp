// The lair's battle: every member's two heroes against ten waves of nine bombs whose
// blasts grow with the square of the wave.
#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "coop/klair.h"
#include "core/database.h"
#include "core/gamenotices.h"

namespace gm {

void klair::battle() {
    // The start's members are fixed first: the host's roll draws its winner among them
    // even when its own battle cannot start.
    for (size_t k = 0; k < static_cast<size_t>(kRows); ++k) {
        // Rows that are hidden or have no id become empty strings, which getct() does not count
        // and won() does not show.
        const bool on = k < chars().size() && shown(chars()[k]) && k < storeuids.size();
        namename[k] = on && k < showplayernmaes().size() && showplayernmaes()[k] ? showplayernmaes()[k]->text() : std::string();
        storestore[k] = on ? storeuids[k] : std::string();
    }
    if (!canstart() || !bm) {
        // Even without a battle here, go() has to run: it resets the start flag and, on the host,
        // rolls the drop for the others.
        self().invoke("go", kRules.godelay, [this] { go(); });
        return;
    }
    // Kept apart from joinedroom, which may change during the battle; won() looks up the drop
    // under this id.
    startroom_ = joinedroom;
    // sumboss() raises the count before it places a wave, so starting from 0 makes the first wave
    // 1.
    phasez = 0;
    placeheroes();
    charge();
    if (hub) hub->notices.post(LairBattleStarted{});
    sumboss();
    bm->battletype = modenumber;
    bm->startbattle();
    self().invoke("go", kRules.godelay, [this] { go(); });
}

void klair::placeheroes() {
    // Counts placed heroes, not tiles. If tile 1 is empty, the hero of tile 2 takes position 1 but
    // keeps sorting order 12.
    size_t p = 0;
    for (size_t s = 0; s < static_cast<size_t>(kTiles); ++s) {
        const hero* tmpl = bm->herotemplate(indexes[s]);
        if (!tmpl) continue;
        Object& obj = self().scene().instantiate(tmpl->object(), bm->parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm->heroes.emplace_back(u);
        if (u.sortcontrol) u.sortcontrol->sortingOrder = 10 + static_cast<int>(s);
        const float level = static_cast<float>(levels[s]);
        // Each level adds 2.5% of the base value: a base of 200 at level 10 gives 200 + 200 / 20 *
        // 10 * 0.5 = 250.
        auto grown = [level](float base) { return base + base / 20 * level * 0.5f; };
        u.maxhealth = grown(tmpl->maxhealth);
        u.dmg = grown(tmpl->dmg);
        u.defence = grown(tmpl->defence);
        u.speed = grown(tmpl->speed);
        u.voidz = artifacts[s];
        if (p < bm->posally.size() && bm->posally[p]) obj.position = bm->posally[p]->position;
        u.bm = *bm;
        u.ownindex = static_cast<int>(p);
        u.launch(forms[s], levels[s], 0);
        ++p;
    }
}

void klair::sumboss() {
    ++phasez;
    const hero* tmpl = bm ? bm->gettemplate(enemy) : nullptr;
    if (!tmpl) return;
    // Waves 1-4 use form 0, 5-8 form 1 and later ones form 2. reveal() splits the drop bands at
    // the same waves, so a change here should be matched there.
    const int form = phasez <= 4 ? 0 : phasez <= 8 ? 1 : 2;
    for (size_t a = 0; a < 9; ++a) {
        Object& obj = self().scene().instantiate(tmpl->object(), bm->parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm->enemies.emplace_back(u);
        if (a < bm->posenemy.size() && bm->posenemy[a]) obj.position = bm->posenemy[a]->position;
        if (u.sortcontrol) u.sortcontrol->sortingOrder = static_cast<int>(a) + 2;
        u.maxhealth = 1;
        u.dmg = 1;
        u.defence = 0;
        u.speed = 1;
        u.bm = *bm;
        u.ownindex = static_cast<int>(a);
        // The level comes from the wave, 4 on the first and 22 on the tenth, while the stats set
        // above stay the same on every wave.
        u.launch(form, phasez * 2 + 2, 1);
        if (phasez == 10) {
            // Set on the tenth wave only, and before onstartbattle(), so that the passive's start
            // runs with the new value.
            u.tskill5 = 4;
            if (u.passive) u.passive->onstartbattle();
        }
    }
    if (bm->showwave) bm->showwave->setText(text(1007) + std::to_string(phasez));
}

}  // namespace gm
