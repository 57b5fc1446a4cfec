/*
 * Runs a ten-stage ladder in which one picked roster hero meets five copies of the stage's enemy.
 * choosehero stores the slot, battle builds both sides and starts the fight, and a win comes back
 * through rollrew, which rolls three offers and moves oneman on; claim then pays one of them. The
 * player level, through bandof, decides both the enemy list and the reward amounts. updt draws the
 * stage text, the enemy model and the cleared panel from oneman.
 */
#include "modes/ladders/oneheroarmy.h"

#include <algorithm>
#include <array>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/raidshow.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "modes/idle/resourcerun.h"
#include "modes/ladders/ladderparts.h"
#include "platform/engine.h"

namespace gm {

namespace {

constexpr Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};

}  // namespace

// A band stops just below its upper limit, except the last, which includes 300: 149.5 is band 2,
// 150 is band 3, 300 is band 5. Band 0 makes rewardof return its empty reward and enemykind return
// -1.
int oneheroarmy::bandof(float level) {
    if (level < 100) return 1;
    if (level < 150) return 2;
    if (level < 200) return 3;
    if (level < 250) return 4;
    if (level <= 300) return 5;
    return 0;
}

oneheroarmy::reward oneheroarmy::rewardof(int kind, float level) {
    const int b = bandof(level);
    if (b == 0) return {};
    const size_t i = static_cast<size_t>(b - 1);
    // Picks the band's amount: kind 2 at level 180 is band 3, index 2, so 5000 of counter 1.
    auto banded = [i](int counter, std::array<int, 5> amounts, int icon, int frame) {
        return reward{counter, amounts[i], icon, frame};
    };
    switch (kind) {
        case 0: return {11, 1, 11, 5};
        case 1: return {19, 1000, 19, 3};
        case 2: return banded(1, {3000, 4000, 5000, 6000, 8000}, 1, 3);
        case 3: return banded(14, {300, 400, 500, 600, 800}, 14, 4);
        case 4: return {0, 1000, 0, 2};
        case 5:
            // Band 1 is paid from a different counter, so the leading 0 in the list below is a
            // filler that keeps the indexes lined up with the bands; kind 8 does the same.
            if (b == 1) return {0, 1000, 0, 2};
            return banded(21, {0, 200, 300, 400, 500}, 21, 6);
        case 6:
            // Splits band 2 at level 120: 119 gives one of counter 17, 120 gives two, and bands 4
            // and 5 switch to counter 26.
            if (b == 1 || (b == 2 && level < 120)) return {17, 1, 17, 6};
            if (b <= 3) return {17, 2, 17, 6};
            return {26, 1, 26, 5};
        case 7: return banded(4, {6, 8, 10, 12, 15}, 4, 5);
        case 8:
            if (b == 1) return {0, 1000, 0, 2};
            return banded(24, {0, 50, 200, 500, 1000}, 24, 6);
        case 9: return {6, 4, 6, 4};
        case 10: return {3, 30, 3, 4};
        case 11: return banded(16, {4, 6, 8, 10, 20}, 16, 4);
        case 12: return banded(5, {1, 2, 3, 4, 5}, 5, 6);
        default: return {};
    }
}

void oneheroarmy::create() {
    created_ = true;
    rews.assign(3, 0);
    temps.assign(2, ObjRef());
    const UtcTime now = engine().clock().now();
    if (showtimeleft) {
        if (timeoha == 2) {
            showtimeleft->setText("1" + ladder::text(yget.get(), 1019));
            showtimeleft->color = kWhite;
        } else {
            // Time left to midnight UTC in whole hours and minutes: 21:15 gives 2 and 44. create
            // runs once, so opening the panel again does not refresh it.
            showtimeleft->setText(std::to_string(23 - now.hour) + ladder::text(yget.get(), 1020) +
                                  std::to_string(59 - now.minute) + ladder::text(yget.get(), 1021));
            showtimeleft->color = kRed;
        }
    }
    if (oneman <= 0) oneman = 1;
    updt();
}

// Does nothing until timeoha is down to 0; then the ladder goes back to stage 1, even from the
// cleared state.
void oneheroarmy::resetmode() {
    if (timeoha > 0) return;
    show(notfz);
    timeoha = 2;
    oneman = 1;
    database::group together(data.get());   // the new period and its first stage
    if (data) {
        data->sendnormaldata("timeoha", timeoha);
        data->sendnormaldata("oneman", oneman);
    }
}

int oneheroarmy::enemykind() const {
    const int b = bandof(heroc ? heroc->level : 0);
    if (b < 1 || static_cast<size_t>(b) > enemies.size()) return -1;
    // Level 210 at stage 3 reads enemies[3][2]. A list too short for the stage gives -1 instead of
    // a read past its end.
    const std::vector<int>& list = enemies[static_cast<size_t>(b - 1)];
    const int i = oneman - 1;
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : -1;
}

// standat must be 0 or 1, as it indexes temps before it is compared with anything. The old model
// is destroyed first, so a kind without a template leaves the stand empty instead of showing the
// previous hero.
void oneheroarmy::model(size_t standat, int kind, int form, bool turned) {
    if (temps.size() < 2) temps.assign(2, ObjRef());
    if (temps[standat]) scene().destroy(temps[standat].get());
    temps[standat] = ObjRef();
    const hero* t = bm ? bm->gettemplate(kind) : nullptr;
    if (!t || standat >= stands.size() || !stands[standat]) return;
    const size_t m = static_cast<size_t>(std::clamp(form, 0, 2));
    if (m >= t->anis().size() || !t->anis()[m]) return;
    Object& o = scene().instantiate(*t->anis()[m], stands[standat].get());
    o.position = {};
    o.scale = resourcerun::scaled(o.scale, 0.5f);
    if (turned) o.rotation.y += 180;
    o.setActive(true);
    temps[standat] = o;
}

