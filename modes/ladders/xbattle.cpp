/*
 * Runs the X-battle ladder from xbattlest, the stage to fight next. battle() makes its checks
 * first, then setnemeies() spawns the lineup that lineupof() gives and summon() strengthens and
 * places what was spawned, so those two must run in that order. won() pays for the stage, moves
 * xbattlest on and redraws the panel through refresh().
 */
#include "modes/ladders/xbattle.h"

#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"

namespace gm {

namespace {

constexpr int kDarkIngot = 30, kMagicBook = 28;

}  // namespace

// Stages 1 to 45 use kinds 40 to 54 three times over, as one, three and then five copies. Later
// ranges call back into earlier ones: stage 180 becomes 80, then 50, which is table entry 4. A
// stage outside 1 to 200, or one without a table entry, gives an empty lineup.
std::vector<int> xbattle::lineupof(int s) const {
    if (s >= 1 && s <= 15) return {s + 39};
    if (s >= 16 && s <= 30) return std::vector<int>(3, s + 24);
    if (s >= 31 && s <= 45) return std::vector<int>(5, s + 9);
    if (s >= 46 && s <= 75) {
        const size_t i = static_cast<size_t>(s - 46);
        return i < table.size() ? table[i] : std::vector<int>();
    }
    if (s >= 76 && s <= 99) return lineupof(s - 30);
    if (s == 100) return lineup100;
    if (s >= 101 && s <= 199) return lineupof(s - 100);
    if (s == 200) return lineup200;
    return {};
}

void xbattle::refresh() {
    // A missing or zero stage counts as stage 1.
    if (xbattlest <= 0) xbattlest = 1;
    const int icon = xbattlest % 50 == 0 ? kMagicBook : kDarkIngot;
    if (rewza && inv && icon < static_cast<int>(inv->pics.size())) rewza->sprite = inv->pics[static_cast<size_t>(icon)];
    const bool done = xbattlest > kStages;
    if (showstage) showstage->setText(done ? "X-BATTLE cleared" : "X-BATTLE " + std::to_string(xbattlest));
    show(battleob, !done);
    show(cleared, done);
}

void xbattle::battle() {
    if (xbattlest <= 0) xbattlest = 1;
    // Only stages the panel offers.
    if (xbattlest > kStages || !bm) return;
    if (idlebattle::firststage(bm->idle)) return showmessage(error, idlebattle::firststagenote(bm->idle));
    if (ladder::held(bm.get(), error)) return;
    bm->battletype = modenumber;
    // Only heroes of its least kind fight here: a lineup without one starts nothing.
    if (bm->fieldable() == 0) return showmessage(error, needsx);
    setnemeies();
    summon();
    bm->readynormal();
    bm->startbattle();
}

// A kind without a template is skipped, so the enemy list can be shorter than the lineup.
void xbattle::setnemeies() {
    for (int k : lineupof(xbattlest))
        if (const hero* t = bm->gettemplate(k)) ladder::spawnenemy(*bm, *t, 0);
}

void xbattle::summon() {
    const int s = xbattlest;
    const float f = static_cast<float>(s + 50);
    for (size_t i = 0; i < bm->enemies.size(); ++i) {
        if (!bm->enemies[i]) continue;
        hero& u = *bm->enemies[i];
        ladder::sorting(u, static_cast<int>(i) + 2);
        ladder::scale(u, f, f);
        // Stages 101 to 199 repeat the lineups of 1 to 99, with these two stats set on top of the
        // higher scaling.
        if (s >= 101) {
            u.dmgignore = 2;
            u.dmgreduc = 2;
        }
        u.skillbar = 200;
        u.launch(s + 2, s * 20 + 1000, 1);
    }
    static constexpr size_t kStands[] = {0, 2, 4, 6, 8};
    // Only every second stand is used: three enemies take stands 0, 2 and 4.
    for (size_t i = 0; i < bm->enemies.size() && i < 5; ++i)
        if (bm->enemies[i]) ladder::stand(*bm->enemies[i], bm->posenemy, kStands[i]);
}

void xbattle::won() {
    // The stage is copied before the counter moves, so pay and experience belong to the stage just
    // won: stage 10 gives 200 experience.
    const int s = xbattlest;
    {
        database::group together(data.get());   // the stage's pay and the ladder
        if (heroc) {
            heroc->exp += static_cast<float>(s * 20);
            if (data) data->sendnormaldata("exp", heroc->exp);
        }
        if (s % 50 != 0) {
            ladder::pay(inv.get(), data.get(), kDarkIngot, 1);
            ladder::draw(rewob, inv.get(), 6, kDarkIngot, "1");
        } else {
            ladder::pay(inv.get(), data.get(), kMagicBook, 1);
            ladder::draw(rewob, inv.get(), 1, kMagicBook, "1");
        }
        ++xbattlest;
        if (data) data->sendnormaldata("xbattlest", xbattlest);
    }
    // Posted after the group has closed and xbattlest has moved, so listeners see the next stage.
    if (data) data->notices.post(XbattleWon{});
    refresh();
}

}  // namespace gm
