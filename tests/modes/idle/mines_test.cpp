/*
 * Checks the mines from single formulas up to a run started by a tap. summon places the units of
 * the current wave and then advances the counter, so while wave k is fought the counter stands at
 * k + 1. The result is paid from that counter, which is why the tests speak of n and not of the
 * wave. Some tests set the counter directly to reach late waves without fighting the earlier ones.
 */
#include "modes/idle/mines.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/battlepieces.h"
#include "battle/hero.h"
#include "modeworld.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::ModeWorld;

TEST(Mines, TheResultPaysByTheWaveReached) {
    struct Case {
        int n;            // the wave counter when the result runs
        int ores, exp;
        int mileindex;    // phase 1: the track waits for mines wave mileindex + 1
        bool met;
    };
    // With the counter at n, n - 2 waves have been cleared. Track index 9 waits for wave 10, so n
    // = 11 with 9 cleared misses it and n = 26 with 24 cleared meets it. The experience is 20 * n,
    // for example 520 at 26.
    const Case cases[] = {
        {2, 50, 40, 0, false},   // lost in wave 1: no wave cleared
        {3, 75, 60, 0, true},
        {26, 1100, 520, 9, true},
        {52, 2000, 1040, 9, true},
        {11, 350, 220, 9, false},
    };
    for (const Case& c : cases) {
        ModeWorld w;
        ASSERT_TRUE(w.loadmodes({{"mileindex", c.mileindex}}));
        mines& m = w.mn();
        m.wave = c.n;
        // Read before won, because the result adds to what the hero choice already holds.
        const float exp = w.heroc().exp;
        // The same call pays a lost run as well: the first case has cleared nothing and still gets
        // 50 ores.
        m.won();
        const std::string why = "n " + std::to_string(c.n);
        EXPECT_EQ(w.inv().ores, c.ores) << why;
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + c.exp) << why;
        EXPECT_EQ(w.stored("ores"), c.ores) << why;
        EXPECT_EQ(w.comp<missions>("mainob/missions").states[7], 1) << why;
        EXPECT_EQ(w.stored("mission7"), 1) << why;
        EXPECT_EQ(w.comp<milestone>("mainob/milestone").milescl[3], c.met ? 1 : 0) << why;
        EXPECT_EQ(w.label("mainob/mines/panel/reward/amount"), std::to_string(c.ores)) << why;
        EXPECT_EQ(w.comp<Image>("mainob/mines/panel/reward/icon").sprite, "icon-ores") << why;
    }
}

TEST(Mines, OresByWaveCounter) {
    struct Case {
        int n, ores;
    };
    // Amounts rise in steps, so neighbours such as 27 and 28 pin a border. Counters 0 and 1 pay
    // nothing, and so does 54; a run that clears wave 50 ends at 52 and gets 2000.
    const Case cases[] = {{0, 0},     {1, 0},      {2, 50},     {10, 275},  {11, 350},  {21, 900},
                          {22, 1000}, {23, 1100},  {27, 1100},  {28, 1200}, {33, 1400}, {42, 1600},
                          {47, 1800}, {48, 2000},  {53, 2000},  {54, 0}};
    for (const Case& c : cases) EXPECT_EQ(mines::ores(c.n), c.ores) << c.n;
}

