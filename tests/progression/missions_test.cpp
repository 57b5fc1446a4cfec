/*
 * Tests the daily missions and the weekly counters, from loading and hooks to claims and the rows
 * that show them. A daily state goes from 0 to 1 (done) to 2 (claimed), while a weekly counter
 * runs down from its target to 0 (claimable) and becomes -1 once claimed. Hooks move these values,
 * claims pay a reward and battle pass tokens, and a change of season gives every weekly counter
 * its target again. As in the milestone tests, a mark in w.sets is taken before an action so that
 * the keys written by it can be compared in order.
 */
#include "progression/missions.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "gear/inventory.h"
#include "modes/ladders/tower.h"
#include "shops/battlepass.h"
#include "texts/translation.h"
#include "trackerworld.h"

namespace gm {
namespace {

using test::TrackerWorld;

// Starting value of each weekly counter, in row order; a new season must bring back exactly these.
const std::vector<int> kTargets = {100, 6, 8, 2, 20, 10, 25, 20, 24};
const std::string kPanel = "mainob/missions/panel/";

missions& ms(TrackerWorld& w) { return w.comp<missions>("mainob/missions"); }

std::vector<std::string> weeklykeys() {
    std::vector<std::string> out;
    for (int i = 0; i < 9; ++i) out.push_back("weekly" + std::to_string(i));
    return out;
}

// The code is year, month and the last day of the week, which ends on the 7th, 14th, 21st or 28th.
// Days after the 28th still belong to the fourth week, so 31 March 2026 gives 260328, and a new
// month always starts a new week.
TEST(Weekcode, DayOfMonthPicksTheWeek) {
    struct c {
        int y, m, d, code;
    } cases[] = {{2026, 3, 1, 260307},  {2026, 3, 7, 260307},  {2026, 3, 8, 260314},
                 {2026, 3, 14, 260314}, {2026, 3, 15, 260321}, {2026, 3, 21, 260321},
                 {2026, 3, 22, 260328}, {2026, 3, 31, 260328}, {2026, 2, 28, 260228},
                 {2027, 1, 1, 270107},  {2026, 12, 29, 261228}};
    for (const c& x : cases) EXPECT_EQ(missions::weekcode(x.y, x.m, x.d), x.code) << x.y << "-" << x.m << "-" << x.d;
}

TEST(WeeklySeason, NewPlayerGetsTheTargetsAndTheSeason) {
    TrackerWorld w;
    const size_t mark = w.sets.size();
    ASSERT_TRUE(w.loadrecord(Json::object()));
    EXPECT_EQ(ms(w).weekly, kTargets);
    EXPECT_EQ(ms(w).currentseason, 260307);
    std::vector<std::string> want = weeklykeys();
    want.push_back("missionsseason");
    std::vector<std::string> got;
    // A load writes other keys as well, so only the weekly ones are kept. What is left must be the
    // nine counters in order and then the season.
    for (const auto& k : w.keyssince(mark))
        if (k.rfind("weekly", 0) == 0 || k == "missionsseason") got.push_back(k);
    EXPECT_EQ(got, want);
    EXPECT_EQ(w.stored("missionsseason"), 260307);
    EXPECT_EQ(w.stored("weekly0"), 100);
    EXPECT_EQ(w.label(kPanel + "weekly/row0/text"), "Level up heroes 100 times");
    EXPECT_EQ(w.label(kPanel + "weekly/row5/text"), "Summon a hero  10 times");
}

TEST(WeeklySeason, SameSeasonKeepsTheCountersAndWritesNothing) {
    TrackerWorld w;
    const size_t mark = w.sets.size();
    // Counters missing from the record load as 0, and 0 means claimable, so weekly3 to weekly8
    // count as finished here.
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}, {"weekly0", 0}, {"weekly1", -1}, {"weekly2", 3}}));
    EXPECT_EQ(ms(w).weekly, (std::vector<int>{0, -1, 3, 0, 0, 0, 0, 0, 0}));
    for (const auto& k : w.keyssince(mark)) EXPECT_TRUE(k.rfind("weekly", 0) != 0 && k != "missionsseason") << k;
    EXPECT_TRUE(w.shown("mainob/missions/notf2"));   // counters at 0 are claimable
    EXPECT_TRUE(w.on(kPanel + "weekly/row0/claim"));
    EXPECT_TRUE(w.on(kPanel + "weekly/row1/claimed"));
    EXPECT_EQ(w.label(kPanel + "weekly/row0/text"), "Level up heroes: Cleared");
    EXPECT_EQ(w.label(kPanel + "weekly/row2/text"), "Upstar heroes 3 times");
}

