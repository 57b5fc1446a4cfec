// The idle campaign's stages: the stage screen, the enemy team or boss of a stage and the
// start of its battle.
#include "modes/idle/idlebattle.h"

#include <algorithm>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr int kStageText = 1024, kHardText = 1027, kInsaneText = 1028, kClearedText = 1023;

// Template ids of the decorative figures, by account level: [low, high).
struct figureband {
    float upto;
    bool inclusive;
    int low, high;
};
// The first row that fits wins, so the limits must rise. Level 20 draws from ids 0 to 4; level 250
// misses its exclusive row and lands in the next, 25 to 39; from 280 on no row fits and updt keeps
// its default of 30 to 39.
constexpr figureband kFigures[] = {
    {20, true, 0, 5},    {40, true, 0, 10},   {60, true, 0, 15},   {80, true, 0, 20},   {100, true, 5, 20},
    {120, true, 5, 25},  {140, true, 10, 25}, {160, true, 10, 30}, {180, true, 15, 30}, {200, true, 15, 35},
    {220, true, 20, 35}, {250, false, 25, 35}, {280, false, 25, 40},
};

// The difficulty tier of a stage: 0 normal, 1 hard, 2 insane.
int tier(int s) { return idlebattle::insane(s) ? 2 : idlebattle::hard(s) ? 1 : 0; }

}  // namespace

// Bands are 200 stages wide and start over with each difficulty: stage 200 is band 1, 201 is band
// 2, 1400 is band 7, and 1401 counts as stage 1 and is band 1 again.
int idlebattle::band(int s) { return std::clamp((number(s) - 1) / 200 + 1, 1, 7); }

// Unlike band, this reads the running stage and not number(s), so it keeps rising across
// difficulties: 1201 gives 3, 1601 gives 4, 2801 gives 7 and 4001 reaches 10.
int idlebattle::form(int s) {
    if (s < 100) return 0;
    if (s <= 1200) return 1;
    // From 1201 on, one form more every 400 stages (form 2 is skipped).
    return std::min(10, 3 + (s - 1201) / 400);
}

// Stages 50 to 1400 use slots 0 to 27, one each. Above that the integer division lets neighbouring
// boss stages share a slot: 1450 gives 13, 1500 and 1550 both give 14, and 2850, 2900 and 2950 all
// give 18.
int idlebattle::bossslot(int s) {
    if (s <= 1400) return s / 50 - 1;
    if (s <= 2800) return s / 100 - 1;
    return s / 150 - 1;
}

std::string idlebattle::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void idlebattle::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void idlebattle::missionmark() {
    if (data) data->notices.post(IdleBattleSetUp{});
}

void idlebattle::start() {
    // A stored stage below 1 counts as 1 before anything reads it (the label included).
    if (stage <= 0) stage = 1;
    if (stage > kLastStage) missionmark();   // a finished campaign still marks the day's idle battle
    refresh();
    reference = engine().db();
    updt();
}

void idlebattle::refresh() {
    const bool left = stage <= kLastStage;
    if (showstage) {
        if (left) {
            // The number restarts with each difficulty, so stage 1500 reads as 100 followed by the
            // hard text.
            std::string t = text(kStageText) + fmtWhole(number(stage));
            if (hard(stage)) t += text(kHardText);
            if (insane(stage)) t += text(kInsaneText);
            showstage->setText(t);
        } else {
            showstage->setText(text(kClearedText));
        }
    }
    gm::show(battleob, left);
    gm::show(clearedob, !left);
}

void idlebattle::updt() {
    if (!bm) return;
    const float level = heroc ? heroc->level : 1;
    int low = 30, high = 40;
    for (const figureband& b : kFigures)
        if (b.inclusive ? level <= b.upto : level < b.upto) {
            low = b.low;
            high = b.high;
            break;
        }
    Random& rnd = engine().random();
    for (size_t i = 0; i < stands.size() && i < 6; ++i) {
        // A draw without a usable second entry in anis leaves its stand empty; there is no second
        // try.
        const hero* t = bm->gettemplate(rnd.range(low, high));
        if (!t || t->anis().size() < 2 || !t->anis()[1] || !stands[i]) continue;
        Object& fig = scene().instantiate(*t->anis()[1], stands[i].get());
        if (rnd.range(0, 2) == 1) fig.rotation = {};
        fig.scale = {0.85f, 0.85f, 0.85f};
        fig.position = {};
        const int n = static_cast<int>(i);
        // Swaps the drawing order within each pair: figures 0, 1, 2, 3 get 1, 0, 3, 2.
        fig.sortingOrder = n % 2 == 1 ? n - 1 : n + 1;
        fig.setActive(true);
    }
}

void idlebattle::battle() {
    if (stage > kLastStage || !bm) return;
    missionmark();
    battlesys& b = *bm;
    b.battletype = modenumber;
    // The enemy list is filled before readynormal and startbattle run. The boss bar is attached
    // after them, and only when the list isn't empty, since boss can return without adding anyone.
    if (bossat(stage))
        boss(stage);
    else
        regular(stage);
    // The battle screen covers the stage screen until the battle ends.
    gm::show(screen, false);
    b.readynormal();
    b.startbattle();
    if (bossat(stage) && b.bosshp && !b.enemies.empty()) b.bosshp->setoz(b.enemies[0]);
    // The engine leaves the very first battle to be started by its screen.
    if (stage == 1) b.startbat();
}

