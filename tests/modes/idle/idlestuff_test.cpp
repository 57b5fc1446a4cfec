/*
 * Checks how time away turns into idle rewards and how the player collects them. A test sets the
 * engine clock and the stored time stamp, calls Upd() once and reads the counters, so the outcome
 * rests on the gap between the two times and not on the running game. Upd() credits whole
 * ten-minute units, moves the stamp forward and schedules a reminder; collect() pays the counters
 * out and empties them. The last tests work the panel and the rate table through taps.
 */
#include "modes/idle/idlestuff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../progression/trackerworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/journey.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::TrackerWorld;

// Whole-number view of the five time fields, which the component keeps as floats. Values of this
// size are exact in a float, so converting back and forth loses nothing.
struct stamp {
    int year, month, day, hour, minute;
};

// A returning player on the hub whose accrual runs only when a test calls it.
class IdleRewards : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(load({})); }
    bool load(Json record) {
        if (!w.loadrecord(std::move(record))) return false;
        w.engine.advanceFrames(1);   // the hub's first showing: the creation steps run
        // The creation steps in the frame above start the repeating accrual, so cancelling has to
        // come after it. Left running, it would credit units whenever a test advances time.
        is().cancelInvoke("Upd");
        // Those same steps may already have credited time, so the counters are emptied last.
        is().idles.assign(idlestuff::kCounters, 0);
        return true;
    }
    idlestuff& is() { return w.comp<idlestuff>("mainob/idlestuff"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    idlebattle& idle() { return w.comp<idlebattle>("mainob/idlebattle"); }
    void setstamp(const stamp& s) {
        is().yearenergy = static_cast<float>(s.year);
        is().monthenergy = static_cast<float>(s.month);
        is().dayenergy = static_cast<float>(s.day);
        is().hourenergy = static_cast<float>(s.hour);
        is().minuteenergy = static_cast<float>(s.minute);
    }
    stamp now() const {
        const UtcTime t = w.engine.clock().now();
        return {t.year, t.month, t.day, t.hour, t.minute};
    }
    stamp current() {
        return {static_cast<int>(is().yearenergy), static_cast<int>(is().monthenergy),
                static_cast<int>(is().dayenergy), static_cast<int>(is().hourenergy),
                static_cast<int>(is().minuteenergy)};
    }
    // Units credited by one accrual at `at` from the stamp `from`.
    int units(const stamp& from, const UtcTime& at) {
        // The clock may also be set back from one case to the next; what counts is its distance
        // from the stamp.
        w.engine.clock().set(at);
        setstamp(from);
        is().idles[0] = 0;
        is().Upd();
        // Counter 0 gains 10 per unit, so a tenth of it is the number of units. It is zeroed
        // before the call because accruals add up.
        return is().idles[0] / 10;
    }
    TrackerWorld w;
};

// EXPECT_EQ needs this operator to compare two stamps, and the one below to print them readably
// when they differ.
bool operator==(const stamp& a, const stamp& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}
std::ostream& operator<<(std::ostream& o, const stamp& s) {
    return o << s.year << "-" << s.month << "-" << s.day << " " << s.hour << ":" << s.minute;
}

// A unit is credited once more than ten minutes have passed, and the stamp moves by the credited
// time so that the rest still counts. From 10:30 to 10:41 gives one unit and leaves the stamp at
// 10:40, one minute short of now. Long gaps, and a stamp never set, give a flat 144 units, which
// is 24 hours of six, and bring the stamp to now. An earlier hour on the same date is read as the
// next day: 22:00 to 01:00 is 3 * 6 = 18 units.
TEST_F(IdleRewards, TheGapRulesCountTenMinuteUnits) {
    struct c {
        const char* name;
        stamp from;
        UtcTime at;
        int units;
        stamp after;   // year 0: the stamp is now
    } cases[] = {
        {"ten minutes are not yet a unit", {2026, 3, 5, 10, 30}, {2026, 3, 5, 10, 40, 0}, 0, {2026, 3, 5, 10, 30}},
        {"eleven minutes are one", {2026, 3, 5, 10, 30}, {2026, 3, 5, 10, 41, 0}, 1, {2026, 3, 5, 10, 40}},
        {"a carry into the next hour", {2026, 3, 5, 10, 50}, {2026, 3, 5, 11, 2, 0}, 1, {2026, 3, 5, 11, 0}},
        {"the next day, same hour", {2026, 3, 5, 10, 30}, {2026, 3, 6, 10, 40, 0}, 144, {2026, 3, 6, 10, 30}},
        {"25 hours 10 minutes over-credit", {2026, 3, 5, 10, 30}, {2026, 3, 6, 11, 40, 0}, 156, {2026, 3, 6, 11, 30}},
        {"the most one accrual credits", {2026, 3, 5, 10, 0}, {2026, 3, 6, 11, 59, 0}, 161, {2026, 3, 6, 11, 50}},
        {"two days or more", {2026, 3, 5, 10, 0}, {2026, 3, 8, 9, 0, 0}, 144, {0, 0, 0, 0, 0}},
        {"two months", {2026, 1, 5, 10, 0}, {2026, 3, 5, 10, 0, 0}, 144, {0, 0, 0, 0, 0}},
        {"into the first of the next month", {2026, 3, 20, 10, 0}, {2026, 4, 1, 12, 0, 0}, 144, {0, 0, 0, 0, 0}},
        {"a lower hour is the next day", {2026, 3, 5, 22, 0}, {2026, 3, 5, 1, 0, 0}, 18, {2026, 3, 5, 1, 0}},
        {"no stamp yet", {0, 0, 0, 0, 0}, {2026, 3, 7, 9, 5, 0}, 144, {0, 0, 0, 0, 0}},
    };
    for (const c& x : cases) {
        EXPECT_EQ(units(x.from, x.at), x.units) << x.name;
        // now() reads the clock that units() has just set, so this check has to follow the call
        // above.
        EXPECT_EQ(current(), x.after.year ? x.after : now()) << x.name;
    }
}

// A grant of idle time is nothing but an earlier hour in the stamp. The hour is not normalised and
// may fall below zero: 12 - 24 gives -12, and the distance from -12 to 12 is 24 hours, or 144
// units. Afterwards the stamp stands at now, so the same grant cannot be counted twice.
TEST_F(IdleRewards, OutsideGrantsMoveTheHourBack) {
    const UtcTime at{2026, 3, 7, 12, 0, 0};
    const stamp n{2026, 3, 7, 12, 0};
    EXPECT_EQ(units({n.year, n.month, n.day, n.hour - 2, n.minute}, at), 12);     // the idle advertisement
    EXPECT_EQ(current(), n);
    EXPECT_EQ(units({n.year, n.month, n.day, n.hour - 24, n.minute}, at), 144);   // a 24-hour chest
    EXPECT_EQ(current(), n);
}

TEST_F(IdleRewards, TheTutorialOnlyFollowsTheClock) {
    heroc().tutorailstate = 2;
    const size_t mark = w.sets.size();
    // Six days lie between stamp and clock, yet nothing is credited. The stamp still moves to now
    // and is saved, so the time spent in the tutorial does not turn into rewards when it ends.
    EXPECT_EQ(units({2026, 3, 1, 10, 0}, {2026, 3, 7, 12, 34, 0}), 0);
    EXPECT_EQ(current(), (stamp{2026, 3, 7, 12, 34}));
    EXPECT_EQ(w.keyssince(mark),
              (std::vector<std::string>{"yearenergy", "monthenergy", "dayenergy", "hourenergy", "minuteenergy"}));
    EXPECT_EQ(w.stored("minuteenergy"), 34);
    EXPECT_EQ(is().idles, std::vector<int>(idlestuff::kCounters, 0));
}

TEST_F(IdleRewards, UnitsPayByStageLevelAndVip) {
    struct c {
        const char* name;
        int stage;
        float level;
        int vip;
        int units;
        std::vector<std::pair<int, int>> counters;   // counter, amount
    } cases[] = {
        {"stage 1, no VIP, one unit", 1, 1, 0, 1, {{0, 10}, {1, 20}, {2, 10}, {11, 0}, {15, 0}}},
        {"hard stage, level 50, VIP 100", 1401, 50, 100, 6, {{0, 60}, {1, 1610}, {2, 1914}, {11, 99}, {15, 0}}},
        {"insane stage, level 80, VIP 25000", 2801, 80, 25000, 1, {{1, 655}, {2, 798}, {11, 28}, {15, 14}}},
    };
    for (const c& x : cases) {
        idle().stage = x.stage;
        heroc().level = x.level;
        w.comp<Purchaser>("mainob/Purchaser").vip = x.vip;
        is().idles.assign(idlestuff::kCounters, 0);
        const UtcTime at{2026, 3, 7, 12, 0, 0};
        // 10:59 to 12:00 is 61 minutes and gives six units; 11:49 to 12:00 is 11 minutes and gives
        // one. The extra minute is needed because exactly ten minutes are not yet a unit.
        const stamp from = x.units == 6 ? stamp{2026, 3, 7, 10, 59} : stamp{2026, 3, 7, 11, 49};
        w.engine.clock().set(at);
        setstamp(from);
        const size_t mark = w.sets.size();
        is().Upd();
        // Fractions survive until the units are multiplied in. In the hard case counter 1 gets
        // 1610 for six units, about 268.3 each, while six times a rounded 268 would be 1608.
        for (auto [i, amount] : x.counters) EXPECT_EQ(is().idles[static_cast<size_t>(i)], amount) << x.name << " " << i;
        // Every counter is saved, changed or not.
        std::vector<std::string> keys = w.keyssince(mark);
        for (int i = 0; i < idlestuff::kCounters; ++i)
            EXPECT_NE(std::find(keys.begin(), keys.end(), "idles" + std::to_string(i)), keys.end()) << x.name << " " << i;
    }
}

// The journey counts in the same ten-minute units: 61 minutes take it from 10 to 16. With no
// journey under way the player still gets the six units, but the journey's time stands still.
TEST_F(IdleRewards, ARunningJourneyGainsTheUnits) {
    journey& j = w.comp<journey>("mainob/journey");
    j.joruneystarted = 1;
    j.jtime = 10;
    EXPECT_EQ(units({2026, 3, 7, 10, 0}, {2026, 3, 7, 11, 1, 0}), 6);
    EXPECT_EQ(j.jtime, 16);
    EXPECT_EQ(w.stored("jtime"), 16);
    j.joruneystarted = 0;
    EXPECT_EQ(units({2026, 3, 7, 10, 0}, {2026, 3, 7, 11, 1, 0}), 6);
    EXPECT_EQ(j.jtime, 16);
}

TEST_F(IdleRewards, EachCreditingAccrualLeavesOneReminderADayLater) {
    units({2026, 3, 7, 10, 0}, {2026, 3, 7, 11, 1, 0});
    // The second accrual replaces the first one's reminder under the same id instead of adding
    // another, so the one left fires a day after 11:02, not 11:01.
    units({2026, 3, 7, 10, 0}, {2026, 3, 7, 11, 2, 0});
    ASSERT_EQ(w.engine.notifications().pending().size(), 1u);
    const LocalNotification& n = w.engine.notifications().pending()[0];
    EXPECT_EQ(n.id, 1234);
    EXPECT_EQ(n.channel, "idle");
    EXPECT_EQ(n.title, "Idle rewards");
    EXPECT_EQ(n.text, "Your idle rewards are full, come over and collect them to gain awesome rewards");
    EXPECT_EQ(toEpoch(n.fire), toEpoch({2026, 3, 8, 11, 2, 0}));
    ASSERT_EQ(w.engine.notifications().channels().size(), 1u);
    EXPECT_EQ(w.engine.notifications().channels()[0],
              (NotificationChannel{"idle", "Default Channel", "Idle rewards alert", 3}));
    // An accrual that credits nothing leaves the reminder as it was.
    units({2026, 3, 7, 11, 2}, {2026, 3, 7, 11, 5, 0});
    // Three minutes are no unit, so the fire time stays at a day after 11:02 and does not move to
    // 11:05.
    EXPECT_EQ(toEpoch(w.engine.notifications().pending()[0].fire), toEpoch({2026, 3, 8, 11, 2, 0}));
}

// Stands apart from the fixture because the fixture cancels the repeating accrual, which is the
// very thing tested here. From 08:00 to 09:05 is 65 minutes, so six units and a stamp of 09:00.
// Half a minute later still less than ten minutes have gathered; ten minutes after that there are
// over fifteen, which give one unit more.
TEST(IdleRewardsHub, TheHubsFirstShowingAccruesRemindsAndRepeats) {
    TrackerWorld v;
    Json rec;
    rec["yearenergy"] = 2026, rec["monthenergy"] = 3, rec["dayenergy"] = 7, rec["hourenergy"] = 8, rec["minuteenergy"] = 0;
    ASSERT_TRUE(v.loadrecord(rec));
    idlestuff& s = v.comp<idlestuff>("mainob/idlestuff");
    // The stored stamp survived the load and counted from 08:00 to 09:05.
    v.engine.advanceFrames(1);
    EXPECT_EQ(s.idles[0], 60);
    EXPECT_EQ(v.engine.notifications().pending().size(), 1u);
    v.engine.advanceSeconds(30);   // 09:05:32, no new unit yet
    EXPECT_EQ(s.idles[0], 60);
    v.engine.advanceSeconds(600, 0.5f);
    EXPECT_EQ(s.idles[0], 70);
}

TEST_F(IdleRewards, CollectPaysTheCountersAndEmptiesThem) {
    is().idles[1] = 500;
    is().idles[9] = 3;
    const int gold = inv().gold, bookdef = inv().bookdef;
    const float exp = heroc().exp;
    int events = 0;
    DbListener l = w.root().child(w.user()).listen([&](const DbResult&, const Snapshot&) { ++events; });
    w.engine.advanceFrames(2);
    // The two frames above let events that come from attaching the listener arrive first. Zeroing
    // the count afterwards leaves just those caused by collect().
    events = 0;
    const size_t mark = w.sets.size();
    is().collect();
    EXPECT_EQ(inv().gold, gold + 500);
    EXPECT_EQ(inv().bookdef, bookdef + 3);
    EXPECT_EQ(is().idles, std::vector<int>(idlestuff::kCounters, 0));
    EXPECT_EQ(heroc().exp, exp);
    // Rewards come first, then the counters that were emptied. Counters that already stood at zero
    // are not written, unlike in an accrual, which saves all of them.
    EXPECT_EQ(w.keyssince(mark), (std::vector<std::string>{"gold", "bookdef", "idles1", "idles9"}));
    EXPECT_EQ(w.stored("gold"), gold + 500);
    EXPECT_EQ(events, 1);   // rewards and emptied counters are stored as one update
    EXPECT_EQ(w.stored("idles9"), 0);

    // Nothing gathered: nothing written, the level check still runs.
    heroc().exp = 2;
    const size_t again = w.sets.size();
    is().collect();
    const std::vector<std::string> keys = w.keyssince(again);
    EXPECT_EQ(heroc().level, 2);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "idles2"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "exp"), keys.end());
}

