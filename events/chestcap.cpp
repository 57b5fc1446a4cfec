/*
 * Runs a page where keys open chests or turn into diamonds, and where mission counters pay
 * rewards. A counter above 0 is still counting, -1 can be claimed, -2 has been claimed, and 0
 * means not started. updt() counts down to -1, claimmission() turns -1 into -2, and checker()
 * draws the buttons and, with all six at -2, opens the cycle reward for claim7(), which starts the
 * next round or ends the last. Opening, transferring and claiming each group their database
 * writes.
 */
#include "events/chestcap.h"

#include <algorithm>

#include "core/counters.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "events/newevents.h"
#include "gear/inventory.h"
#include "shops/trade.h"

namespace gm {

namespace {

constexpr size_t kCycle = 6;   // the cycle reward's place among the missions

}  // namespace

// Remembers the picture first, then sets it on the image if there is one, so a chest whose image
// is made later can still get it.
void chestcap::setsprite(size_t x, const std::string& sprite) {
    if (x >= chestsprite.size()) return;
    chestsprite[x] = sprite;
    if (x < chestpic.size() && chestpic[x]) chestpic[x]->sprite = sprite;
}

void chestcap::setbutton(size_t x, bool on) {
    if (x >= chestopen.size()) return;
    chestopen[x] = on;
    if (x < chestpic.size() && chestpic[x])
        if (auto* b = chestpic[x]->object().get<Button>()) b->interactable = on;
}

void chestcap::message(int text) { showmessage(error, yget ? yget->gettext(text) : std::string()); }

// The all-opened mark is shown first and hidden again by a chest still at 0. Opened chests, at 1,
// get their opened picture and a button that takes no taps.
void chestcap::start() {
    show(checkall);
    for (size_t x = 0; x < chestsprite.size() && x < chests.size(); ++x) {
        if (chests[x] == 0) {
            show(checkall, false);
            if (x < chestpics.size()) setsprite(x, chestpics[x]);
        } else if (chests[x] == 1) {
            setbutton(x, false);
            if (x < chestopened.size()) setsprite(x, chestopened[x]);
        }
    }
}

void chestcap::open(int x) {
    const size_t i = static_cast<size_t>(x);
    // A chest already at 1 stops here, so a second tap costs no keys. A negative x is refused
    // before its cast value is used as an index.
    if (x < 0 || i >= chests.size() || i >= contents.size() || chests[i] != 0 || !newevents) return;
    if (newevents->keys < price) {
        message(kNoKeys);
        return;
    }
    if (openaud) openaud->play();
    setbutton(i, false);
    // The keys, the opened chest and what it holds are stored together.
    database::group together(data.get());
    newevents->keys -= price;
    if (data) data->sendnormaldata("keys", newevents->keys);
    if (ani) {
        ani->stop();
        ani->object().setActive(true);
        ani->play();
    }
    chests[i] = 1;
    if (data) data->sendnormaldata("chests" + std::to_string(x), 1);
    newevents->updtkeys();
    if (i < chestopened.size()) setsprite(i, chestopened[i]);
    const good& g = contents[i];
    if (pico && inv) {
        const int n = resourcenumber(g.key);
        if (n >= 0 && static_cast<size_t>(n) < inv->pics.size()) pico->sprite = inv->pics[static_cast<size_t>(n)];
    }
    if (showamount) showamount->setText(std::to_string(g.amount));
    if (int* c = inv ? walletcounter(*inv, g.key) : nullptr) {
        addto(*c, g.amount);
        if (data) data->sendnormaldata(g.key, *c);
    }
}

void chestcap::transfer() {
    if (!newevents) return;
    // Exactly transferkeys is enough and leaves 0 keys.
    if (newevents->keys < transferkeys) {
        message(kNoKeys);
        return;
    }
    if (newevents->buyaud) newevents->buyaud->play();
    database::group together(data.get());
    newevents->keys -= transferkeys;
    newevents->updtkeys();
    if (data) data->sendnormaldata("keys", newevents->keys);
    if (inv) {
        addto(inv->diamonds, transferdiamonds);
        if (data) data->sendnormaldata("diamonds", inv->diamonds);
    }
}

void chestcap::restart() {
    for (size_t i = 0; i < missions.size() && i < madmissiontiers.size(); ++i) {
        madmissiontiers[i] = missions[i].start;
        if (data) data->sendnormaldata("madmissiontiers" + std::to_string(i), madmissiontiers[i]);
    }
}

void chestcap::showui() {
    const size_t n = std::min(missions.size(), madmissiontiers.size());
    // One counter at 0, as in a new record, restarts all six, and the cycle counter goes back to 0
    // because checker() needs it there to offer the reward again.
    if (std::any_of(madmissiontiers.begin(), madmissiontiers.begin() + static_cast<long>(n), [](int v) { return v == 0; })) {
        if (madmissiontiers.size() > kCycle) madmissiontiers[kCycle] = 0;
        restart();
    }
    for (size_t i = 0; i < n && i < progress.size(); ++i) {
        const int left = madmissiontiers[i];
        // With the text "Enter Dungeon " and 3 left this reads "Enter Dungeon 3 times"; -1 and -2
        // both show the clear text.
        progress[i] = (left > 0 ? missions[i].text + std::to_string(left) + " times" : missions[i].clear);
        if (i < showporgress.size() && showporgress[i]) showporgress[i]->setText(progress[i]);
    }
}

// Takes 3 to 2, and 1 straight to -1 with both notices shown. Texts and claim buttons stay as
// drawn until showui() and checker() run.
void chestcap::updt(int t) {
    const size_t i = static_cast<size_t>(t);
    if (t < 0 || t >= kMissions || i >= madmissiontiers.size() || madmissiontiers[i] < 1) return;
    madmissiontiers[i] -= 1;
    // A mission never rests at 0 once started: counted down, it is claimable at once.
    if (madmissiontiers[i] == 0) {
        show(notf);
        show(notf2);
        madmissiontiers[i] = -1;
    }
    if (data) data->sendnormaldata("madmissiontiers" + std::to_string(t), madmissiontiers[i]);
}

void chestcap::checker() {
    if (madmissiontiers.size() <= kCycle) return;
    const auto first = madmissiontiers.begin(), last = first + kMissions;
    // The cycle counter must be 0, so a reward already waiting at -1 or closed at -2 is left as it
    // is.
    if (std::all_of(first, last, [](int v) { return v == -2; }) && madmissiontiers[kCycle] == 0)
        madmissiontiers[kCycle] = -1;
    const bool any = std::find(madmissiontiers.begin(), madmissiontiers.end(), -1) != madmissiontiers.end();
    show(notf, any);
    show(notf2, any);
    for (size_t i = 0; i < madmissiontiers.size(); ++i) {
        if (madmissiontiers[i] == -1) {
            claim.set(i, true);
            claimed.set(i, false);
        } else {
            claim.set(i, false);
            claimed.set(i, madmissiontiers[i] == -2);
        }
    }
}

void chestcap::claimmission(int i) {
    const size_t k = static_cast<size_t>(i);
    if (i < 0 || i >= kMissions || k >= madmissiontiers.size() || madmissiontiers[k] != -1) return;
    {
        database::group together(data.get());
        madmissiontiers[k] = -2;
        if (inv) addgoods(*inv, nullptr, missionreward);
        if (data) {
            data->sendnormaldata("madmissiontiers" + std::to_string(i), -2);
            if (inv) savegoods(*data, *inv, nullptr, missionreward);
        }
    }
    checker();
}

void chestcap::claim7() {
    if (madmissiontiers.size() <= kCycle || !newevents) return;
    const auto first = madmissiontiers.begin(), last = first + kMissions;
    if (!std::all_of(first, last, [](int v) { return v == -2; }) || madmissiontiers[kCycle] != -1) return;
    database::group together(data.get());
    madmissionindex += 1;
    // With cycles at 10, the claim that raises the index from 9 to 10 is the last.
    if (madmissionindex > cycles - 1) {
        madmissiontiers[kCycle] = -2;   // the last cycle: the missions stay claimed
    } else {
        madmissiontiers[kCycle] = 0;
        restart();
        showui();
    }
    checker();
    addto(newevents->keys, cyclekeys);
    newevents->updtkeys();
    if (data) {
        data->sendnormaldata("madmissiontiers6", madmissiontiers[kCycle]);
        data->sendnormaldata("keys", newevents->keys);
        data->sendnormaldata("madmissionindex", madmissionindex);
    }
}

}  // namespace gm
