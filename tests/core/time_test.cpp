/*
 * Checks what loading a player record does when its stored day or month differs from the game's
 * date, and how dates and gaps turn into codes and text. `runreset` stores a record, loads it
 * through the hub and returns the hooks that ran and the keys written, which the Reset tests
 * compare in exact order with the daily lists below. The ResetValues tests look at the counters
 * after a load and call the static tier and date functions directly. LastOnline builds a world at
 * a chosen moment and compares the text for a last-seen time.
 */
#include "core/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "coop/worldboss.h"
#include "events/ads.h"
#include "hubworld.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"
#include "modes/ladders/oneheroarmy.h"
#include "progression/missions.h"

namespace gm {
namespace {

using test::HubWorld;

// Loads a record on 7 March 2026; notes, in order, the reset's hooks and the player keys
// it wrote (the token write left out).
struct resetrun {
    // `steps` holds the hooks seen between "time::go" and "update::open"; `keys` holds written
    // paths with the user's prefix cut off, so "<user>/raid" becomes "raid". Both keep their order
    // and any repeats.
    std::vector<std::string> steps, keys;
};
// The record is taken by value because the settings below are added to it. They silence writes
// that belong to other parts of the load, which would otherwise turn up among the reset's keys.
resetrun runreset(HubWorld& w, Json record) {
    record["tutorailstate"] = 3;
    record["sync"] = 1;   // a following defence lineup writes `sync` at the load's end
    record["missionsseason"] = 260307;   // this week: the weekly season change stays out
    for (int i = 0; i < 6; ++i)   // started mad missions: a first load would write their counts
        if (!record.contains("madmissiontiers" + std::to_string(i))) record["madmissiontiers" + std::to_string(i)] = 1;
    record["vv"] = 2;                    // the one-time update notice was shown before
    w.put(w.user(), record);
    std::vector<std::string> all;
    // The hook holds a reference to the local `all`, so it is taken off again before this function
    // returns.
    w.hub().onstep = [&](std::string_view s) { all.emplace_back(s); };
    // `sets` is a running log of writes; remembering its length here leaves out whatever was
    // logged before the load.
    const size_t before = w.sets.size();
    w.hub().getdata();
    w.engine.advanceSeconds(1);
    w.hub().onstep = nullptr;
    resetrun out;
    auto it = std::find(all.begin(), all.end(), "time::go");
    EXPECT_NE(it, all.end());
    for (++it; it != all.end() && *it != "update::open"; ++it) out.steps.push_back(*it);
    const std::string prefix = w.user() + "/";
    // The idle accrual of the hub's first showing writes its stamp; it is not the reset's.
    const std::set<std::string> accrual = {"yearenergy", "monthenergy", "dayenergy", "hourenergy", "minuteenergy"};
    // Four kinds of write are dropped: those outside the user's record, "checker", the accrual
    // stamps, and keys starting with "idles".
    for (size_t i = before; i < w.sets.size(); ++i)
        if (w.sets[i].rfind(prefix, 0) == 0 && w.sets[i] != prefix + "checker" &&
            !accrual.count(w.sets[i].substr(prefix.size())) && w.sets[i].rfind(prefix + "idles", 0) != 0)
            out.keys.push_back(w.sets[i].substr(prefix.size()));
    return out;
}

// The order counts as much as the content, since the tests compare whole vectors. A reset that
// saves a new key, or saves in another order, needs this list changed with it.
const std::vector<std::string> kDailyKeys = {
    "signinclaimed", "adsch", "roulads", "superclaimedz", "riftchances", "claimedzvip", "fulltime",
    "mission0", "mission1", "mission2", "mission3", "mission4", "mission5", "mission6", "mission7", "mission8",
    "hiringchance", "choosenone", "dungchances", "attackchance", "klairchance", "updatecl", "raid",
    "gbosschance", "warchance", "freejchance", "minechances", "timeoha",
};
// A record without a period ran out of it: the one-hero army starts a new one.
std::vector<std::string> withnewperiod(std::vector<std::string> keys) {
    // "timeoha" already ends the daily list, so it is expected twice: once from the daily step and
    // once more when the new period starts, followed by "oneman".
    keys.insert(keys.end(), {"timeoha", "oneman"});
    return keys;
}
// Hooks expected on a change of day, in order. A change of month puts its own three in front of
// these.
const std::vector<std::string> kDailyHooks = {"war2::giverew", "signin::open", "sarena::giverew",
                                              "oneheroarmy::resetmode"};

// The stored day 260307 equals the game's day, so the reset stops there: the spent `adsch` stays 0
// although the stored month is two months old.
TEST(Reset, SameDayChangesNothing) {
    HubWorld w;
    const auto [steps, keys] = runreset(w, {{"fulltime", 260307}, {"arenaseason", 202601}, {"adsch", 0}, {"timeoha", 2}});
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(w.comp<ads>("mainob/ads").adsch, 0);
    EXPECT_EQ(w.comp<time>("mainob/time").currentseason, 202601);   // the month waits for a new day
}

TEST(Reset, OtherDayInTheSameMonthRunsTheDailyStepsInOrder) {
    // A stored day counts as old when it differs from today, not only when it is earlier; 260308
    // is tomorrow and still triggers the reset.
    for (int stored : {260306, 260308}) {   // an earlier and a later stored day
        HubWorld w;
        // `attackchance` starts at 0 so that it is raised and its key appears in the list; at 5 it
        // would not be written.
        const auto [steps, keys] = runreset(w, {{"fulltime", stored}, {"arenaseason", 202603}, {"attackchance", 0}});
        EXPECT_EQ(steps, kDailyHooks) << stored;
        EXPECT_EQ(keys, withnewperiod(kDailyKeys)) << stored;
        EXPECT_EQ(w.get(w.user("fulltime")).text(), "260307");
    }
}

// Stored month 202602 against the current 202603: the season hooks have to run before the daily
// ones, while the old season's values are still there to be rewarded.
TEST(Reset, NewMonthClosesTheSeasonsFirst) {
    HubWorld w;
    const auto [steps, keys] = runreset(w, {{"fulltime", 260228}, {"arenaseason", 202602}, {"attackchance", 0}});
    std::vector<std::string> hooks = {"ascentower::resetz", "battlepass::reset", "war2::seasonrewards"};
    hooks.insert(hooks.end(), kDailyHooks.begin(), kDailyHooks.end());
    EXPECT_EQ(steps, hooks);
    // The tower's best and the pass's four keys are cleared before the new month is stored.
    std::vector<std::string> expected = {"asctower", "boughtbp", "bptokens", "bptier2", "bptier", "arenaseason"};
    const std::vector<std::string> daily = withnewperiod(kDailyKeys);
    expected.insert(expected.end(), daily.begin(), daily.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(w.get(w.user("arenaseason")).text(), "202603");
}

// With no stored month there is no season to close, so only the daily hooks run, yet the month is
// still the first key written.
TEST(Reset, FirstLoadOfANewAccountStoresTheMonthWithoutClosingAny) {
    HubWorld w;
    const auto [steps, keys] = runreset(w, {{"attackchance", 0}});
    EXPECT_EQ(steps, kDailyHooks);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "arenaseason");
}

TEST(Reset, DailyValues) {
    HubWorld w;
    // VIP 4000 is the first value of its tier and gives 5 dungeon, 7 journey and 3 mine chances,
    // as in the threshold table further down.
    const auto keys = runreset(w, {{"fulltime", 260306}, {"arenaseason", 202603}, {"attackchance", 5}, {"timeoha", 7}, {"mission2", 2},
         {"vip", 4000}}).keys;
    EXPECT_EQ(w.comp<worldboss>("mainob/worldboss").attackchance, 5);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "attackchance"), 0);   // not raised, not saved
    EXPECT_EQ(w.comp<oneheroarmy>("mainob/oneheroarmy").timeoha, 1);
    EXPECT_EQ(w.comp<missions>("mainob/missions").states[2], 0);
    EXPECT_EQ(w.comp<dungeon>("mainob/dungeon").dungchances, 5);
    EXPECT_EQ(w.comp<journey>("mainob/journey").freejchance, 7);
    EXPECT_EQ(w.comp<mines>("mainob/mines").minechances, 3);
    EXPECT_EQ(w.get(w.user("choosenone")).text(), "-1");
    EXPECT_EQ(w.get(w.user("raid")).text(), "4");
    EXPECT_EQ(w.get(w.user("dungchances")).text(), "5");
}

