/*
 * Checks the dungeon from the choice of a row to the reward: which rows a level opens, what a
 * start writes, which monsters are drawn and how strong they are, how the waves follow each other
 * and what a run pays. The dungeon's state is tempas, the dungeon counted from 0, and savedwave,
 * the wave reached counted from 1. A savedwave of 4 therefore means that all three waves are
 * cleared. Some tests set these two directly and call won(), draw() or goes(); others touch the
 * panel and let the battle code change them.
 */
#include "modes/idle/dungeon.h"
#include "modes/idle/idlebattle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/hero.h"
#include "events/chestcap.h"
#include "modeworld.h"
#include "progression/milestone.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::ModeWorld;

const std::string kPanel = "mainob/dungeon/panel/";

// Which kind a draw gives isn't fixed, so tests compare the sum of the four.
int books(inventory& v) { return v.bookhp + v.bookattk + v.bookdef + v.bookspd; }

TEST(Dungeon, TheResultPaysOneDrawPerClearedWave) {
    struct Case {
        int t, savedwave;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {3, 3}, {0, 4}, {8, 4}, {2, 2}};
    for (const Case& c : cases) {
        ModeWorld w;
        // The milestone track in its second phase, waiting for dungeon t + 1.
        ASSERT_TRUE(w.loadmodes({{"mileindex", 10 + c.t}}));
        dungeon& d = w.dg();
        // Both fields are set by hand, as a finished run would leave them, so won() can be checked
        // without a battle.
        d.tempas = c.t;
        d.savedwave = c.savedwave;
        const float exp = w.heroc().exp;
        const int mission = w.comp<chestcap>("mainob/chestcap").madmissiontiers[0];
        const size_t mark = w.sets.size();
        d.won();
        w.engine.advanceFrames(2);
        const std::string why = "dungeon " + std::to_string(c.t + 1) + " wave " + std::to_string(c.savedwave);
        // The wave reached isn't cleared itself: savedwave 1 gives no draw and 4 gives three.
        const int draws = c.savedwave - 1;
        // A run lost in its first wave is no dungeon entered for the key-chest mission.
        EXPECT_EQ(w.comp<chestcap>("mainob/chestcap").madmissiontiers[0], mission - (draws ? 1 : 0)) << why;
        const int got = books(w.inv());
        // Each draw gives 20 to 30 books, plus 10 for every dungeon above the first. For t = 3 and
        // savedwave 3 that is two draws of 50 to 60, so 100 to 120.
        EXPECT_GE(got, draws * (20 + 10 * c.t)) << why;
        EXPECT_LE(got, draws * (30 + 10 * c.t)) << why;
        // Exp goes by the wave reached and not by the draws: t = 3 and savedwave 3 give 3 * 10 * 4
        // = 120. Without a cleared wave there is none.
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + (draws ? c.savedwave * 10 * (c.t + 1) : 0)) << why;
        // The milestone needs the whole run, so savedwave 2 or 3 in the right dungeon isn't
        // enough.
        EXPECT_EQ(w.comp<milestone>("mainob/milestone").milescl[5], c.savedwave == 4 ? 1 : 0) << why;
        if (draws == 0) {
            // A run without a cleared wave writes nothing, and there are no reward slots to
            // compare.
            EXPECT_TRUE(w.keyssince(mark).empty()) << why;
            continue;
        }
        // The slots show what each kind got; kinds without a draw are hidden.
        int shown = 0, sum = 0;
        const int amounts[4] = {w.inv().bookhp, w.inv().bookattk, w.inv().bookdef, w.inv().bookspd};
        for (int i = 0; i < 4; ++i) {
            const std::string slot = kPanel + "rewards/slot" + std::to_string(i);
            EXPECT_EQ(w.on(slot), amounts[i] > 0) << why << " slot " << i;
            if (!w.on(slot)) continue;
            ++shown;
            sum += std::stoi(w.label(slot + "/amount"));
        }
        // Two draws can give the same kind and then share a slot, so there may be fewer slots than
        // draws.
        EXPECT_LE(shown, draws) << why;
        EXPECT_EQ(sum, got) << why;
        EXPECT_EQ(w.stored("bookhp") + w.stored("bookattk") + w.stored("bookdef") + w.stored("bookspd"), got) << why;
        EXPECT_FLOAT_EQ(static_cast<float>(w.get(w.user("exp")).toFloat()), w.heroc().exp) << why;
    }
}

