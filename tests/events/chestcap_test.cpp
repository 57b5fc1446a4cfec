/*
 * Covers the chests page: opening chests for keys, trading keys for diamonds, and the mission
 * cycle that earns more keys. In madmissiontiers slots 0 to 5 are the missions and slot 6 is the
 * cycle reward. For a mission a positive value is the battles left, 0 is not started, -1 is
 * claimable and -2 is claimed. Battles step a mission down through updt, claiming the sixth one
 * opens slot 6, and claim7 pays that reward and either starts the next round or ends the cycle.
 */
#include "events/chestcap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../progression/trackerworld.h"
#include "eventsworld.h"

namespace gm {
namespace {

const std::string C = "mainob/newevents/screen/pages/chests/";

std::string chest(int x) { return C + "chests/chest" + std::to_string(x); }
// Ends in a slash, unlike chest(), because a mission is reached through its children, such as
// claim or showporgress.
std::string mission(int i) { return C + "missions/mission" + std::to_string(i) + "/"; }

// Missions 0..5 at `v`, the cycle reward at `six`.
Json tiers(std::vector<int> v, int six) {
    // The position in v is the number in the key. A mission left at 0 makes the load restart them
    // all, so tests that need their own values pass six that aren't zero.
    Json r;
    for (size_t i = 0; i < v.size(); ++i) r["madmissiontiers" + std::to_string(i)] = v[i];
    r["madmissiontiers6"] = six;
    return r;
}

class Chests : public test::EventsWorld {
protected:
    chestcap& cc() { return w.comp<chestcap>("mainob/chestcap"); }
    // Goes in through the hub's button and the tab as a player would. Showing the page is also
    // what refreshes the mission labels.
    void openpage() {
        tap("mainob/newevents/enter");
        tap("mainob/newevents/screen/tabs/chests");
    }
};

TEST_F(Chests, AChestCostsThreeKeysAndPaysItsGoodsOnce) {
    start({{"keys", 3}, {"upform", 1}});
    openpage();
    const size_t at = w.sets.size();
    tap(chest(7));
    EXPECT_EQ(ev().keys, 0);
    // The 1 already owned plus the chest's 10.
    EXPECT_EQ(inv().upform, 11);
    EXPECT_EQ(cc().chests[7], 1);
    EXPECT_EQ(w.comp<Image>(chest(7)).sprite, "chest_opened");
    EXPECT_FALSE(w.comp<Button>(chest(7)).interactable);
    EXPECT_TRUE(on(C + "reward"));
    EXPECT_EQ(label(C + "reward/showamount"), "10");
    EXPECT_EQ(w.comp<Image>(C + "reward/pico").sprite, "icon-upform");
    EXPECT_EQ(label("mainob/newevents/screen/keys/showkeys"), "0");
    // Payment is written first, then the opened flag, then the goods.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"keys", "chests7", "upform"}));
    EXPECT_EQ(stored("chests7"), "1");

    tap(C + "reward/close");
    tap(chest(8));
    EXPECT_EQ(message(C + "error"), "Not enough keys");
    EXPECT_EQ(cc().chests[8], 0);
    EXPECT_EQ(inv().opgold, 0);
    ev().keys = 50;
    // Called directly because the opened chest's button no longer takes taps. With 50 keys at
    // hand, only the chest's own flag can refuse it.
    cc().open(7);   // already open: costs nothing
    EXPECT_EQ(ev().keys, 50);
    EXPECT_EQ(inv().upform, 11);
}

TEST_F(Chests, EveryChestHoldsItsOwnGoods) {
    struct Case {
        int x;
        // A pointer to member, so each row names the inventory field that its chest pays into.
        int inventory::* counter;
        int amount;
        const char* icon;
    };
    const Case cases[] = {
        {0, &inventory::upstar, 75, "icon-upstar"},       {2, &inventory::awakenbooks, 1000, "icon-awakenbooks"},
        {13, &inventory::quartz, 5000, "icon-quartz"},    {22, &inventory::gold, 40000, "icon-gold"},
        {15, &inventory::diamonds, 15000, "icon-diamonds"}, {28, &inventory::idlez2, 2, "icon-idlez2"},
        {33, &inventory::opgold, 30, "icon-opgold"},      {29, &inventory::ores, 3750, "icon-ores"},
        {32, &inventory::book4, 8, "icon-book4"},         {34, &inventory::upstar, 75, "icon-upstar"},
    };
    start({{"keys", 105}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Chests 0 and 34 both pay 75 upstar, so the gain is measured from the amount just before
        // opening and not from zero.
        const int before = inv().*c.counter;
        cc().open(c.x);
        EXPECT_EQ(inv().*c.counter, before + c.amount);
        EXPECT_EQ(w.comp<Image>(C + "reward/pico").sprite, c.icon);
    }
    // 105 keys are enough for 35 chests at 3 each; the ten opened here leave 75.
    EXPECT_EQ(ev().keys, 105 - 3 * 10);
}

TEST_F(Chests, TheChestsAreDrawnFromTheLoadedRecord) {
    Json some{{"chests3", 1}, {"chests20", 1}};
    start(some);
    EXPECT_EQ(w.comp<Image>(chest(3)).sprite, "chest_opened");
    EXPECT_FALSE(w.comp<Button>(chest(3)).interactable);
    EXPECT_EQ(w.comp<Image>(chest(4)).sprite, "chest_closed");
    EXPECT_TRUE(w.comp<Button>(chest(4)).interactable);
    EXPECT_FALSE(on(C + "checkall"));

    // A second world, because the chests are drawn from the record at load. The flags of all 35 go
    // in before load is called, and checkall shows only then.
    test::HubWorld all;
    all.pasttutorial();
    for (int x = 0; x < 35; ++x) all.put(all.user("chests" + std::to_string(x)), 1);
    ASSERT_TRUE(all.load());
    all.engine.advanceFrames(1);
    EXPECT_TRUE(all.find(C + "checkall")->activeSelf());
}

TEST_F(Chests, KeysTurnIntoDiamondsFiveAtATime) {
    start({{"keys", 9}, {"diamonds", 1}});
    openpage();
    const size_t at = w.sets.size();
    tap(C + "transfer");
    EXPECT_EQ(ev().keys, 4);
    // One trade: 9 - 5 = 4 keys and 1 + 5000 = 5001 diamonds. The 4 keys left are too few for
    // another, so the next tap changes neither number.
    EXPECT_EQ(inv().diamonds, 5001);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"keys", "diamonds"}));
    tap(C + "transfer");
    EXPECT_EQ(message(C + "error"), "Not enough keys");
    EXPECT_EQ(ev().keys, 4);
    EXPECT_EQ(inv().diamonds, 5001);
}