TEST(ResetValues, WorldBossAndOneHeroArmyCounters) {
    struct Case {
        int attack, attackAfter, oha, ohaAfter;
    };
    // World boss attacks gain one a day up to 5: 4 becomes 5, 0 becomes 1, while 5 and 9 stay, so
    // a higher stock is not cut. The one-hero army's counter ends at 2 from 0 or 1, and at 1 from
    // 2 or 7.
    for (const Case c : {Case{4, 5, 2, 1}, Case{0, 1, 1, 2}, Case{5, 5, 0, 2}, Case{9, 9, 7, 1}}) {
        HubWorld w;
        w.put(w.user(), Json{{"attackchance", c.attack}, {"timeoha", c.oha}, {"fulltime", 260306}});
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.comp<worldboss>("mainob/worldboss").attackchance, c.attackAfter) << c.attack;
        EXPECT_EQ(w.comp<oneheroarmy>("mainob/oneheroarmy").timeoha, c.ohaAfter) << c.oha;
    }
}

TEST(ResetValues, VipThresholdsAtTheirEdges) {
    struct Case {
        int vip, dungeon, journey, mines;
    };
    // The values sit on both sides of each threshold: 99 still gives 3 dungeon chances and 100
    // gives 4. Beyond 25000 nothing rises further, and the last row shows that a value close to
    // the int limit still lands in the top tier.
    const Case cases[] = {
        {0, 3, 4, 2},       {99, 3, 4, 2},      {100, 4, 4, 2},     {399, 4, 4, 2},     {400, 4, 5, 2},
        {999, 4, 5, 2},     {1000, 4, 5, 3},    {2499, 4, 5, 3},    {2500, 4, 6, 3},    {3999, 4, 6, 3},
        {4000, 5, 7, 3},    {9999, 5, 7, 3},    {10000, 5, 8, 4},   {14999, 5, 8, 4},   {15000, 5, 9, 4},
        {24999, 5, 9, 4},   {25000, 5, 10, 4},  {2000000000, 5, 10, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time::dungeonchances(c.vip), c.dungeon) << c.vip;
        EXPECT_EQ(time::journeychances(c.vip), c.journey) << c.vip;
        EXPECT_EQ(time::minechances(c.vip), c.mines) << c.vip;
    }
}

