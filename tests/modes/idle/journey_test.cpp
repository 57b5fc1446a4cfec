/*
 * Drives the journey through a loaded ModeWorld, by taps on its panel and by direct calls, and
 * compares its fields, the stored record and the labels. Idle time gathers in jtime; opening the
 * panel or calling calc turns 6 of it into one hour off jtimeleft, and rewards gather in jrews
 * until the last hour pays them into the inventory. A speed-up takes an hour off at once, for a
 * free chance or for energy. Tests that need a world build their own, so no state passes between
 * them.
 */
#include "modes/idle/journey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modes/idle/idlestuff.h"
#include "modeworld.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::ModeWorld;

// Ends in a slash, so that a control's relative path can be appended directly.
const std::string kPanel = "mainob/journey/panel/";

// Counts the slots that hold something, not the amounts: a slot with 500 in it adds 1, as does a
// slot with 1.
int slotsheld(const journey& j) {
    int n = 0;
    for (int v : j.jrews) n += v >= 1;
    return n;
}

// The cases sit on both sides of the table's borders, such as 100 and 101. A roll whose slot needs
// a higher level falls back to slot 0 with 100: roll 800 gives that at level 49 but slot 17 with
// 200 at level 50. In slot 18 the amount grows with the level too, from 10 at level 80 to 50 at
// 120 and 150 at 160.
TEST(Journey, RollsByTheTableAndThePlayerLevel) {
    struct Case {
        int r;
        float level;
        int slot, amount;
    };
    const Case cases[] = {
        {1, 1, 0, 100},     {100, 1, 0, 100},   {101, 1, 1, 500},   {250, 1, 2, 30},   {645, 1, 9, 2},
        {670, 1, 10, 1},    {750, 1, 14, 10},   {780, 1, 15, 4},    {781, 1, 16, 1},   {782, 49, 0, 100},
        {800, 49, 0, 100},  {800, 50, 17, 200}, {900, 79, 0, 100},  {900, 80, 18, 10}, {900, 120, 18, 50},
        {960, 160, 18, 150}, {961, 99, 0, 100}, {1000, 100, 19, 50},
    };
    for (const Case& c : cases) {
        const journey::gain g = journey::roll(c.r, c.level);
        EXPECT_EQ(g.slot, c.slot) << "roll " << c.r << " at level " << c.level;
        EXPECT_EQ(g.amount, c.amount) << "roll " << c.r << " at level " << c.level;
    }
}

TEST(Journey, TimeLeftProgressAndAllowanceLabels) {
    // At most one decimal is shown, and a zero decimal is dropped: 1/8 gives "12.5%" but 0.5 gives
    // "50%".
    EXPECT_EQ(journey::percent(0), "0%");
    EXPECT_EQ(journey::percent(1.0f / 200), "0.5%");
    EXPECT_EQ(journey::percent(1.0f / 8), "12.5%");
    EXPECT_EQ(journey::percent(0.5f), "50%");
    EXPECT_EQ(journey::percent(1), "100%");
    struct Vip {
        int points;
        const char* label;
    };
    // The space in " /7" is part of the expected text. The first two cases pin a border: 399
    // points still give "/4" and 400 give "/5".
    for (const Vip& v : {Vip{399, "/4"}, Vip{400, "/5"}, Vip{2500, "/6"}, Vip{4000, " /7"}, Vip{10000, "/8"},
                         Vip{15000, "/9"}, Vip{25000, "/10"}})
        EXPECT_EQ(journey::allowance(v.points), v.label) << v.points;
    // What remains after whole days are taken out: 77 - 3 * 24 = 5, while 23 is below a day and
    // stays as it is.
    EXPECT_EQ(journey::ppomvr(77), 5);
    EXPECT_EQ(journey::ppomvr(23), 23);

    struct Left {
        int days, left;
        const char* time;
    };
    // A part that is zero is left out: 24 hours show days alone, 5 hours show hours alone, and 77
    // hours show 3 days and 5 hours. The record has a free chance left, so the free button is on
    // view and the energy button is hidden.
    for (const Left& l : {Left{1, 24, "1 days left"}, Left{5, 77, "3 days and 5 hours left"}, Left{1, 5, "5 hours left"}}) {
        ModeWorld w;
        ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", l.days}, {"jtimeleft", l.left}, {"freejchance", 4}}));
        w.openmode("journey");
        EXPECT_EQ(w.label(kPanel + "progress/showtime"), l.time);
        EXPECT_EQ(w.label(kPanel + "speedup/text"), "SPEED UP 4/4");
        EXPECT_TRUE(w.shown(kPanel + "speedup"));
        EXPECT_FALSE(w.shown(kPanel + "speedupenergy"));
        EXPECT_FALSE(w.shown(kPanel + "lengths"));
        EXPECT_TRUE(w.shown(kPanel + "rewards"));
    }
}