TEST(WeeklySeason, ChangedSeasonRestartsTheCounters) {
    // The 22nd starts the last week of the month; a stored season of February ends.
    TrackerWorld w({2026, 3, 22, 0, 0, 1});
    // The stored season differs only in its month, 260228 against 260328, and that is enough: the
    // claimed counter (-1) and the claimable one (0) both go back to their targets.
    ASSERT_TRUE(w.loadrecord({{"fulltime", 260322}, {"missionsseason", 260228}, {"weekly0", -1}, {"weekly5", 0}}));
    EXPECT_EQ(ms(w).weekly, kTargets);
    EXPECT_EQ(ms(w).currentseason, 260328);
    EXPECT_EQ(w.stored("missionsseason"), 260328);
    EXPECT_EQ(w.stored("weekly5"), 10);
    EXPECT_FALSE(w.shown("mainob/missions/notf2"));
    EXPECT_FALSE(w.on(kPanel + "weekly/row0/claimed"));
}

TEST(MissionHooks, DailyMarksOnceAndShowsTheDots) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}, {"mission4", 2}}));
    EXPECT_FALSE(w.shown("mainob/missions/notf"));
    ms(w).dailyhook(0);
    EXPECT_EQ(ms(w).states[0], 1);
    EXPECT_TRUE(w.shown("mainob/missions/notf"));
    EXPECT_TRUE(w.shown("mainob/missions/notf1"));
    EXPECT_EQ(w.stored("mission0"), 1);
    const size_t mark = w.sets.size();
    // The hook only moves a state from 0 to 1. A done or claimed mission and an index outside the
    // list are passed over without a write, so callers need not check first.
    ms(w).dailyhook(0);   // already done
    ms(w).dailyhook(4);   // already claimed
    ms(w).dailyhook(9);   // no such mission
    ms(w).dailyhook(-1);
    EXPECT_TRUE(w.keyssince(mark).empty());
    EXPECT_EQ(ms(w).states[4], 2);
}

TEST(MissionHooks, WeeklyCountsDownToZeroAndStops) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}, {"weekly5", 3}, {"weekly0", 7}}));
    const size_t mark = w.sets.size();
    // Ten calls meet a counter of 3: it goes 2, 1, 0 and the other seven do nothing, hence three
    // writes. The stop at 0 matters because one step lower, -1, would read as already claimed and
    // the reward would be lost.
    for (int i = 0; i < 10; ++i) ms(w).weeklyhook(5);   // an x10 summon
    EXPECT_EQ(ms(w).weekly[5], 0);
    EXPECT_EQ(w.keyssince(mark), (std::vector<std::string>{"weekly5", "weekly5", "weekly5"}));
    EXPECT_EQ(w.stored("weekly5"), 0);
    EXPECT_TRUE(w.shown("mainob/missions/notf2"));
    EXPECT_TRUE(w.shown("mainob/missions/notf3"));
    ms(w).weeklyhook(0);
    EXPECT_EQ(ms(w).weekly[0], 6);
}

