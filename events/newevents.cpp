/*
 * Moves the panel's saved numbers through their steps and keeps the objects that show them in
 * line. A collection goal goes from 0 (unmet) to 1 (met) in checkheroes and to 2 (claimed) in
 * claimgoal, which then tries the clear-all reward. Purchases and claims refuse before anything
 * changes, then open a database::group around their counter changes and saves. The sign-in count
 * doubles as the index of the next day to claim.
 */
#include "events/newevents.h"

#include <algorithm>
#include <string>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"

namespace gm {

namespace {

void save(const Ref<database>& data, const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

}  // namespace

void newevents::message(const std::string& text) { showmessage(error, text); }

void newevents::start() {
    showlevelgroups(bigpacks, bigpacklevels);
    for (size_t i = 0; i < boughtsuperpack.size() && i < superpacks.size(); ++i)
        boughtsuperpack.set(i, superpacks[i] == 1);
    // With 3 days claimed, marks 0, 1 and 2 are set and day index 3 is next.
    for (size_t j = 0; j < locked.size(); ++j) locked.set(j, static_cast<int>(j) < supersignin);
}

// Turns groups on and leaves the others as they are; without heroc the level counts as 0.
void newevents::showlevelgroups(LateShows& groups, const std::vector<int>& levels) {
    const float level = heroc ? heroc->level : 0;
    for (size_t k = 0; k < groups.size() && k < levels.size(); ++k)
        if (level >= static_cast<float>(levels[k])) groups.set(k, true);
}

// --- hero collection ---

void newevents::checkheroes() {
    if (!heroinv) return;
    const auto& roster = heroinv->heroesindex;
    for (size_t g = 0; g < collect.size() && g < goals.size(); ++g) {
        // A met goal stays met even if its heroes leave the roster, and a claimed one must not
        // fall back to 1, where it would pay again.
        if (collect[g] != 0) continue;
        const std::vector<int>& kinds = goals[g].kinds;
        // One hero answers a kind listed twice, and a goal with no kinds is met at once.
        const bool met = std::all_of(kinds.begin(), kinds.end(), [&](int kind) {
            return std::find(roster.begin(), roster.end(), kind) != roster.end();
        });
        if (!met) continue;
        collect[g] = 1;
        save(data, "collect" + std::to_string(g), 1);
    }
    updtcollz();
}

void newevents::claimgoal(int g) {
    const size_t i = static_cast<size_t>(g);
    if (g < 0 || i >= collect.size() || i >= goals.size() || collect[i] != 1) return;
    // The keys and the claimed state are stored together, so a lost write can neither
    // take the keys nor let the goal pay twice.
    database::group together(data.get());
    keys += goals[i].keys;
    updtkeys();
    save(data, "keys", keys);
    if (buyaud) buyaud->play();
    collect[i] = 2;
    save(data, "collect" + std::to_string(g), 2);
    updtcollz();
    // Runs while the group is still open, so the clear-all reward is stored with the last claim.
    // Holding 10 keys, a goal of 3 and a clear reward of 5 save 13 and then 18.
    checkclear();
}

void newevents::checkclear() {
    // any_of is false for an empty list, so without the first test a panel with no goals would pay
    // the reward.
    if (collect.empty() || std::any_of(collect.begin(), collect.end(), [](int c) { return c != 2; })) return;
    show(collectedall);
    if (inv) addgoods(*inv, nullptr, cleargoods);
    keys += clearkeys;
    updtkeys();
    save(data, "keys", keys);
    if (data && inv) savegoods(*data, *inv, nullptr, cleargoods);
    if (heroc && cleartitle >= 0 && static_cast<size_t>(cleartitle) < heroc->titles.size()) {
        heroc->titles[static_cast<size_t>(cleartitle)] = 1;
        save(data, "titles" + std::to_string(cleartitle), 1);
    }
}

// Both notices go off first and come back on for any goal in state 1, so one unclaimed goal is
// enough to show them.
void newevents::updtcollz() {
    show(notf3, false);
    show(notf4, false);
    for (size_t g = 0; g < collect.size(); ++g) {
        switch (collect[g]) {
            case 0:
                collectob.set(g, false);
                collectedob.set(g, false);
                break;
            case 1:
                collectob.set(g, true);
                collectedob.set(g, false);
                show(notf3);
                show(notf4);
                break;
            case 2:
                collectob.set(g, false);
                collectedob.set(g, true);
                break;
            default:
                break;
        }
    }
    showlevelgroups(lockz, lockzlevels);
}

void newevents::updtkeys() {
    if (showkeys) showkeys->setText(std::to_string(keys));
}

// --- super packs and super sign-in ---

void newevents::buy(int p) {
    const size_t i = static_cast<size_t>(p);
    if (p < 0 || i >= packs.size() || i >= superpacks.size() || !inv) return;
    const superpack& pack = packs[i];
    // A price equal to the balance passes: 500 diamonds buy a pack of 500 and leave 0.
    if (inv->diamonds < pack.price || superpacks[i] != 0) {
        message(yget ? yget->gettext(kNoDiamonds) : std::string());
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    inv->diamonds -= pack.price;
    if (addgoods(*inv, purch.get(), pack.goods) && heroc) heroc->updtvip();
    save(data, "diamonds", inv->diamonds);
    if (data) savegoods(*data, *inv, purch.get(), pack.goods);
    superpacks[i] = 1;
    save(data, "superpacks" + std::to_string(p), 1);
    boughtsuperpack.set(i, true);
}

void newevents::claimf() {
    if (superclaimedz != 0) return;
    const int d = supersignin;
    // A stored index outside the calendar (a damaged record) claims nothing.
    if (d < 0 || d >= kDays || static_cast<size_t>(d) >= days.size()) return;
    const signinday& day = days[static_cast<size_t>(d)];
    // Tested before anything is given, so a full roster costs neither the goods nor the day. The
    // gm:: prefix is needed because the member heroinv hides the class name.
    if (day.hero >= 0 && heroinv && heroinv->getcount() > gm::heroinv::slots - 1) {
        // Said on the events panel, where the player is; the hero screen is not on view.
        message(yget ? yget->gettext(kRosterFull) : std::string());
        return;
    }
    database::group together(data.get());
    if (inv) {
        addgoods(*inv, purch.get(), day.goods);
        if (data) savegoods(*data, *inv, purch.get(), day.goods);
    }
    if (day.hero >= 0 && heroinv) heroinv->addhero(day.hero);
    if (day.title >= 0 && heroc && static_cast<size_t>(day.title) < heroc->titles.size()) {
        heroc->titles[static_cast<size_t>(day.title)] = 1;
        save(data, "titles" + std::to_string(day.title), 1);
    }
    // For d = 4 this sets mark 4 and the count then becomes 5, from which start draws the same
    // marks.
    locked.set(static_cast<size_t>(d), true);
    show(notfi2, false);
    show(claimob, false);
    show(notfi, false);
    show(claimedob);
    if (buyaud) buyaud->play();
    supersignin += 1;
    superclaimedz = 1;
    save(data, "superclaimedz", 1);
    save(data, "supersignin", supersignin);
}

void newevents::open() {
    // At 15 the calendar is done, and the claimed object shows even when superclaimedz is 0.
    const bool claimable = superclaimedz == 0 && supersignin <= kDays - 1;
    show(notfi2, claimable);
    show(claimob, claimable);
    show(notfi, claimable);
    show(claimedob, !claimable);
}

// --- the events-panel advertisement ---

void newevents::updtad() {
    if (roulads > 0) {
        // English in every language.
        if (showchances) showchances->setText("Watch " + std::to_string(roulads) + "/3");
        show(notf6);
        show(notf5);
        show(watched, false);
        show(watch);
    } else {
        show(notf6, false);
        show(notf5, false);
        show(notf, false);
        show(watched);
        show(watch, false);
    }
}

}  // namespace gm
