// The world raid's battle: the members' heroes against one boss that returns stronger,
// phase after phase, up to phase 30; paid by the phase reached.
#include <string>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "coop/worldbattle.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "gear/inventory.h"

namespace gm {

namespace {

// Hides the unit's child that carries the marker component.
void hidemarked(hero& u) {
    // The loop does not stop at a match, so each direct child with the component is hidden.
    for (const auto& c : u.object().children())
        if (c->get<empty>()) c->setActive(false);
}

// An index past the end gives an empty string, so won can ask for fixed picture positions whatever
// the list length.
std::string entry(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

// Clones one unit per shown member row from its template, adds the first boss and only then calls
// startbattle, so both sides stand in the battle's lists when it begins.
void worldbattle::battle() {
    if (!canstart() || !bm) {
        // Refused here, the room's flags are still reset as on the other phones.
        self().invoke("go", kRules.godelay, [this] { go(); });
        return;
    }
    // sumboss raises the counter before using it, so starting from 0 makes the first boss phase 1.
    phasez = 0;
    // The first hidden row ends the loop, so members must fill the rows from the top without a
    // gap. A missing template only skips its own row.
    for (size_t a = 0; a < static_cast<size_t>(kRows) && a < chars().size() && shown(chars()[a]); ++a) {
        const hero* tmpl = bm->herotemplate(indexes[a]);
        if (!tmpl) continue;
        Object& obj = self().scene().instantiate(tmpl->object(), bm->parentzo.get());
        obj.setActive(true);
        hero& u = *obj.get<hero>();
        bm->heroes.emplace_back(u);
        // Heroes sort at 10 and above, while sumboss gives the boss 9, which keeps it below them.
        if (u.sortcontrol) u.sortcontrol->sortingOrder = static_cast<int>(a) + 10;
        const float level = static_cast<float>(levels[a]), rank = static_cast<float>(ranks[a]);
        // Left to right in floats: base + base / 20 x level x rank x 0.5.
        auto grown = [level, rank](float base) { return base + base / 20 * level * rank * 0.5f; };
        // The stats grow from the template, not from the clone. A base of 1000 at level 10 and
        // rank 2 gives 1000 + 50 x 10 x 2 x 0.5 = 1500.
        u.maxhealth = grown(tmpl->maxhealth);
        u.dmg = grown(tmpl->dmg);
        u.defence = grown(tmpl->defence);
        u.speed = grown(tmpl->speed);
        if (a < bm->posally2.size() && bm->posally2[a]) obj.position = bm->posally2[a]->position;
        u.bm = *bm;
        u.voidz = voidz[a];
        u.ownindex = static_cast<int>(a);
        u.launch(forms[a], levels[a], 0);
    }
    charge();
    sumboss();
    bm->battletype = modenumber;
    bm->startbattle();
    self().invoke("go", kRules.godelay, [this] { go(); });
}

// Puts up the boss of the next phase. The counter it raises is the one won later pays by.
void worldbattle::sumboss() {
    ++phasez;
    const int p = phasez;
    const hero* tmpl = bm ? bm->gettemplate(enemy) : nullptr;
    if (!tmpl) return;
    Object& obj = self().scene().instantiate(tmpl->object(), bm->parentzo.get());
    obj.setActive(true);
    hero& u = *obj.get<hero>();
    bm->enemies.emplace_back(u);
    if (u.sortcontrol) u.sortcontrol->sortingOrder = 9;
    // Health and attack grow with the square of the phase: phase 3 has 90000 health and 9000
    // attack.
    u.maxhealth = static_cast<float>(p) * 10000 * static_cast<float>(p);
    u.dmg = static_cast<float>(p * p * 1000);
    u.defence = 0;
    u.speed = 1e12f;
    u.crit = 0;
    // Up to phase 10 the clone's own skillbar stays; phases 11 to 20 start at 100 and later ones
    // at 200.
    if (p > 20)
        u.skillbar = 200;
    else if (p > 10)
        u.skillbar = 100;
    if (p >= 21) u.tskill1 = 1;
    u.bm = *bm;
    if (bm->center.size() > 2 && bm->center[2]) obj.position = bm->center[2]->position;
    u.launch(p, 0, 1);
    obj.scale = {obj.scale.x * 1.3f, obj.scale.y * 1.3f, obj.scale.z * 1.3f};
    hidemarked(u);
    // The phase banner is for returns only, so phase 1 skips it; pidfvrs takes it down after two
    // seconds.
    if (p >= 2) {
        show(phasepar);
        if (bm->bosshp) bm->bosshp->setoz(Ref<hero>(u));
        self().invoke("pidfvrs", 2, [this] { pidfvrs(); });
    }
    if (bm->showwave) bm->showwave->setText(text(1007) + std::to_string(p));
}

void worldbattle::pidfvrs() { show(phasepar, false); }

void worldbattle::won(bool bossfell) {
    const int p = phasez;
    // Phase 12 gives 360. The extra 100 needs both the last phase and a fallen boss.
    int a = p * 30;
    if (bossfell && p >= kPhases) a += 100;
    // The payment of one battle is stored together or not at all.
    database::group together(hub.get());
    size_t marker = rewzz.size();
    for (size_t i = 0; i < rewzz.size(); ++i)
        if (shown(rewzz[i])) {
            // The position of the first shown reward tile picks the currency: 0 lava, 1 quartz, 2
            // magma.
            marker = i;
            break;
        }
    struct look {
        size_t bg, icon;
    };
    const look looks[] = {{6, 24}, {5, 19}, {6, 21}};
    if (marker < 3 && inv) {
        if (bg) bg->sprite = entry(inv->bgs, looks[marker].bg);
        if (rewpic) rewpic->sprite = entry(inv->pics, looks[marker].icon);
        // Lava and quartz pay twice the amount and magma pays it once, so the label below has to
        // make the same distinction.
        if (marker == 0) {
            inv->lava += 2 * a;
            saveint("lava", inv->lava);
        } else if (marker == 1) {
            inv->quartz += 2 * a;
            saveint("quartz", inv->quartz);
        } else {
            inv->magma += a;
            saveint("magma", inv->magma);
        }
        if (showham) showham->setText(marker == 2 ? "x" + std::to_string(a) : std::to_string(2 * a));
    }
    if (hub) hub->notices.post(RaidEnded{p});
    if (heroc) {
        heroc->exp += static_cast<float>(p * 100);
        saveint("exp", heroc->exp);
    }
    // Posted after the currency and exp have been raised, so a listener reading them finds the new
    // totals.
    if (hub) hub->notices.post(RaidPaid{});
    show(result);
}

}  // namespace gm