TEST(Journey, OpeningThePanelRollsTheHoursThatAreDue) {
    ModeWorld w;
    // An hour is due for each 6 in jtime, so 11 gives one roll and leaves 5. That takes jtimeleft
    // from 24 to 23, and the progress is 1/24, shown as 4.2%.
    ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 1}, {"jtimeleft", 24}, {"jtime", 11}}));
    w.openmode("journey");
    journey& j = w.jr();
    EXPECT_EQ(j.jtime, 5);
    EXPECT_EQ(j.jtimeleft, 23);
    EXPECT_EQ(slotsheld(j), 1);
    EXPECT_EQ(w.stored("jtime"), 5);
    EXPECT_EQ(w.stored("jtimeleft"), 23);
    EXPECT_EQ(w.label(kPanel + "progress/showperc"), "4.2%");
    EXPECT_EQ(w.label(kPanel + "rewards/shownum"), "1");
    // Without new idle time nothing more is rolled.
    w.tap(kPanel + "close");
    w.openmode("journey");
    // The 5 left over is below the 6 that an hour needs, so opening again must not take another
    // hour.
    EXPECT_EQ(j.jtimeleft, 23);
}

TEST(Journey, AStartSetsTheLengthAndItsFixedRewards) {
    struct Case {
        int x, days;
        int slot12, slot13;
    };
    // Choice x runs 2x + 1 days. The fixed rewards depend on the choice: slot 12 for 3 days, slot
    // 13 for 5 days, both for 7 and neither for 1.
    const Case cases[] = {{0, 1, 0, 0}, {1, 3, 1, 0}, {2, 5, 0, 1}, {3, 7, 1, 1}};
    for (const Case& c : cases) {
        ModeWorld w;
        ASSERT_TRUE(w.loadmodes({{"freejchance", 4}}));
        w.openmode("journey");
        EXPECT_TRUE(w.shown(kPanel + "lengths"));
        // Taken after the panel has opened, so that keys written by loading and opening are not
        // counted as the start's.
        const size_t mark = w.sets.size();
        w.touch(kPanel + "lengths/length" + std::to_string(c.x) + "/start");
        journey& j = w.jr();
        const std::string why = std::to_string(c.days) + " days";
        EXPECT_EQ(j.joruneystarted, 1) << why;
        EXPECT_EQ(j.daysmax, c.days) << why;
        EXPECT_EQ(j.jtimeleft, 24 * c.days) << why;
        EXPECT_EQ(j.jrews[12], c.slot12) << why;
        EXPECT_EQ(j.jrews[13], c.slot13) << why;
        std::vector<std::string> keys = w.keyssince(mark);
        // The keys a start must write. A fixed reward's key is expected just for the lengths that
        // grant it.
        std::vector<std::string> want = {"daysmax"};
        if (c.x == 3) want.insert(want.end(), {"jrews13", "jrews12"});
        if (c.x == 1) want.push_back("jrews12");
        if (c.x == 2) want.push_back("jrews13");
        want.insert(want.end(), {"jtime", "joruneystarted", "jtimeleft"});
        // One update: the order within it is the store's.
        std::sort(keys.begin(), keys.end());
        // Sorting both sides ignores the order but still catches a missing key, an extra one or
        // one written twice.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keys, want) << why;
        EXPECT_EQ(w.label(kPanel + "progress/showtime"), std::to_string(c.days) + " days left") << why;
        EXPECT_EQ(w.label(kPanel + "progress/showperc"), "0%") << why;
        EXPECT_FALSE(w.shown(kPanel + "lengths")) << why;
        EXPECT_EQ(w.find(kPanel + "stand")->childCount(), 1u) << why;
        // A second start while it runs does nothing.
        j.startjourney(0);
        EXPECT_EQ(j.daysmax, c.days) << why;
    }
}

