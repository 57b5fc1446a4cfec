#include "progression/signin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "calendarworld.h"
#include "gear/inventory.h"
#include "progression/missions.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"
#include "texts/translation.h"

namespace gm {
namespace {

using Strings = std::vector<std::string>;
const std::string kPanel = "mainob/signin/panel/";

class SigninCalendar : public test::CalendarWorld {
protected:
    signin& cal() { return comp<signin>("mainob/signin"); }
    inventory& inv() { return comp<inventory>("mainob/inventory"); }
    bool cellmarked(int i) { return shown(kPanel + "days/cell" + std::to_string(i) + "/claimed"); }
};

TEST_F(SigninCalendar, ANewDayOffersTheNextStepAndAClaimPaysAndSaves) {
    store({{"signin", 0}, {"signinclaimed", 1}});
    loadon(7);
    EXPECT_EQ(cal().claimedz, 0);
    EXPECT_TRUE(shown("mainob/signin/button/notfi"));
    tap("mainob/signin/button");
    EXPECT_TRUE(shown(kPanel + "claim"));
    EXPECT_FALSE(shown(kPanel + "cz"));
    // The day's cell says what the claim pays.
    EXPECT_EQ(comp<Label>(kPanel + "days/cell0/reward").text(), "100");
    EXPECT_EQ(comp<Image>(kPanel + "days/cell0/reward").sprite, "icon-diamonds");
    tap(kPanel + "claim");

    EXPECT_EQ(inv().diamonds, 100);
    EXPECT_EQ(inv().benergy, 10);
    EXPECT_EQ(writes(), (Strings{"diamonds", "signinclaimed", "signin", "mission6", "benergy"}));
    EXPECT_EQ(stored("signin"), 1);
    EXPECT_EQ(stored("signinclaimed"), 1);
    EXPECT_EQ(stored("diamonds"), 100);
    EXPECT_TRUE(cellmarked(0));
    EXPECT_FALSE(cellmarked(1));
    EXPECT_FALSE(shown(kPanel + "claim"));
    EXPECT_FALSE(shown("mainob/signin/button/notfi"));
    EXPECT_TRUE(shown(kPanel + "claimed"));
    EXPECT_TRUE(shown(kPanel + "cz"));
    EXPECT_EQ(cal().aud->plays(), 1);

    cal().claimf();   // a second claim the same day
    EXPECT_EQ(inv().diamonds, 100);
    EXPECT_EQ(cal().index, 1);
    EXPECT_TRUE(writes().empty());

    loadon(7);   // the same day again: still claimed, the marks from the record
    EXPECT_FALSE(shown("mainob/signin/button/notfi"));
    tap("mainob/signin/button");
    EXPECT_FALSE(shown(kPanel + "claim"));
    EXPECT_TRUE(shown(kPanel + "cz"));
    EXPECT_TRUE(cellmarked(0));

    loadon(8);   // the next day: step 2 of the cycle
    tap("mainob/signin/button");
    tap(kPanel + "claim");
    EXPECT_EQ(inv().book1, 1);
    EXPECT_EQ(inv().diamonds, 100);
    EXPECT_EQ(stored("signin"), 2);
    EXPECT_TRUE(cellmarked(1));
}

TEST_F(SigninCalendar, TheCycleMovesPerClaimAndWrapsAfterTheTwentiethStep) {
    struct row {
        int index;
        std::string key;
        int paid;
        int next;
    };
    // A stored step outside the cycle is read within it.
    const std::vector<row> cases = {
        {0, "diamonds", 100, 1}, {2, "benergy", 5 + 10, 3}, {7, "upstar", 5, 8},  {13, "ores", 500, 14},
        {19, "book3", 1, 0},     {23, "quartz", 200, 4},    {-1, "book3", 1, 0},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.index);
        db = EmbeddedDb::openInMemory();
        // Days were skipped since the last claim: the cycle continues where it stopped.
        store({{"signin", c.index}, {"fulltime", 260301}});
        loadon(7);
        cal().claimf();
        EXPECT_EQ(*rewardcounter(inv(), c.key), c.paid);
        if (c.key != "benergy") {
            EXPECT_EQ(inv().benergy, 10);
        }
        EXPECT_EQ(cal().index, c.next);
        EXPECT_EQ(stored("signin"), c.next);
    }
    // After the wrap the next day pays the first reward again, with every cell open.
    loadon(8);
    for (int i = 0; i < signin::kDays; ++i) EXPECT_FALSE(cellmarked(i)) << i;
    cal().claimf();
    EXPECT_EQ(inv().diamonds, 100);
}

TEST_F(SigninCalendar, TheClaimMarksTheSignInMissionOnlyWhileNotDone) {
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        db = EmbeddedDb::openInMemory();
        store({{"fulltime", 260307}, {"mission6", state}});   // same day: the missions keep their state
        loadon(7);
        cal().claimf();
        const Strings keys = writes();
        EXPECT_EQ(comp<missions>("mainob/missions").states[6], state == 0 ? 1 : state);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "mission6"), state == 0 ? 1 : 0);
    }
}