TEST_F(Chests, MissionsStartWhenAnyIsMissing) {
    struct Case {
        const char* name;
        Json record;
        bool restart;
    };
    // The middle record leaves out madmissiontiers5 alone, and that restarts all six: progress is
    // replaced, and so are the claimable mission 3 and the claimed mission 4.
    const Case cases[] = {
        {"no mission keys", Json::object(), true},
        {"one missing", {{"madmissiontiers0", 3}, {"madmissiontiers1", 4}, {"madmissiontiers2", 5},
                         {"madmissiontiers3", -1}, {"madmissiontiers4", -2}, {"madmissiontiers6", -1}}, true},
        {"all started", tiers({3, 4, 5, -1, -2, 7}, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HubWorld hub;
        hub.pasttutorial();
        for (const auto& [k, v] : c.record.items()) hub.put(hub.user(k), v);
        // Marked before the load, since the restart under test writes during the load itself.
        const size_t at = hub.sets.size();
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(2);
        std::vector<std::string> keys;
        // Keeps the tier writes and cuts each path down to the key after its last slash.
        for (size_t i = at; i < hub.sets.size(); ++i)
            if (hub.sets[i].find("/madmissiontiers") != std::string::npos) keys.push_back(hub.sets[i].substr(hub.sets[i].rfind('/') + 1));
        const chestcap& cc = hub.comp<chestcap>("mainob/chestcap");
        if (c.restart) {
            EXPECT_EQ(keys, (std::vector<std::string>{"madmissiontiers0", "madmissiontiers1", "madmissiontiers2",
                                                      "madmissiontiers3", "madmissiontiers4", "madmissiontiers5"}));
            // Slot 6 is back at 0 too, although the restart writes slots 0 to 5 only.
            EXPECT_EQ(cc.madmissiontiers, (std::vector<int>{125, 20, 40, 60, 50, 25, 0}));
            EXPECT_EQ(hub.get(hub.user("madmissiontiers5")).text(), "25");
            EXPECT_EQ(hub.comp<Label>(mission(0) + "showporgress").text(), "Enter Dungeon 125 times");
            EXPECT_EQ(hub.comp<Label>(mission(2) + "showporgress").text(), "Win One Hero Army 40 times");
        } else {
            EXPECT_EQ(keys, std::vector<std::string>{});
            // Claimable (-1) and claimed (-2) missions share the same label.
            EXPECT_EQ(hub.comp<Label>(mission(3) + "showporgress").text(), "Enter Lair: Clear");
            EXPECT_EQ(hub.comp<Label>(mission(4) + "showporgress").text(), "Enter Raid: Clear");
        }
        // The first record has no such key, so there is nothing to compare. In the middle one the
        // stored value must still be -1 after memory went to 0.
        if (c.record.contains("madmissiontiers6")) {
            EXPECT_EQ(hub.get(hub.user("madmissiontiers6")).text(), c.record["madmissiontiers6"].dump());   // only in memory
        }
    }
}

TEST_F(Chests, ACountedBattleCountsDownItsMissionOnly) {
    struct Case {
        const char* name;
        int t, before, after;
        bool written, dots;
    };
    // The last battle goes from 1 straight to -1. Stopping at 0 would read as not started, and the
    // next load would restart the missions.
    const Case cases[] = {
        {"counting", 4, 12, 11, true, false},
        {"the last battle: claimable at once", 1, 1, -1, true, true},
        {"claimable", 0, -1, -1, false, false},
        {"claimed", 5, -2, -2, false, false},
        {"not started", 2, 0, 0, false, false},
    };
    start(tiers({9, 9, 9, 9, 9, 9}, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cc().madmissiontiers[static_cast<size_t>(c.t)] = c.before;
        // Both dots are hidden before each step, so one that is on afterwards was lit by this call
        // of updt.
        show(cc().notf, false);
        show(cc().notf2, false);
        const size_t at = w.sets.size();
        cc().updt(c.t);
        EXPECT_EQ(cc().madmissiontiers[static_cast<size_t>(c.t)], c.after);
        const std::vector<std::string> keys = writes(at);
        EXPECT_EQ(keys.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_EQ(stored("madmissiontiers" + std::to_string(c.t)), std::to_string(c.after));
        }
        EXPECT_EQ(on("mainob/newevents/enter/notf"), c.dots);
        EXPECT_EQ(on("mainob/newevents/screen/tabs/chests/notf2"), c.dots);
    }
    // Counts change the stored state; the labels follow when the page is next shown.
    cc().madmissiontiers[2] = 9;
    const std::string before = label(mission(4) + "showporgress");
    // Mission 4 stands at 11 from the first case, and this step makes it 10. The label shows the
    // 10 once openpage has run.
    cc().updt(4);
    EXPECT_EQ(label(mission(4) + "showporgress"), before);
    openpage();
    EXPECT_EQ(label(mission(4) + "showporgress"), "Enter Raid 10 times");
    // Slot 6 exists but is the cycle reward, so updt must refuse it as it refuses -1.
    cc().updt(6);   // no such mission
    cc().updt(-1);
}

TEST_F(Chests, ClaimingAllSixUnlocksTheCycleReward) {
    // One mission is claimable and five are claimed, so a single claim completes the set.
    start(tiers({-1, -2, -2, -2, -2, -2}, 0));
    openpage();
    EXPECT_TRUE(on(mission(0) + "claim"));
    EXPECT_TRUE(on(mission(1) + "claimed"));
    EXPECT_FALSE(on(mission(6) + "claim"));
    const size_t at = w.sets.size();
    tap(mission(0) + "claim");
    EXPECT_EQ(inv().diamonds, 5000);
    EXPECT_EQ(cc().madmissiontiers[6], -1);
    EXPECT_TRUE(on(mission(6) + "claim"));
    EXPECT_TRUE(on("mainob/newevents/enter/notf"));
    // Slot 6 turning to -1 isn't written: that state is held in memory until claim7 stores its
    // outcome.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"madmissiontiers0", "diamonds"}));
    // Called directly, past the hidden button. The mission is at -2 by now, so its state has to
    // stop a second payment.
    cc().claim1();   // twice pays once
    EXPECT_EQ(inv().diamonds, 5000);
}

TEST_F(Chests, TheCycleRewardStartsTheNextRoundOrEndsAfterTheTenth) {
    struct Case {
        int index;
        std::vector<int> missions;
        int six;
    };
    // Index 3 becomes 4 and a new round starts with full counts and slot 6 at 0. Index 9 becomes
    // 10, the end: the missions stay claimed and slot 6 stays at -2.
    for (Case c : {Case{3, {125, 20, 40, 60, 50, 25}, 0}, Case{9, {-2, -2, -2, -2, -2, -2}, -2}}) {
        SCOPED_TRACE(c.index);
        test::HubWorld hub;
        hub.pasttutorial();
        Json record = tiers({-2, -2, -2, -2, -2, -2}, -1);
        record["madmissionindex"] = c.index;
        record["keys"] = 1;
        for (const auto& [k, v] : record.items()) hub.put(hub.user(k), v);
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(1);
        chestcap& cc = hub.comp<chestcap>("mainob/chestcap");
        cc.checker();
        // Taken after the load and checker, so that only the writes of claim7 are compared.
        const size_t at = hub.sets.size();
        cc.claim7();
        EXPECT_EQ(cc.madmissionindex, c.index + 1);
        EXPECT_EQ(cc.madmissiontiers[6], c.six);
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(cc.madmissiontiers[i], c.missions[i]) << i;
        // The stored key plus 5 for the cycle.
        EXPECT_EQ(hub.comp<newevents>("mainob/newevents").keys, 6);
        EXPECT_FALSE(hub.find("mainob/newevents/enter/notf")->activeSelf());
        EXPECT_FALSE(hub.find(mission(6) + "claim")->activeSelf());
        EXPECT_EQ(hub.find(mission(6) + "claimed")->activeSelf(), c.six == -2);
        hub.engine.advanceFrames(2);
        std::vector<std::string> keys;
        for (size_t i = at; i < hub.sets.size(); ++i) keys.push_back(hub.sets[i].substr(hub.sets[i].rfind('/') + 1));
        const std::vector<std::string> tail = {"madmissiontiers6", "keys", "madmissionindex"};
        ASSERT_GE(keys.size(), 3u);
        // Only the last three writes are compared, because a new round writes its six missions
        // ahead of them: 6 + 3 = 9 writes, against 3 when the cycle ends.
        EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()), tail);
        EXPECT_EQ(keys.size(), c.six == -2 ? 3u : 9u);
        EXPECT_EQ(hub.comp<Label>(mission(0) + "showporgress").text(),
                  c.six == -2 ? "Enter Dungeon: Clear" : "Enter Dungeon 125 times");
        // Slot 6 is now 0 or -2, and claim7 pays only at -1, so the index doesn't move again.
        cc.claim7();   // nothing left to claim
        EXPECT_EQ(cc.madmissionindex, c.index + 1);
    }
}

// The modes' side: a mode steps its mission through chestcap::updt with nothing else set up.
using test::TrackerWorld;

// Writes of any tier since `mark` (the load's idle accrual writes beside them).
long tierwrites(const TrackerWorld& w, size_t mark) {
    // Matches on the prefix, so a write to slot 6 would be counted as well.
    const std::vector<std::string> keys = w.keyssince(mark);
    return std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("madmissiontiers", 0) == 0; });
}

