/*
 * Exercises the lineup screen, where heroes from the roster are put on nine positions, six at
 * most, in an attack and a defence lineup. Tests store a profile, load the hub, open the screen,
 * then pick a roster slot and place it on a position. While sync is 0 the defence lineup follows
 * the attack one; editing the defence sets it to 1 and separates them. Checks note the number of
 * recorded writes before an action and compare what came after, so the order of writes is part of
 * what is tested.
 */
#include "heroes/lineup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/herochoice.h"
#include "lineuphub.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// Lineup entries are pairs of position and roster slot, and -1 marks an empty position.
class Lineups : public test::LineupHub {
protected:
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    bool shown(const std::string& path) const { return w.find(path)->activeSelf(); }
};

// The limit is on filled positions, so with six heroes placed a seventh can still come in by
// taking an occupied position.
TEST_F(Lineups, SeventhHeroIsRefusedAndAnOccupiedPositionIsReplaced) {
    for (int s = 0; s < 7; ++s) store(s, 10 + s);
    storelineup("lineupindex", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    loadhub({{"sync", 1}});
    openscreen();
    const size_t from = w.sets.size();

    // A pick opens all nine positions for placing, occupied or not. The refused placement at 7
    // closes them, so another pick is needed before the next try.
    pick(6);
    EXPECT_TRUE(shown("mainob/lineup/panel/ban"));
    for (int p = 0; p < lineup::positions; ++p) EXPECT_TRUE(placeable(p)) << p;
    place(7);
    EXPECT_TRUE(shown("mainob/lineup/panel/error"));
    EXPECT_EQ(label("mainob/lineup/panel/error/text"), "Line-up is full");
    EXPECT_TRUE(shown("mainob/lineup/panel/ban"));   // the player may still pick an occupied position
    for (int p = 0; p < lineup::positions; ++p) EXPECT_FALSE(placeable(p)) << p;

    // Moving one of the six to an empty position is refused too: counted before the move.
    pick(0);
    place(8);
    EXPECT_EQ(lu().lineupindex, (Ints{0, 1, 2, 3, 4, 5, -1, -1, -1}));
    EXPECT_EQ(writes(from), Strings{});

    pick(6);
    // Slot 6 takes the place of slot 3, which loses its mark in the grid. The count stays at six.
    place(3);
    EXPECT_EQ(lu().lineupindex, (Ints{0, 1, 2, 6, 4, 5, -1, -1, -1}));
    EXPECT_FALSE(shown("mainob/lineup/panel/ban"));
    EXPECT_FALSE(marked(3));
    EXPECT_TRUE(marked(6));
    EXPECT_EQ(writes(from).front(), "forshow/lineupindex3");
    EXPECT_EQ(stored(w.player("forshow/lineupindex3")), "6");
    EXPECT_EQ(lu().lineupdefense, Ints(9, -1));   // the defence lineup goes its own way
}

// A move is two edits, each mirrored at once: position 2 is emptied in both lineups, then 5 is
// filled in both. Clearing first means the hero is not stored twice along the way.
TEST_F(Lineups, MovingAHeroClearsItsPositionThenFillsTheNewOneMirroredWhileTheDefenceFollows) {
    store(4, 12);
    storelineup("lineupindex", {{2, 4}});
    storelineup("lineupdefense", {{2, 4}});
    loadhub();   // no stored `sync`: the defence lineup follows
    ASSERT_TRUE(shown("mainob/lineup/panel/syncob/syncon"));
    openscreen();
    size_t from = w.sets.size();

    pick(4);
    place(5);
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupindex2", "forshow/lineupdefense2", "forshow/lineupindex5",
                                     "forshow/lineupdefense5"}));   // the power did not move
    EXPECT_EQ(stored(w.player("forshow/lineupindex2")), "-1");
    EXPECT_EQ(stored(w.player("forshow/lineupdefense2")), "-1");
    EXPECT_EQ(stored(w.player("forshow/lineupindex5")), "4");
    EXPECT_EQ(stored(w.player("forshow/lineupdefense5")), "4");
    EXPECT_EQ(lu().lineupdefense, lu().lineupindex);
    EXPECT_TRUE(marked(4));

    // Onto the position it already holds: emptied, then filled again.
    from = w.sets.size();
    pick(4);
    place(5);
    // The same two edits hit one position, so it is written twice per lineup. Were the clearing
    // done last, the hero would vanish.
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupindex5", "forshow/lineupdefense5", "forshow/lineupindex5",
                                     "forshow/lineupdefense5"}));
    EXPECT_EQ(lu().lineupindex[5], 4);
}