TEST_F(IdleRewards, TheRateTableFollowsStageAndVip) {
    struct c {
        int stage, vip;
        std::vector<std::pair<int, std::string>> rows;
    } cases[] = {
        {1, 0, {{0, "10 /10min"}, {1, "20 /10 min"}, {2, "10 /10 min"}, {3, "5%"}, {6, "10%"}, {11, "10 /10 min"}}},
        {26, 0, {{1, "24 /10 min"}, {2, "15 /10 min"}, {7, "5%"}, {10, "5%"}, {12, "5%"}, {16, "1%"}}},
        {1401, 100, {{1, "268 /10 min"}, {2, "319 /10 min"}, {5, "10%"}, {11, "15 /10 min"}, {15, "5 /10 min"}}},
    };
    for (const c& x : cases) {
        idle().stage = x.stage;
        w.comp<Purchaser>("mainob/Purchaser").vip = x.vip;
        // The panel has to be opened by a tap in the first case only. Closing the rate table
        // brings the panel back, so later cases find it already showing.
        if (!w.shown("mainob/idlestuff/panel")) w.tap("mainob/herochoice/idles/idlerewards");
        w.tap("mainob/idlestuff/panel/ratesopen");
        EXPECT_TRUE(w.shown("mainob/idlestuff/rates"));
        EXPECT_FALSE(w.shown("mainob/idlestuff/panel"));
        // The texts are compared whole, spacing and unit included, so a change to the wording of a
        // row shows up here as well as a change of rate.
        for (const auto& [row, text] : x.rows)
            EXPECT_EQ(w.label("mainob/idlestuff/rates/rows/" + std::to_string(row) + "/rate"), text) << x.stage;
        w.tap("mainob/idlestuff/rates/close");
        EXPECT_TRUE(w.shown("mainob/idlestuff/panel"));
    }
}

