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

std::vector<Ref<smallhero>> rowsof(const ObjRef& parent) {
    std::vector<Ref<smallhero>> out;
    if (!parent) return out;
    for (smallhero* c : parent->getAllInChildren<smallhero>(true)) out.emplace_back(*c);
    return out;
}

void drawrow(smallhero& row, bool button, bool mark, const std::string& bg) {
    show(row.heroob, button);
    show(row.cancelo, mark);
    if (Image* img = row.object().get<Image>()) img->sprite = bg;
}

}  // namespace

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
    if (state != 0) return;
    state = 1;
    checknotfi();
    save("mission" + std::to_string(i), state);
}

void missions::weeklyhook(int i) {
    if (i < 0 || i >= static_cast<int>(weekly.size())) return;
    int& left = weekly[static_cast<size_t>(i)];
    if (left <= 0) return;
    --left;
    checknotfi2();
    save("weekly" + std::to_string(i), left);
}

void missions::goes() {
    sm = rowsof(parent);
    sm2 = rowsof(parent2);
    go();
    const UtcTime now = engine().clock().now();
    const int season = weekcode(now.year, now.month, now.day);
    if (season == currentseason) return;
    // Only the stored season is paid; seasons skipped while away are not replayed.
    if (currentseason != 0 && worldboss) worldboss->givereward(currentseason);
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
    if (!yget) return;
    for (size_t i = 0; i < sm2.size() && i < weekly.size(); ++i) {
        if (!sm2[i] || !sm2[i]->showlevel) continue;
        const int n = static_cast<int>(i);
        const std::string text = weekly[i] <= 0
                                     ? yget->gettext(1130 + 2 * n)
                                     : yget->gettext(1129 + 2 * n) + std::to_string(weekly[i]) + yget->gettext(1128);
        sm2[i]->showlevel->setText(text);
    }
}

void missions::go() {
    showpro();
    bool alldone = true;
    for (size_t i = 0; i + 1 < states.size(); ++i) alldone = alldone && states[i] >= 1;
    if (alldone && states[8] == 0) states[8] = 1;
    if (tower && tower->stage > kTowerTop && states[2] == 0) states[2] = 1;

    for (size_t i = 0; i < sm.size() && i < states.size(); ++i) {
        if (!sm[i]) continue;
        switch (states[i]) {
            case 0: drawrow(*sm[i], false, false, cliam); break;
            case 1: drawrow(*sm[i], true, false, cliam); break;
            case 2: drawrow(*sm[i], false, true, cliamed); break;
            default: break;
        }
    }
    for (size_t i = 0; i < sm2.size() && i < weekly.size(); ++i) {
        if (!sm2[i]) continue;
        if (weekly[i] > 0) drawrow(*sm2[i], false, false, cliam2);
        else if (weekly[i] == 0) drawrow(*sm2[i], true, false, cliam2);
        else if (weekly[i] == -1) drawrow(*sm2[i], false, true, cliamed2);
    }
    checknotfi();
    checknotfi2();
}

void missions::checknotfi() {
    show(notf1, false);
    show(notf, false);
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