TEST(Journey, SpeedUpsPayAChanceThenEnergyAndAddAnHour) {
    struct Case {
        int free, energy;
        bool paid;
        int freeafter, energyafter;
    };
    // A speed-up costs one free chance or, when there are none, 2 energy. With 3 free and 5 energy
    // just the chance is taken; with no chance and 1 energy it is refused.
    const Case cases[] = {{1, 0, true, 0, 0}, {0, 2, true, 0, 0}, {0, 1, false, 0, 1}, {3, 5, true, 2, 5}};
    for (const Case& c : cases) {
        ModeWorld w;
        // The values for currentvalue, weekly8 and missionsseason set up a challenge and a weekly
        // mission that count speed-ups, so a paid one must move condition to 1 and weekly[8] from
        // 24 to 23.
        ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 3}, {"jtimeleft", 72}, {"freejchance", c.free},
                                 {"benergy", c.energy}, {"currentvalue", 33}, {"weekly8", 24},
                                 {"missionsseason", 260307}}));
        w.openmode("journey");
        const std::string button = kPanel + (c.free > 0 ? "speedup" : "speedupenergy");
        // touch does nothing on a control that can't be reached, so without this check the refused
        // case could pass without the button having been pressed.
        ASSERT_TRUE(w.usable(button));
        const size_t mark = w.sets.size();
        w.touch(button);
        journey& j = w.jr();
        const std::string why = std::to_string(c.free) + " free, " + std::to_string(c.energy) + " energy";
        EXPECT_EQ(j.freejchance, c.freeafter) << why;
        EXPECT_EQ(w.inv().benergy, c.energyafter) << why;
        EXPECT_EQ(j.jtimeleft, c.paid ? 71 : 72) << why;
        EXPECT_EQ(w.comp<newuserchallenges>("mainob/newuserchallenges").condition, c.paid ? 1 : 0) << why;
        EXPECT_EQ(w.comp<missions>("mainob/missions").weekly[8], c.paid ? 23 : 24) << why;
        EXPECT_EQ(w.message(kPanel + "error"), c.paid ? "" : "Not enough energy books") << why;
        if (!c.paid) {
            // A refusal must leave the stored record alone as well as the fields.
            EXPECT_TRUE(w.keyssince(mark).empty()) << why;
        }
    }
}

TEST(Journey, TheLastHourPaysEverySlotAndClearsThem) {
    ModeWorld w;
    // One hour is left and one free chance pays for it, so a single tap ends the journey. Slots 12
    // and 13 turn into idlez2 and idlez3, and slot 1 into gold.
    ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 7}, {"jtimeleft", 1}, {"freejchance", 1},
                             {"jrews12", 1}, {"jrews13", 1}, {"jrews1", 500}, {"gold", 100}}));
    w.openmode("journey");
    journey& j = w.jr();
    // Read after the panel has opened, so that the comparison below covers just what the tap pays.
    const int gold = w.inv().gold;
    w.touch(kPanel + "speedup");
    EXPECT_EQ(j.joruneystarted, 0);
    EXPECT_EQ(j.jtimeleft, 0);
    EXPECT_EQ(slotsheld(j), 0);
    EXPECT_EQ(w.inv().idlez2, 1);
    EXPECT_EQ(w.inv().idlez3, 1);
    // A lower bound: slot 1 accounts for 500, and further gold coming in with the same tap is
    // allowed.
    EXPECT_GE(w.inv().gold, gold + 500);
    EXPECT_EQ(w.stored("joruneystarted"), 0);
    EXPECT_EQ(w.stored("jrews12"), 0);
    EXPECT_EQ(w.stored("idlez2"), 1);
    EXPECT_TRUE(w.shown(kPanel + "rew"));
    // The payout panel still shows what was paid although the slots themselves are already back to
    // zero.
    EXPECT_TRUE(w.shown(kPanel + "rew/slots/slot12"));
    EXPECT_TRUE(w.shown(kPanel + "lengths"));
    EXPECT_FALSE(w.shown(kPanel + "progress"));
    EXPECT_FALSE(w.shown(kPanel + "speedup"));
    EXPECT_EQ(w.find(kPanel + "stand")->childCount(), 0u);
}

TEST(Journey, ADayWithoutIdleTimeEndsAfterTwentyFourSpeedUps) {
    ModeWorld w;
    // At 2 energy an hour, 48 energy buys exactly the 24 hours of the shortest journey.
    ASSERT_TRUE(w.loadmodes({{"freejchance", 0}, {"benergy", 48}}));
    w.openmode("journey");
    w.touch(kPanel + "lengths/length0/start");
    journey& j = w.jr();
    // After 23 taps one hour and the energy for one more speed-up remain, which pins the end to
    // the last hour and not to an earlier one.
    for (int i = 0; i < 23; ++i) w.touch(kPanel + "speedupenergy");
    EXPECT_EQ(j.jtimeleft, 1);
    EXPECT_EQ(j.joruneystarted, 1);
    w.touch(kPanel + "speedupenergy");
    EXPECT_EQ(j.joruneystarted, 0);
    EXPECT_EQ(w.inv().benergy + w.inv().gold > 0, true);
}