TEST(Mines, WaveOneIsTheBossAndLaterWavesGrowTheGolems) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes());
    mines& m = w.mn();
    battlesys& bm = w.bm();
    m.wave = 1;
    m.summon();
    ASSERT_EQ(bm.enemies.size(), 1u);
    hero& boss = *bm.enemies[0];
    EXPECT_EQ(boss.heroname, "Mines");
    EXPECT_FLOAT_EQ(boss.maxhealth, 15000);
    EXPECT_FLOAT_EQ(boss.health, 15000);
    EXPECT_FLOAT_EQ(boss.dmg, 0);
    EXPECT_FLOAT_EQ(boss.defence, 2000);
    EXPECT_FLOAT_EQ(boss.speed, 5000);
    EXPECT_EQ(boss.showlevel->text(), "10");
    // A lone boss stands at center[2], while the third golem of a later wave goes to center[4].
    EXPECT_EQ(boss.object().position, bm.center[2]->position);
    EXPECT_NE(boss.object().get<stunimmu>(), nullptr);
    EXPECT_EQ(bm.bosshp->boss.get(), &boss);
    EXPECT_EQ(bm.showwave->text(), "Wave 1");
    // summon has already moved on to the next wave, although wave 1 is the one on the field and on
    // the label.
    EXPECT_EQ(m.wave, 2);
    EXPECT_TRUE(w.shown("mainob/mines/paro0"));
    w.engine.advanceSeconds(2.05);
    EXPECT_FALSE(w.on("mainob/mines/paro0"));

    struct Case {
        int wave;
        bool boss;
        float factor;   // the launch factor of the form
        int level;
    };
    // Waves 5, 15, 20 and 25 bring one boss and 2 and 21 bring three golems. The level shown is 10
    // per wave for a boss and 50 per wave for a golem: 250 at wave 25 but 1050 at wave 21.
    const Case cases[] = {{2, false, 1, 100}, {5, true, 1, 50},     {15, true, 1.3f, 150},
                          {20, true, 1.3f, 200}, {21, false, 2.9f, 1050}, {25, true, 3.3f, 250}};
    for (const Case& c : cases) {
        // Emptied first, so that the size checked below is that of this wave alone.
        bm.enemies.clear();
        m.wave = c.wave;
        m.summon();
        // Health and speed grow with the square of the wave: the first golem of wave 21 has 7000 *
        // 441 * 2.9 = 8952300 health. ctr grows just linearly, by 100 per wave.
        const float sq = static_cast<float>(c.wave * c.wave);
        const std::string why = "wave " + std::to_string(c.wave);
        ASSERT_EQ(bm.enemies.size(), c.boss ? 1u : 3u) << why;
        if (c.boss) {
            EXPECT_FLOAT_EQ(bm.enemies[0]->maxhealth, 15000 * sq * c.factor) << why;
        } else {
            EXPECT_FLOAT_EQ(bm.enemies[0]->maxhealth, 7000 * sq * c.factor) << why;
            EXPECT_FLOAT_EQ(bm.enemies[1]->maxhealth, 6000 * sq * c.factor) << why;
            EXPECT_FLOAT_EQ(bm.enemies[2]->speed, 1200 * sq * c.factor) << why;
            EXPECT_FLOAT_EQ(bm.enemies[1]->ctr, 100.0f * c.wave) << why;
            EXPECT_EQ(bm.enemies[2]->object().position, bm.center[4]->position) << why;
        }
        EXPECT_EQ(bm.enemies[0]->showlevel->text(), std::to_string(c.level)) << why;
    }
}

TEST(Mines, AStartMarksTheChainAndTheWeeklyMissionAndFieldsTheBoss) {
    ModeWorld w;
    // The values besides the chance set up a challenge and a weekly mission that count mine
    // starts, so weekly[6] must go from 3 to 2.
    ASSERT_TRUE(w.loadmodes({{"minechances", 1}, {"currentvalue", 28}, {"weekly6", 3}, {"missionsseason", 260307}}));
    w.openmode("mine");
    w.touch("mainob/mines/panel/battle");
    EXPECT_EQ(w.comp<newuserchallenges>("mainob/newuserchallenges").condition, 1);
    EXPECT_EQ(w.comp<missions>("mainob/missions").weekly[6], 2);
    EXPECT_EQ(w.mn().wave, 2);
    EXPECT_EQ(w.bm().battletype, 7);
    EXPECT_EQ(w.bm().enemies.size(), 1u);
}

TEST(Mines, AClearedWaveBringsTheNextAndWaveFiftyEndsTheRunAtFiftyTwo) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"minechances", 1}}));
    w.openmode("mine");
    w.touch("mainob/mines/panel/battle");
    ASSERT_TRUE(w.running());
    battlesys& bm = w.bm();
    // Stands in for the fight: with all enemies at zero health, checkresult takes the wave as
    // cleared and brings the next.
    for (const Ref<hero>& u : bm.enemies) u->health = 0;
    bm.checkresult();
    EXPECT_EQ(w.mn().wave, 3);
    EXPECT_EQ(bm.enemies.size(), 3u);
    // Counter 51 means that wave 50 is being fought. Clearing it moves the counter to 52 and ends
    // the run.
    w.mn().wave = 51;
    for (const Ref<hero>& u : bm.enemies) u->health = 0;
    bm.checkresult();
    EXPECT_EQ(w.mn().wave, 52);
    // The payout follows the end of the run with a delay, so time must pass before the ores are
    // checked.
    w.engine.advanceSeconds(1.1);
    EXPECT_EQ(w.inv().ores, 2000);
}

}  // namespace
}  // namespace gm
