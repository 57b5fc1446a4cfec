/*
 * Takes the fourteen collection goals through their states: 0 is unmet, 1 is claimable and 2 is
 * claimed. Each test seeds a record and usually a roster, loads the hub, then either taps through
 * the pages or calls checkheroes, updtcollz and the claim methods directly. checkheroes turns
 * unmet goals into claimable ones from the roster's hero kinds, a claim pays and marks the goal,
 * and updtcollz refreshes what the page shows for the player's level. Goals count from 0 here
 * while the claim methods count from 1, so claim_collect5 claims goal 4. Results are checked in
 * memory, on the page objects and in the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventsworld.h"
#include "progression/summon.h"

namespace gm {
namespace {

const std::string P = "mainob/newevents/screen/pages/collect/";

// The path ends in a slash so that a child's name can be added directly; the same string also
// finds the goal object itself.
std::string goal(int g) { return P + "goal" + std::to_string(g) + "/"; }

class Collection : public test::EventsWorld {
protected:
    // Every goal claimed but `open`, which is claimable.
    static Json allclaimedbut(int open) {
        // With open = 4 this gives collect4 = 1 and 2 for the other thirteen, so a single claim
        // finishes the whole collection.
        Json record;
        for (int g = 0; g < 14; ++g) record["collect" + std::to_string(g)] = g == open ? 1 : 2;
        return record;
    }
};

TEST_F(Collection, AGoalMetAtLoadWaitsForTheNextSummon) {
    // The three heroes already meet goal 0 in the loaded roster, yet the goal must read 0 until a
    // summon has the roster tested.
    start({{"book1", 1}}, {2, 3, 4});
    EXPECT_EQ(ev().collect[0], 0);
    EXPECT_FALSE(on(goal(0) + "claim"));
    tap("mainob/summon/enter");
    tap("mainob/summon/screen/commmonsummonx1");
    w.engine.advanceSeconds(4);
    EXPECT_EQ(ev().collect[0], 1);
    EXPECT_EQ(stored("collect0"), "1");
    EXPECT_TRUE(on(goal(0) + "claim"));
    EXPECT_TRUE(on("mainob/newevents/enter/notf3"));
}

TEST_F(Collection, OneHeroCountsForEverySetHoldingItsKind) {
    struct Case {
        const char* name;
        std::vector<int> roster;
        std::vector<int> met;
    };
    // Each roster lists hero kinds and each met list the goals that must become claimable. The
    // last kind in the first three rosters completes the sets, and one hero may serve two sets at
    // once.
    const Case cases[] = {
        {"kind 12 completes goals 3 and 7", {13, 19, 21, 24, 25, 28, 12}, {3, 7}},
        {"kind 36 completes goals 12 and 13", {10, 31, 37, 38, 36}, {12, 13}},
        {"kind 0 counts, an empty slot does not", {1, 5, 0}, {1}},
        {"a set one kind short stays unmet", {12, 13, 19}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heroinv& r = roster();
        // Empty slots hold -1, which keeps them apart from kind 0, a real hero.
        r.heroesindex.fill(-1);
        for (size_t s = 0; s < c.roster.size(); ++s) r.heroesindex[s] = c.roster[s];
        // Goals left at 1 by the previous case would not be tested again, so each case starts from
        // all zeros.
        ev().collect.assign(14, 0);
        ev().checkheroes();
        // Going through all fourteen goals also proves that no goal outside the met list was set.
        for (int g = 0; g < 14; ++g) {
            const bool met = std::find(c.met.begin(), c.met.end(), g) != c.met.end();
            EXPECT_EQ(ev().collect[static_cast<size_t>(g)], met ? 1 : 0) << "goal " << g;
        }
    }
}

TEST_F(Collection, MetAndClaimedGoalsAreNeverTestedAgain) {
    // These six heroes cover goals 0 and 1. Emptying the roster afterwards means that a fresh test
    // of either goal would find it unmet.
    start({{"collect0", 2}}, {2, 3, 4, 0, 1, 5});
    roster().heroesindex.fill(-1);   // the heroes are gone again
    ev().collect[1] = 1;
    ev().checkheroes();
    EXPECT_EQ(ev().collect[0], 2);
    EXPECT_EQ(ev().collect[1], 1);
}

TEST_F(Collection, AClaimPaysItsKeysOnceAndStoresThemWithTheClaim) {
    start({{"keys", 4}, {"collect13", 1}});
    EXPECT_TRUE(on(goal(13) + "claim"));
    // Goal 13's group is shown from level 250, and the level is set directly here, so updtcollz
    // has to run before the claim control can be tapped.
    heroc().level = 250;
    ev().updtcollz();
    // Marks the end of the write log, so that writes(at) returns the claim's keys without those of
    // the load.
    const size_t at = w.sets.size();
    tap("mainob/newevents/enter");
    tap(goal(13) + "claim");
    // Goal 13 pays 10 keys on top of the 4 in the record.
    EXPECT_EQ(ev().keys, 14);
    EXPECT_EQ(ev().collect[13], 2);
    EXPECT_EQ(label("mainob/newevents/screen/keys/showkeys"), "14");
    EXPECT_FALSE(on(goal(13) + "claim"));
    EXPECT_TRUE(on(goal(13) + "claimed"));
    EXPECT_FALSE(on("mainob/newevents/enter/notf3"));
    ev().claim_collect14();   // a second tap finds the goal claimed
    EXPECT_EQ(ev().keys, 14);
    // Taken after the second claim, so the exact list also shows that the repeat wrote nothing.
    const std::vector<std::string> keys = writes(at);
    EXPECT_EQ(keys, (std::vector<std::string>{"keys", "collect13"}));
    EXPECT_EQ(stored("keys"), "14");
    EXPECT_EQ(stored("collect13"), "2");
}

TEST_F(Collection, TheClaimThatCompletesAllGoalsPaysTheClearAllRewardOnce) {
    Json record = allclaimedbut(4);
    record["keys"] = 1;
    record["diamonds"] = 7;
    record["quartz"] = 3;
    start(record);
    const size_t at = w.sets.size();
    ev().claim_collect5();   // goal 4: 3 keys
    // 1 key from the record, 3 for goal 4 and 20 for clearing all goals make 24.
    EXPECT_EQ(ev().keys, 1 + 3 + 20);
    EXPECT_EQ(inv().diamonds, 50007);
    EXPECT_EQ(inv().quartz, 20003);
    EXPECT_EQ(heroc().titles[11], 1);
    EXPECT_TRUE(on(P + "collectedall"));
    ev().claim_collect5();   // nothing is claimable any more
    EXPECT_EQ(ev().keys, 24);
    EXPECT_EQ(inv().diamonds, 50007);
    const std::vector<std::string> keys = writes(at);
    // The keys appear once although two rewards add to them: the store receives the final total of
    // 24, not 4 and then 24.
    EXPECT_EQ(keys, (std::vector<std::string>{"collect4", "keys", "diamonds", "quartz", "titles11"}));
    for (auto [key, value] : {std::pair{"keys", "24"}, {"diamonds", "50007"}, {"quartz", "20003"},
                              {"titles11", "1"}, {"collect4", "2"}})
        EXPECT_EQ(stored(key), value) << key;
}

TEST_F(Collection, LevelGroupsShowFromTheirLevelsButGoalsCountAtAnyLevel) {
    start({{"collect3", 1}});
    heroc().level = 79;
    ev().updtcollz();
    EXPECT_TRUE(on(goal(0)));
    EXPECT_TRUE(on(goal(2)));
    EXPECT_FALSE(on(goal(3)));
    // on() reads the object's own flag, so the claim mark can be on while its parent group is
    // hidden.
    EXPECT_TRUE(on(goal(3) + "claim"));   // claimable, its group not yet shown
    // Each pair holds a level and the first goal index still hidden there. Level 120 pairs with 8,
    // so goals 3 to 7 are on and 8 to 13 are off.
    const std::pair<float, int> levels[] = {{80, 4}, {120, 8}, {160, 10}, {250, 14}};
    for (auto [level, shownupto] : levels) {
        heroc().level = level;
        ev().updtcollz();
        for (int g = 3; g < 14; ++g) EXPECT_EQ(on(goal(g)), g < shownupto) << level << " goal " << g;
    }
    heroc().level = 1;   // groups are never hidden again
    ev().updtcollz();
    EXPECT_TRUE(on(goal(13)));
}

}  // namespace
}  // namespace gm