TEST(Journey, ASpeedUpWithoutAJourneyDoesNothing) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"freejchance", 2}, {"currentvalue", 33}}));
    const size_t mark = w.sets.size();
    // Called directly, past the check that touch makes on the button, so it is speedup itself that
    // must refuse when no journey runs.
    w.jr().speedup();
    // Gives a write made on one of the next frames the chance to appear before the keys are
    // checked.
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.jr().freejchance, 2);
    EXPECT_EQ(w.jr().jtime, 0);
    EXPECT_TRUE(w.keyssince(mark).empty());
}

TEST(Journey, TheCurrentRewardsListShowsTheSlotsHolding) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 3}, {"jtimeleft", 40}, {"jrews3", 4}, {"jrews12", 1}}));
    w.openmode("journey");
    w.touch(kPanel + "rewards");
    EXPECT_TRUE(w.shown(kPanel + "current"));
    EXPECT_TRUE(w.shown(kPanel + "current/slots/slot3"));
    EXPECT_EQ(w.label(kPanel + "current/slots/slot3/amount"), "4");
    EXPECT_TRUE(w.shown(kPanel + "current/slots/slot12"));
    EXPECT_FALSE(w.shown(kPanel + "current/slots/slot0"));
    // The number is the count of slots holding something, 2 here, and not the sum of their
    // amounts, which would be 5.
    EXPECT_EQ(w.label(kPanel + "rewards/shownum"), "2");
}

// The slot cells wait for their lists; what the lists were told before is what they show.
TEST(Journey, SlotCellsMadeLateShowWhatWasSetBefore) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 3}, {"jtimeleft", 40}, {"jrews3", 4}, {"jrews12", 1}}));
    journey& j = w.jr();
    const Object& current = *w.find(kPanel + "current/slots");
    // Finding the list itself must not make its cells; otherwise the rest of the test would not
    // exercise late making.
    EXPECT_TRUE(current.childrenWaiting());
    EXPECT_TRUE(w.find(kPanel + "rew/slots")->childrenWaiting());
    j.showrew();   // told while its list is hidden
    // Changed without telling the list. The cell made below must show the 4 from the last showrew
    // and not read the field anew.
    j.jrews[3] = 9;
    EXPECT_TRUE(current.childrenWaiting());
    // Looking up a path inside the list is what makes the cells.
    EXPECT_EQ(w.label(kPanel + "current/slots/slot3/amount"), "4");
    // activeSelf asks about the cell alone, since the list around it is hidden here.
    EXPECT_TRUE(w.find(kPanel + "current/slots/slot12")->activeSelf());
    EXPECT_FALSE(w.find(kPanel + "current/slots/slot0")->activeSelf());
    EXPECT_EQ(w.label(kPanel + "current/slots/slot12/amount"), "1");
    // An empty slot has an empty amount, not "0".
    EXPECT_EQ(w.label(kPanel + "current/slots/slot0/amount"), "");
    j.showrew();   // and once made
    EXPECT_EQ(w.label(kPanel + "current/slots/slot3/amount"), "9");
    // Making the cells of one list must leave the other list waiting.
    EXPECT_TRUE(w.find(kPanel + "rew/slots")->childrenWaiting());
}

TEST(Journey, IdleTimeAdvancesItButChestHoursDoNot) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"joruneystarted", 1}, {"daysmax", 3}, {"jtimeleft", 72}, {"idlez1", 1}}));
    journey& j = w.jr();
    idlestuff& idle = w.comp<idlestuff>("mainob/idlestuff");
    // A Normal Scroll's four hours are credited by the accrual and taken off the journey.
    inventory& inv = w.inv();
    inv.choose(11);
    inv.openbook();
    EXPECT_EQ(inv.idlez1, 0);
    EXPECT_EQ(j.jtime, 0);
    w.openmode("journey");
    EXPECT_EQ(j.jtimeleft, 72);
    // Two hours of ordinary idle time (as the idle advertisement grants them) do advance it.
    idle.hourenergy -= 2;
    idle.Upd();
    EXPECT_EQ(j.jtime, 12);
    j.calc();
    EXPECT_EQ(j.jtimeleft, 70);
    EXPECT_EQ(j.jtime, 0);
}

}  // namespace
}  // namespace gm
