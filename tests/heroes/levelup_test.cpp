/*
 * Drives the hero screen with simulated presses and fixed frame steps, and checks levelling,
 * upstar and transcend. Tests open the screen with heroes in roster slots, fill the inventory,
 * then act through a button or call the screen's method directly. Results are read back from the
 * roster and inventory in memory, from the labels, and from the recorded writes, whose order
 * matters. The main contrast is between a tap, which outside the tutorial saves at once, and a
 * hold, which changes memory step by step and saves level and gold together when it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "heroes/lineup.h"
#include "heroes/power.h"
#include "heroes/smhero.h"
#include "heroscreen.h"
#include "platform/format.h"
#include "platform/media.h"

namespace gm {
namespace {

using test::HeroScreenTest;
using strings = std::vector<std::string>;

// Each hero given to open() reads slot, hero template, level and form, with form zero when left
// out. Buttons go by index: 0 levels up, 1 upstars, 2 transcends and 3 awakens.
class LevelUp : public HeroScreenTest {
protected:
    // Reads the roster, not a label, so it still answers after the hold test has destroyed the
    // screen.
    int lvl(int slot = 0) const { return roster().heroeslvl[static_cast<size_t>(slot)]; }
    test::PlayerControl levelbutton() const { return button(0); }
};

// The price is tier * rank * 40, here 3 * 2 * 40 = 240, which takes 1000 gold to 760. Level 61 is
// still rank 2, so the caption quotes 240 again. The level is stored under the player and the gold
// under the user, level first.
TEST_F(LevelUp, ATapLevelsOnceAndSavesLevelAndGold) {
    open({{0, 20, 60}});   // S grade, cost tier 3, rank 2
    inv().gold = 1000;
    levelbutton().tap();
    EXPECT_EQ(lvl(), 61);
    EXPECT_EQ(inv().gold, 1000 - 3 * 2 * 40);
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
    EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), "61");
    EXPECT_EQ(stored(w.user("gold")), "760");
    EXPECT_EQ(stat(1), "Lv. 61");
    EXPECT_EQ(caption(0), "Level up x240");
    EXPECT_EQ(label("showres/0"), "760");
    EXPECT_EQ(w.comp<Label>("mainob/heroinv/heroparent/cell0/showlvl").text(), "Lv. 61");
    EXPECT_EQ(w.comp<AudioSource>(at("lvlupaud")).plays(), 1);
    EXPECT_EQ(w.comp<Animator>(at("dfs/stand/" + templ(20).anis()[0]->name())).state(), "attack");
}

// Levels 50, 100 and 150 are gates where the upstar button stands in for level-up. At 50 the
// upstar price is twice the tier: 2 * 4 = 8 books.
TEST_F(LevelUp, FromFortyNineToFiftyTheUpstarButtonTakesOver) {
    open({{0, 25, 49}});   // SS grade, cost tier 4
    inv().gold = 10000;
    levelbutton().tap();
    EXPECT_EQ(lvl(), 50);
    EXPECT_FALSE(buttonshown(0));
    EXPECT_TRUE(buttonshown(1));
    EXPECT_EQ(caption(1), "Upstar x8");
    // The level-up itself does not refuse at 50; the hidden button is the stop.
    m().levelup();
    EXPECT_EQ(lvl(), 51);
}

TEST_F(LevelUp, AtTheCapNeitherButtonAndNothingHappens) {
    // The 39.9 gives a cap of 200, the same as the 39 in the upstar cap test. Gold and books are
    // plentiful, so the cap alone stops the two direct calls below.
    open({{0, 12, 200}}, 3, 39.9f);
    inv().gold = 100000;
    inv().upstar = 1000;
    EXPECT_FALSE(buttonshown(0));
    EXPECT_FALSE(buttonshown(1));
    m().levelup();
    m().upstarhero();
    EXPECT_EQ(lvl(), 200);
    EXPECT_EQ(inv().gold, 100000);
    EXPECT_EQ(inv().upstar, 1000);
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(errorshown());
}

TEST_F(LevelUp, AHoldRepeatsAfterHalfASecondThenEveryThirtiethAtMostOncePerFrame) {
    open({{0, 12, 1}});
    inv().gold = 100000;
    levelbutton().press();
    w.engine.advanceFrames(31, 1.0f / 64);   // 0.484 s
    EXPECT_EQ(lvl(), 1);
    w.engine.advanceFrames(1, 1.0f / 64);    // 0.5 s
    EXPECT_EQ(lvl(), 2);
    // One frame of 1/64 s is too short for the next repeat; two add up to 0.03125 s and bring one
    // step.
    w.engine.advanceFrames(2, 1.0f / 64);    // 0.03 s in two frames
    EXPECT_EQ(lvl(), 3);
    // A frame of 0.125 s spans several repeat intervals but still yields a single level, so five
    // frames go from 3 to 8.
    w.engine.advanceFrames(5, 0.125f);       // long frames: one level each
    EXPECT_EQ(lvl(), 8);
    EXPECT_TRUE(writes().empty());
    levelbutton().release();
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
    EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), "8");
    // From level 1 to 8 is seven steps, and tier 1 at rank 1 pays 40 for each. The release adds no
    // level of its own.
    EXPECT_EQ(stored(w.user("gold")), std::to_string(100000 - 7 * 40));
}

TEST_F(LevelUp, AHoldWithGoldForThreeLevelsMakesThreeShowsTheShortageOnceAndSavesOnce) {
    open({{0, 12, 10}});
    // 120 gold pays for three steps of 40, from level 10 to 13. The fourth finds no gold, shows
    // the message and ends the hold itself, which is why the save is there before the button is
    // released.
    inv().gold = 120;
    levelbutton().press();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(lvl(), 13);
    EXPECT_EQ(inv().gold, 0);
    EXPECT_TRUE(errorshown());
    EXPECT_EQ(errortext(), "Not enough gold");
    EXPECT_FALSE(m().lvlup.held());
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
    EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), "13");
    EXPECT_EQ(stored(w.user("gold")), "0");
    // Still pressed: no further step and no second message.
    errorlabel().setText("");
    w.engine.advanceSeconds(1);
    EXPECT_EQ(errortext(), "");
    levelbutton().release();
    w.engine.advanceFrames(2);
    // Still the same two writes: a release after the hold has already ended must not save again.
    EXPECT_EQ(writes().size(), 2u);
    EXPECT_EQ(lvl(), 13);
}

TEST_F(LevelUp, AHoldFromFortyFiveStopsAtFiftyWithOneSave) {
    open({{0, 12, 45}});
    inv().gold = 100000;
    levelbutton().press();
    // Two seconds leave time for far more than five steps, so it is the gate at 50 that ends the
    // hold. Levels 45 to 49 cost 40 each, 200 in all.
    w.engine.advanceSeconds(2);
    EXPECT_EQ(lvl(), 50);
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
    EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), "50");
    EXPECT_EQ(stored(w.user("gold")), std::to_string(100000 - 5 * 40));
    // The hidden button got its release from the engine; it ends nothing more.
    EXPECT_FALSE(buttonshown(0));
    EXPECT_FALSE(levelbutton().held());
    EXPECT_TRUE(buttonshown(1));
    EXPECT_EQ(caption(1), "Upstar x2");
    EXPECT_FALSE(errorshown());
}

// Levels gained in a hold exist only in memory until it ends, so closing or destroying the screen
// has to end it and save, or the progress would be lost.
TEST_F(LevelUp, AHoldEndsAndSavesWhenTheScreenIsClosedOrDestroyed) {
    open({{0, 12, 10}});
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        w.find(screen)->setActive(true);
        // The second round starts from the state the first one left, so level, gold and recorded
        // writes are all reset.
        roster().heroeslvl[0] = 10;
        inv().gold = 100000;
        w.sets.clear();
        levelbutton().press();
        w.engine.advanceSeconds(0.6);   // the first repeats
        // How many steps fit into 0.6 s depends on the frame length, so the level reached is read
        // here instead of being written as a number.
        const int reached = lvl();
        ASSERT_GT(reached, 10);
        EXPECT_TRUE(writes().empty());
        if (destroy)
            w.engine.scene().destroy(w.find("mainob/mainhero"));
        else
            w.tap(at("close"));
        w.engine.advanceFrames(3);
        EXPECT_EQ(lvl(), reached);
        EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
        EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), std::to_string(reached));
        // After a destroy there is no screen left to ask, so these two checks belong to the close
        // round.
        if (!destroy) {
            EXPECT_FALSE(w.shown(screen));
            EXPECT_FALSE(m().lvlup.held());
        }
    }
}

TEST_F(LevelUp, TheLineupPowerIsRecomputedAtEachTapButOnceAtTheEndOfAHold) {
    open({{0, 12, 10}});
    // Puts roster slot 0 at lineup position 0. Without this, levelling the hero writes no power,
    // as the other tests show.
    w.comp<lineup>("mainob/lineup").lineupindex[0] = 0;
    inv().gold = 100000;
    levelbutton().tap();
    EXPECT_EQ(writes(), (strings{"forshow/power", "hero/0/heroeslvl", "gold"}));
    w.sets.clear();
    levelbutton().press();
    // The first repeat comes at frame 32 (0.5 s), then at 34 and 36. With the tap before it, the
    // level goes 10, 11, 14.
    w.engine.advanceFrames(36, 1.0f / 64);   // three steps
    EXPECT_TRUE(writes().empty());
    levelbutton().release();
    EXPECT_EQ(lvl(), 14);
    EXPECT_EQ(writes(), (strings{"forshow/power", "hero/0/heroeslvl", "gold"}));
    const float now = w.comp<power>("mainob/power").powerval;
    // The power is kept as a float but stored as a whole number, rounded half to even.
    EXPECT_EQ(stored(w.player("forshow/power")), std::to_string(roundHalfEven(now)));
}

// press() and release() do not level by themselves; only tap() or a repeat does. A hold that made
// no step has nothing to save, so its end must stay silent.
TEST_F(LevelUp, APressEndedBeforeItsFirstRepeatWritesNothing) {
    open({{0, 12, 10}});
    inv().gold = 1000;
    levelbutton().press();
    w.engine.advanceSeconds(0.3);
    levelbutton().release();
    EXPECT_EQ(lvl(), 10);
    EXPECT_TRUE(writes().empty());
}

TEST_F(LevelUp, SelectionIsRefusedWhileHeld) {
    open({{0, 12, 10}, {1, 20, 10}});
    inv().gold = 100000;
    levelbutton().press();
    w.engine.advanceSeconds(0.55);
    // If the selection could move during a hold, later steps and the final save would go to
    // another hero. The call leaves heroindex alone, and works again once the button is released.
    m().choosehero(1);
    EXPECT_EQ(m().heroindex, 0);
    w.engine.advanceSeconds(0.2);
    levelbutton().release();
    EXPECT_EQ(roster().heroeslvl[1], 10);
    const strings expected = {"hero/0/heroeslvl", "gold"};
    EXPECT_EQ(writes(), expected);
    m().choosehero(1);
    EXPECT_EQ(m().heroindex, 1);
}

// Level and gold wait for the end of the hold, but the hooks write as the steps happen. The first
// step sets condition and mission1; weekly0 counts down from 2 to 0 in two writes, so the third
// step writes nothing and does not go below zero.
TEST_F(LevelUp, HooksRunAfterTheTutorialAndSaveAtEveryStepOfAHold) {
    open({{0, 12, 10}});
    inv().gold = 100000;
    ms().states[1] = 0;
    ms().weekly[0] = 2;
    nu().currentvalue = 1;
    nu().condition = 0;
    levelbutton().press();
    w.engine.advanceFrames(36, 1.0f / 64);   // steps at frames 32, 34 and 36
    levelbutton().release();
    EXPECT_EQ(lvl(), 13);
    EXPECT_EQ(ms().states[1], 1);
    EXPECT_EQ(ms().weekly[0], 0);
    EXPECT_EQ(nu().condition, 1);
    EXPECT_EQ(writes(), (strings{"condition", "mission1", "weekly0", "weekly0", "hero/0/heroeslvl", "gold"}));
    EXPECT_EQ(stored(w.user("weekly0")), "0");
}

TEST_F(LevelUp, ShortageOnATapShowsTheTextAndChangesNothing) {
    open({{0, 12, 10}});
    // One gold short of the price of 40.
    inv().gold = 39;
    levelbutton().tap();
    EXPECT_EQ(lvl(), 10);
    EXPECT_EQ(inv().gold, 39);
    EXPECT_EQ(errortext(), "Not enough gold");
    EXPECT_TRUE(writes().empty());
}

// --- upstar ---

TEST_F(LevelUp, UpstarAtOneHundredCostsFourTimesTheTierAndOpensRankThree) {
    // At 100 the price is 4 * 3 = 12, leaving 3 of 15 books. The upstar itself adds the level, and
    // 101 is rank 3, so the next level-up costs 3 * 3 * 40 = 360.
    open({{0, 20, 100}});   // cost tier 3
    inv().upstar = 15;
    ms().weekly[2] = 1;
    nu().currentvalue = 3;
    nu().condition = 0;
    EXPECT_TRUE(buttonshown(1));
    EXPECT_EQ(caption(1), "Upstar x12");
    button(1).tap();
    EXPECT_EQ(lvl(), 101);
    EXPECT_EQ(inv().upstar, 3);
    EXPECT_EQ(stat(2), "Rank  3");
    EXPECT_EQ(stat(1), "Lv. 101");
    EXPECT_EQ(label("showres/1"), "3");
    EXPECT_FALSE(buttonshown(1));
    EXPECT_TRUE(buttonshown(0));
    EXPECT_EQ(caption(0), "Level up x360");
    EXPECT_EQ(writes(), (strings{"weekly2", "condition", "hero/0/heroeslvl", "upstar"}));
    EXPECT_EQ(stored(w.player("hero/0/heroeslvl")), "101");
    EXPECT_EQ(stored(w.user("upstar")), "3");
    // The effect copy stands under its parent for a while.
    Object* parent = w.find(at("dfs/upstarparent"));
    ASSERT_EQ(parent->childCount(), 1u);
    EXPECT_TRUE(parent->childAt(0)->activeSelf());
    EXPECT_EQ(w.comp<AudioSource>(at("upstaraud")).plays(), 1);
    // The extra 0.1 s steps past the moment of removal, so the check does not depend on frame
    // rounding.
    w.engine.advanceSeconds(m().upstarstay + 0.1);
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(LevelUp, UpstarShortageShowsTheTextAndChangesNothing) {
    open({{0, 20, 100}});
    // One book short of the 12 needed.
    inv().upstar = 11;
    button(1).tap();
    EXPECT_EQ(lvl(), 100);
    EXPECT_EQ(inv().upstar, 11);
    EXPECT_EQ(errortext(), "Not enough up star books");
    EXPECT_TRUE(writes().empty());
}

TEST_F(LevelUp, UpstarAtTheCapHidesBothButtons) {
    open({{0, 12, 150}}, 3, 39);   // cap 200
    inv().upstar = 100;
    button(1).tap();
    EXPECT_EQ(lvl(), 151);
    // The level is changed behind the screen's back, so the hero is chosen again to redraw the
    // buttons before the tap.
    roster().heroeslvl[0] = 199;
    m().choosehero(0);
    inv().gold = 1000;
    levelbutton().tap();
    EXPECT_EQ(lvl(), 200);
    // 200 is another multiple of 50, but the cap comes first and no upstar is offered.
    EXPECT_FALSE(buttonshown(0));
    EXPECT_FALSE(buttonshown(1));
}

// --- transcend ---

TEST_F(LevelUp, TranscendToFormTwoGivesTheAwakenButtonAndANewModelLater) {
    // From form 1 the price is twice the tier: 2 * 4 = 8, leaving 2 of 10 books. Form 2 is the
    // last one reached by transcending, so the awaken button takes over.
    open({{0, 25, 30, 1}});   // SS, cost tier 4
    inv().upform = 10;
    ms().weekly[3] = 1;
    nu().currentvalue = 4;
    nu().condition = 0;
    EXPECT_EQ(caption(2), "Transcend x8");
    button(2).tap();
    EXPECT_EQ(roster().heroesform[0], 2);
    EXPECT_EQ(inv().upform, 2);
    EXPECT_EQ(label("showres/2"), "2");
    EXPECT_EQ(writes(), (strings{"condition", "weekly3", "hero/0/heroesform", "upform"}));
    EXPECT_EQ(stored(w.player("hero/0/heroesform")), "2");
    EXPECT_FALSE(buttonshown(2));
    EXPECT_TRUE(buttonshown(3));
    EXPECT_EQ(caption(3), "Awaken x200");
    EXPECT_FALSE(shown("dfs/lockedskills/0"));
    EXPECT_FALSE(shown("dfs/lockedskills/1"));
    // The model goes while the effect plays and comes back in its new form.
    Object* stand = w.find(at("dfs/stand"));
    EXPECT_EQ(stand->childCount(), 0u);
    EXPECT_TRUE(shown("dfs/banz"));
    EXPECT_EQ(w.comp<Particles>(at("dfs/upform")).plays(), 1);
    w.engine.advanceSeconds(0.5);
    EXPECT_TRUE(shown("dfs/banz"));
    // The model is back 0.6 s after the tap; at 0.5 s it was still hidden.
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(shown("dfs/banz"));
    ASSERT_EQ(stand->childCount(), 1u);
    EXPECT_EQ(stand->childAt(0)->name(), "athena_form2");
}

TEST_F(LevelUp, TranscendFromFormZeroAndTheLineupCellPicture) {
    // From form 0 a tier 1 hero pays a single book, and from form 1 it pays 2. Each form opens one
    // more of the two locked skills.
    open({{0, 12, 30}});
    heroc().pics.assign(55, "");
    // The form pictures are looked up by hero template, so entry 12 serves this hero.
    heroc().pics[12] = "leah-form1";
    // A lineup whose positions 2 and 5 both point at slot 0: only the first takes the picture.
    lineup& lu = w.comp<lineup>("mainob/lineup");
    ASSERT_EQ(lu.sm.size(), 9u);
    lu.lineupindex[2] = lu.lineupindex[5] = 0;
    const std::string before = lu.sm[5]->parts().pic->sprite;
    inv().upform = 1;
    button(2).tap();
    EXPECT_EQ(roster().heroesform[0], 1);
    EXPECT_EQ(caption(2), "Transcend x2");
    EXPECT_TRUE(buttonshown(2));
    EXPECT_FALSE(shown("dfs/lockedskills/0"));
    EXPECT_TRUE(shown("dfs/lockedskills/1"));
    EXPECT_EQ(lu.sm[2]->parts().pic->sprite, "leah-form1");
    EXPECT_EQ(lu.sm[5]->parts().pic->sprite, before);
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell0/pic").sprite, "leah-form1");
}

TEST_F(LevelUp, TranscendAtFormTwoDoesNothingAndShortageShowsItsText) {
    open({{0, 12, 30, 2}, {1, 12, 30, 1}});
    inv().upform = 100;
    // The transcend button is hidden at form 2, so the method is called directly to show that it
    // refuses by itself.
    m().transcendhero();
    EXPECT_EQ(roster().heroesform[0], 2);
    EXPECT_EQ(inv().upform, 100);
    EXPECT_FALSE(errorshown());
    // Form 1 at tier 1 needs 2 books, so this is one short.
    inv().upform = 1;
    m().choosehero(1);
    button(2).tap();
    EXPECT_EQ(roster().heroesform[1], 1);
    EXPECT_EQ(errortext(), "Not enough transcend books");
    EXPECT_TRUE(writes().empty());
}

// --- during the tutorial ---

TEST_F(LevelUp, DuringTheTutorialLevelUpSavesNothingUpstarAndTranscendSaveTheirBooks) {
    // The second argument, 2, opens the screen during the tutorial.
    open({{0, 12, 49}}, 2);
    inv().gold = 1000;
    inv().upstar = 10;
    inv().upform = 10;
    ms().states[1] = 0;
    ms().weekly.assign(9, 5);
    nu().currentvalue = 1;
    nu().condition = 0;
    levelbutton().tap();
    EXPECT_EQ(lvl(), 50);
    EXPECT_EQ(inv().gold, 960);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(ms().states[1], 0);   // no hooks either
    EXPECT_EQ(nu().condition, 0);
    EXPECT_TRUE(buttonshown(0));    // the button stays at 50
    button(2).tap();                // transcend: the books, not the form
    // The new form is in memory but not among the writes; the spent books are.
    EXPECT_EQ(roster().heroesform[0], 1);
    EXPECT_EQ(writes(), (strings{"upform"}));
    w.sets.clear();
    m().upstarhero();               // upstar: the level and the books
    EXPECT_EQ(lvl(), 51);
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "upstar"}));
    EXPECT_EQ(ms().weekly[2], 5);
}

TEST_F(LevelUp, DuringTheTutorialAHoldRunsThroughFiftyAndSavesWhenItEnds) {
    open({{0, 12, 48}}, 2);
    inv().gold = 100000;
    levelbutton().press();
    // Four steps take 48 to 52: the gate at 50 does not end a hold here. Unlike a tutorial tap,
    // the end of the hold does save.
    w.engine.advanceFrames(38, 1.0f / 64);   // steps at frames 32, 34, 36 and 38
    EXPECT_EQ(lvl(), 52);
    EXPECT_TRUE(writes().empty());
    levelbutton().release();
    EXPECT_EQ(writes(), (strings{"hero/0/heroeslvl", "gold"}));
}

}  // namespace
}  // namespace gm
