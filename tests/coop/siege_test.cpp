/*
 * Plays siege runs in a loaded HubWorld and checks the scene, the wallet and the database records
 * they leave. attackwb() spends an attack chance held by the worldboss component and starts wave
 * 1, buffshandler() brings on the next wave and raises rounds, and checkresult() settles a wave or
 * the run once one side has no health. Tests reach late waves by setting rounds and zeroing health
 * instead of fighting. Frames are advanced before stored values are read, to give the writes time
 * to arrive.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "coop/siege.h"
#include "coop/worldboss.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string S = "mainob/siege/";
const std::string Board = "serverXs/server3/siege/260307/";

class Siege : public ::testing::Test {
protected:
    // Records have to be stored before w.load(), so a test that needs more of them passes a
    // callback, which runs last and can replace the defaults. Hero and lineup are set on the live
    // components afterwards.
    void load(const std::function<void()>& before = {}) {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), 5);
        w.put(w.player("forshow"), Json{{"name", "Ann"}, {"level", 40}, {"pic", 3}});
        if (before) before();
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(2);
        heroinv& r = w.comp<heroinv>("mainob/heroinv");
        r.heroesindex[0] = 20;
        r.heroeslvl[0] = 200;
        r.voidf[0] = -1;
        // Slot 0 fields the hero at index 0 and -1 leaves a slot empty, so a run starts with one
        // unit.
        w.comp<lineup>("mainob/lineup").lineupindex = {0, -1, -1, -1, -1, -1, -1, -1, -1};
    }
    siege& sg() { return w.comp<siege>("mainob/siege"); }
    worldboss& wb() { return w.comp<worldboss>("mainob/worldboss"); }
    battlesys& bm() { return w.comp<battlesys>("battle"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    std::string label(const std::string& p) { return w.comp<Label>(S + p).text(); }
    bool on(const std::string& p) { return w.find(S + p)->activeSelf(); }

    HubWorld w;
};

// Two chances must be in hand, yet one is taken. With 1 the call changes nothing; with 2 it leaves
// 1, which is too few again, so nochances shows during the run.
TEST_F(Siege, ARunNeedsTwoChancesAndSpendsOne) {
    load();
    wb().attackchance = 1;
    sg().opened();
    EXPECT_TRUE(on("screen/nochances"));
    EXPECT_FALSE(on("screen/battleob"));
    sg().attackwb();
    EXPECT_EQ(wb().attackchance, 1);
    EXPECT_TRUE(bm().enemies.empty());
    wb().attackchance = 2;
    sg().attackwb();
    EXPECT_EQ(wb().attackchance, 1);
    EXPECT_EQ(bm().battletype, 11);
    EXPECT_EQ(bm().enemies.size(), 9u);
    EXPECT_EQ(bm().heroes.size(), 1u);
    EXPECT_EQ(sg().rounds, 1);
    EXPECT_EQ(bm().showwave->text(), "Wave 1");
    EXPECT_TRUE(on("screen/nochances"));
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.get(w.user("attackchance")).toInt(), 1);
}

TEST_F(Siege, WavesGrowWithTheSquareOfTheirNumber) {
    load();
    // For wave n the factor is n * n, the shown level 2 * n, the bar 10 * (n - 1) and the form (n
    // - 1) / 10 rounded down. Wave 31 gives 961, 62, 300 and 3.
    struct Case {
        int wave;
        float factor;
        int level, form;
        float bar;
        int tskill5, tskill1;
    };
    const Case cases[] = {
        {1, 1, 2, 0, 0, 0, 0},
        {2, 4, 4, 0, 10, 0, 0},
        {6, 36, 12, 0, 50, 0, 0},
        {11, 121, 22, 1, 100, 0, 0},
        {31, 961, 62, 3, 300, 4, 1},
        {41, 1681, 82, 4, 400, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        bm().enemies.clear();
        // buffshandler() raises rounds itself, so it is set one below the wave wanted.
        sg().rounds = c.wave - 1;
        sg().buffshandler();
        ASSERT_EQ(bm().enemies.size(), 9u);
        EXPECT_EQ(sg().rounds, c.wave);
        for (size_t i = 0; i < 9; ++i) {
            const hero& u = *bm().enemies[i];
            const hero& t = *bm().gettemplate(bm().templateid(u.heroname));
            // Form 3 and above grow the stats once more in the set-up.
            const float f = c.form >= 3 ? 1 + 0.1f * static_cast<float>(c.form - 2) : 1;
            // At wave 31, form 3 makes f 1.1, so maxhealth is 961 * 1.1 = 1057.1 times the
            // template's.
            EXPECT_FLOAT_EQ(u.maxhealth, t.maxhealth * c.factor * f);
            EXPECT_FLOAT_EQ(u.speed, t.speed * c.factor * f);
            EXPECT_FLOAT_EQ(u.skillbar, c.bar);
            EXPECT_EQ(u.passive->form, c.form);
            EXPECT_EQ(u.tskill5, c.tskill5);
            EXPECT_EQ(u.tskill1, c.tskill1);
            EXPECT_EQ(u.object().position, bm().posenemy[i]->position);
            if (u.showlevel) {
                EXPECT_EQ(u.showlevel->text(), std::to_string(c.level));
            }
            EXPECT_TRUE(u.heroname.ends_with(" sten")) << u.heroname;
        }
    }
}

// When wave 5 falls, wave 6 is set up at once, with rounds at 6 and nine enemies in place, but the
// battle waits until a boost is picked.
TEST_F(Siege, EveryFifthWavePausesForThreeDifferentBoostsAndAPickResumes) {
    load();
    wb().attackchance = 3;
    sg().attackwb();
    w.engine.advanceSeconds(2.5);
    sg().rounds = 5;   // wave 5 is being fought
    for (const Ref<hero>& e : bm().enemies) e->health = 0;
    bm().checkresult();
    EXPECT_TRUE(bm().waiting);
    EXPECT_TRUE(on("buffani"));
    EXPECT_EQ(sg().rounds, 6);
    EXPECT_EQ(bm().enemies.size(), 9u);
    const std::set<int> kinds(sg().buffsasver.begin(), sg().buffsasver.end());
    EXPECT_EQ(kinds.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(label("buffani/buff" + std::to_string(i) + "/text"), sg().bufflabel(sg().buffsasver[static_cast<size_t>(i)]));
    w.tap(S + "buffani/buff1");
    EXPECT_FALSE(on("buffani"));
    w.engine.advanceSeconds(0.2);
    EXPECT_FALSE(bm().waiting);
    // A second tap has no offer to pick from.
    const float dmg = bm().heroes[0]->dmg, hp = bm().heroes[0]->maxhealth;
    sg().choosebuff(0);
    EXPECT_FLOAT_EQ(bm().heroes[0]->dmg, dmg);
    EXPECT_FLOAT_EQ(bm().heroes[0]->maxhealth, hp);
}

TEST_F(Siege, BoostsStackOnTheUnitsOfTheRun) {
    load();
    wb().attackchance = 3;
    sg().attackwb();
    hero& u = *bm().heroes.at(0);
    // With rounds at 5, buffshandler() opens an offer as it brings on wave 6. The wanted kind goes
    // into slot 2 afterwards, because the handler fills buffsasver itself.
    auto offer = [&](int kind) {
        sg().rounds = 5;
        bm().enemies.clear();
        sg().buffshandler();
        sg().buffsasver[2] = kind;
        sg().choosebuff(2);
    };
    const float dmg = u.dmg;
    offer(1);
    offer(1);
    EXPECT_FLOAT_EQ(u.dmg, dmg * 1.1f * 1.1f);
    u.health = u.maxhealth / 2;
    const float max = u.maxhealth, half = u.health;
    offer(0);
    EXPECT_FLOAT_EQ(u.maxhealth, max * 1.1f);
    // The heal is a tenth of the raised maximum: with 500 of 1000 left, the maximum becomes 1100
    // and health 500 + 110 = 610.
    EXPECT_FLOAT_EQ(u.health, half + 0.1f * max * 1.1f);
    const float crit = u.crit, ctr = u.anticounter;
    offer(4);
    offer(5);
    EXPECT_FLOAT_EQ(u.crit, crit + 20);
    EXPECT_FLOAT_EQ(u.anticounter, ctr + 20);
    EXPECT_EQ(sg().bufflabel(0), "+10% Health");
    EXPECT_EQ(sg().bufflabel(4), "+20% Crit and Anticrit");
}

TEST_F(Siege, ARunsEndPaysTheRunRewardAndRaisesTheBoardEntry) {
    load();
    wb().attackchance = 5;
    struct Case {
        int rounds;
        double entry;
    };
    // rounds is the wave being fought, so the entry counts the waves cleared before it: 8 gives 7.
    // A run ending at 4 is worth 3 and leaves the 7 standing; 12 raises it to 11.
    for (const Case& c : {Case{8, 7}, Case{4, 7}, Case{12, 11}}) {
        SCOPED_TRACE(c.rounds);
        const int books = inv().book2, quartz = inv().quartz;
        sg().attackwb();
        w.engine.advanceSeconds(2.5);
        sg().rounds = c.rounds;
        for (const Ref<hero>& h : bm().heroes) h->health = 0;
        bm().checkresult();
        ASSERT_TRUE(w.advanceUntilFor([&] { return !bm().started; }, 3));
        w.engine.advanceFrames(3);
        EXPECT_EQ(inv().book2, books + 10);
        EXPECT_EQ(inv().quartz, quartz + 1000);
        EXPECT_EQ(label("screen/rews/0/amount"), "x10");
        EXPECT_EQ(label("screen/rews/1/amount"), "x1000");
        const Snapshot e = w.get(Board + "uid1");
        EXPECT_DOUBLE_EQ(e.child("value").toFloat(), c.entry);
        EXPECT_EQ(e.child("name").text(), "Ann");
        EXPECT_EQ(e.child("prof").toInt(), 3);
    }
    EXPECT_EQ(w.get(w.user("book2")).toInt(), inv().book2);
}

TEST_F(Siege, TheScreenPreviewsTheRankAndItsReward) {
    load([&] {
        for (int i = 1; i <= 3; ++i) w.put(Board + "other" + std::to_string(i), Json{{"value", 10 * i}});
        w.put(Board + "uid1", Json{{"value", 25}});
    });
    sg().opened();
    w.engine.advanceFrames(4);
    EXPECT_EQ(label("screen/preview/score"), "Wave 25");
    EXPECT_EQ(label("screen/showrank"), "Rank  2");
    EXPECT_EQ(label("screen/preview/draws"), "x14");
    EXPECT_EQ(label("screen/preview/quartz"), "x10000");
}

// The stored missionsseason is older than the clock's 260307, which sets off the payout on load.
// No world boss entry is stored for that season, so all the quartz comes from the siege.
TEST_F(Siege, TheSeasonChangePaysTheEndedSiegeSeasonAfterTheWorldBoss) {
    const std::string ended = "serverXs/server3/siege/260228/";
    load([&] {
        w.put(w.user("missionsseason"), 260228);
        w.put(ended + "other1", Json{{"value", 40}});
        w.put(ended + "uid1", Json{{"value", 30}});
    });
    w.engine.advanceFrames(6);
    const inventory& i = inv();
    // Rank 2: 10000 quartz and 14 draws.
    EXPECT_EQ(i.quartz, 10000);
    EXPECT_EQ(label("season/quartz"), "10000");
    EXPECT_EQ(label("season/rank"), "Rank  2");
    EXPECT_EQ(label("season/score"), "Wave 30");
    // Each kind of prize comes in its own lot size, so dividing by the lot gives back the draws: 6
    // bdiamonds count as 2. The sum must be 14 whatever mix came out.
    const int draws = i.idlez1 + i.bdiamonds / 3 + i.book2 / 2 + i.upstar / 3 + i.upform + i.book3;
    EXPECT_EQ(draws, 14);
    EXPECT_TRUE(on("season"));
    EXPECT_EQ(w.get(w.user("quartz")).toInt(), 10000);
    // The tiles were made with the payout and hold its totals.
    int shown = 0;
    for (int k = 0; k < 6; ++k) {
        const std::string tile = "season/rewzah/" + std::to_string(k);
        if (!on(tile)) continue;
        ++shown;
        EXPECT_NE(label(tile + "/amount"), "") << k;
    }
    EXPECT_GT(shown, 0);
}

// The payout's tiles wait for it until a season is paid.
TEST_F(Siege, TheSeasonTilesWaitForThePayout) {
    load();
    EXPECT_TRUE(w.find(S + "season/rewzah")->childrenWaiting());
    EXPECT_FALSE(on("season"));
}

}  // namespace
}  // namespace gm
