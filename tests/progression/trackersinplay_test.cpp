// The trackers seen in play: a goal met since the load shows its claim as soon as its
// panel is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gear/inventory.h"
#include "heroes/power.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"
#include "shops/battlepass.h"
#include "trackerworld.h"

namespace gm {
namespace {

using test::TrackerWorld;

// The summon goes through the real buttons, so states[5] has to reach 1 before the panel is
// opened; the claim object in row5 follows when Missions opens.
TEST(TrackersInPlay, ASummonShowsItsMissionClaimWhenMissionsOpens) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}, {"book1", 1}, {"ores", 7}, {"bptokens", 0}}));
    w.engine.advanceFrames(1);
    const std::string claim = "mainob/missions/panel/daily/row5/claim";
    w.tap("mainob/summon/enter");
    w.tap("mainob/summon/screen/commmonsummonx1");
    // Steps at most 30 frames and stops as soon as the state leaves 0; the assert after the loop
    // turns a timeout into a failure.
    for (int i = 0; i < 30 && w.comp<missions>("mainob/missions").states[5] == 0; ++i) w.engine.advanceFrames(1);
    ASSERT_EQ(w.comp<missions>("mainob/missions").states[5], 1);
    EXPECT_FALSE(w.on(claim));   // the hook refreshes only the red dots
    w.tap("mainob/missions/open");
    EXPECT_TRUE(w.on(claim));
    w.tap(claim);
    // The claim adds 100 ores to the 7 loaded and 5 tokens to the 0 loaded.
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").ores, 107);
    EXPECT_EQ(w.comp<battlepass>("mainob/battlepass").bptokens, 5);
    EXPECT_FALSE(w.on(claim));
    EXPECT_TRUE(w.on("mainob/missions/panel/daily/row5/claimed"));
}

TEST(TrackersInPlay, OpeningChallengesTestsTheCurrentStepOnce) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"currentvalue", 8}}));
    w.comp<power>("mainob/power").powerval = 100;
    const std::string claim = "mainob/newuserchallenges/panel/strip/markers/marker8/claim";
    EXPECT_FALSE(w.on(claim));
    // Taken before the first opening, so the count below covers both openings and the frames after
    // them.
    const size_t mark = w.sets.size();
    w.tap("mainob/newuserchallenges/icon");
    EXPECT_TRUE(w.on(claim));
    w.tap("mainob/newuserchallenges/panel/close");
    w.tap("mainob/newuserchallenges/icon");
    w.engine.advanceFrames(2);
    const std::vector<std::string> keys = w.keyssince(mark);
    // Two openings give one write: with the step already met, opening the panel again does not
    // write condition a second time.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "condition"), 1);
    EXPECT_EQ(w.stored("condition"), 1);
}

TEST(TrackersInPlay, ASingleNormalScrollMeetsStepTenOrStepFour) {
    struct Case {
        int step;
        bool met;
    };
    // A new world for each step keeps a condition met in one case from carrying over into the
    // next.
    for (const Case c : {Case{4, true}, Case{10, true}, Case{11, false}, Case{18, false}}) {
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord({{"currentvalue", c.step}, {"idlez1", 2}}));
        inventory& inv = w.comp<inventory>("mainob/inventory");
        inv.accrual = [] {};
        inv.choose(11);
        inv.openbook();
        // The scroll is spent in all four cases, 2 down to 1, whether or not the step counts it.
        EXPECT_EQ(inv.idlez1, 1) << c.step;
        EXPECT_EQ(w.comp<newuserchallenges>("mainob/newuserchallenges").condition, c.met ? 1 : 0) << c.step;
    }
}

}  // namespace
}  // namespace gm
