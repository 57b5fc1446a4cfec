// Entry, payment, the chance labels and auto-repeat, alike in the dungeon, the mines and
// the dark rift.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "modes/idle/dungeon.h"
#include "modeworld.h"

namespace gm {
namespace {

using test::ModeWorld;

// One resource mode as the tests drive it.
struct Mode {
    // Used both as the object's name in control paths and as the test name's suffix, so it has to
    // match the object under mainob and be unique in the table.
    const char* name;
    // Can differ from name: the mines are listed as "mine".
    const char* menu;                  // its entry in the modes menu
    // Key of the chances in the record, used to load them and to look up what was stored.
    const char* chanceskey;
    int cost, battletype;
    std::string chanceentry, energyentry;   // control paths
    // Takes the world as an argument, because the table is shared by the tests while each test has
    // a world of its own.
    std::function<int&(ModeWorld&)> chances;
    // Ends the running battle as lost with some progress made.
    std::function<void(ModeWorld&)> lose;
    std::function<bool(ModeWorld&)> autoon;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

const std::vector<Mode>& modes() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<Mode> m = {
        {"dungeon", "dungeon", "dungchances", 6, 2, "mainob/dungeon/panel/dungeon1/battle",
         "mainob/dungeon/panel/dungeon1/energy", [](ModeWorld& w) -> int& { return w.dg().dungchances; },
         [](ModeWorld& w) {
             // Sets the dungeon's progress by hand before the loss; the other two modes need no
             // such step.
             w.dg().savedwave = 2;
             w.bm().losef();
         },
         [](ModeWorld& w) { return w.shown("mainob/dungeon/panel/autoon"); }},
        {"mines", "mine", "minechances", 5, 7, "mainob/mines/panel/battle", "mainob/mines/panel/energyentry",
         [](ModeWorld& w) -> int& { return w.mn().minechances; }, [](ModeWorld& w) { w.bm().losef(); },
         [](ModeWorld& w) { return w.shown("mainob/mines/panel/autoon"); }},
        {"darkrift", "darkrift", "riftchances", 20, 20, "mainob/darkrift/panel/battle",
         "mainob/darkrift/panel/energyentry", [](ModeWorld& w) -> int& { return w.dr().riftchances; },
         [](ModeWorld& w) { w.bm().losef(); },
         [](ModeWorld& w) { return w.shown("mainob/darkrift/panel/autoon"); }},
    };
    return m;
}

std::string panel(const Mode& m) { return std::string("mainob/") + m.name + "/panel"; }

class ResourceRun : public ::testing::TestWithParam<Mode> {};

// Loads the player with `chances` and `energy`, opens the mode and refreshes its display.
void enter(ModeWorld& w, const Mode& m, int chances, int energy) {
    // ASSERT macros return from the function they stand in, which is why the helpers that use them
    // return void.
    ASSERT_TRUE(w.loadmodes({{m.chanceskey, chances}, {"benergy", energy}}));
    w.openmode(m.menu);
}

// Enters with energy for three runs, turns auto-repeat on and starts a run with energy.
void autorun(ModeWorld& w, const Mode& m) {
    // The first run takes one cost and leaves two, for example 60 and then 40 in the dark rift, so
    // a repeat can be paid whatever the result adds.
    enter(w, m, 0, 3 * m.cost);
    // Auto-repeat is switched on before the start, while the mode's panel is still in front.
    w.touch(panel(m) + "/auto");
    w.touch(m.energyentry);
    ASSERT_TRUE(w.running());
}

TEST_P(ResourceRun, EnergyExactlyTheCostStartsTheRunAndARepeatAtThatLevelToo) {
    const Mode& m = GetParam();
    ModeWorld w;
    // With no chance left the energy entry is the one on view, and the energy matches the cost
    // exactly, so a check that demanded more than the cost would fail here.
    enter(w, m, 0, m.cost);
    ASSERT_TRUE(w.usable(m.energyentry));
    EXPECT_FALSE(w.shown(m.chanceentry));
    w.touch(panel(m) + "/auto");
    w.touch(m.energyentry);
    EXPECT_EQ(w.bm().battletype, m.battletype);
    EXPECT_TRUE(w.shown("battle"));
    EXPECT_EQ(w.inv().benergy, 0);
    EXPECT_EQ(w.stored("benergy"), 0);
    ASSERT_TRUE(w.running());
    m.lose(w);
    // The repeat finds exactly the cost (the result's level check may have paid energy).
    w.inv().benergy = m.cost;
    // The ban shows while a repeat is pending and goes away once the next run has started.
    EXPECT_TRUE(w.shown(panel(m) + "/ban"));
    w.engine.advanceSeconds(2.5);
    EXPECT_FALSE(w.shown(panel(m) + "/ban"));
    EXPECT_EQ(w.inv().benergy, 0);
    EXPECT_TRUE(w.shown("battle"));
    EXPECT_EQ(w.bm().battletype, m.battletype);
}

TEST_P(ResourceRun, EnergyOneBelowTheCostIsRefusedAndChangesNothing) {
    const Mode& m = GetParam();
    ModeWorld w;
    // One short of the cost, for example 4 in the mines.
    enter(w, m, 0, m.cost - 1);
    const size_t mark = w.sets.size();
    w.touch(m.energyentry);
    // Lets two frames pass, so that a late start or write would be noticed.
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.message(panel(m) + "/error"), "Not enough energy books");
    EXPECT_EQ(w.inv().benergy, m.cost - 1);
    EXPECT_TRUE(w.keyssince(mark).empty());
    EXPECT_FALSE(w.shown("battle"));
}

TEST_P(ResourceRun, APendingRepeatThatCannotBePaidStopsSilently) {
    const Mode& m = GetParam();
    ModeWorld w;
    enter(w, m, 0, m.cost);
    w.touch(panel(m) + "/auto");
    w.touch(m.energyentry);
    ASSERT_TRUE(w.running());
    m.lose(w);
    // Set after the loss, so that it replaces whatever the result may have paid.
    w.inv().benergy = m.cost - 1;
    // The result's own writes get time to finish before the mark, so that the keys after it belong
    // to the repeat.
    w.engine.advanceSeconds(0.1);
    const size_t mark = w.sets.size();
    w.engine.advanceSeconds(2.5);
    EXPECT_FALSE(w.shown(panel(m) + "/ban"));
    // Unlike a refused tap, a repeat that can't be paid shows no message. It also leaves
    // auto-repeat switched on.
    EXPECT_FALSE(w.shown(panel(m) + "/error"));
    EXPECT_FALSE(w.shown("battle"));
    EXPECT_TRUE(m.autoon(w));
    EXPECT_EQ(w.inv().benergy, m.cost - 1);
    EXPECT_TRUE(w.keyssince(mark).empty());
}

TEST_P(ResourceRun, AChanceIsSpentBeforeEnergy) {
    const Mode& m = GetParam();
    ModeWorld w;
    // Both means of payment are there, so the unchanged 100 energy proves that the chance was
    // taken.
    enter(w, m, 1, 100);
    EXPECT_FALSE(w.shown(m.energyentry));
    w.touch(m.chanceentry);
    EXPECT_EQ(w.bm().battletype, m.battletype);
    EXPECT_EQ(m.chances(w), 0);
    EXPECT_EQ(w.inv().benergy, 100);
    EXPECT_EQ(w.stored(m.chanceskey), 0);
    // The display follows: the energy entry replaces the chance entry.
    EXPECT_FALSE(w.shown(m.chanceentry));
    EXPECT_TRUE(w.shown(m.energyentry));
}

TEST_P(ResourceRun, TheRepeatWaitsOneSecondThenTwoAndAHalf) {
    const Mode& m = GetParam();
    ModeWorld w;
    ASSERT_NO_FATAL_FAILURE(autorun(w, m));
    m.lose(w);
    const int energy = w.inv().benergy;   // the result's level check may have paid some
    ASSERT_TRUE(w.bm().win->isPlaying());
    // Both delays count from the loss. The checks fall at 0.95, 1.05, 2.40 and 2.50 s, just around
    // the steps at 1 s and 2.5 s.
    w.engine.advanceSeconds(0.95);
    EXPECT_TRUE(w.bm().win->isPlaying());
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(w.bm().win->isPlaying());   // next2 at 1 s
    EXPECT_TRUE(w.shown(panel(m) + "/ban"));
    w.engine.advanceSeconds(1.35);
    EXPECT_EQ(w.inv().benergy, energy);
    w.engine.advanceSeconds(0.1);            // next at 2.5 s
    // Exactly one cost is gone, which shows that the repeat has been paid once.
    EXPECT_EQ(w.inv().benergy, energy - m.cost);
    EXPECT_FALSE(w.shown(panel(m) + "/ban"));
}

// The quit's end comes 0.1 s and 0.2 s later: a run started meanwhile is not wiped by it,
// and a chance is spent only on a run that is fought.
TEST_P(ResourceRun, ARunStartedSoonAfterAQuitIsFoughtWithItsUnits) {
    const Mode& m = GetParam();
    // The delays fall before the first step of the quit's end, twice between the two steps, and
    // after both.
    for (const double after : {0.05, 0.12, 0.19, 0.5}) {
        SCOPED_TRACE(after);
        ModeWorld w;
        // Two chances: one for the run that is quit and one for the run that follows.
        enter(w, m, 2, 0);
        w.touch(m.chanceentry);
        ASSERT_TRUE(w.running());
        w.touch("battle/quit");
        w.engine.advanceSeconds(after);
        w.touch(m.chanceentry);
        w.engine.advanceSeconds(0.5);
        // One chance left means that the tap was refused, which is allowed only before the 0.1 s
        // step. A chance that was spent must have led to a battle with units on both sides.
        if (m.chances(w) == 1) {
            // Refused while the quit battle was still on view: nothing spent, it starts now.
            EXPECT_LT(after, 0.1);
            w.touch(m.chanceentry);
        }
        ASSERT_EQ(m.chances(w), 0);
        ASSERT_TRUE(w.running());
        EXPECT_FALSE(w.bm().heroes.empty());
        EXPECT_FALSE(w.bm().enemies.empty());
        // A filled list isn't enough: an entry could remain although its unit is gone.
        for (const auto& u : w.bm().heroes) EXPECT_TRUE(u);
        EXPECT_TRUE(w.shown("battle"));
    }
}

TEST_P(ResourceRun, AQuitPaysTheProgressTurnsAutoOffAndRepeatsNothing) {
    const Mode& m = GetParam();
    ModeWorld w;
    ASSERT_NO_FATAL_FAILURE(autorun(w, m));
    // The dungeon has to be given its progress by hand, as in its lose entry in the table.
    if (m.battletype == 2) w.dg().savedwave = 2;
    const float exp = w.heroc().exp;
    const size_t mark = w.sets.size();
    w.bm().quitbattle();
    EXPECT_FALSE(m.autoon(w));
    w.engine.advanceSeconds(0.2);
    const std::vector<std::string> keys = w.keyssince(mark);
    // The key is expected in all three modes, also in the rift, where the value itself need not
    // grow.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "exp"), keys.end());
    // The rift's phase 0 pays no experience.
    if (m.battletype != 20) {
        EXPECT_GT(w.heroc().exp, exp);
    }
    const int energy = w.inv().benergy;
    // Longer than the 2.5 s after which a pending repeat would start.
    w.engine.advanceSeconds(3);
    EXPECT_FALSE(w.shown(panel(m) + "/ban"));
    EXPECT_FALSE(w.shown("battle"));
    EXPECT_EQ(w.inv().benergy, energy);
}

TEST_P(ResourceRun, TheAutoControlTurnsTheRepeatOnAndOff) {
    const Mode& m = GetParam();
    ModeWorld w;
    enter(w, m, 0, 3 * m.cost);
    w.touch(panel(m) + "/auto");
    EXPECT_TRUE(m.autoon(w));
    w.touch(panel(m) + "/auto");
    EXPECT_FALSE(m.autoon(w));
    w.touch(m.energyentry);
    ASSERT_TRUE(w.running());
    m.lose(w);
    EXPECT_FALSE(w.shown(panel(m) + "/ban"));
    w.engine.advanceSeconds(3);
    // Three costs were loaded and one run was paid, so two remain.
    EXPECT_EQ(w.inv().benergy, 2 * m.cost);   // without the repeat there is no level check
    EXPECT_FALSE(w.shown("battle"));
}

TEST_P(ResourceRun, NothingStartsWhileTheFirstIdleBattleIsAhead) {
    const Mode& m = GetParam();
    ModeWorld w;
    // Stage 1 replaces the stage 5 that loadmodes would set. A chance and ample energy are there,
    // so the refusal can't come from the payment.
    ASSERT_TRUE(w.loadmodes({{"stage", 1}, {m.chanceskey, 1}, {"benergy", 100}}));
    w.openmode(m.menu);
    const size_t mark = w.sets.size();
    w.touch(m.chanceentry);
    w.engine.advanceFrames(2);
    EXPECT_EQ(m.chances(w), 1);
    EXPECT_TRUE(w.keyssince(mark).empty());
    EXPECT_FALSE(w.shown("battle"));
}

TEST_P(ResourceRun, NoSecondRunStartsWhileABattleIsOnTheScreen) {
    const Mode& m = GetParam();
    ModeWorld w;
    enter(w, m, 0, 3 * m.cost);
    w.touch(m.energyentry);
    ASSERT_TRUE(w.shown("battle"));
    const size_t enemies = w.bm().enemies.size();
    // Taken after the first start, so that its writes don't count against the second tap.
    const size_t mark = w.sets.size();
    w.touch(m.energyentry);
    w.engine.advanceFrames(2);
    // The cost is taken once: from three costs, two remain.
    EXPECT_EQ(w.inv().benergy, 2 * m.cost);
    EXPECT_EQ(w.bm().enemies.size(), enemies);
    EXPECT_TRUE(w.keyssince(mark).empty());
}

// The last argument names each instance after its mode, as in
// Modes/ResourceRun.AChanceIsSpentBeforeEnergy/mines. The prefix also keeps these tests apart from
// the plain ResourceRun tests below.
INSTANTIATE_TEST_SUITE_P(Modes, ResourceRun, ::testing::ValuesIn(modes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceRun, TheDarkRiftsRepeatSpendsEnergyNeverTheChance) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"riftchances", 1}, {"benergy", 40}}));
    w.openmode("darkrift");
    darkrift& r = w.dr();
    w.touch("mainob/darkrift/panel/auto");
    // Called directly, since the energy control is hidden while a chance is left.
    r.battlee();   // the energy entry while the chance is still there
    ASSERT_TRUE(w.running());
    EXPECT_EQ(w.inv().benergy, 20);
    w.bm().losef();
    // Read after the loss, because the result may have added energy; the repeat must take 20 from
    // this amount.
    const int energy = w.inv().benergy;
    w.engine.advanceSeconds(2.6);
    EXPECT_EQ(w.inv().benergy, energy - 20);
    EXPECT_EQ(r.riftchances, 1);
    EXPECT_EQ(w.bm().battletype, 20);
}