struct vipcase {
    int points;
    std::vector<std::pair<std::string, int>> paid;   // counters the bonus adds, in write order
    std::string heading;
    Strings amounts;    // the VIP row's labels 0..5 ("" left unset)
    std::vector<bool> cells;   // the 4th to 6th reward cells
};

TEST_F(SigninCalendar, TheVipBonusPaysByTheBandOfTheVipPoints) {
    const std::string dr = " DAILY REWARDS";
    const std::vector<vipcase> cases = {
        {20, {{"diamonds", 1000}, {"gold", 20000}, {"upstar", 10}}, "VIP 1" + dr,
         {"1000", "20000", "10", "", "", ""}, {false, false, false}},
        {99, {{"diamonds", 1000}, {"gold", 20000}, {"upstar", 10}}, "VIP 1" + dr,
         {"1000", "20000", "10", "", "", ""}, {false, false, false}},
        {100, {{"diamonds", 1200}, {"gold", 24000}, {"upstar", 10}, {"benergy", 20}}, "VIP 2" + dr,
         {"1200", "24000", "10", "20", "", ""}, {true, false, false}},
        {2499, {{"diamonds", 2000}, {"gold", 30000}, {"upstar", 20}, {"benergy", 40}}, "VIP 5" + dr,
         {"2000", "30000", "20", "40", "", ""}, {true, false, false}},
        {2500, {{"diamonds", 2000}, {"gold", 32000}, {"upstar", 20}, {"benergy", 40}, {"upform", 10}},
         "VIP 6" + dr, {"2000", "32000", "20", "40", "10", ""}, {true, true, false}},
        {14999, {{"diamonds", 2400}, {"gold", 36000}, {"upstar", 20}, {"benergy", 60}, {"upform", 10}},
         "VIP 8" + dr, {"2400", "36000", "20", "60", "10", ""}, {true, true, false}},
        {15000, {{"diamonds", 2500}, {"gold", 38000}, {"upstar", 20}, {"benergy", 80}, {"upform", 10}},
         "VIP 9", {"2500", "38000", "20", "80", "10", ""}, {true, true, false}},
        {25000,
         {{"diamonds", 2800}, {"gold", 40000}, {"upstar", 30}, {"benergy", 80}, {"upform", 10}, {"book2", 10}},
         "VIP 10", {"2800", "40000", "30", "80", "10", "10"}, {true, true, true}},
    };
    for (const vipcase& c : cases) {
        SCOPED_TRACE(c.points);
        db = EmbeddedDb::openInMemory();
        store({{"vip", c.points}, {"claimedzvip", 1}});
        loadon(7);
        // Drawn by the day's reset, before the panel opens.
        EXPECT_EQ(label(kPanel + "vipz/showvip"), c.heading);
        tap("mainob/signin/button");
        EXPECT_TRUE(shown(kPanel + "vipz"));
        EXPECT_TRUE(shown("mainob/signin/button/notfi2"));
        EXPECT_FALSE(shown(kPanel + "vipz/cz"));
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(label(kPanel + "vipz/rew" + std::to_string(j) + "/amount"), c.amounts[j]) << j;
        for (int j = 0; j < 3; ++j) EXPECT_EQ(shown(kPanel + "vipz/rew" + std::to_string(j + 3)), c.cells[j]) << j;

        tap(kPanel + "vipz/claim");
        Strings expect = {"claimedzvip"};
        for (const auto& [key, amount] : c.paid) {
            EXPECT_EQ(*rewardcounter(inv(), key), amount) << key;
            expect.push_back(key);
        }
        EXPECT_EQ(writes(), expect);
        EXPECT_EQ(stored("claimedzvip"), 1);
        EXPECT_FALSE(shown(kPanel + "vipz/claim"));
        EXPECT_FALSE(shown("mainob/signin/button/notfi2"));
        EXPECT_TRUE(shown(kPanel + "vipz/claimed"));
        EXPECT_TRUE(shown(kPanel + "vipz/cz"));

        cal().claimvip();   // once a day
        EXPECT_TRUE(writes().empty());
    }
}

