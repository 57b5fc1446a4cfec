/*
 * Tracks daily missions as states (0 open, 1 claimable, 2 claimed) and weekly missions as
 * countdowns (above 0 open, 0 claimable, -1 claimed). The hooks advance a value, save it and
 * refresh the red dots; rows change when go() next runs. A claim flips the value first, then pays,
 * caps the tokens in checker() and redraws through go(). Nothing is drawn on rows until goes() has
 * run, and each draw is also recorded so that rows built later can catch up through drawmade().
 */
#include "progression/missions.h"

#include "coop/siege.h"
#include "coop/worldboss.h"
#include "core/database.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "modes/ladders/tower.h"
#include "platform/engine.h"
#include "progression/rewardcounter.h"
#include "shops/battlepass.h"

namespace gm {

namespace {

constexpr int kTowerTop = 1000;   // past the top floor there is no tower battle to start

void drawrow(smallhero& row, bool button, bool mark, const std::string& bg) {
    show(row.heroob, button);
    show(row.cancelo, mark);
    if (Image* img = row.object().get<Image>()) img->sprite = bg;
}

}  // namespace

// The fourth code covers day 22 to the end of the month, so that season can last up to ten days.
// For example, 9 March 2024 gives 24 * 10000 + 300 + 14 = 240314.
int missions::weekcode(int year, int month, int day) {
    const int week = day <= 7 ? 7 : day <= 14 ? 14 : day <= 21 ? 21 : 28;
    return (year - 2000) * 10000 + month * 100 + week;
}

void missions::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

void missions::dailyhook(int i) {
    if (i < 0 || i >= static_cast<int>(states.size())) return;
    int& state = states[static_cast<size_t>(i)];
    // A mission already claimable (1) or claimed (2) stays as it is, so repeating the action can't
    // reopen a claimed reward.
    if (state != 0) return;
    state = 1;
    checknotfi();
    save("mission" + std::to_string(i), state);
}

void missions::weeklyhook(int i) {
    if (i < 0 || i >= static_cast<int>(weekly.size())) return;
    int& left = weekly[static_cast<size_t>(i)];
    // Stops at 0, which waits for the claim, and leaves -1 alone; counting below 0 would turn an
    // unclaimed mission into a claimed one.
    if (left <= 0) return;
    --left;
    checknotfi2();
    save("weekly" + std::to_string(i), left);
}

void missions::goes() {
    // Must be set before go(), because go() and showpro() skip the rows while it is false.
    collected_ = true;
    go();
    const UtcTime now = engine().clock().now();
    const int season = weekcode(now.year, now.month, now.day);
    if (season == currentseason) return;
    // Only the stored season is paid; seasons skipped while away are not replayed.
    if (currentseason != 0 && worldboss) worldboss->givereward(currentseason);
    // The ended season's number is needed here, so both payments come before currentseason is
    // overwritten. A stored 0 means no earlier season, and nothing is paid.
    if (currentseason != 0 && siege) siege->givereward(currentseason);
    resetweekly();
    currentseason = season;
    save("missionsseason", currentseason);
    if (bp) bp->open();
}

void missions::resetweekly() {
    for (size_t i = 0; i < weekly.size(); ++i) {
        weekly[i] = i < targets.size() ? targets[i] : 0;
        save("weekly" + std::to_string(i), weekly[i]);
    }
    go();
}

void missions::showpro() {
    if (!yget || !collected_) return;
    const std::vector<Ref<smallhero>>& rows = sm2.made;
    for (size_t i = 0; i < weekly.size(); ++i) {
        const int n = static_cast<int>(i);
        // A finished mission has its own text; an open one is put together around the count. With
        // 5 left, mission 2 reads text 1133, "5", text 1128; once finished it reads text 1134.
        const std::string text = weekly[i] <= 0
                                     ? yget->gettext(1130 + 2 * n)
                                     : yget->gettext(1129 + 2 * n) + std::to_string(weekly[i]) + yget->gettext(1128);
        if (looks2_.size() <= i) looks2_.resize(i + 1);
        looks2_[i].texted = true;
        looks2_[i].text = text;
        if (i < rows.size() && rows[i] && rows[i]->showlevel) rows[i]->showlevel->setText(text);
    }
}

// Records the draw even when row i has not been built yet, then applies it if the row exists.
// Skipping the record would leave later rows without their state.
void missions::look(std::vector<rowlook>& looks, const ListRows<Ref<smallhero>>& rows, size_t i, bool button,
                    bool mark, const std::string& bg) {
    if (looks.size() <= i) looks.resize(i + 1);
    rowlook& l = looks[i];
    l.drawn = true;
    l.button = button;
    l.mark = mark;
    l.bg = bg;
    if (i < rows.made.size() && rows.made[i]) drawrow(*rows.made[i], button, mark, bg);
}

void missions::drawmade() {
    for (auto [rows, looks] : {std::pair{&sm.made, &looks_}, {&sm2.made, &looks2_}})
        for (size_t i = 0; i < rows->size() && i < looks->size(); ++i) {
            smallhero* row = (*rows)[i].get();
            const rowlook& l = (*looks)[i];
            if (!row) continue;
            // Text and button state are replayed separately, since showpro() and look() record
            // them independently and one may be set without the other.
            if (l.texted && row->showlevel) row->showlevel->setText(l.text);
            if (l.drawn) drawrow(*row, l.button, l.mark, l.bg);
        }
}

void missions::go() {
    showpro();
    bool alldone = true;
    // Looks at the missions before the last one, which is itself the reward for finishing the
    // others. Claimed missions (2) count as done too.
    for (size_t i = 0; i + 1 < states.size(); ++i) alldone = alldone && states[i] >= 1;
    if (alldone && states[8] == 0) states[8] = 1;
    // Above the top floor no tower battle can set this mission through its hook, so it is granted
    // here; otherwise it could not be finished that day, nor could the last mission.
    if (tower && tower->stage > kTowerTop && states[2] == 0) states[2] = 1;

    if (collected_) {
        for (size_t i = 0; i < states.size(); ++i) {
            switch (states[i]) {
                case 0: look(looks_, sm, i, false, false, cliam); break;
                case 1: look(looks_, sm, i, true, false, cliam); break;
                case 2: look(looks_, sm, i, false, true, cliamed); break;
                default: break;
            }
        }
        for (size_t i = 0; i < weekly.size(); ++i) {
            if (weekly[i] > 0) look(looks2_, sm2, i, false, false, cliam2);
            else if (weekly[i] == 0) look(looks2_, sm2, i, true, false, cliam2);
            else if (weekly[i] == -1) look(looks2_, sm2, i, false, true, cliamed2);
        }
    }
    checknotfi();
    checknotfi2();
}

void missions::checknotfi() {
    show(notf1, false);
    show(notf, false);
    // One claimable mission is enough to light both dots, so the scan ends at the first.
    for (int s : states)
        if (s == 1) {
            show(notf1);
            show(notf);
            return;
        }
}

void missions::checknotfi2() {
    show(notf2, false);
    show(notf3, false);
    for (int w : weekly)
        if (w == 0) {
            show(notf2);
            show(notf3);
            return;
        }
}

void missions::claimdaily(int i) {
    if (i < 0 || i >= static_cast<int>(states.size()) || states[static_cast<size_t>(i)] != 1) return;
    // Leaving state 1 before paying makes a second press fail the guard above, so the reward is
    // paid once.
    states[static_cast<size_t>(i)] = 2;
    save("mission" + std::to_string(i), 2);
    if (claimaud) claimaud->play();
    if (static_cast<size_t>(i) < rewards.size()) {
        const dailyreward& r = rewards[static_cast<size_t>(i)];
        if (bp) bp->bptokens += r.tokens;
        if (inv)
            if (int* c = rewardcounter(*inv, r.key)) {
                *c += r.amount;
                save(r.key, *c);
            }
    }
    checker();
    go();
}

void missions::claimweek(int i) {
    if (i < 0 || i >= static_cast<int>(weekly.size()) || weekly[static_cast<size_t>(i)] != 0) return;
    // -1 keeps a claimed mission apart from a finished one at 0, which would light the red dots
    // and could be claimed again.
    weekly[static_cast<size_t>(i)] = -1;
    save("weekly" + std::to_string(i), -1);
    if (claimaud) claimaud->play();
    if (bp) bp->bptokens += weeklytokens;
    checker();
    go();
}

void missions::checker() {
    if (!bp) return;
    if (bp->bptokens > tokencap) {
        if (inv) {
            // The excess must be read before the tokens are cut to the cap. With a cap of 100, 130
            // tokens and 10 diamonds per token, 300 diamonds are added and 100 tokens remain.
            inv->diamonds += diamondspertoken * (bp->bptokens - tokencap);
            bp->bptokens = tokencap;
            save("diamonds", inv->diamonds);
        } else {
            bp->bptokens = tokencap;
        }
    }
    save("bptokens", bp->bptokens);
    bp->notfi();
}

}  // namespace gm