TEST(ResourceRun, TheMinesRepeatSpendsAChanceBeforeEnergy) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"minechances", 1}, {"benergy", 10}}));
    w.openmode("mine");
    w.touch("mainob/mines/panel/auto");
    // The first run is paid with energy although a chance is there, so that the chance is still
    // available when the repeat comes.
    w.mn().battlee();
    ASSERT_TRUE(w.running());
    w.bm().losef();
    const int energy = w.inv().benergy;
    w.engine.advanceSeconds(2.6);
    EXPECT_EQ(w.mn().minechances, 0);
    // Unchanged energy together with no chances left shows that the repeat took the chance, the
    // opposite of the dark rift.
    EXPECT_EQ(w.inv().benergy, energy);
    EXPECT_EQ(w.bm().battletype, 7);
}

TEST(ResourceRun, ChanceLabelSuffixesByVipPoints) {
    struct Case {
        int vip;
        const char* dungeon;
        const char* mines;
    };
    // The cases come in pairs around the borders: the dungeon's suffix changes at 100 and 4000
    // points, the mines' at 1000 and 10000. The spaces in " / 3" belong to the expected text.
    const Case cases[] = {{0, "/3", "/2"},     {99, "/3", "/2"},       {100, "/4", "/2"},
                          {999, "/4", "/2"},   {1000, "/4", " / 3"},   {3999, "/4", " / 3"},
                          {4000, "/5", " / 3"}, {9999, "/5", " / 3"},  {10000, "/5", "/4"}};
    for (const Case& c : cases) {
        EXPECT_EQ(dungeon::suffix(c.vip), c.dungeon) << c.vip;
        EXPECT_EQ(mines::suffix(c.vip), c.mines) << c.vip;
    }
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"vip", 1000}, {"dungchances", 4}, {"minechances", 0}, {"riftchances", 1}}));
    // The label joins the chances left and the suffix: 4 and "/4" here, 0 and " / 3" for the
    // mines.
    EXPECT_EQ(w.label("mainob/dungeon/panel/dungeon2/battle/text"), "BATTLE 4/4");
    EXPECT_EQ(w.label("mainob/mines/panel/battle/text"), "BATTLE 0 / 3");
    EXPECT_EQ(w.label("mainob/darkrift/panel/battle/text"), "BATTLE 1/1");
}

