/*
 * Loads a hub with a stored race end date and a set clock, then checks the race page, its labels
 * and rows, and the database traffic. The end date and boards go into the store before the load,
 * because the load is what reads them. Read results arrive over later frames, hence the frame
 * advances before the checks. To tie traffic to one action, a test notes the size of the read log
 * first and looks at what was appended after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coop/raidsmall.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "raceworld.h"
#include "social/ranking.h"

namespace gm {
namespace {

using Races = test::RaceWorld;

// On the end day the label counts down to 23:59, so 14:05 gives 23-14 = 9 hours and 59-5 = 54
// minutes, in red. Other days show a day count: 20 February to 31 March is 8+31 = 39. A finished
// race still gets a label, with a negative count, and is the case that leads to the payout check;
// a missing or partial date gives neither.
TEST_F(Races, TheEndDateDecidesWhetherTheRacesRunAndWhatTheLabelSays) {
    struct Case {
        const char* name;
        UtcTime now;
        Json data;          // race/data; null: none
        bool runs;
        std::string label;
        bool red;
        bool pays;          // the payout check reads the paid marker
    };
    // The midnight case stores month and day as strings, so numbers kept as text must be accepted
    // too. From December, a January date counts into the next year: 28 December to 3 January is 6
    // days.
    const Case cases[] = {
        {"end day today at 14:05", {2026, 3, 7, 14, 5, 0}, {{"month", 3}, {"day", 7}}, true,
         "9 Hours left and 54 Minutes left", true, false},
        {"end day today at 23:59", {2026, 3, 7, 23, 59, 0}, {{"month", 3}, {"day", 7}}, true,
         "0 Hours left and 0 Minutes left", true, false},
        {"end day today at midnight", {2026, 3, 7, 0, 0, 0}, {{"month", "3"}, {"day", "7"}}, true,
         "23 Hours left and 59 Minutes left", true, false},
        {"two days ahead", {2026, 3, 7, 9, 5, 2}, {{"month", 3}, {"day", 9}}, true, "2 Days left", false, false},
        {"3 January on 28 December", {2026, 12, 28, 9, 0, 0}, {{"month", 1}, {"day", 3}}, true, "6 Days left",
         false, false},
        {"the end of next month", {2026, 2, 20, 9, 0, 0}, {{"month", 3}, {"day", 31}}, true, "39 Days left", false,
         false},
        {"yesterday", {2026, 3, 7, 9, 5, 2}, {{"month", 3}, {"day", 6}}, false, "-1 Days left", false, true},
        {"two months ahead", {2026, 3, 7, 9, 5, 2}, {{"month", 5}, {"day", 3}}, false, "-4 Days left", false, true},
        {"no end date", {2026, 3, 7, 9, 5, 2}, nullptr, false, "", false, false},
        {"a month without a day", {2026, 3, 7, 9, 5, 2}, {{"month", 3}}, false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case, since the check under test is part of the load and a paid marker
        // left by one case would spoil the next.
        test::HubWorld hub;
        hub.pasttutorial();
        // A null leaves the key unwritten, which is how the store looks when no end date was set.
        if (!c.data.is_null()) hub.put("serverXs/server3/race/data", c.data);
        // The load compares the end date with this clock, so it has to be set first.
        hub.engine.clock().set(c.now);
        const size_t at = hub.reads.size();
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(3);
        EXPECT_EQ(hub.find("mainob/zeventz/screen/main")->activeSelf(), c.runs);
        // Each race's part waits for the page, or for the top five the running races read.
        for (const char* race : {"level", "power", "idle"})
            EXPECT_EQ(hub.find(std::string("mainob/zeventz/screen/main/") + race)->childrenWaiting(), !c.runs) << race;
        const Label& left = hub.comp<Label>("mainob/zeventz/screen/main/showtimeleft");
        EXPECT_EQ(left.text(), c.label);
        // With no label written there is no countdown whose colour could be checked.
        if (!c.label.empty()) {
            EXPECT_EQ(left.color == Color(1, 0, 0, 1), c.red);
        }
        bool marker = false;
        for (size_t i = at; i < hub.reads.size(); ++i) marker = marker || hub.reads[i] == "serverXs/server3/race/rew/uid1";
        EXPECT_EQ(marker, c.pays);
        // Without a payout check the marker must not have been created either.
        if (!c.pays) {
            EXPECT_FALSE(hub.get("serverXs/server3/race/rew/uid1").exists());
        }
    }
}

// A month name, a fractional day, month 13 and day 32 must end like a missing date: page hidden,
// label empty and no paid marker. Taking one of them for a past date would start the payout check.
TEST_F(Races, AnEndDateThatIsNoDateEndsTheCheck) {
    for (Json data : {Json{{"month", "March"}, {"day", 7}}, Json{{"month", 3}, {"day", 7.5}}, Json{{"month", 13}, {"day", 7}},
                      Json{{"month", 3}, {"day", 32}}}) {
        SCOPED_TRACE(data.dump());
        test::HubWorld hub;
        hub.pasttutorial();
        hub.put("serverXs/server3/race/data", data);
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(3);
        EXPECT_FALSE(hub.find("mainob/zeventz/screen/main")->activeSelf());
        EXPECT_EQ(hub.comp<Label>("mainob/zeventz/screen/main/showtimeleft").text(), "");
        EXPECT_FALSE(hub.get("serverXs/server3/race/rew/uid1").exists());
    }
}

// Keys a and c both hold 20, and c, the later key, takes the higher row. The idle board has six
// entries for five rows, so stages 6 to 2 show and the 1 drops out. Power has no board, and its
// first row stays blank.
TEST_F(Races, TheTopFiveFillFromTheBestAndEqualValuesRankTheLaterKeyHigher) {
    enddate(3, 9);
    board("level", {{"a", 20}, {"b", 35}, {"c", 20}});
    board("idle", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}});
    start();
    w.engine.advanceFrames(3);
    const std::vector<std::pair<std::string, std::string>> level = {
        {"Level: 35", "P-b"}, {"Level: 20", "P-c"}, {"Level: 20", "P-a"}, {"", ""}, {"", ""}};
    // Filled rows show the first hero picture because board() stores picture 0 for its entries;
    // rows past the third entry fall back to the empty picture.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(label(row("level", i, "showmemcount")), level[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(label(row("level", i, "showroomname")), level[static_cast<size_t>(i)].second) << i;
        const std::string pic = w.comp<Image>(row("level", i, "join")).sprite;
        EXPECT_EQ(pic, i < 3 ? heroc().pics[0] : std::string("race/empty")) << i;
    }
    EXPECT_EQ(label(row("idle", 0, "showmemcount")), "Stage: 6");
    EXPECT_EQ(label(row("idle", 4, "showmemcount")), "Stage: 2");
    EXPECT_EQ(label(row("power", 0, "showmemcount")), "");
    EXPECT_FALSE(w.shown("mainob/zeventz/screen/ban"));
}

// A power of 0 is drawn as no number at all, while the untouched idle stage reads 1. No frame
// passes after gettop5(), so it has to write these labels before it returns.
TEST_F(Races, TheOwnScoresShowOnThePage) {
    enddate(3, 9);
    start();
    w.comp<power>("mainob/power").powerval = 0;
    heroc().level = 42;
    z().gettop5();
    EXPECT_EQ(label("mainob/zeventz/screen/main/showpower"), "Power: ");
    EXPECT_EQ(label("mainob/zeventz/screen/main/showlevel"), "Level: 42");
    EXPECT_EQ(label("mainob/zeventz/screen/main/showidle"), "Stage: 1");
}

// An entry carries the value with the player's current name and picture, so both are set before
// the hooks run. The store is read straight after each hook, without a frame in between.
TEST_F(Races, EachHookWritesItsScoreWhileTheRacesRun) {
    struct Case {
        float power;
        int value;
    };
    enddate(3, 9);
    start();
    heroc().playername = "Ana";
    heroc().profilepic = 4;
    // Halves round to the even neighbour: 1234.5 becomes 1234 and 1235.5 becomes 1236. Plain
    // rounding up or cutting off would fail one of the two.
    for (Case c : {Case{1234.5f, 1234}, Case{1235.5f, 1236}, Case{0.4f, 0}}) {
        SCOPED_TRACE(c.power);
        w.comp<power>("mainob/power").powerval = c.power;
        z().sendpowerdata();
        const Snapshot entry = w.get("serverXs/server3/race/power/uid1");
        EXPECT_EQ(entry.child("value").text(), std::to_string(c.value));
        EXPECT_EQ(entry.child("name").text(), "Ana");
        EXPECT_EQ(entry.child("prof").text(), "4");
    }
    heroc().level = 57;
    z().sendleveldata();
    EXPECT_EQ(w.get("serverXs/server3/race/level/uid1/value").text(), "57");
    w.comp<idlebattle>("mainob/idlebattle").stage = 333;
    z().sendidledata();
    EXPECT_EQ(w.get("serverXs/server3/race/idle/uid1/value").text(), "333");
}

// The races are found running at 23:59 on the end day, and two minutes later it is 00:01 on the
// next. The first hook then reads the end date again, closes the page and runs the payout check
// instead of writing its score. The second hook must neither read nor write.
TEST_F(Races, AHookAfterTheEndChecksAgainOnceAndThenWritesNothing) {
    enddate(3, 7);
    at({2026, 3, 7, 23, 59, 0});
    start();
    ASSERT_TRUE(on("mainob/zeventz/screen/main"));
    w.engine.advanceSeconds(120);   // past midnight: over
    // This local hides the fixture's at(), so the clock can't be set through that helper from here
    // on.
    const size_t at = w.reads.size();
    z().sendidledata();
    w.engine.advanceFrames(4);
    EXPECT_FALSE(on("mainob/zeventz/screen/main"));
    EXPECT_FALSE(w.get("serverXs/server3/race/idle/uid1").exists());
    const std::vector<std::string> reads = racereads(at);
    // The end date has to be the first thing read, since the payout depends on what it says.
    EXPECT_EQ(reads.front(), "data");
    EXPECT_TRUE(w.get("serverXs/server3/race/rew/uid1").exists());   // the payout check ran
    const size_t later = w.reads.size();
    z().sendleveldata();
    w.engine.advanceFrames(3);
    EXPECT_EQ(racereads(later), std::vector<std::string>{});
    EXPECT_FALSE(w.get("serverXs/server3/race/level/uid1").exists());
}

// The stored date is one on which the races run, so the only thing holding the write back is that
// the load has not read it yet.
TEST_F(Races, NoHookWritesBeforeTheEndDateIsRead) {
    test::HubWorld& hub = w;
    enddate(3, 9);
    hub.pasttutorial();
    z().sendleveldata();   // before the load's check
    hub.engine.advanceFrames(2);
    EXPECT_FALSE(hub.get("serverXs/server3/race/level/uid1").exists());
}

// The first tap reads the board and keeps the list. After 10 seconds a tap shows the kept list,
// rank 1 from 9 against 3, although the board has changed. Another 6 seconds pass the 15 second
// limit, so the next tap reads again and 30 against 9 gives rank 2.
TEST_F(Races, ATopFiftyTapWithinFifteenSecondsShowsTheListItRead) {
    enddate(3, 9);
    board("level", {{"a", 3}, {"uid1", 9}});
    w.atlevel(40);   // the race page opens from level 40
    start();
    w.engine.advanceFrames(3);   // the load's top 5 are in
    const std::string board50 = "mainob/ranking/edp/";
    tap("mainob/zeventz/enter");
    size_t at = w.reads.size();
    tap("mainob/zeventz/screen/main/level/top50");
    w.engine.advanceFrames(3);
    EXPECT_TRUE(w.shown(board50));
    EXPECT_EQ(label(board50 + "showrank"), "1");
    EXPECT_NE(std::find(w.reads.begin() + static_cast<long>(at), w.reads.end(), "serverXs/server3/race/level"),
              w.reads.end());
    board("level", {{"a", 30}, {"uid1", 9}});   // the board moves on
    // The list is hidden first, so that finding it shown below proves the tap opened it.
    show(ObjRef(w.find(board50)), false);
    w.engine.advanceSeconds(10);
    at = w.reads.size();
    tap("mainob/zeventz/screen/main/level/top50");
    EXPECT_EQ(racereads(at), std::vector<std::string>{});
    EXPECT_TRUE(w.shown(board50));
    EXPECT_EQ(label(board50 + "showrank"), "1");   // the list read before
    w.engine.advanceSeconds(6);
    tap("mainob/zeventz/screen/main/level/top50");
    w.engine.advanceFrames(3);
    EXPECT_EQ(label(board50 + "showrank"), "2");
}

TEST_F(Races, AFailedTopFiftyReadKeepsNothingSoTheNextTapReadsAgain) {
    enddate(3, 9);
    board("power", {{"uid1", 9}});
    w.atlevel(40);   // the race page opens from level 40
    start();
    w.engine.advanceFrames(3);
    tap("mainob/zeventz/enter");
    // Both reads use the same path, so a single fault could be spent on the top 5 and let the top
    // 50 through.
    w.db->injectFault("serverXs/server3/race/power", {.count = 2});   // the top 5 and the top 50
    tap("mainob/zeventz/screen/main/power/top50");
    w.engine.advanceFrames(3);
    EXPECT_FALSE(w.shown("mainob/zeventz/screen/ban"));
    EXPECT_FALSE(w.shown("mainob/ranking/edp"));
    const size_t at = w.reads.size();
    tap("mainob/zeventz/screen/main/power/top50");   // within 15 s
    w.engine.advanceFrames(3);
    // A failed read must not start the 15 second period; otherwise this tap would show a list that
    // was not received.
    EXPECT_FALSE(racereads(at).empty());
    EXPECT_TRUE(w.shown("mainob/ranking/edp"));
}

}  // namespace
}  // namespace gm