TEST_F(Lineups, AnyDefenceEditEndsTheFollowing) {
    store(0, 12);
    store(1, 13);
    storelineup("lineupindex", {{0, 0}});
    storelineup("lineupdefense", {{0, 0}});
    loadhub();
    openscreen();
    tap("mainob/lineup/panel/defense");
    EXPECT_EQ(label("mainob/lineup/panel/showcount"), "1/6 HEROES Defense");
    size_t from = w.sets.size();
    remove(0);
    // The position is written first, then sync as 1. The attack lineup keeps slot 0.
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupdefense0", "users/sync"}));
    EXPECT_EQ(stored(w.user("sync")), "1");
    EXPECT_FALSE(shown("mainob/lineup/panel/syncob/syncon"));
    EXPECT_FALSE(marked(0));   // the grid shows the defence lineup

    // Attack edits leave the defence lineup alone now.
    tap("mainob/lineup/panel/attack");
    EXPECT_TRUE(marked(0));
    from = w.sets.size();
    pick(1);
    place(3);
    EXPECT_EQ(writes(from).front(), "forshow/lineupindex3");
    EXPECT_EQ(lu().lineupdefense, Ints(9, -1));

    // A defence placement while following also ends it.
    tap("mainob/lineup/panel/defense");
    // Switching on copies the attack lineup again, so slot 0 is back at defence position 0 and
    // slot 1 at 3. That is why the placement below first clears position 0.
    tap("mainob/lineup/panel/syncob/switch");
    ASSERT_TRUE(shown("mainob/lineup/panel/syncob/syncon"));
    ASSERT_EQ(lu().sync, 0);
    from = w.sets.size();
    pick(0);
    place(8);
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupdefense0", "forshow/lineupdefense8", "users/sync"}));
    EXPECT_EQ(lu().sync, 1);
    EXPECT_FALSE(shown("mainob/lineup/panel/syncob/syncon"));
    // The attack lineup is untouched by the defence move: slot 0 stays at position 0 although the
    // defence now has it at 8.
    EXPECT_EQ(lu().lineupindex, (Ints{0, -1, -1, 1, -1, -1, -1, -1, -1}));
}

// One load case: the two stored lineups as position and slot pairs, and the lineup and sync writes
// expected from the load.
struct Follow {
    std::vector<std::pair<int, int>> attack, defense;
    Strings written;
};

class Following : public test::LineupHub, public ::testing::WithParamInterface<Follow> {};

// A profile with no stored sync counts as following, and the load stores that as 0. The copy goes
// position by position and skips equal ones, to save writes.
TEST_P(Following, CopiesOnlyThePositionsThatDifferAtTheLoad) {
    store(1, 11);
    store(2, 12);
    storelineup("lineupindex", GetParam().attack);
    storelineup("lineupdefense", GetParam().defense);
    const size_t from = w.sets.size();
    loadhub();
    Strings lineupwrites;
    for (const std::string& s : writes(from))
        if (s.rfind("forshow/lineup", 0) == 0 || s == "users/sync") lineupwrites.push_back(s);
    EXPECT_EQ(lineupwrites, GetParam().written);
    EXPECT_EQ(lu().lineupdefense, lu().lineupindex);
    EXPECT_EQ(stored(w.user("sync")), "0");
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(2));
}