// Every mission started, so the load leaves them as they are.
Json started() { return tiers({4, 4, 4, 4, 4, 4}, 0); }

// Repeats the countdown in a fresh world for each row, where the record is loaded but no page is
// opened. Besides the stepped tier it checks a neighbour, the number of writes, the stored value
// and both dots.
TEST(MadMission, AModeStepCountsItsTierDown) {
    struct Case {
        int before, after;
        bool saved, dots;
    };
    const Case cases[] = {
        {3, 2, true, false},    // counting down
        {1, -1, true, true},    // the last step makes the tier claimable
        {0, 0, false, false},   // not started: left alone
        {-1, -1, false, false}, // claimable already
        {-2, -2, false, false},
    };
    for (const Case& c : cases) {
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord(started()));
        chestcap& cc = w.comp<chestcap>("mainob/chestcap");
        cc.madmissiontiers[5] = c.before;   // a 0 would restart the missions at load
        show(cc.notf, false);
        show(cc.notf2, false);
        // Taken once the load is done, so the step's own write is the one counted.
        const size_t mark = w.sets.size();
        cc.updt(5);
        w.engine.advanceFrames(2);
        const std::string why = "from " + std::to_string(c.before);
        EXPECT_EQ(cc.madmissiontiers[5], c.after) << why;
        // Stepping tier 5 must leave the others at the 4 they were loaded with.
        EXPECT_EQ(cc.madmissiontiers[1], 4) << why;
        EXPECT_EQ(tierwrites(w, mark), c.saved ? 1 : 0) << why;
        if (c.saved) {
            EXPECT_EQ(w.stored("madmissiontiers5"), c.after) << why;
        }
        EXPECT_EQ(shown(cc.notf), c.dots) << why;
        EXPECT_EQ(shown(cc.notf2), c.dots) << why;
    }
}

TEST(MadMission, ATierOutsideTheListChangesNothing) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(started()));
    chestcap& cc = w.comp<chestcap>("mainob/chestcap");
    // A copy, not a reference, so the comparison at the end can notice a change in any slot, the
    // cycle reward included.
    const std::vector<int> before = cc.madmissiontiers;
    const size_t mark = w.sets.size();
    cc.updt(6);   // the cycle reward counts no battles
    cc.updt(7);
    cc.updt(-1);
    // Gives a late write the chance to appear before the count is taken.
    w.engine.advanceFrames(2);
    EXPECT_EQ(tierwrites(w, mark), 0);
    EXPECT_EQ(cc.madmissiontiers, before);
}

}  // namespace
}  // namespace gm