TEST_F(SigninCalendar, BelowTwentyVipPointsNoBonusIsOffered) {
    store({{"vip", 19}, {"claimedzvip", 1}});
    loadon(7);
    tap("mainob/signin/button");
    EXPECT_FALSE(shown(kPanel + "vipz"));
    EXPECT_FALSE(shown("mainob/signin/button/notfi2"));
    EXPECT_FALSE(w->find(kPanel + "vipz/claim")->activeSelf());
    EXPECT_TRUE(w->find(kPanel + "vipz/cz")->activeSelf());
    // Reached anyway, the claim only marks the bonus taken.
    cal().claimvip();
    EXPECT_EQ(writes(), Strings{"claimedzvip"});
    EXPECT_EQ(inv().diamonds, 0);
}

TEST_F(SigninCalendar, TheVipRowIsDrawnForEveryCountAndNothingForANegativeOne) {
    store({{"vip", 0}});
    loadon(7);
    EXPECT_EQ(label(kPanel + "vipz/showvip"), "VIP 1 DAILY REWARDS");
    EXPECT_EQ(label(kPanel + "vipz/rew0/amount"), "1000");

    // A load on the day of the last reset draws no row; opening the panel does.
    db = EmbeddedDb::openInMemory();
    store({{"vip", 100}, {"fulltime", 260307}});
    loadon(7);
    EXPECT_EQ(label(kPanel + "vipz/showvip"), "");
    tap("mainob/signin/button");
    EXPECT_EQ(label(kPanel + "vipz/showvip"), "VIP 2 DAILY REWARDS");
    EXPECT_EQ(label(kPanel + "vipz/rew3/amount"), "20");

    db = EmbeddedDb::openInMemory();
    store({{"vip", -5}});
    loadon(7);
    tap("mainob/signin/button");
    EXPECT_EQ(label(kPanel + "vipz/showvip"), "");
    EXPECT_EQ(label(kPanel + "vipz/rew0/amount"), "");
}

// The cells but the first are made when the calendar is first shown or looked into: made
// after the load's marks, a claim and a switch of language, they show all three when it opens.
TEST_F(SigninCalendar, CellsMadeLaterShowTheMarksAndTheLanguage) {
    store({{"signin", 3}, {"signinclaimed", 1}});
    loadon(7);
    EXPECT_EQ(cal().sm.made.size(), 1u);
    cal().claimf();
    w->engine.advanceSeconds(1.1);   // the texts' delayed start
    comp<translation>("texts").changelang(3);
    w->engine.advanceFrames(2);
    tap("mainob/signin/button");
    w->engine.advanceFrames(2);
    for (int i = 0; i < signin::kDays; ++i) EXPECT_EQ(cellmarked(i), i <= 3) << i;
    EXPECT_EQ(comp<Label>(kPanel + "days/cell5/day").text(), "GÜN 6");
    EXPECT_EQ(comp<Label>(kPanel + "days/cell7/claimed/text").text(), "TALEP EDİLDİ");
    EXPECT_EQ(cal().sm().size(), static_cast<size_t>(signin::kDays));
}

}  // namespace
}  // namespace gm
