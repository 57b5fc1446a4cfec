/*
 * Checks the hero slots in memory, the writes that adding a hero makes, and the grid of cells that
 * draws the slots. The Roster tests fill slots directly through put, call addhero or setui, and
 * then read the slot arrays, the recorded writes or the labels and sprites in the scene. The hub
 * is not loaded in them, so SetUp does by hand what they need. The last test builds its own world,
 * because SetUp would already have made the cells whose first making it checks.
 */
#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/smhero.h"

namespace gm {
namespace {

using test::HubWorld;

class Roster : public ::testing::Test {
protected:
    // The server name is set first because the expected write paths lie under that server; init
    // then makes the grid's cells.
    void SetUp() override {
        w.comp<inventory>("mainob/inventory").servername = "server3";
        r.init();
    }
    HubWorld w;
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    // Returns the hero keys written since the world was made, shortened to "slot/key". Time moves
    // on half a second first so that pending writes are recorded.
    std::vector<std::string> heroWrites() {
        w.engine.advanceSeconds(0.5);
        std::vector<std::string> out;
        const std::string prefix = w.player("hero/");
        for (const auto& s : w.sets)
            if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
        return out;
    }
    // Fills a slot from a record whose other fields are 0, so the items start at 0 and not at the
    // 1 that addhero gives. This writes nothing, even after the tutorial, so heroWrites shows just
    // what a later addhero stores.
    void put(int slot, int kind, int lvl, int form = 0) {
        heroinv::slotrecord rec{};
        rec[0] = lvl;
        rec[1] = kind;
        rec[2] = form;
        rec[17] = -1;
        r.addherofull(rec, slot);
    }
};

TEST_F(Roster, AddFillsTheFirstFreeSlotAndWritesItAfterTheTutorial) {
    heroc.tutorailstate = 3;
    put(0, 5, 10);
    r.heroesform[1] = 2;   // leftovers of a slot keep their values
    // Slot 0 is taken, so the hero goes to slot 1. The form left there is neither reset nor
    // written; voidf becomes -1 in memory but is not among the written keys either.
    r.addhero(12);
    EXPECT_EQ(r.heroesindex[1], 12);
    EXPECT_EQ(r.heroeslvl[1], 1);
    EXPECT_EQ((std::vector<int>{r.eq1[1], r.eq2[1], r.eq3[1], r.eq4[1]}), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(r.heroesform[1], 2);
    EXPECT_EQ(r.voidf[1], -1);
    EXPECT_EQ(heroWrites(), (std::vector<std::string>{"1/heroeslvl", "1/heroesindex", "1/eq1", "1/eq2", "1/eq3",
                                                      "1/eq4"}));
    EXPECT_EQ(w.get(w.player("hero/1/heroesindex")).text(), "12");
}

TEST_F(Roster, AddDuringTheTutorialWritesNothing) {
    for (int state : {0, 1, 2}) {
        heroc.tutorailstate = state;
        r.addhero(10);
    }
    // The three heroes are in memory all the same; states below 3 hold back the writes alone.
    EXPECT_EQ(r.getcount(), 3);
    EXPECT_TRUE(heroWrites().empty());
}

TEST_F(Roster, FullRosterStaysUnchanged) {
    for (int i = 0; i < heroinv::slots; ++i) put(i, i % 55, 1);
    EXPECT_EQ(r.getcount(), 50);
    EXPECT_FALSE(r.isempty());
    heroc.tutorailstate = 3;
    // No slot is free, so the call drops the new hero and overwrites none of those held.
    r.addhero(3);
    EXPECT_EQ(r.heroesindex[3], 3);
    EXPECT_EQ(r.getcount(), 50);
    EXPECT_TRUE(heroWrites().empty());
}

TEST_F(Roster, GridOrdersByLevelThenKindThenSlotAndShowsTheTexts) {
    // The sprite names follow the form and not the list names: form 0 draws from pics2, form 1
    // from pics and form 2 from pics3.
    heroc.pics2 = std::vector<std::string>(55, "p0");
    heroc.pics = std::vector<std::string>(55, "p1");
    heroc.pics3 = std::vector<std::string>(55, "p2");
    r.herobgs = {"D", "C", "B", "A", "S", "SS", "SSS", "U"};
    put(0, 13, 150);
    put(2, 20, 150, 3);
    put(3, 13, 150, 1);
    put(4, 40, 7, 2);
    // Position 5 holds slot 3, which gives cell 3 its equipped mark; the selected hero in slot 4
    // gives cell 4 its choosenone mark.
    w.comp<lineup>("mainob/lineup").lineupindex[5] = 3;
    w.comp<mainhero>("mainob/mainhero").heroindex = 4;
    r.setui();

    std::vector<int> shown;
    // The order of the children is the order on screen, and cells of empty slots are inactive and
    // skipped.
    for (Object* c : w.find("mainob/heroinv/heroparent")->children() | std::views::transform([](auto& p) { return p.get(); }))
        if (c->activeSelf()) shown.push_back(c->get<smhero>()->index);
    // Level 150 comes before level 7; within it kind 20 (slot 2) precedes kind 13, whose two
    // heroes go by slot, 0 before 3.
    EXPECT_EQ(shown, (std::vector<int>{2, 0, 3, 4}));
    EXPECT_EQ(w.comp<Label>("mainob/heroinv/heroparent/cell2/showlvl").text(), "Lv. 150");
    // Form 3 shows as "1", while form 2 in cell 4 shows no text.
    EXPECT_EQ(w.comp<Label>("mainob/heroinv/heroparent/cell2/showaeaken").text(), "1");
    EXPECT_EQ(w.comp<Label>("mainob/heroinv/heroparent/cell4/showaeaken").text(), "");
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell0/pic").sprite, "p0");
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell3/pic").sprite, "p1");
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell4/pic").sprite, "p2");
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell4").sprite, "U");
    EXPECT_EQ(w.comp<Image>("mainob/heroinv/heroparent/cell2").sprite, "S");
    EXPECT_TRUE(w.find("mainob/heroinv/heroparent/cell3/equipped")->activeSelf());
    EXPECT_FALSE(w.find("mainob/heroinv/heroparent/cell0/equipped")->activeSelf());
    EXPECT_TRUE(w.find("mainob/heroinv/heroparent/cell4/choosenone")->activeSelf());
    EXPECT_FALSE(w.find("mainob/heroinv/heroparent/cell1")->activeSelf());
    EXPECT_EQ(w.comp<Label>("mainob/mainhero/showcount").text(), "4/50");
}

// A cell makes its pieces when first shown or looked into: the grid draws the heroes held,
// and an empty slot's cell, looked into, has its pieces and its break control as the others.
TEST_F(Roster, ACellMakesItsPiecesWhenFirstNeeded) {
    put(1, 13, 5);
    r.setui();
    const std::string G = "mainob/heroinv/heroparent/";
    // The path ends at the cell itself, which does not count as looking into it, so its pieces
    // stay unmade.
    const smhero& empty = w.comp<smhero>(G + "cell0");
    EXPECT_FALSE(empty.made.pic);
    EXPECT_TRUE(w.comp<smhero>(G + "cell1").made.pic);
    EXPECT_EQ(w.comp<Label>(G + "cell1/showlvl").text(), "Lv. 5");
    EXPECT_EQ(w.comp<Label>(G + "cell1/showaeaken").text(), "");

    // Finding a path below the cell makes all its pieces, the picture included, and the control
    // starts hidden.
    Object* control = w.find(G + "cell0/breakhnadler");
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control->get<Button>(), nullptr);
    EXPECT_FALSE(control->activeSelf());
    EXPECT_EQ(empty.made.breakhnadler.get(), control);
    EXPECT_TRUE(empty.made.pic);
    EXPECT_EQ(w.find(G + "cell0")->childCount(), 7u);
}

// The grid's cells are made on its first need, with what the lineup and the break screen
// give every cell.
TEST(RosterGrid, CellsMadeOnFirstNeedCarryTheLineupPanelAndTheBreakControl) {
    HubWorld w;
    heroinv& r = w.comp<heroinv>("mainob/heroinv");
    EXPECT_TRUE(r.heroes.empty());
    r.init();
    ASSERT_EQ(r.heroes.size(), static_cast<size_t>(heroinv::slots));
    const Object* panel = w.find("mainob/lineup/panel");
    for (int i = 0; i < heroinv::slots; ++i) {
        const smhero& c = *r.heroes[static_cast<size_t>(i)];
        EXPECT_EQ(c.index, i);
        EXPECT_EQ(c.object().name(), "cell" + std::to_string(i));
        EXPECT_EQ(c.lineup.get(), panel) << i;
    }
    EXPECT_NE(w.find("mainob/heroinv/heroparent/cell7/breakhnadler")->get<Button>(), nullptr);
}

}  // namespace
}  // namespace gm