// The dungeon rows wait for the panel; the chances and the level's locks set before are what
// they show once made, and a later change reaches them.
TEST(ResourceRun, DungeonRowsMadeLateShowWhatWasSet) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"dungchances", 0}, {"vip", 100}}));
    dungeon& d = w.dg();
    const Object& row3 = *w.find("mainob/dungeon/panel/dungeon3");
    w.engine.advanceFrames(1);
    d.open();   // level 120: dungeons 2 to 5 open
    // Opening sets the locks without making the row's children; the label lookup below makes them.
    EXPECT_TRUE(row3.childrenWaiting());
    const std::string row = "mainob/dungeon/panel/dungeon";
    EXPECT_EQ(w.label(row + "3/battle/text"), "BATTLE 0/4");
    // With no chance left the row offers the energy control in place of the battle control.
    EXPECT_FALSE(w.find(row + "3/battle")->activeSelf());
    EXPECT_TRUE(w.find(row + "3/energy")->activeSelf());
    EXPECT_FALSE(w.find(row + "3/locked")->activeSelf());
    EXPECT_TRUE(w.find(row + "3/open")->activeSelf());
    EXPECT_TRUE(w.find(row + "6/locked")->activeSelf());
    EXPECT_FALSE(w.find(row + "6/open")->activeSelf());
    EXPECT_TRUE(w.find(row + "9/locked")->activeSelf());
    EXPECT_EQ(w.label(row + "9/locked"), "Unlocks at level 240");
    d.dungchances = 2;
    // Changing the field alone doesn't reach the labels; refresh passes it on to rows that are
    // already made.
    d.refresh();
    EXPECT_EQ(w.label(row + "3/battle/text"), "BATTLE 2/4");
    EXPECT_TRUE(w.find(row + "3/battle")->activeSelf());
    EXPECT_FALSE(w.find(row + "3/energy")->activeSelf());
}

TEST(ResourceRun, TheDarkRiftLabelKeepsItsTextAtNoChance) {
    ModeWorld w;
    ASSERT_TRUE(w.loadmodes({{"riftchances", 1}, {"benergy", 0}}));
    w.openmode("darkrift");
    w.touch("mainob/darkrift/panel/battle");
    EXPECT_EQ(w.dr().riftchances, 0);
    // The text keeps the last count above zero, where the mines' label would show 0. The control
    // is hidden at that point and the energy entry takes its place.
    EXPECT_EQ(w.label("mainob/darkrift/panel/battle/text"), "BATTLE 1/1");
    EXPECT_FALSE(w.shown("mainob/darkrift/panel/battle"));
    EXPECT_TRUE(w.shown("mainob/darkrift/panel/energyentry"));
}

}  // namespace
}  // namespace gm
