/*
 * Runs a ladder in which the player sends heroes one at a time from a nine-hero lineup against a
 * stage's enemies. battle resets the round, has summoner bring the first enemies and opens the
 * pick panel through checker; choose then spawns the picked hero and starts or resumes the fight.
 * Between picks the state lives in lnz, which marks positions that cannot be picked, in index and
 * maxstage, which count the enemies, and in first, which separates the opening from later
 * arrivals. won pays for the stage, raises it and redraws the panel.
 */
#include "modes/ladders/duels.h"

#include <algorithm>
#include <array>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "coop/raidsmsm.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/smhero.h"
#include "modes/idle/resourcerun.h"

namespace gm {

namespace {

// Wallet counters of the two currencies this ladder pays.
constexpr int kQuartz = 19, kLava = 24;

struct blockrow {
    int form, level;
};

// Blocks 1..7 of 35 stages: form and level of their enemy.
constexpr std::array<blockrow, 7> kBlocks = {{{2, 1000}, {4, 1000}, {6, 1000}, {8, 1000}, {10, 1000}, {15, 1200}, {20, 1500}}};

// The steps add up, one more for each 35 stages: stage 35 sets nothing, stage 106 sets the first
// three and stage 176 sets all five.
void transcends(hero& u, int s) {
    if (s >= 36) u.tskill1 = 1;
    if (s >= 71) u.tskill2 = 2;
    if (s >= 106) u.tskill4 = 1;
    if (s >= 141) u.tskill5 = 3;
    if (s >= 176) u.tskill6 = 2;
}

// All four ratings grow together by 5 a stage, so stage 100 gives 500 each.
void ratings(hero& u, int s) { u.crit = u.ctr = u.anticrit = u.anticounter = static_cast<float>(5 * s); }

// Called only for units that join after the first pick, when the battle is already running.
void startpassive(hero& u) {
    if (u.passive) u.passive->onstartbattle();
}

}  // namespace

duels::tier duels::tierof(int s) {
    static constexpr std::array<tier, 8> kTiers = {
        {{500, 50}, {1000, 100}, {1500, 300}, {2000, 500}, {2500, 750}, {2500, 1000}, {2500, 1500}, {2500, 2000}}};
    // Blocks of 35 share a tier: stages 1 to 35 give 0, stage 36 gives 1 and stage 245 gives 6.
    // Everything above takes the last row, and max keeps a stage below 1 on the first.
    const int t = s <= 245 ? (s - 1) / 35 : 7;
    return kTiers[static_cast<size_t>(std::max(t, 0))];
}

int duels::countof(int s) {
    // Counts 1 to 35 inside each block: stage 35 gives 35 and stage 36 starts again at 1.
    if (s <= 245) return s - (s - 1) / 35 * 35;
    if (s <= 450) return (s - 245) % 13;
    return (s - 450) % 5;
}

void duels::open() {
    // Set up once only, so reopening the panel keeps the marks and the figures already standing.
    if (!created_) {
        created_ = true;
        lnz.assign(9, 0);
        temps.assign(3, ObjRef());
        if (duelsstage <= 0) duelsstage = 1;
    }
    updt();
}

void duels::updt() {
    const int s = duelsstage;
    const bool done = s >= kCleared;
    if (showstage) showstage->setText(done ? ladder::text(yget.get(), 1023) : ladder::text(yget.get(), 1024) + std::to_string(s));
    show(battleob, !done);
    show(cleared, done);
    const tier t = tierof(s);
    if (showrew1) showrew1->setText("x" + std::to_string(t.lava));
    if (showrew2) showrew2->setText("x" + std::to_string(t.quartz));
    // The stands: the stage's duel count and the two kinds before it.
    const int p = s <= 245 ? countof(s) : s <= 450 ? (s - 245) % 13 : 35 + (s - 450) % 5;
    if (temps.size() < 3) temps.assign(3, ObjRef());
    for (size_t j = 0; j < 3; ++j) {
        // Figures of the previous call are destroyed first, or each redraw would leave another
        // copy on the stand.
        if (temps[j]) scene().destroy(temps[j].get());
        temps[j] = ObjRef();
        // Clamped at kind 0: a count of 1 places kinds 1, 0 and 0.
        const int k = p - static_cast<int>(j) < 0 ? 0 : p - static_cast<int>(j);
        const hero* tmpl = bm ? bm->gettemplate(k) : nullptr;
        // A stand stays empty if its kind has no template or lacks the third of its figures, the
        // one used here.
        if (!tmpl || j >= stand.size() || !stand[j] || tmpl->anis().size() < 3 || !tmpl->anis()[2]) continue;
        Object& o = scene().instantiate(*tmpl->anis()[2], stand[j].get());
        o.position = {};
        o.scale = resourcerun::scaled(o.scale, 0.5f);
        o.setActive(true);
        temps[j] = o;
    }
}

void duels::battle() {
    if (duelsstage <= 0) duelsstage = 1;
    if (duelsstage >= kCleared || !bm || !lineup || ladder::held(bm.get(), error)) return;
    first = true;
    lnz.assign(9, 0);
    // Empty lineup positions count as used from the start, so choose refuses them and getcount
    // includes them.
    for (size_t i = 0; i < 9; ++i) lnz[i] = i >= lineup->lineupindex.size() || lineup->lineupindex[i] < 0 ? 1 : 0;
    index = 0;
    if (duelsstage <= kCleared) maxstage = countof(duelsstage);
    // Runs while `first` is still true, so the opening enemies cost the player no penalty.
    summoner();
    bm->battletype = modenumber;
    bm->startbattle();
    checker();
}

void duels::checker() {
    if (n) n->play();
    show(showz);
    if (aniz) aniz->play();
    const std::vector<Ref<raidsmsm>>& rows = sm();
    const std::vector<ObjRef>& marks = used();
    for (size_t i = 0; i < 9 && i < rows.size(); ++i) {
        raidsmsm* row = rows[i].get();
        if (!row) continue;
        const int slot = lineup && i < lineup->lineupindex.size() ? lineup->lineupindex[i] : -1;
        if (slot < 0 || !heroinv) {
            // An empty position hides its row; it is shown again below once the lineup has a hero
            // there.
            row->object().setActive(false);
            continue;
        }
        row->object().setActive(true);
        // Null when the slot lies beyond the inventory's cells; the row then keeps the pictures it
        // had.
        const smhero* cell = static_cast<size_t>(slot) < heroinv->heroes.size() ? heroinv->heroes[static_cast<size_t>(slot)].get() : nullptr;
        if (cell) {
            const smhero::pieces& p = cell->parts();
            if (row->heropic && p.pic) row->heropic->sprite = p.pic->sprite;
            if (row->bg && cell->bg) row->bg->sprite = cell->bg->sprite;
            if (row->showlvl && p.showlvl) row->showlvl->setText(p.showlvl->text());
            if (row->showaeaken && p.showaeaken) row->showaeaken->setText(p.showaeaken->text());
        }
        if (i < marks.size()) show(marks[i], lnz[i] == 1);
    }
}

void duels::choose(int position) {
    if (position < 0 || position > 8 || !lineup || !heroinv || !bm) return;
    // Picks belong to a duel battle on the screen.
    if (bm->battletype != modenumber || !shown(bm->battlemenu)) return;
    const size_t p = static_cast<size_t>(position);
    const int s = p < lineup->lineupindex.size() ? lineup->lineupindex[p] : -1;
    if (s < 0 || lnz[p] == 1) return;
    // Marked before the hero is spawned, so a second tap on the same row is refused above.
    lnz[p] = 1;
    hero* u = ladder::singlehero(*bm, *heroinv, s, position + 2, 4);
    show(showz, false);
    if (u) u->ownindex = position;
    if (first) {
        // The first pick opens the battle. Later picks join a running one and take the other
        // branch, where the enemy is weakened and the new hero's passive started.
        first = false;
        bm->startbat();
    } else {
        show(arenaban, false);
        // Up to stage 245 each further hero costs a living enemy a fifth of its strength, and the
        // cuts multiply: 1000 health becomes 800, then 640.
        if (duelsstage <= 245 && !bm->enemies.empty() && living(bm->enemies[0])) {
            hero& e = *bm->enemies[0];
            e.health *= 0.8f;
            e.dmg *= 0.8f;
            e.defence *= 0.8f;
            e.speed *= 0.8f;
            e.maxhealth *= 0.8f;
            ladder::popup(e, "-20% " + ladder::text(yget.get(), 1029));
        }
        if (u) startpassive(*u);
    }
    bm->ministart();
    if (sumaud) sumaud->play();
}

// Used and empty positions together; 9 means there is no hero left to pick.
int duels::getcount() const {
    int c = 0;
    for (int x : lnz)
        if (x == 1) ++c;
    return c;
}

// The counterpart for the player: a living hero loses 3% when more enemies arrive, again
// multiplying, so 1000 health becomes 970 and then about 941. It uses bm unchecked, as summoner
// has tested it.
void duels::penalty() {
    if (bm->heroes.empty() || !living(bm->heroes[0])) return;
    hero& h = *bm->heroes[0];
    h.health *= 0.97f;
    h.dmg *= 0.97f;
    h.defence *= 0.97f;
    h.speed *= 0.97f;
    h.maxhealth *= 0.97f;
    ladder::popup(h, "-3% " + ladder::text(yget.get(), 1029));
}

void duels::summoner() {
    if (!bm) return;
    const int s = duelsstage;
    auto later = [this] {
        if (sumaud) sumaud->play();
        penalty();
    };
    if (s <= 245) {
        if (index >= maxstage) return;
        // Enemies come in template order from 0, so stage 3, with a count of 3, brings templates
        // 0, 1 and 2.
        const hero* t = bm->gettemplate(index);
        if (!t) return;
        hero& u = ladder::spawnenemy(*bm, *t, 9);
        ladder::scale(u, 100, 100);
        ratings(u, s);
        u.skillbar = static_cast<float>(5 * s);
        transcends(u, s);
        // Stage 36 falls in block 1 and launches with form 4 at level 1000.
        const blockrow& b = kBlocks[static_cast<size_t>(std::clamp((s - 1) / 35, 0, 6))];
        u.launch(b.form, b.level, 1);
        if (!first) {
            later();
            startpassive(u);
            bm->orderspeed();
        }
        ladder::stand(u, bm->posenemy, 4);
    } else if (s <= 450) {
        if (index >= maxstage) return;
        // Waves of three that overlap: the first takes templates 40 to 42, the second 41 to 43. A
        // missing template only makes its wave smaller.
        for (int j = 0; j < 3; ++j) {
            const hero* t = bm->gettemplate(index + 40 + j);
            if (!t) continue;
            hero& u = ladder::spawnenemy(*bm, *t, 9);
            ladder::scale(u, 100, 100);
            ratings(u, s);
            u.skillbar = -30;
            u.tskill1 = 1;
            u.tskill2 = 2;
            u.tskill4 = 1;
            u.tskill5 = 3;
            u.tskill6 = 2;
            u.launch(30, 1500, 1);
            if (!first) startpassive(u);
        }
        if (!first) {
            // Outside the loop, so the hero pays the 3% once for a wave and not for each of its
            // three enemies.
            later();
            bm->orderspeed();
        }
        static constexpr size_t kStands[] = {4, 6, 8};
        for (size_t i = 0; i < 3 && i < bm->enemies.size(); ++i)
            if (bm->enemies[i]) ladder::stand(*bm->enemies[i], bm->posenemy, kStands[i]);
    } else {
        // The last block brings its enemy whatever the count says.
        const hero* t = bm->gettemplate(index + 35);
        if (!t) return;
        hero& u = ladder::spawnenemy(*bm, *t, 9);
        ladder::scale(u, 150, 150);
        ratings(u, s);
        u.skillbar = 300;
        u.tskill1 = 1;
        u.tskill2 = 2;
        u.tskill4 = 1;
        u.tskill5 = 3;
        u.tskill6 = 2;
        u.tskill7 = 1;
        u.launch(50, 1500, 1);
        if (!first) {
            later();
            startpassive(u);
            bm->orderspeed();
        }
        ladder::stand(u, bm->posenemy, 4);
    }
    // Reached only when the returns above were not taken, so a call that stops early does not use
    // up a step.
    ++index;
}

void duels::won() {
    // Read before the stage is raised below, so the pay is that of the stage just won.
    const tier t = tierof(duelsstage);
    {
        database::group together(data.get());   // the stage's pay and the ladder
        if (rew1.amount) rew1.amount->setText(std::to_string(t.quartz));
        if (rew2.amount) rew2.amount->setText(std::to_string(t.lava));
        ladder::pay(inv.get(), data.get(), kLava, t.lava);
        ladder::pay(inv.get(), data.get(), kQuartz, t.quartz);
        ladder::draw(rew1, inv.get(), 3, kQuartz, std::to_string(t.quartz));
        ladder::draw(rew2, inv.get(), 6, kLava, std::to_string(t.lava));
        ++duelsstage;
        if (data) data->sendnormaldata("duelsstage", duelsstage);
    }
    // Posted after the group's scope has ended, when the pay and the new stage are both set.
    if (data) data->notices.post(DuelWon{});
    updt();
}

}  // namespace gm