TEST(Dungeon, MonstersGrowWithTheWaveAndTheDungeon) {
    // In the three cases the chance is 5 * wave * (t + 1), the bar 10 * wave * t and the level 20
    // * wave. For t = 8 and wave 3 that is 135, 240 and 60. The first number in each factor is the
    // cube of the wave: 1, 8, 27.
    struct Case {
        int t, wave;
        float factor;   // on the template's four stats
        float chance, bar;
        int form, level;
        int tskills[6];
    };
    const Case cases[] = {
        {0, 1, 1, 5, 0, 0, 20, {0, 0, 0, 0, 0, 0}},
        {8, 3, 27 * 2.25f * 1.8f, 135, 240, 10, 60, {2, 1, 4, 2, 3, 4}},
        {4, 2, 8 * 1.3f, 50, 80, 5, 40, {2, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ModeWorld w;
        ASSERT_TRUE(w.loadmodes());
        dungeon& d = w.dg();
        d.tempas = c.t;
        d.savedwave = c.wave;
        // There are seven sets for nine dungeons, so dungeons 7 to 9 all use set 7.
        d.draw(c.t < 7 ? c.t + 1 : 7);
        battlesys& bm = w.bm();
        // A later wave runs the units' start passives, which would add their own effects.
        for (const Ref<hero>& u : bm.enemies) u->passive = {};
        d.goes();
        ASSERT_EQ(bm.enemies.size(), 9u);
        for (size_t a = 0; a < 9; ++a) {
            const hero& u = *bm.enemies[a];
            const hero& t = *bm.gettemplate(bm.templateid(u.heroname));
            const std::string why = "t " + std::to_string(c.t) + " unit " + std::to_string(a);
            // The tolerance is relative, because the products of float factors can differ in their
            // last digits.
            EXPECT_NEAR(u.maxhealth, t.maxhealth * c.factor, t.maxhealth * c.factor * 1e-5f) << why;
            EXPECT_NEAR(u.speed, t.speed * c.factor, t.speed * c.factor * 1e-5f) << why;
            EXPECT_FLOAT_EQ(u.crit, c.chance) << why;
            EXPECT_FLOAT_EQ(u.anticounter, c.chance) << why;
            EXPECT_FLOAT_EQ(u.skillbar, c.bar) << why;
            // The index in enemies decides the place: unit a stands at posenemy[a].
            EXPECT_EQ(u.object().position, bm.posenemy[a]->position) << why;
            const int got[6] = {u.tskill1, u.tskill2, u.tskill3, u.tskill4, u.tskill5, u.tskill6};
            for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], c.tskills[k]) << why << " tskill" << k + 1;
            EXPECT_EQ(u.showlevel ? u.showlevel->text() : std::to_string(c.level), std::to_string(c.level)) << why;
        }
    }
}

TEST(Dungeon, EachPositionTakesOneOfTheFirstTwoKindsOfItsRole) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes());
    dungeon& d = w.dg();
    for (int set = 1; set <= 7; ++set) {
        // Emptied before each draw, so the nine units counted belong to this set.
        w.bm().enemies.clear();
        d.draw(set);
        ASSERT_EQ(w.bm().enemies.size(), 9u);
        const idlebattle& idle = w.comp<idlebattle>("mainob/idlebattle");
        const std::vector<int>* roles[3] = {&idle.tank[set - 1], &idle.dps[set - 1], &idle.support[set - 1]};
        for (size_t a = 0; a < 9; ++a) {
            const int id = w.bm().templateid(w.bm().enemies[a]->heroname);
            // Positions 0 to 2 are tanks, 3 to 5 dps and 6 to 8 support, so a / 3 picks the role.
            const std::vector<int>& l = *roles[a / 3];
            EXPECT_TRUE(id == l[0] || id == l[1]) << "set " << set << " position " << a;
        }
    }
}

TEST(Dungeon, TheAccountLevelOpensTheDungeons) {
    struct Case {
        float level;
        int open;   // dungeons 1..open are open
    };
    // Levels on both sides of a limit show that it is inclusive: 39 opens one dungeon and 40 two,
    // 239 opens eight and 240 nine.
    const Case cases[] = {{1, 1}, {39, 1}, {40, 2}, {130, 6}, {239, 8}, {240, 9}};
    for (const Case& c : cases) {
        ModeWorld w;
        ASSERT_TRUE(w.loadmodes({{"dungchances", 3}}));
        w.heroc().level = c.level;
        w.openmode("dungeon");
        for (int k = 1; k <= 9; ++k) {
            const std::string row = kPanel + "dungeon" + std::to_string(k);
            const std::string why = "level " + std::to_string(c.level) + " dungeon " + std::to_string(k);
            // The first dungeon is open at every level tried, so its row is checked by its button
            // alone.
            if (k > 1) {
                EXPECT_EQ(w.shown(row + "/locked"), k > c.open) << why;
            }
            if (k > 1 && k <= 7) {
                EXPECT_EQ(w.shown(row + "/open"), k <= c.open) << why;
            }
            EXPECT_EQ(w.usable(row + "/battle"), k <= c.open) << why;
        }
    }
}