// The team grows by one enemy every five stages: up to stage 5 it has one, at 6 two, and from 41
// on nine, less any whose list or template is missing. Stage scale and tier factor multiply: at
// stage 1420 the scale is 71 and the hard tier brings 10, or 100 for speed, which makes 710 times
// the health and 7100 times the speed.
void idlebattle::regular(int s) {
    battlesys& b = *bm;
    const size_t bnd = static_cast<size_t>(band(s) - 1);
    const int t = tier(s);
    const int f = form(s);
    const float scale = static_cast<float>(s) * 0.05f;
    Random& rnd = engine().random();
    for (int i = 0; i < 9 && 5 * i < s; ++i) {
        const std::vector<std::vector<int>>& role = i < 3 ? tank : i < 6 ? dps : support;
        if (bnd >= role.size() || role[bnd].size() < 2) continue;
        const hero* tmpl = b.gettemplate(role[bnd][static_cast<size_t>(rnd.range(0, 2))]);
        if (!tmpl) continue;
        Object& o = scene().instantiate(tmpl->object(), b.parentzo.get());
        o.setActive(true);
        hero& u = *o.get<hero>();
        b.enemies.emplace_back(u);
        if (static_cast<size_t>(i) < b.posenemy.size() && b.posenemy[static_cast<size_t>(i)])
            o.position = b.posenemy[static_cast<size_t>(i)]->position;
        if (u.sortcontrol) u.sortcontrol->sortingOrder = i + 2;
        u.bm = b;
        u.maxhealth *= scale;
        u.dmg *= scale;
        u.defence *= scale;
        u.speed *= scale;
        static constexpr float kCrit[3] = {0, 100, 500}, kAnti[3] = {0, 100, 100}, kBar[3] = {0, 100, 500};
        static constexpr float kStats[3] = {1, 10, 100}, kSpeed[3] = {1, 100, 1000};
        u.crit = kCrit[t];
        u.ctr = kCrit[t];
        u.anticrit = kAnti[t];
        u.anticounter = kAnti[t];
        u.skillbar = kBar[t];
        // The tiers build on each other: insane keeps the three hard values and adds two more.
        if (t >= 1) u.tskill1 = 2, u.tskill2 = 4, u.tskill3 = 1;
        if (t == 2) u.tskill4 = 3, u.tskill5 = 3;
        u.maxhealth *= kStats[t];
        u.dmg *= kStats[t];
        u.defence *= kStats[t];
        u.speed *= kSpeed[t];
        u.launch(f, s, 1);
    }
}

void idlebattle::boss(int s) {
    battlesys& b = *bm;
    const int slot = bossslot(s);
    if (slot < 0 || slot >= static_cast<int>(bossindexes.size())) return;
    const hero* tmpl = b.gettemplate(bossindexes[static_cast<size_t>(slot)]);
    if (!tmpl) return;
    Object& o = scene().instantiate(tmpl->object(), b.parentzo.get());
    o.setActive(true);
    hero& u = *o.get<hero>();
    b.enemies.emplace_back(u);
    if (u.sortcontrol) u.sortcontrol->sortingOrder = 1;
    // Counts the boss stages so far: at stage 100 it is 2, so health becomes 1 + 44 = 45 times the
    // template's, and damage and speed 1 + 12 = 13 times. defence takes no part in this growth and
    // gets just the tier's factor below.
    const float g = static_cast<float>(s / 50);
    u.maxhealth += u.maxhealth * (g * 22);
    u.dmg += u.dmg * (g * 6);
    u.speed += u.speed * (g * 6);
    u.bm = b;
    o.scale = {o.scale.x * 1.3f, o.scale.y * 1.3f, o.scale.z * 1.3f};
    const int t = tier(s);
    const float bar[3] = {g * 10, 500, 1000};
    static constexpr float kChances[3] = {100, 300, 800}, kStats[3] = {1, 10, 10}, kSpeed[3] = {1, 100, 100};
    static constexpr int kForm[3] = {2, 5, 10};
    u.skillbar = bar[t];
    u.crit = u.ctr = u.anticrit = u.anticounter = kChances[t];
    u.maxhealth *= kStats[t];
    u.dmg *= kStats[t];
    u.defence *= kStats[t];
    u.speed *= kSpeed[t];
    u.launch(kForm[t], s, 2);
    // The boss's extra object (its first marked child) stays hidden in the campaign.
    for (const auto& child : o.children())
        if (empty* e = child->getInChildren<empty>()) {
            e->object().setActive(false);
            break;
        }
    if (b.center.size() > 2 && b.center[2]) o.position = b.center[2]->position;
}

void idlebattle::startnext() {
    if (heroc) heroc->checklvlup2();
    gm::show(ban, false);
    if (bm && bm->win) {
        bm->win->stop();
        if (empty* holder = bm->win->object().getInChildren<empty>(true)) holder->object().setActive(false);
    }
    // Once the campaign is complete this returns at once and leaves the stage screen up, while the
    // blocker and the reward rows are still put away around it.
    battle();
    gm::show(rews2, false);
    gm::show(rews3, false);
    gm::show(rews4, false);
}

}  // namespace gm