void oneheroarmy::open() {
    if (!created_) create();
    // Past this test heroinv is set and the kind is at least 1, which is why the lookups below do
    // not check for either.
    if (!ladder::chosen(heroinv.get(), choosenhero)) return;
    const int s = choosenhero;
    if (showlvl) showlvl->setText(ladder::text(yget.get(), 1006) + std::to_string(heroinv->heroeslvl[s]));
    const int kind = heroinv->heroesindex[s];
    const int form = heroinv->heroesform[s];
    if (heropic && heroc && form >= 0) {
        const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
        if (kind < static_cast<int>(set.size())) heropic->sprite = set[static_cast<size_t>(kind)];
    }
    // A tier of 0 would wrap to a huge size_t here and fail the bounds test, leaving bg as it was.
    const size_t t = static_cast<size_t>(heroinv::getier(kind) - 1);
    if (bg && t < heroinv->herobgs.size()) bg->sprite = heroinv->herobgs[t];
}

void oneheroarmy::updt() {
    if (oneman > kStages) {
        if (showstage) showstage->setText(ladder::text(yget.get(), 1023));
        show(battleob, false);
        show(cleared);
        return;
    }
    if (showstage) showstage->setText(ladder::text(yget.get(), 1024) + std::to_string(oneman));
    show(battleob);
    show(cleared, false);
    model(1, enemykind(), 2, false);
}

void oneheroarmy::openpick() {
    show(choose);
    if (raidshow) raidshow->opencharchoice();
}

void oneheroarmy::choosehero(int slot) {
    show(choose, false);
    // Stored before the slot is checked, so an invalid slot drops the earlier choice and battle
    // then answers with its message.
    choosenhero = slot;
    if (!heroinv || slot < 0 || slot >= heroinv::slots) return;
    const int kind = heroinv->heroesindex[slot];
    const int form = heroinv->heroesform[slot];
    if (showlvl) showlvl->setText(ladder::text(yget.get(), 1006) + std::to_string(heroinv->heroeslvl[slot]));
    if (heropic && heroc && form >= 0 && kind >= 0) {
        const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
        if (kind < static_cast<int>(set.size())) heropic->sprite = set[static_cast<size_t>(kind)];
    }
    model(0, kind, form, true);
    const size_t t = static_cast<size_t>(heroinv::getier(kind) - 1);
    if (bg && t < heroinv->herobgs.size()) bg->sprite = heroinv->herobgs[t];
}

void oneheroarmy::battle() {
    if (oneman > kStages || !bm || ladder::held(bm.get(), error)) return;
    if (!ladder::chosen(heroinv.get(), choosenhero)) {
        showmessage(error, ladder::text(yget.get(), 1022));
        return;
    }
    const hero* e = bm->gettemplate(enemykind());
    if (!ladder::singlehero(*bm, *heroinv, choosenhero, 2, 4)) return;
    // singlehero has just appended its unit, so back() is the chosen hero; spawning another ally
    // in between would break this.
    bm->heroes.back()->ownindex = 2;
    if (e) {
        // Five copies on stands 0, 2, 4, 6 and 8 with sorting orders 12 down to 4; their stats are
        // multiplied by 50 before launch.
        for (size_t i = 0; i < 9; i += 2) {
            hero& u = ladder::spawnenemy(*bm, *e, 12 - static_cast<int>(i));
            ladder::stand(u, bm->posenemy, i);
            ladder::scale(u, 50, 50);
            u.launch(2, 500, 1);
        }
    }
    bm->battletype = modenumber;
    bm->startbattle();
}

void oneheroarmy::rollrew() {
    const float level = heroc ? heroc->level : 0;
    {
        database::group together(data.get());   // the hooks and the next stage
        rews.assign(3, 0);
        for (size_t i = 0; i < 3; ++i) {
            // The rolls are independent, so the same kind can be offered more than once.
            const int k = engine().random().range(0, 13);
            rews[i] = k;
            const reward r = rewardof(k, level);
            if (inv) {
                if (i < rewpic.size() && rewpic[i] && r.icon < static_cast<int>(inv->pics.size()))
                    rewpic[i]->sprite = inv->pics[static_cast<size_t>(r.icon)];
                if (i < rewbg.size() && rewbg[i] && r.frame < static_cast<int>(inv->bgs.size()))
                    rewbg[i]->sprite = inv->bgs[static_cast<size_t>(r.frame)];
            }
            if (i < showam.size() && showam[i]) showam[i]->setText(std::to_string(r.amount));
        }
        if (data) data->notices.post(OneHeroArmyRolled{});
        // The stage advances with the win, not with the claim, so it is saved even when no offer
        // is taken.
        ++oneman;
        if (data) data->sendnormaldata("oneman", oneman);
    }
    show(rewmune);
    updt();
}

void oneheroarmy::claim(int offer) {
    // One offer per win: the menu closes and the offers are spent.
    if (offer < 0 || offer >= static_cast<int>(rews.size()) || !shown(rewmune)) return;
    // rews keeps only the kind; counter and amount are worked out again from the player level at
    // this moment.
    const reward r = rewardof(rews[static_cast<size_t>(offer)], heroc ? heroc->level : 0);
    show(rewmune, false);
    // With rews empty no offer index passes the test above until the next rollrew. The zeros that
    // create puts there would count as kind 0, so before the first win it is the shown test that
    // refuses.
    rews.clear();
    if (r.counter >= 0) ladder::pay(inv.get(), data.get(), r.counter, r.amount);
}

}  // namespace gm