// In the first case the lineups agree and only sync is written. In the second, slot 2 stands at
// attack position 1 but defence position 3, so position 1 is filled and 3 is emptied.
INSTANTIATE_TEST_SUITE_P(Lineups, Following,
                         ::testing::Values(Follow{{{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {"users/sync"}},
                                           Follow{{{0, 1}, {1, 2}},
                                                  {{0, 1}, {3, 2}},
                                                  {"forshow/lineupdefense1", "forshow/lineupdefense3", "users/sync"}}));

// Ending the following stores sync alone; the defence lineup keeps its last copy as a starting
// point for its own edits.
TEST_F(Lineups, SwitchOffKeepsThePositions) {
    store(1, 11);
    storelineup("lineupindex", {{0, 1}});
    loadhub();
    openscreen();
    tap("mainob/lineup/panel/defense");
    const size_t from = w.sets.size();
    tap("mainob/lineup/panel/syncob/switch");
    EXPECT_EQ(writes(from), Strings{"users/sync"});
    EXPECT_EQ(lu().sync, 1);
    EXPECT_FALSE(shown("mainob/lineup/panel/syncob/syncon"));
    EXPECT_EQ(lu().lineupdefense[0], 1);
}

// Loading accepts bad entries as they are; the repair happens when the screen draws the cells,
// setting each such position to -1 and storing it.
TEST_F(Lineups, DrawingRepairsPositionsOfHeroesThatAreGone) {
    w.comp<herochoice>("mainob/herochoice").pics = Strings(55, "form1");
    store(0, 22, 1, 1);
    storelineup("lineupindex", {{0, 3}, {1, 0}, {2, 77}});   // slot 3 holds no hero; 77 is no slot
    loadhub({{"sync", 1}});
    // Taken after the load and before the opening, so the two writes below come from drawing.
    const size_t from = w.sets.size();
    openscreen();
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupindex0", "forshow/lineupindex2"}));
    EXPECT_EQ(label("mainob/lineup/panel/showcount"), "3/6 HEROES");   // counted before the repair
    EXPECT_EQ(lu().lineupindex, (Ints{-1, 0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(w.comp<Image>("mainob/lineup/panel/sm/cell1").sprite, "grade_s");
    EXPECT_EQ(w.comp<Image>("mainob/lineup/panel/sm/cell1/pic").sprite, "form1");
    EXPECT_EQ(w.comp<Image>("mainob/lineup/panel/sm/cell4").sprite, "grade_d");
    EXPECT_EQ(w.comp<Image>("mainob/lineup/panel/sm/cell4/pic").sprite, "lineup_empty");

    tap("mainob/lineup/panel/attack");
    // Drawing again counts the repaired lineup, so the 3 becomes 1.
    EXPECT_EQ(label("mainob/lineup/panel/showcount"), "1/6 HEROES");
    EXPECT_EQ(w.comp<Image>("mainob/lineup/panel/sm/cell0/pic").sprite, "lineup_empty");
}

TEST_F(Lineups, RemovingMirrorsAndRecomputesThePower) {
    store(3, 12, 20);
    storelineup("lineupindex", {{6, 3}});
    storelineup("lineupdefense", {{6, 3}});
    loadhub();
    openscreen();
    ASSERT_GT(pw().powerval, 0);
    size_t from = w.sets.size();
    EXPECT_FALSE(shown("mainob/lineup/panel/sm/cell5/unequip")) << "an empty position offers no removal";
    // Called directly because the cell shows no removal button. An empty position must cause
    // neither a write nor a new power.
    lu().unequip(5);   // reached all the same: nothing happens
    EXPECT_EQ(writes(from), Strings{});

    remove(6);
    EXPECT_FALSE(shown("mainob/lineup/panel/sm/cell6/unequip"));
    // The position and its mirror are stored before the power is worked out again, so the power
    // already reflects the empty lineup and falls to 0.
    EXPECT_EQ(writes(from), (Strings{"forshow/lineupindex6", "forshow/lineupdefense6", "power/value", "power/name",
                                     "power/prof", "forshow/power"}));
    EXPECT_EQ(pw().powerval, 0);
    EXPECT_FALSE(marked(3));
    EXPECT_EQ(label("mainob/lineup/panel/showcount"), "0/6 HEROES");
    EXPECT_EQ(lu().lineupdefense, Ints(9, -1));
}

// The roster grid serves other screens too, so a tap there must leave savedindex at -1 while the
// lineup panel is hidden.
TEST_F(Lineups, RosterTapsPickForTheLineupOnlyWhileItsScreenIsShown) {
    store(2, 12);
    loadhub();
    pick(2);
    EXPECT_FALSE(shown("mainob/lineup/panel/ban"));
    EXPECT_EQ(lu().savedindex, -1);
    // Nothing picked: a position tap places nothing.
    openscreen();
    size_t from = w.sets.size();
    place(0);
    EXPECT_EQ(writes(from), Strings{});

    pick(2);
    EXPECT_EQ(lu().savedindex, 2);
    EXPECT_TRUE(shown("mainob/lineup/panel/ban"));
    // Leaving with a pick still open also ends it: the overlay goes and the positions stop taking
    // placements.
    tap("mainob/lineup/panel/back");
    EXPECT_FALSE(shown("mainob/lineup/panel"));
    EXPECT_FALSE(shown("mainob/lineup/panel/ban"));
    EXPECT_FALSE(placeable(0));
}

// Positions absent from the profile load as -1. With sync at 1 the defence lineup is not
// overwritten by the attack one, so the two can differ.
TEST_F(Lineups, StoredProfileWithoutAPositionLeavesItEmpty) {
    store(0, 10);
    store(1, 11);
    storelineup("lineupindex", {{3, 0}, {4, 1}});
    storelineup("lineupdefense", {{4, 0}});
    loadhub({{"sync", 1}});
    EXPECT_EQ(lu().lineupdefense, (Ints{-1, -1, -1, -1, 0, -1, -1, -1, -1}));
    openscreen();
    EXPECT_EQ(label("mainob/lineup/panel/showcount"), "2/6 HEROES");
    EXPECT_TRUE(marked(0));
    EXPECT_TRUE(marked(1));
    tap("mainob/lineup/panel/defense");
    // The marks belong to the lineup on view: slot 1 is in the attack lineup only and loses its
    // mark here.
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
}

}  // namespace
}  // namespace gm
