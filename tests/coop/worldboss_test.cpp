/*
 * Covers world boss attacks, the season board of summed damage, the rank preview, the board view
 * and the payout of an ended season. An attack spends a chance and starts a battle; a finished
 * battle, or a direct call of won() with the boss health left, adds the damage to the account's
 * entry and pays a fixed reward. getnewranking() and givereward() turn a board into a rank and its
 * prize. Board reads and updates finish some frames after the call, so tests advance the engine
 * before looking.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/worldboss.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "platform/db_embedded.h"
#include "platform/widgets.h"
#include "progression/missions.h"
#include "social/ranking.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string B = "mainob/worldboss/";
const std::string Season = "worldboss/260307/";   // the weekcode of the test clock

class WorldBoss : public ::testing::Test {
protected:
    void load(const std::function<void()>& before = {}) {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), 5);
        w.put(w.player("forshow"), Json{{"name", "Ann"}, {"level", 40}, {"pic", 3}});
        if (before) before();
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(2);
    }
    worldboss& wb() { return w.comp<worldboss>("mainob/worldboss"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    std::string label(const std::string& p) { return w.comp<Label>(B + p).text(); }
    bool on(const std::string& p) { return w.find(B + p)->activeSelf(); }
    void frames(int n = 3) { w.engine.advanceFrames(n); }
    // Board entries "other<i>" with values 1000 x i.
    void others(int n, const std::string& season = Season) {
        for (int i = 1; i <= n; ++i)
            w.put(season + "other" + std::to_string(i), Json{{"value", 1000.0 * i}, {"name", "O"}, {"prof", 1}});
    }

    HubWorld w;
};

TEST_F(WorldBoss, AnAttackNeedsAChanceAndTakesOne) {
    load([&] { w.put(w.user("attackchance"), 0); });
    wb().attackchance = 0;
    wb().opened();
    EXPECT_FALSE(on("screen/battleob"));
    EXPECT_TRUE(on("screen/nochances"));
    EXPECT_EQ(label("screen/showchances"), "BATTLE 0/5");
    wb().attackwb();
    EXPECT_TRUE(w.comp<battlesys>("battle").enemies.empty());

    wb().attackchance = 1;
    wb().updtwb();
    EXPECT_TRUE(on("enter/notf1"));
    w.fighter();
    wb().attackwb();
    battlesys& bm = w.comp<battlesys>("battle");
    EXPECT_EQ(wb().attackchance, 0);
    EXPECT_FALSE(on("enter/notf1"));
    EXPECT_TRUE(on("screen/nochances"));
    EXPECT_EQ(label("screen/showchances"), "BATTLE 0/5");
    EXPECT_EQ(bm.battletype, 16);
    ASSERT_FALSE(bm.enemies.empty());
    const hero& boss = *bm.enemies[0];
    EXPECT_EQ(boss.heroname, "Ice Golem");
    // won() takes the health left away from this same 5e7 to get the damage, so the two values
    // have to change together.
    EXPECT_FLOAT_EQ(boss.maxhealth, 5e7f);
    EXPECT_FLOAT_EQ(boss.health, 5e7f);
    EXPECT_FLOAT_EQ(boss.dmg, 1);
    EXPECT_FLOAT_EQ(boss.speed, 100);
    EXPECT_FLOAT_EQ(boss.ctr, 1353460);
    EXPECT_NE(boss.object().get<stunimmu>(), nullptr);
    EXPECT_EQ(bm.bosshp->boss.get(), &boss);
    EXPECT_FALSE(bm.heroes.empty());
    frames();
    EXPECT_EQ(w.get(w.user("attackchance")).toInt(), 0);
}

TEST_F(WorldBoss, ABattleAddsTheDamageItDealtToTheSeasonEntryAndPays) {
    load();
    w.fighter();
    // The tally is attached before the attack so that it sees the battle from its first hit.
    const test::damagetally& tally = w.watchhits();
    battlesys& bm = w.comp<battlesys>("battle");
    wb().attackwb();
    ASSERT_TRUE(w.advanceUntilFor([&] { return bm.started; }, 5));
    ASSERT_TRUE(w.advanceUntilFor([&] { return !bm.started; }, 300));
    ASSERT_TRUE(w.advanceUntilFor([&] { return w.get(Season + "uid1").exists(); }, 5));
    // Every hit's loss is exact in single precision: their sum is what the boss lost.
    EXPECT_GT(tally.hits, 0);
    EXPECT_GT(tally.dealt, 0);
    EXPECT_DOUBLE_EQ(w.get(Season + "uid1/value").toFloat(), tally.dealt);
    EXPECT_EQ(inv().bdiamonds, 5);
    EXPECT_EQ(inv().quartz, 1000);
}

TEST_F(WorldBoss, TheDamageIsClampedAndAddedToTheSeasonEntry) {
    load();
    // The entry sums up over the passes, so total is cumulative: 0, then 5e7, then 50001000. Even
    // the pass without damage writes an entry and pays, which makes 3 * 5 bdiamonds and 3 * 1000
    // quartz at the end.
    struct Case {
        // Floats near 5e7 lie 4 apart, so 49999000.5f is held as 49999000 and that pass adds
        // exactly 1000.
        float left;
        double total;
    };
    // 6e7 left: no damage; below 0: all of it; then 49,999,000.5 left adds 999.5 -> 1000.
    for (const Case& c : {Case{6e7f, 0}, Case{-5, 5e7}, Case{49999000.5f, 5e7 + 1000}}) {
        wb().counter = 0;
        wb().won(c.left);
        EXPECT_TRUE(on("screen/wait"));
        frames(8);
        EXPECT_FALSE(on("screen/wait"));
        const Snapshot e = w.get(Season + "uid1");
        EXPECT_DOUBLE_EQ(e.child("value").toFloat(), c.total) << c.left;
        EXPECT_EQ(e.child("name").text(), "Ann");
        EXPECT_EQ(e.child("prof").toInt(), 3);
    }
    EXPECT_EQ(label("screen/rews/0/amount"), "x5");
    EXPECT_EQ(label("screen/rews/1/amount"), "x1000");
    EXPECT_EQ(inv().bdiamonds, 15);
    EXPECT_EQ(inv().quartz, 3000);
}

// Both worlds share one database and one account, and their frames alternate so that the two
// updates overlap. Each must add to the value stored at that moment: if one wrote a sum based on
// an old read, the entry would end at 300 or 200 instead of 500.
TEST_F(WorldBoss, TwoDevicesOfOneAccountLoseNoDamage) {
    load();
    HubWorld other(w.db);
    ASSERT_TRUE(other.load());
    other.comp<herochoice>("mainob/herochoice").playername = "Ann";
    wb().won(5e7f - 300);
    other.comp<worldboss>("mainob/worldboss").won(5e7f - 200);
    for (int i = 0; i < 6; ++i) {
        w.engine.advanceFrames(1);
        other.engine.advanceFrames(1);
    }
    EXPECT_DOUBLE_EQ(w.get(Season + "uid1/value").toFloat(), 500);
}

TEST_F(WorldBoss, AFailedEntryUpdateIsTriedAgainEveryTenSeconds) {
    load();
    // The last number is how many tries fail. The update made by won() and the first retry use up
    // both, so the retry after some 20 seconds is the one that stores the 700.
    w.db->injectFault(Season + "uid1", DbFault{DbFault::Kind::Fail, 0, 2});
    wb().won(5e7f - 700);
    frames();
    EXPECT_FALSE(on("screen/wait"));
    EXPECT_TRUE(wb().isInvoking("retryentry"));
    w.engine.advanceSeconds(10.1);
    EXPECT_TRUE(wb().isInvoking("retryentry"));   // the second try failed too
    w.engine.advanceSeconds(10.1);
    EXPECT_FALSE(wb().isInvoking("retryentry"));
    EXPECT_DOUBLE_EQ(w.get(Season + "uid1/value").toFloat(), 700);
    // Two more retry periods pass to show that a stored update is not added a second time.
    w.engine.advanceSeconds(20);
    EXPECT_DOUBLE_EQ(w.get(Season + "uid1/value").toFloat(), 700);
}

TEST_F(WorldBoss, ThePreviewRanksTheOwnEntryAmongTheTopFifty) {
    struct Case {
        const char* name;
        int others;
        double own;
        std::string rank, bd, qz;
    };
    const Case cases[] = {
        {"highest of 7", 6, 1e6, "Rank  1", "x500", "x100000"},
        {"third of 7", 6, 4500, "Rank  3", "x400", "x80000"},
        {"outside the top 50", 60, 10, "??", "x40", "x10000"},
        {"no entry", 3, -1, "??", "x0", "x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so entries of an earlier case cannot shift the rank.
        HubWorld v;
        v.put(v.user("tutorailstate"), 3);
        ASSERT_TRUE(v.load());
        for (int i = 1; i <= c.others; ++i)
            v.put(Season + "other" + std::to_string(i), Json{{"value", 1000.0 * i}, {"name", "O"}});
        if (c.own >= 0) v.put(Season + "uid1", Json{{"value", c.own}, {"name", "Ann"}});
        worldboss& b = v.comp<worldboss>("mainob/worldboss");
        b.getnewranking();
        v.engine.advanceFrames(4);
        EXPECT_EQ(v.comp<Label>(B + "screen/preview/rank").text(), c.rank);
        EXPECT_EQ(v.comp<Label>(B + "screen/preview/bdiamonds").text(), c.bd);
        EXPECT_EQ(v.comp<Label>(B + "screen/preview/quartz").text(), c.qz);
    }
}

// On a tie the order is uid2, uid1, uid0, which puts uid1 second although it was written first.
TEST_F(WorldBoss, EqualValuesRankTheGreaterKeyHigher) {
    load();
    w.put(Season + "uid1", Json{{"value", 500}});
    w.put(Season + "uid0", Json{{"value", 500}});
    w.put(Season + "uid2", Json{{"value", 500}});
    wb().getnewranking();
    frames(4);
    EXPECT_EQ(label("screen/preview/rank"), "Rank  2");
}

TEST_F(WorldBoss, TheBoardViewKeepsItsReadForFifteenSeconds) {
    load();
    others(3);
    ranking& rk = w.comp<ranking>("mainob/ranking");
    wb().rankingz();
    frames(4);
    ASSERT_TRUE(w.shown("mainob/ranking/edp"));
    EXPECT_EQ(wb().saved.childCount(), 3u);
    // The log of reads must not grow on the second call: it is answered from saved, which still
    // has 3 entries while the board has 5. Once 15 seconds have passed, the call reads anew.
    const size_t reads = w.reads.size();
    others(5);
    wb().rankingz();
    EXPECT_EQ(w.reads.size(), reads);
    EXPECT_EQ(wb().saved.childCount(), 3u);
    EXPECT_FALSE(rk.sm.empty());
    w.engine.advanceSeconds(15.1);
    wb().rankingz();
    frames(4);
    EXPECT_EQ(wb().saved.childCount(), 5u);
}

// Sixty others hold 1000 or more, so the own 5 falls outside the top fifty. An entry there still
// earns the lowest prize, 40 bdiamonds and 10000 quartz.
TEST_F(WorldBoss, TheSeasonChangePaysTheEndedSeasonByRankOnce) {
    const std::string ended = "worldboss/260228/";
    load([&] {
        w.put(w.user("missionsseason"), 260228);
        for (int i = 1; i <= 60; ++i) w.put(ended + "other" + std::to_string(i), Json{{"value", 1000.0 * i}});
        w.put(ended + "uid1", Json{{"value", 5}});
    });
    w.engine.advanceFrames(6);
    EXPECT_EQ(inv().bdiamonds, 40);
    EXPECT_EQ(inv().quartz, 10000);
    EXPECT_EQ(label("season/bdiamonds"), "x40");
    EXPECT_EQ(label("season/quartz"), "x10000");
    EXPECT_EQ(label("season/rank"), "??");
    EXPECT_TRUE(on("season"));
    EXPECT_EQ(w.get(w.user("quartz")).toInt(), 10000);
    EXPECT_EQ(w.get(w.user("bdiamonds")).toInt(), 40);
    // Right after the payout the board view shows the ended season's standings.
    wb().rankingz();
    EXPECT_EQ(wb().saved.childCount(), 50u);
}

TEST_F(WorldBoss, NoEntryInTheEndedSeasonPaysNothingAndAFailedReadIsTriedAgain) {
    load();
    wb().givereward(260228);
    frames();
    EXPECT_FALSE(on("screen/wait"));
    EXPECT_EQ(inv().bdiamonds, 0);

    // This season does have an entry, but its first read fails. Nothing may be paid at that point,
    // and the wait display must still go away; the retry after ten seconds then pays.
    w.put("worldboss/260221/uid1", Json{{"value", 5}});
    w.db->injectFault("worldboss/260221", DbFault{DbFault::Kind::Fail, 0, 1});
    wb().givereward(260221);
    frames();
    EXPECT_FALSE(on("screen/wait"));
    EXPECT_EQ(inv().bdiamonds, 0);
    w.engine.advanceSeconds(10.2);
    EXPECT_EQ(inv().bdiamonds, 500);   // alone on the board: rank 1
    EXPECT_EQ(label("season/rank"), "Rank  1");
}

}  // namespace
}  // namespace gm
