/*
 * Drives the fifteen-day reward calendar in a loaded hub and checks what a claim pays, saves and
 * shows. A test stores a player record, loads it on a chosen day, claims by button or through
 * claimf, then compares counters, written keys and the marks on the panel. Two saved values carry
 * the state: updatesign is the number of days claimed and becomes index, while updatecl records
 * that today's claim is used and matches claimedz. The record must be stored before the load,
 * since the load sets the marks from it.
 */
#include "progression/update.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "calendarworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "progression/rewardcounter.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using Strings = std::vector<std::string>;
// Ends in a slash so that child names can be appended directly; code that needs the panel itself
// cuts the last character off.
const std::string kCal = "mainob/update/beginner/calendar/";

class UpdateCalendar : public test::CalendarWorld {
protected:
    update& cal() { return comp<update>("mainob/update"); }
    inventory& inv() { return comp<inventory>("mainob/inventory"); }
    heroinv& roster() { return comp<heroinv>("mainob/heroinv"); }
    // The marks' own flags: the panel may be closed.
    bool own(const std::string& path) { return w->find(path)->activeSelf(); }
    // Days count from zero: after one claim day0 is locked and day1 is not.
    bool locked(int i) { return own(kCal + "day" + std::to_string(i) + "/locked"); }
    // All four marks must agree here and in closed(), which expects the exact opposite, so a
    // half-updated panel fails both.
    bool offered() {
        return own(kCal + "claim") && own("mainob/update/bigboss/notfi") &&
               own("mainob/update/beginner/calendartab/notfi2") && !own(kCal + "claimed");
    }
    bool closed() {
        return !own(kCal + "claim") && !own("mainob/update/bigboss/notfi") &&
               !own("mainob/update/beginner/calendartab/notfi2") && own(kCal + "claimed");
    }
    // Adds heroes at indices 0 to heroes - 1, so 49 leaves one place in the roster and 50 leaves
    // none.
    void fill(int heroes) {
        for (int i = 0; i < heroes; ++i) {
            heroinv::slotrecord rec{};
            rec[0] = 1;
            rec[1] = i % 55;
            rec[17] = -1;
            roster().addherofull(rec, i);
        }
    }
    std::string errortext() { return label("mainob/mainhero/error/text"); }
};

TEST_F(UpdateCalendar, ANewDayOffersTheNextDayAndAClaimPaysAndSaves) {
    // The record says a claim was already used; loading it on a new day has to clear that, or
    // nothing would be offered.
    store({{"updatecl", 1}});
    loadon(7);
    tap("mainob/update/bigboss");
    EXPECT_TRUE(offered());
    tap(kCal + "claim");
    EXPECT_EQ(inv().diamonds, 1000);
    EXPECT_EQ(writes(), (Strings{"diamonds", "updatecl", "updatesign"}));
    EXPECT_EQ(stored("updatesign"), 1);
    EXPECT_EQ(stored("updatecl"), 1);
    EXPECT_TRUE(locked(0));
    EXPECT_FALSE(locked(1));
    EXPECT_TRUE(closed());
    EXPECT_EQ(cal().aud->plays(), 1);
    cal().claimf();   // once a day
    EXPECT_TRUE(writes().empty());

    // A second load on the same day must keep the claim closed, which shows that the saved
    // updatecl is honoured and not cleared by every load.
    loadon(7);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(locked(0));

    // Days without a load: the calendar continues with the next unclaimed day.
    loadon(20);
    EXPECT_TRUE(offered());
    cal().claimf();
    // Index was 1, so the second reward is paid although the load day moved from 7 to 20.
    EXPECT_EQ(inv().gold, 6000);
    EXPECT_EQ(stored("updatesign"), 2);
}

// The calendar waits for its panel: a claim and the load's marks set before are what it shows
// once looked into.
TEST_F(UpdateCalendar, TheCalendarMadeLateShowsWhatWasSet) {
    store({{"updatecl", 1}, {"updatesign", 2}});
    loadon(7);
    EXPECT_TRUE(w->find(kCal.substr(0, kCal.size() - 1))->childrenWaiting());
    cal().open();
    cal().claimf();
    EXPECT_EQ(stored("updatesign"), 3);
    // Checked before locked() and closed(), because those look up objects inside the panel, after
    // which its children need no longer be waiting.
    EXPECT_TRUE(w->find(kCal.substr(0, kCal.size() - 1))->childrenWaiting());
    // Two days from the record and one just claimed make three locked days, 0 to 2, with day3
    // next.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(locked(i)) << i;
    EXPECT_FALSE(locked(3));
    EXPECT_TRUE(closed());
}