TEST(DailyClaims, EachMissionPaysItsRewardAndTokens) {
    struct c {
        int i;
        const char* key;
        int amount, tokens;
    } cases[] = {{0, "gold", 1500, 5},    {1, "book2", 1, 5},    {2, "quartz", 100, 5},
                 {3, "diamonds", 50, 5},  {4, "benergy", 3, 5},  {5, "ores", 100, 5},
                 {6, "upstar", 2, 5},     {7, "lava", 10, 5},    {8, "diamonds", 150, 10}};
    const char* buttons[] = {"row0", "row1", "row2", "row3", "row4", "row5", "row6", "row7", "row8"};
    for (const c& x : cases) {
        TrackerWorld w;
        // The reward counter starts at 7 and the tokens at 20, so a claim that overwrote a value
        // instead of adding to it would show. For mission 4 the result is 7 + 3 = 10 and 20 + 5 =
        // 25.
        Json rec = {{"missionsseason", 260307}, {"bptokens", 20}, {x.key, 7}};
        rec["mission" + std::to_string(x.i)] = 1;
        ASSERT_TRUE(w.loadrecord(rec));
        EXPECT_TRUE(w.on(kPanel + "daily/" + buttons[x.i] + "/claim")) << x.i;
        w.tap("mainob/missions/open");
        // The row says what the claim pays.
        const std::string row = kPanel + "daily/" + buttons[x.i];
        EXPECT_EQ(w.comp<Label>(row + "/reward").text(), std::to_string(x.amount)) << x.i;
        EXPECT_EQ(w.comp<Image>(row + "/reward").sprite, std::string("icon-") + x.key) << x.i;
        EXPECT_EQ(w.comp<Label>(row + "/tokens").text(), "+" + std::to_string(x.tokens)) << x.i;
        const size_t mark = w.sets.size();
        w.tap(kPanel + "daily/" + buttons[x.i] + "/claim");
        EXPECT_EQ(ms(w).states[static_cast<size_t>(x.i)], 2) << x.i;
        // The order is fixed: the claimed state first, then the reward, then the tokens.
        EXPECT_EQ(w.keyssince(mark),
                  (std::vector<std::string>{"mission" + std::to_string(x.i), x.key, "bptokens"})) << x.i;
        EXPECT_EQ(w.stored(x.key), 7 + x.amount) << x.i;
        EXPECT_EQ(w.stored("bptokens"), 20 + x.tokens) << x.i;
        EXPECT_TRUE(w.comp<AudioSource>("mainob/missions/claimaud").isPlaying()) << x.i;
        EXPECT_TRUE(w.on(kPanel + "daily/" + std::string(buttons[x.i]) + "/claimed")) << x.i;
        // The claimed mission was the only one ready, so the dot has to go out with it.
        EXPECT_FALSE(w.shown("mainob/missions/notf")) << x.i;
        const size_t again = w.sets.size();
        EXPECT_FALSE(w.reachable(kPanel + "daily/" + buttons[x.i] + "/claim")) << x.i;   // no second press
        EXPECT_TRUE(w.keyssince(again).empty()) << x.i;
    }
}

TEST(DailyClaims, UnfinishedMissionPaysNothing) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}}));
    const size_t mark = w.sets.size();
    // Calling the claims directly goes round the buttons, so this shows that the claim itself
    // checks the state.
    ms(w).claim1();
    ms(w).claim10();
    EXPECT_TRUE(w.keyssince(mark).empty());
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").gold, 0);
}

TEST(DailyClaims, AllSevenClaimedMakeTheLastMissionClaimableUnsaved) {
    TrackerWorld w;
    Json rec = {{"missionsseason", 260307}};
    for (int i = 0; i < 7; ++i) rec["mission" + std::to_string(i)] = 2;
    // Mission 7 is done but not claimed, and the last mission still opens: it asks for the others
    // to be done, not for their rewards to be taken.
    rec["mission7"] = 1;
    ASSERT_TRUE(w.loadrecord(rec));
    EXPECT_EQ(ms(w).states[8], 1);   // derived at load: missions 0..7 all done
    EXPECT_EQ(w.stored("mission8"), 0);
    ms(w).claim9();
    ms(w).claim10();
    EXPECT_EQ(ms(w).states[8], 2);
    EXPECT_EQ(w.stored("mission8"), 2);
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").diamonds, 150);
    // The two claims pay missions 7 and 8, which is 5 + 10 = 15 tokens.
    EXPECT_EQ(w.comp<battlepass>("mainob/battlepass").bptokens, 15);
}

TEST(DailyClaims, PastTheTowerTopMissionTwoIsClaimableWithoutSaving) {
    TrackerWorld w;
    // The stage has to be set before the load, because the load is what works out the state of
    // mission 2 from it. As with the last mission, the result is shown but not saved.
    w.comp<tower>("mainob/tower").stage = 1001;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}}));
    EXPECT_EQ(ms(w).states[2], 1);
    EXPECT_TRUE(w.shown("mainob/missions/notf"));
    EXPECT_EQ(w.stored("mission2"), 0);
}