TEST(ResetValues, DayAndMonthCodes) {
    // Day codes are two-digit year, month, day: 25 * 10000 + 3 * 100 + 7 = 250307. Month codes
    // keep the full year: 2025 * 100 + 3 = 202503.
    EXPECT_EQ(time::daycode(2025, 3, 7), 250307);
    EXPECT_EQ(time::daycode(2026, 12, 31), 261231);
    EXPECT_EQ(time::monthcode(2025, 3), 202503);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

TEST(LastOnline, TextByTheGapSinceLastSeen) {
    struct Case {
        UtcTime now;
        int y, m, d, h, mi;
        const char* text;
    };
    // The text follows the elapsed time, not the calendar fields: 23:58 to 00:03 is five minutes
    // and reads "Online", though the day changed. Up to 7 minutes count as online and 8 are shown
    // as minutes; 10:30 to 11:45 is 75 minutes and gives "1 hour ago"; 25 hours give "1 day ago".
    // A last-seen time later than now gives "N/A".
    const Case cases[] = {
        {{2026, 3, 7, 11, 5, 0}, 0, 0, 0, 0, 0, ">7 days ago"},             // no last-seen record
        {{2026, 3, 7, 11, 5, 0}, 2026, 3, 7, 10, 50, "15 minutes ago"},
        {{2026, 3, 7, 11, 45, 0}, 2026, 3, 7, 10, 30, "1 hour ago"},
        {{2026, 3, 7, 13, 0, 0}, 2026, 3, 7, 10, 0, "2 hours ago"},
        {{2026, 3, 8, 5, 0, 0}, 2026, 3, 7, 20, 0, "8 hours ago"},
        {{2026, 3, 8, 0, 3, 0}, 2026, 3, 7, 23, 58, "Online"},
        {{2026, 3, 7, 9, 0, 0}, 2026, 3, 7, 10, 0, "N/A"},
        {{2026, 3, 7, 10, 7, 0}, 2026, 3, 7, 10, 0, "Online"},
        {{2026, 3, 7, 10, 8, 0}, 2026, 3, 7, 10, 0, "8 minutes ago"},
        {{2026, 3, 8, 12, 0, 0}, 2026, 3, 7, 11, 0, "1 day ago"},
        {{2026, 3, 9, 12, 0, 0}, 2026, 3, 7, 11, 0, "2 days ago"},
        {{2026, 3, 14, 12, 0, 0}, 2026, 3, 7, 11, 0, ">7 days ago"},
        {{2026, 3, 2, 12, 0, 0}, 2026, 2, 27, 11, 0, "3 days ago"},          // February has 28 days
        {{2026, 1, 3, 12, 0, 0}, 2025, 12, 30, 11, 0, "4 days ago"},         // over the year end
        {{2026, 1, 1, 0, 20, 0}, 2025, 12, 31, 23, 50, "30 minutes ago"},
        {{2026, 5, 7, 12, 0, 0}, 2026, 3, 7, 11, 0, ">7 days ago"},
        // A stored month outside the calendar: no month length to count back with.
        {{2026, 1, 3, 12, 0, 0}, 2026, 0, 20, 11, 0, "N/A"},
        {{2026, 1, 3, 12, 0, 0}, 2025, 13, 20, 11, 0, "N/A"},
    };
    for (const Case& c : cases) {
        // The current time is fixed when the world is built, so each case needs a world of its
        // own.
        test::HubWorld w(EmbeddedDb::openInMemory(), c.now);
        EXPECT_EQ(w.comp<time>("mainob/time").onlinecalc(c.y, c.m, c.d, c.h, c.mi), c.text)
            << c.now.day << " " << c.now.hour << ":" << c.now.minute;
    }
}

}  // namespace
}  // namespace gm