TEST_F(UpdateCalendar, TheFifteenDaysPayInOrderAndTheCalendarEnds) {
    // Starting at 15, the 5 points of the ninth day give 20 and the 5 of the last day give 25.
    store({{"vip", 15}});
    loadon(7);
    struct dayrow {
        std::map<std::string, int> wallet;
        Strings keys;   // written before updatecl and updatesign
        int hero;       // kind added, -1 none
        int vip;
    };
    // Row d is the reward paid at index d. The fifth and tenth rows also add a hero, kinds 18 and
    // 21, for which no extra key is expected among the writes.
    const std::vector<dayrow> days = {
        {{{"diamonds", 1000}}, {"diamonds"}, -1, 15},
        {{{"gold", 6000}}, {"gold"}, -1, 15},
        {{{"upstar", 10}}, {"upstar"}, -1, 15},
        {{{"book2", 4}}, {"book2"}, -1, 15},
        {{{"bdiamonds", 30}}, {"bdiamonds"}, 18, 15},
        {{{"idlez2", 1}}, {"idlez2"}, -1, 15},
        {{{"upform", 3}}, {"upform"}, -1, 15},
        {{{"opgold", 10}}, {"opgold"}, -1, 15},
        {{}, {"vip"}, -1, 20},
        {{{"bookattk", 50}, {"bookhp", 50}, {"bookdef", 50}, {"bookspd", 50}},
         {"bookattk", "bookhp", "bookdef", "bookspd"}, 21, 20},
        {{{"ores", 1000}}, {"ores"}, -1, 20},
        {{{"benergy", 40}}, {"benergy"}, -1, 20},
        {{{"idlez3", 1}}, {"idlez3"}, -1, 20},
        {{{"book3", 1}}, {"book3"}, -1, 20},
        {{{"tickets", 1}}, {"tickets", "vip"}, -1, 25},
    };
    for (size_t d = 0; d < days.size(); ++d) {
        SCOPED_TRACE(d + 1);
        // A snapshot of every indexed counter lets the loop below also catch a payout into the
        // wrong one: a counter missing from the row must change by 0.
        std::map<std::string, int> before;
        for (int n = 0; n < inventory::kIndexed; ++n) before[std::string(inventory::keyof(n))] = *inv().counterat(n);
        const int heroes = roster().getcount();
        // Left at 1, it would make claimf do nothing, as the repeated claim in the first test
        // shows.
        cal().claimedz = 0;   // as after each day's reset
        cal().claimf();
        for (int n = 0; n < inventory::kIndexed; ++n) {
            const std::string key(inventory::keyof(n));
            const auto it = days[d].wallet.find(key);
            EXPECT_EQ(*inv().counterat(n) - before[key], it == days[d].wallet.end() ? 0 : it->second) << key;
        }
        Strings keys = days[d].keys;
        // The reward's own keys come first, then the two calendar keys, in this order on every
        // day.
        keys.insert(keys.end(), {"updatecl", "updatesign"});
        EXPECT_EQ(writes(), keys);
        EXPECT_EQ(roster().getcount(), heroes + (days[d].hero >= 0 ? 1 : 0));
        if (days[d].hero >= 0) {
            // The new hero lands right after those already held, at the position equal to the old
            // count.
            EXPECT_EQ(roster().heroesindex[static_cast<size_t>(heroes)], days[d].hero);
        }
        EXPECT_EQ(comp<Purchaser>("mainob/Purchaser").vip, days[d].vip);
        EXPECT_EQ(cal().index, static_cast<int>(d) + 1);
    }
    // Day 9 took the VIP level from 0 to 1 and the hub's label followed.
    EXPECT_EQ(comp<herochoice>("mainob/herochoice").showvip->text(), "VIP 1");
    EXPECT_EQ(stored("vip"), 25);

    // Complete: every new day still offers a claim, which changes nothing.
    loadon(8);
    EXPECT_TRUE(offered());
    for (int i = 0; i < update::kDays; ++i) EXPECT_TRUE(locked(i)) << i;
    cal().claimf();
    EXPECT_EQ(cal().index, 15);
    // Claiming past the end does not use up the day, so the flag stays 0 and index stays at 15.
    EXPECT_EQ(cal().claimedz, 0);
    EXPECT_TRUE(writes().empty());
}

TEST_F(UpdateCalendar, AHeroDayNeedsAFreeRosterSlot) {
    // Indices 4 and 9 are the fifth and tenth days, the two whose reward includes a hero.
    for (int index : {4, 9}) {
        for (int heroes : {49, 50}) {
            SCOPED_TRACE(std::to_string(index) + " with " + std::to_string(heroes));
            // A new database for each combination, so the index saved by one pass cannot reach the
            // next.
            db = EmbeddedDb::openInMemory();
            store({{"updatesign", index}});
            loadon(7);
            fill(heroes);
            cal().claimf();
            if (heroes == 49) {
                EXPECT_EQ(roster().getcount(), 50);
                EXPECT_EQ(cal().index, index + 1);
                EXPECT_EQ(errortext(), "");
                continue;
            }
            EXPECT_EQ(errortext(), "Hero inventory is full");
            EXPECT_TRUE(shown("mainob/mainhero/error"));
            EXPECT_EQ(cal().index, index);
            EXPECT_EQ(cal().claimedz, 0);
            // Index 4 would pay bdiamonds and index 9 bookattk; a sum of 0 covers both and shows
            // that a full roster holds back the whole reward, not just the hero.
            EXPECT_EQ(inv().bdiamonds + inv().bookattk, 0);
            EXPECT_TRUE(writes().empty());
            EXPECT_TRUE(offered());
            // Once a slot is free the same day can be claimed.
            roster().heroesindex[49] = -1;
            // The refused claim left claimedz at 0, so this one goes through without another load.
            cal().claimf();
            EXPECT_EQ(cal().index, index + 1);
        }
    }
}

TEST_F(UpdateCalendar, TheBeginnerEntryHidesOnceCalendarChainAndTrainingAreDone) {
    struct row {
        int index;
        int chain;
        int training;
        bool hidden;
    };
    // The limits 15, 40 and 25 are inclusive and higher values pass too; each of the last three
    // rows falls one short in a different value, and that alone keeps the entry visible.
    const std::vector<row> cases = {
        {15, 40, 25, true}, {16, 41, 30, true}, {14, 40, 25, false}, {15, 39, 25, false}, {15, 40, 24, false},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.chain) + "/" + std::to_string(c.training));
        db = EmbeddedDb::openInMemory();
        store({{"updatesign", c.index}, {"currentvalue", c.chain}, {"trainindex", c.training}});
        loadon(7);
        EXPECT_EQ(shown("mainob/update/bigboss"), !c.hidden);
    }
}

}  // namespace
}  // namespace gm
