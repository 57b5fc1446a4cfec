/*
 * Checks the rift's rewards, the order of its final writes and the set-up of its boss battle. The
 * reward test calls won() directly with a phase, so no fight has to be played, and then compares
 * memory, records and labels. The battle test goes through the panel instead, because the boss is
 * placed by a real start.
 */
#include "modes/idle/darkrift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/battlepieces.h"
#include "battle/hero.h"
#include "events/chestcap.h"
#include "modeworld.h"
#include "progression/milestone.h"

namespace gm {
namespace {

using test::ModeWorld;

TEST(DarkRift, TheResultPaysByThePhaseReached) {
    // Exp is 40 per phase. The books of phases 0, 1 and 9 fit 10 * (phase + 1), while phase 10
    // pays 120 and phase 11 none.
    struct Case {
        int phase, books, exp;
        bool met;   // the track waits for phase 1
    };
    const Case cases[] = {{0, 10, 0, false}, {1, 20, 40, true}, {9, 100, 360, true}, {10, 120, 400, true},
                          {11, 0, 440, true}};
    for (const Case& c : cases) {
        ModeWorld w;
        // Every mission started, so that the load keeps the rift's at 1.
        Json record{{"mileindex", 10}};
        for (int t = 0; t < 6; ++t) record["madmissiontiers" + std::to_string(t)] = t == 5 ? 1 : 9;
        ASSERT_TRUE(w.loadmodes(record));
        const float exp = w.heroc().exp;
        const size_t mark = w.sets.size();
        w.dr().won(c.phase);
        const std::string why = "phase " + std::to_string(c.phase);
        EXPECT_EQ(w.inv().awakenbooks, c.books) << why;
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + c.exp) << why;
        const std::vector<std::string> keys = w.keyssince(mark);
        EXPECT_NE(std::find(keys.begin(), keys.end(), "exp"), keys.end()) << why;
        EXPECT_EQ(w.stored("awakenbooks"), c.books) << why;
        EXPECT_EQ(w.comp<milestone>("mainob/milestone").milescl[9], c.met ? 1 : 0) << why;
        // From 1 the mission goes straight to -1, in phase 0 too.
        EXPECT_EQ(w.comp<chestcap>("mainob/chestcap").madmissiontiers[5], -1) << why;
        EXPECT_EQ(w.label("mainob/darkrift/panel/reward/amount"), std::to_string(c.books)) << why;
    }
}

TEST(DarkRift, TheMadMissionStepFollowsTheCommonEnd) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"madmissiontiers5", 3}}));
    w.openmode("darkrift");
    w.touch("mainob/darkrift/panel/auto");
    const size_t mark = w.sets.size();
    w.dr().won(2);
    const std::vector<std::string> keys = w.keyssince(mark);
    ASSERT_FALSE(keys.empty());
    // The mission's write has to be the last one in the log, after those of the common end.
    EXPECT_EQ(keys.back(), "madmissiontiers5");
    EXPECT_TRUE(w.shown("mainob/darkrift/panel/ban"));
}

TEST(DarkRift, TheBossStandsAtTheBossPointWithItsOwnStats) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"riftchances", 1}}));
    w.openmode("darkrift");
    w.touch("mainob/darkrift/panel/battle");
    battlesys& bm = w.bm();
    ASSERT_EQ(bm.enemies.size(), 1u);
    const hero& boss = *bm.enemies[0];
    const hero& t = *bm.gettemplate(bm.templateid("Dark Rift"));
    EXPECT_EQ(boss.heroname, "Dark Rift");
    // The boss has the template's health unscaled.
    EXPECT_FLOAT_EQ(boss.maxhealth, t.maxhealth);
    EXPECT_EQ(boss.showlevel->text(), "5000");
    EXPECT_EQ(boss.object().position, bm.center[2]->position);
    EXPECT_NE(boss.object().get<stunimmu>(), nullptr);
    EXPECT_EQ(bm.battletype, 20);
    // The turns begin 7 s after the start.
    w.engine.advanceSeconds(6.9);
    EXPECT_FALSE(bm.started);
    w.engine.advanceSeconds(0.2);
    EXPECT_TRUE(bm.started);
}

}  // namespace
}  // namespace gm