TEST_F(IdleRewards, ThePanelShowsWhatWasGatheredAndClaimRaisesTheLevel) {
    w.tap("mainob/herochoice/idles/idlerewards");
    for (int i = 0; i < idlestuff::kCounters; ++i) EXPECT_FALSE(w.on("mainob/idlestuff/panel/rows/" + std::to_string(i)));
    w.tap("mainob/idlestuff/panel/close");
    // Twenty-one minutes make two units. The panel is closed before and opened again after, so the
    // rows are checked as a fresh opening shows them.
    units({2026, 3, 7, 10, 0}, {2026, 3, 7, 10, 21, 0});   // two units
    w.tap("mainob/herochoice/idles/idlerewards");
    EXPECT_TRUE(w.on("mainob/idlestuff/panel/rows/0"));
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/0/amount"), "x20");
    EXPECT_EQ(w.label("mainob/idlestuff/panel/rows/2/amount"), "x20");
    w.tap("mainob/idlestuff/panel/claim");
    EXPECT_FALSE(w.on("mainob/idlestuff/panel/rows/0"));
    EXPECT_GE(heroc().level, 3);   // 20 experience: level 1 needs 2, level 2 needs 8
    // Of the 20 experience, 2 and 8 go on the first two levels. The 10 left over do not reach
    // level 4, so the label reads exactly 3.
    EXPECT_EQ(w.label("mainob/herochoice/idles/profile/lvl"), "3");
}

}  // namespace
}  // namespace gm