TEST(WeeklyClaims, ClaimPaysTokensOnceAndCapsThem) {
    struct c {
        int tokens, endtokens, diamonds;
    } cases[] = {{0, 50, 0}, {2950, 3000, 0}, {2990, 3000, 160}, {3000, 3000, 200}};
    for (const c& x : cases) {
        TrackerWorld w;
        Json rec = {{"missionsseason", 260307}, {"bptokens", x.tokens}};
        // The other counters stand at 1, one short of claimable, so the dot depends on row 3 alone
        // and must go out after its claim.
        for (int i = 0; i < 9; ++i) rec["weekly" + std::to_string(i)] = i == 3 ? 0 : 1;
        ASSERT_TRUE(w.loadrecord(rec));
        EXPECT_TRUE(w.shown("mainob/missions/notf2"));
        w.tap("mainob/missions/open");
        w.tap(kPanel + "tabs/weekly");
        const size_t mark = w.sets.size();
        w.tap(kPanel + "weekly/row3/claim");
        EXPECT_EQ(ms(w).weekly[3], -1);
        std::vector<std::string> want = {"weekly3"};
        // Diamonds are written only when there are tokens over the limit, and before the token
        // total.
        if (x.diamonds) want.push_back("diamonds");
        want.push_back("bptokens");
        EXPECT_EQ(w.keyssince(mark), want) << x.tokens;
        EXPECT_EQ(w.stored("bptokens"), x.endtokens) << x.tokens;
        EXPECT_EQ(w.comp<inventory>("mainob/inventory").diamonds, x.diamonds) << x.tokens;
        EXPECT_TRUE(w.on(kPanel + "weekly/row3/claimed"));
        EXPECT_FALSE(w.shown("mainob/missions/notf2"));
        const size_t again = w.sets.size();
        ms(w).claimweekly4();   // still counting
        ms(w).claimweekly4();
        EXPECT_FALSE(w.reachable(kPanel + "weekly/row3/claim"));
        EXPECT_TRUE(w.keyssince(again).empty());
    }
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// Each panel starts hidden, opens from its own button in the hub and closes from the button inside
// it. Every panel is closed again before the next opener is tapped.
TEST(TrackerPanels, OpenAndCloseFromTheHub) {
    test::TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}}));
    const std::pair<const char*, const char*> panels[] = {{"mainob/missions/open", "mainob/missions/panel"},
                                                          {"mainob/milestone/open", "mainob/milestone/panel"},
                                                          {"mainob/newuserchallenges/icon", "mainob/newuserchallenges/panel"}};
    for (const auto& [opener, panel] : panels) {
        EXPECT_FALSE(w.shown(panel));
        w.tap(opener);
        EXPECT_TRUE(w.shown(panel)) << panel;
        w.tap(std::string(panel) + "/close");
        EXPECT_FALSE(w.shown(panel)) << panel;
    }
}

// The rows are made when the panel is first shown or looked into: made after the load and
// after a switch of language, they show the load's draw (not a count it has not drawn yet),
// and the language's texts once the panel shows.
TEST(MissionRows, MadeLaterTheyShowTheLastDrawAndTheLanguage) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord({{"missionsseason", 260307}, {"mission0", 1}, {"mission1", 2}, {"weekly0", 0},
                              {"weekly1", -1}, {"weekly2", 3}}));
    // Nothing has looked into the panel yet, so the load made no rows. This has to come before the
    // first lookup of a row.
    EXPECT_TRUE(ms(w).sm.made.empty());
    EXPECT_TRUE(ms(w).sm2.made.empty());
    ms(w).dailyhook(2);   // counted, drawn at the next opening
    // The texts component starts after a delay; the switch of language is made only once it is
    // running.
    w.engine.advanceSeconds(1.1);   // the texts' delayed start
    w.comp<translation>("texts").changelang(3);
    w.engine.advanceFrames(2);

    // These lookups make the rows. Mission 2 is done by now, yet its row shows neither button nor
    // mark, because the hook changed the state without a redraw.
    for (auto [row, claim, claimed] : {std::tuple{"daily/row0", true, false}, {"daily/row1", false, true},
                                       {"daily/row2", false, false}, {"weekly/row0", true, false},
                                       {"weekly/row1", false, true}, {"weekly/row2", false, false}}) {
        EXPECT_EQ(w.on(kPanel + row + "/claim"), claim) << row;
        EXPECT_EQ(w.on(kPanel + row + "/claimed"), claimed) << row;
    }
    EXPECT_EQ(w.label(kPanel + "weekly/row2/text"), "Upstar heroes 3 times");   // the load's draw

    w.tap("mainob/missions/open");
    w.engine.advanceFrames(2);
    // Opening the panel redraws the rows, so the mission counted by the hook now has its button
    // and the texts below are in the new language.
    EXPECT_TRUE(w.on(kPanel + "daily/row2/claim"));
    EXPECT_EQ(w.label(kPanel + "daily/row0/text"), "Idle savaşını bir kez oynayın");
    EXPECT_EQ(w.label(kPanel + "daily/row1/claimed/text"), "Talep Edildi");
    EXPECT_EQ(w.label(kPanel + "weekly/row3/claim/text"), "Talep");
    EXPECT_EQ(w.label(kPanel + "weekly/row2/text"), "Kahramanların yıldızını yükselt 3 kez");
}

}  // namespace
}  // namespace gm