TEST(Dungeon, AStartPaysMarksTheMissionsAndTheChainAndFieldsWaveOne) {
    ModeWorld w;
    // A single chance, a chain at step 16 and a weekly mission with 5 to go, so one start moves
    // all of them.
    ASSERT_TRUE(w.loadmodes({{"dungchances", 1}, {"currentvalue", 16}, {"weekly7", 5}, {"missionsseason", 260307}}));
    w.heroc().level = 60;
    w.openmode("dungeon");
    const size_t mark = w.sets.size();
    w.touch(kPanel + "dungeon3/battle");
    w.engine.advanceFrames(2);
    dungeon& d = w.dg();
    // Row 3 on the panel is index 2, because rows count from 1 and tempas from 0.
    EXPECT_EQ(d.tempas, 2);
    EXPECT_EQ(d.savedwave, 1);
    EXPECT_EQ(w.comp<missions>("mainob/missions").states[4], 1);
    EXPECT_EQ(w.comp<missions>("mainob/missions").weekly[7], 4);
    newuserchallenges& n = w.comp<newuserchallenges>("mainob/newuserchallenges");
    EXPECT_EQ(n.condition, 1);
    // The whole list is compared in order: the chance is paid first, then come the two missions
    // and the chain.
    const std::vector<std::string> want = {"dungchances", "mission4", "weekly7", "condition"};
    EXPECT_EQ(w.keyssince(mark), want);
    EXPECT_EQ(w.bm().battletype, 2);
    EXPECT_EQ(w.bm().enemies.size(), 9u);
    EXPECT_EQ(w.bm().heroes.size(), 1u);
}

TEST(Dungeon, StepTwentyOneIsMetByAStartAfterStepSixteenWasClaimed) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"dungchances", 2}, {"currentvalue", 21}}));
    w.openmode("dungeon");
    w.touch(kPanel + "dungeon1/battle");
    // At step 21 the chain accepts the same start that meets step 16.
    EXPECT_EQ(w.comp<newuserchallenges>("mainob/newuserchallenges").condition, 1);
}

TEST(Dungeon, TheWavesComeInAndTheThirdClearEndsTheRun) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"dungchances", 1}}));
    w.openmode("dungeon");
    w.touch(kPanel + "dungeon1/battle");
    ASSERT_TRUE(w.running());
    battlesys& bm = w.bm();
    dungeon& d = w.dg();
    // Setting every health to 0 stands in for the fight. checkresult then has to return 1 and
    // bring in nine new living units.
    for (int wave = 2; wave <= 3; ++wave) {
        for (const Ref<hero>& u : bm.enemies) u->health = 0;
        EXPECT_EQ(bm.checkresult(), 1);
        EXPECT_EQ(d.savedwave, wave);
        EXPECT_EQ(bm.showwave->text(), "Wave " + std::to_string(wave));
        EXPECT_EQ(bm.enemies.size(), 9u);
        EXPECT_FLOAT_EQ(bm.enemies[0]->skillbar, 0);
        EXPECT_TRUE(bm.enemies[0]->living());
    }
    for (const Ref<hero>& u : bm.enemies) u->health = 0;
    // The third clear has no wave after it, so savedwave goes to 4 and the sign changes to
    // CLEARED.
    bm.checkresult();
    EXPECT_EQ(d.savedwave, 4);
    EXPECT_EQ(bm.showwave->text(), "CLEARED");
    // The end of the run follows the last clear with a delay, which 1.1 s covers.
    w.engine.advanceSeconds(1.1);
    EXPECT_FALSE(bm.started);
    // Three draws of at least 20 books each in the first dungeon.
    EXPECT_GE(books(w.inv()), 60);
    EXPECT_TRUE(w.on(kPanel + "rewards/slot0") || w.on(kPanel + "rewards/slot1") ||
                w.on(kPanel + "rewards/slot2") || w.on(kPanel + "rewards/slot3"));
}

}  // namespace
}  // namespace gm
