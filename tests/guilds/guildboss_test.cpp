/*
 * Plays the weekly guild boss on simulated phones that share one set of data nodes, from the
 * choice of period through a battle and its result to the reward, ranking and attack list. A test
 * seeds nodes with put, acts through a phone's own components, runs frames() so the requests can
 * finish, and then compares nodes, guild stones and screen texts. Everything counted in a period
 * lies under that period's key, so the handler has to settle the period before a test builds a
 * path from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "guilds/guildlinks.h"
#include "guilds/guildperiod.h"
#include "guildworld.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"

namespace gm {
namespace {

using test::GuildPhone;
using test::GuildWorld;

// A key is the period's first day as year, month and day in two digits each. Saturday 1 August
// 2026 therefore gives 260731, the Friday before it, although the month has changed.
TEST(GuildPeriod, FridayAndSaturdayShareTheFridayAndTheOtherDaysTheSunday) {
    struct Case {
        UtcTime day;
        const char* key;
    };
    const Case cases[] = {
        {{2026, 7, 31, 23, 59, 0}, "260731"},   // Friday
        {{2026, 8, 1, 0, 0, 0}, "260731"},      // the Saturday after it, in the next month
        {{2026, 8, 2, 0, 0, 0}, "260802"},      // Sunday
        {{2026, 8, 6, 23, 0, 0}, "260802"},     // Thursday
        {{2026, 8, 7, 0, 0, 0}, "260807"},      // the next Friday
        {{2027, 1, 3, 12, 0, 0}, "270103"},     // a Sunday in a new year
    };
    for (const Case& c : cases)
        EXPECT_EQ(guildperiod::key(guildperiod::first(c.day)), c.key) << c.day.month << "/" << c.day.day;
    // A zero date, which stands for no stored period, becomes "0" and not a row of padded zeros.
    EXPECT_EQ(guildperiod::key(0, 0, 0), "0");
    EXPECT_EQ(guildperiod::daystofriday({2026, 8, 2}), 5);
    EXPECT_EQ(guildperiod::daystofriday({2026, 8, 6}), 1);
    for (const auto& [day, band] : std::vector<std::pair<int, int>>{{6, 0}, {7, 1}, {13, 2}, {24, 3}, {31, 4}})
        EXPECT_EQ(guildperiod::band(day), band) << day;
}

// Two phones, both in the guild Wolves, so tests can check what two members do to the same
// counters.
class GuildBoss : public GuildWorld {
protected:
    // Set in the constructor because SetUp already loops over this count.
    GuildBoss() { players = 2; }
    void SetUp() override {
        GuildWorld::SetUp();
        for (int i = 0; i < players; ++i) {
            p(i).g().guildname = "Wolves";
            // Fills weeklyseaosn, which P() reads; without this call the paths below would lack
            // the period.
            p(i).handler().manage();
        }
    }
    // Built afresh on each call from phone 0's period, so the path moves along when manage()
    // starts a new one.
    std::string P() { return "guildboss/" + p(0).handler().weeklyseaosn + "/"; }
    std::string bosserror(int i) { return p(i).message("mainob/guildboss/screen/error"); }
    // A battle needs a fighter, so tests that start one call this first.
    void lineup(int i) { p(i).w->fighter(); }
    battlesys& bm(int i) { return p(i).w->comp<battlesys>("battle"); }
};

// The reward belongs to periods that began on a Friday. A period stored with a Sunday start ends
// without pay, and so does a missing one, even when records exist.
TEST_F(GuildBoss, ThePeriodCheckStoresThePeriodAndPaysOnlyAnEndedBossPeriod) {
    struct Case {
        const char* label;
        int y, m, d;            // the stored first day (year 0: none)
        UtcTime now;
        int paid;
    };
    const Case cases[] = {
        {"stored Friday, now Sunday", 2026, 3, 6, {2026, 3, 8, 9, 0, 0}, 5000},
        {"stored Sunday, now Friday", 2026, 3, 8, {2026, 3, 13, 9, 0, 0}, 0},
        {"nothing stored", 0, 0, 0, {2026, 3, 13, 9, 0, 0}, 0},
    };
    // Both periods get the same records, so the difference in pay can come only from the weekday
    // on which the stored period began.
    put("guildboss/260306/attacked/Wolves/" + p(0).uidk(), Json{{"name", "Ann"}, {"prof", 2}, {"value", 1}});
    put("guildboss/260306/ranking/Wolves", 500);
    put("guildboss/260308/attacked/Wolves/" + p(0).uidk(), Json{{"name", "Ann"}, {"prof", 2}, {"value", 1}});
    put("guildboss/260308/ranking/Wolves", 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        guildnhandler& h = p(0).handler();
        h.guildyearly = c.y;
        h.guildmonthly = c.m;
        h.guilddaily = c.d;
        p(0).w->engine.clock().set(c.now);
        p(0).inv().guildstone = 0;
        // The first call finds a stored period that differs from the current one, replaces it and
        // returns false. The reward arrives during frames(), and the second call returns true
        // because the stored period now matches the clock.
        EXPECT_FALSE(h.manage());
        frames();
        EXPECT_EQ(p(0).inv().guildstone, c.paid);
        EXPECT_TRUE(h.manage());
        EXPECT_EQ(h.weeklyseaosn, guildperiod::key(guildperiod::first(c.now)));
        EXPECT_EQ(p(0).w->get("serverXs/server3/users/player1/guildyearly").toInt(), guildperiod::first(c.now).year);
    }
}

// Friday and Saturday share one period and so one counter. The Saturday cap of 80 therefore
// includes Friday's attacks and is not a fresh 80.
TEST_F(GuildBoss, TheGuildsCapIsFortyOnFridayAndEightyOnSaturday) {
    struct Case {
        const char* label;
        UtcTime now;
        int counted;
        bool allowed;
    };
    const Case cases[] = {
        {"Friday 40", {2026, 3, 6, 10, 0, 0}, 40, false},
        {"Friday 39", {2026, 3, 6, 10, 0, 0}, 39, true},
        {"Saturday 80", {2026, 3, 7, 10, 0, 0}, 80, false},
        {"Saturday 79", {2026, 3, 7, 10, 0, 0}, 79, true},
    };
    // An admitted case leaves its phone inside a battle, so the next case moves on to the other
    // phone. Cases one and two run on phone 0, three and four on phone 1; another allowed case
    // would need a third player.
    int phone = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GuildPhone& ph = p(phone);
        lineup(phone);
        ph.w->engine.clock().set(c.now);
        // Starting from 2 makes both outcomes visible: an admitted battle takes one chance at its
        // start, and a refused one takes none.
        ph.boss().gbosschance = 2;
        put(P() + "attacktimes/Wolves", c.counted);
        ph.boss().battle();
        frames();
        if (c.allowed) {
            EXPECT_EQ(ph.boss().gbosschance, 1);
            EXPECT_EQ(bm(phone).battletype, 14);
            ASSERT_EQ(bm(phone).enemies.size(), 1u);
            EXPECT_FLOAT_EQ(bm(phone).enemies[0]->health, 1e8f);
            ++phone;
        } else {
            EXPECT_EQ(ph.boss().gbosschance, 2);
            EXPECT_EQ(bosserror(phone), c.now.day == 6
                                            ? "The guild used all its attacks for today, please wait until tomorrow"
                                            : "The guild used all its attacks for today, you can't attack anymore");
        }
    }
}

TEST_F(GuildBoss, ABattleOnTheBattleScreenCountsTheDamageItDealt) {
    lineup(0);
    const test::damagetally& tally = p(0).w->watchhits();
    p(0).boss().gbosschance = 2;
    p(0).boss().battle();
    // The attack counter appears only once the result is recorded, so it serves as the signal that
    // the battle is over. The limit of 300 simulated seconds turns a battle that never ends into a
    // failed expectation instead of a hang.
    for (int s = 0; s < 300 && !node(P() + "attacktimes/Wolves").exists(); ++s) seconds(1);
    EXPECT_EQ(node(P() + "attacktimes/Wolves").toInt(), 1);
    EXPECT_EQ(p(0).inv().guildstone, 300);
    EXPECT_EQ(p(0).boss().gbosschance, 1);
    // Each hit's health loss is exact in single precision, so their sum is what the boss lost.
    EXPECT_GT(tally.hits, 0);
    EXPECT_GT(tally.dealt, 0);
    // The node holds whole numbers, so the fraction of the tallied damage is cut off before
    // comparing.
    EXPECT_EQ(node(P() + "ranking/Wolves").toInt(), static_cast<int64_t>(tally.dealt));
    EXPECT_EQ(node(P() + "attacked/Wolves/" + p(0).uidk() + "/value").toInt(), 1);
    seconds(2);
    EXPECT_EQ(p(0).label("mainob/guildboss/screen/total"), "Total Damage: " + guildnodes::grouped(static_cast<int64_t>(tally.dealt)));
}

TEST_F(GuildBoss, OutsideFridayAndSaturdayTheBossScreenStaysShut) {
    p(0).w->engine.clock().set({2026, 3, 10, 9, 0, 0});   // a Tuesday
    // Opening twice checks that a repeated request doesn't get past the closed days either.
    p(0).handler().open();
    p(0).handler().open();
    EXPECT_FALSE(p(0).on("mainob/guildboss/screen"));
    EXPECT_TRUE(p(0).on("mainob/guild/screen/guildpanel/boss/blockboss"));
}

// Damage is 1e8 minus the health left, with negative health taken as 0, so -5 gives 100000000 and
// not 100000005. Zero damage still counts as a try and pays the 300 stones.
TEST_F(GuildBoss, AResultCountsItsDamageAndPaysStones) {
    // The damage is taken in single precision, as the health is kept.
    struct Case {
        float left;
        int64_t damage;
    };
    int64_t total = 0;
    int tries = 0;
    // The last case shows the rounding: 12345678.9f is held as 12345679, and the difference
    // 87654321 falls to 87654320 because floats of that size lie 8 apart.
    for (const Case c : {Case{-5, 100000000}, Case{1e8f, 0}, Case{12345678.9f, 87654320}}) {
        SCOPED_TRACE(c.left);
        const int stones = p(0).inv().guildstone;
        p(0).boss().won(c.left);
        frames();
        total += c.damage;
        ++tries;
        EXPECT_EQ(p(0).inv().guildstone, stones + 300);
        EXPECT_EQ(node(P() + "ranking/Wolves").toInt(), total);
        EXPECT_EQ(node(P() + "attacktimes/Wolves").toInt(), tries);
        EXPECT_EQ(node(P() + "attacked/Wolves/" + p(0).uidk() + "/value").toInt(), tries);
    }
    EXPECT_EQ(p(0).w->get("serverXs/server3/users/player1/guildstone").toInt(), 900);
}

// Both results are sent before any frame runs, so neither may overwrite the other. Each adds
// 100000000: 7900000000 becomes 8100000000, far above what 32 bits hold, and the tries go from 10
// to 12.
TEST_F(GuildBoss, TwoResultsAtOnceBothCountAndTotalsGoPastTheIntegerRange) {
    put(P() + "ranking/Wolves", int64_t{7900000000});
    put(P() + "attacktimes/Wolves", 10);
    p(0).boss().won(0);
    p(1).boss().won(0);
    frames();
    EXPECT_EQ(node(P() + "ranking/Wolves").toInt(), int64_t{8100000000});
    EXPECT_EQ(node(P() + "attacktimes/Wolves").toInt(), 12);
}

// The cap is checked again when a result comes in, because other members may have used up the
// attacks during the battle. The late result then adds no damage and no stones.
TEST_F(GuildBoss, AResultPastTheCapCountsAndPaysNothing) {
    put(P() + "attacktimes/Wolves", 40);
    p(0).boss().won(0);
    frames();
    EXPECT_EQ(p(0).inv().guildstone, 0);
    EXPECT_FALSE(node(P() + "ranking/Wolves").exists());
    EXPECT_EQ(bosserror(0), "The guild used all its attacks for today, please wait until tomorrow");
}

TEST_F(GuildBoss, ThePeriodRewardFollowsTheRankAmongTheTwentyFive) {
    struct Case {
        int rank;   // 0: outside the board
        int paid;
        const char* ranktext;
    };
    for (const Case c : {Case{1, 5000, "Rank  1"}, Case{23, 600, "Rank  23"}, Case{24, 400, "Rank  24"}, Case{0, 400, "??"}}) {
        SCOPED_TRACE(c.rank);
        // Writing null clears the previous case. Otherwise the old Wolves score would remain in
        // the case with rank 0, which writes none.
        put("guildboss/999", nullptr);
        // The other guilds score 1000 - i, and the place of the tested rank is left free for
        // Wolves. For rank 23 Wolves gets 977, with exactly 22 guilds above it.
        for (int i = 1; i <= 30; ++i)
            if (i != c.rank) put("guildboss/999/ranking/G" + std::to_string(100 + i), 1000 - i);
        if (c.rank) put("guildboss/999/ranking/Wolves", 1000 - c.rank);
        put("guildboss/999/attacked/Wolves/" + p(0).uidk(), Json{{"value", 1}});
        p(0).inv().guildstone = 0;
        p(0).boss().giverew("999");
        frames();
        EXPECT_EQ(p(0).inv().guildstone, c.paid);
        EXPECT_EQ(p(0).label("mainob/guildboss/periodreward/rank"), c.ranktext);
    }
    // The reward needs the player's own record under the guild's attacks; membership alone pays
    // nothing.
    p(1).boss().giverew("999");   // no counted try of this player
    frames();
    EXPECT_EQ(p(1).inv().guildstone, 0);
}

TEST_F(GuildBoss, TheBoardShowsTheTopDownSkippingHiddenNames) {
    put(P() + "ranking/A", 10);
    put(P() + "ranking/B", 30);
    put(P() + "ranking/C", 20);
    // With 25 this name would stand second. It is left out of the rows and of the rank count too,
    // so C with 20 is ranked 2.
    put(P() + "ranking/GRAVENMOOR", 25);
    p(0).g().guildname = "C";
    p(0).ranking().guildboss();
    frames();
    guildranking& rk = p(0).ranking();
    EXPECT_EQ(rk.sm()[0].showname->text(), "B");
    EXPECT_EQ(rk.sm()[0].showscore->text(), "30");
    EXPECT_EQ(rk.sm()[1].showname->text(), "C");
    EXPECT_EQ(rk.sm()[2].showname->text(), "A");
    EXPECT_EQ(rk.sm()[3].showname->text(), "");
    EXPECT_EQ(rk.showrank->text(), "2");
    EXPECT_EQ(rk.showscore->text(), "20");
    p(0).g().guildname = "Nobody";
    // Draws again from the snapshot already loaded, now for a guild that isn't in it.
    rk.shows(rk.snap1);
    EXPECT_EQ(rk.showrank->text(), "??");
}

// The order of the cases matters: on Friday the countdown is not rewritten, so the text expected
// there is the one Thursday left behind. A picture of -1 means that none is shown.
TEST_F(GuildBoss, TheTabCountsDownToFridayAndCoversTheBossUntilThen) {
    const std::string T = "mainob/guild/screen/guildpanel/boss/";
    struct Case {
        UtcTime now;
        std::string countdown;
        bool covered;
        int picture;
    };
    const Case cases[] = {
        {{2026, 3, 8, 9, 0, 0}, "Open in  5 days", true, -1},
        {{2026, 3, 12, 9, 0, 0}, "Open in  1 days", true, -1},
        {{2026, 3, 13, 9, 0, 0}, "Open in  1 days", false, 2},   // Friday the 13th: the text stays
    };
    for (const Case& c : cases) {
        p(0).w->engine.clock().set(c.now);
        p(0).handler().uistuff();
        EXPECT_EQ(p(0).label(T + "blockboss/showtimeleft"), c.countdown);
        EXPECT_EQ(p(0).on(T + "blockboss"), c.covered);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p(0).on(T + "pics/" + std::to_string(i)), i == c.picture) << i;
    }
}

// Rows are not sorted by count: Bo with 1 try stands above Al with 6, the later key first. A
// counted try makes a sword opaque, so Bo's second sword stays faint.
TEST_F(GuildBoss, TheAttackListShowsTheMembersWithTheirSwords) {
    put(P() + "attacked/Wolves/a", Json{{"name", "Al"}, {"value", 6}});
    put(P() + "attacked/Wolves/b", Json{{"name", "Bo"}, {"value", 1}});
    p(0).boss().showattackmenu();
    frames();
    auto& rows = p(0).boss().attackl();
    EXPECT_EQ(rows[0].showname->text(), "Bo");
    EXPECT_EQ(rows[1].showname->text(), "Al");
    EXPECT_FLOAT_EQ(rows[0].swords[0]->color.a, 1);
    EXPECT_LT(rows[0].swords[1]->color.a, 1);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(rows[1].swords[static_cast<size_t>(k)]->color.a, 1);
    EXPECT_FALSE(rows[2].object->activeSelf());
}

// Counts decide who gets a row, not where it stands. N10 and N11 have 1 try against 5 and drop
// out; the other twenty run from the latest key, N31, down to N12.
TEST_F(GuildBoss, MoreRecordsThanRowsShowTheTwentyHighestCounts) {
    for (int i = 0; i < 22; ++i)
        put(P() + "attacked/Wolves/k" + std::to_string(10 + i), Json{{"name", "N" + std::to_string(10 + i)}, {"value", i < 2 ? 1 : 5}});
    p(0).boss().showattackmenu();
    frames();
    std::vector<std::string> names;
    for (auto& row : p(0).boss().attackl()) names.push_back(row.showname->text());
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "N31");
    EXPECT_EQ(names.back(), "N12");
    EXPECT_EQ(std::count(names.begin(), names.end(), "N10"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "N11"), 0);
}

}  // namespace
}  // namespace gm
