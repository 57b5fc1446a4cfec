/*
 * Exercises the hero pick dialog on a single hub scene, calling components directly and reading
 * back labels, sprites and visible panels. Roster arrays hold the heroes, grid cells point at
 * roster slots, and dialog tiles take over what the cells show; a tile's `sendas` then hands its
 * slot to the screen that should receive it. The later tests cover the member card, fed from the
 * row arrays of `worldbattle`, and room rows whose id is empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coop/klair.h"
#include "coop/raidshow.h"
#include "coop/raidsmall.h"
#include "coop/raidsmsm.h"
#include "coop/worldbattle.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/awakenstuff.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/smhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string D = "mainob/raidshow/";

class PickDialog : public ::testing::Test {
protected:
    // The tutorial state has to be stored before `load` reads the user. The roster is emptied
    // afterwards, so slots a test doesn't fill hold -1, meaning no hero.
    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
        for (int s = 0; s < heroinv::slots; ++s) roster().heroesindex[static_cast<size_t>(s)] = -1;
    }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    raidshow& dialog() { return w.comp<raidshow>("mainob/raidshow"); }
    raidsmsm& tile(int i) { return w.comp<raidsmsm>(D + "shows/tiles/tile" + std::to_string(i)); }
    smhero& cell(int i) { return w.comp<smhero>("mainob/heroinv/heroparent/cell" + std::to_string(i)); }
    bool tileshown(int i) { return w.find(D + "shows/tiles/tile" + std::to_string(i))->activeSelf(); }
    void hero(int slot, int kind, int level, int form) {
        roster().heroesindex[static_cast<size_t>(slot)] = kind;
        roster().heroeslvl[static_cast<size_t>(slot)] = level;
        roster().heroesform[static_cast<size_t>(slot)] = form;
        roster().voidf[static_cast<size_t>(slot)] = -1;
    }
    // Grid cell i shows roster slot `slot` with these looks.
    void showcell(int i, int slot, const std::string& look) {
        smhero& c = cell(i);
        c.index = slot;
        c.parts().pic->sprite = "pic-" + look;
        c.bg->sprite = "bg-" + look;
        c.parts().showlvl->setText("Lv. " + look);
        c.parts().showaeaken->setText("aw-" + look);
    }

    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }

    HubWorld w;
};

// A tile is tied to its cell's position and not packed: the hero shown in cell 4 must appear in
// tile 4, with tiles 2 and 3 hidden before it.
TEST_F(PickDialog, TilesFollowTheGridCellsThatShowAHero) {
    hero(7, 3, 20, 0);
    hero(3, 12, 40, 4);
    hero(9, 30, 60, 1);
    // Every cell first shows an empty slot, then cells 0, 1 and 4 show the heroes.
    for (int i = 0; i < heroinv::slots; ++i) cell(i).index = 10 + i % 40;
    // The filler above yields slots 10 to 49, clear of the filled slots 3, 7 and 9. Cells 2 and 3
    // get looks of their own but point at empty slots 20 and 21, so a tile shown merely because
    // its cell has a picture would be caught.
    showcell(0, 7, "a");
    showcell(1, 3, "b");
    showcell(2, 20, "c");
    showcell(3, 21, "d");
    showcell(4, 9, "e");
    dialog().opencharchoice();
    EXPECT_TRUE(w.shown(D + "shows"));
    const std::pair<int, int> want[] = {{0, 7}, {1, 3}, {4, 9}};
    const char* looks[] = {"a", "b", "c", "d", "e"};
    for (auto [i, slot] : want) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(tileshown(i));
        EXPECT_EQ(tile(i).index, slot);
        EXPECT_EQ(tile(i).heropic->sprite, std::string("pic-") + looks[i]);
        EXPECT_EQ(tile(i).bg->sprite, std::string("bg-") + looks[i]);
        EXPECT_EQ(tile(i).showlvl->text(), std::string("Lv. ") + looks[i]);
        EXPECT_EQ(tile(i).showaeaken->text(), std::string("aw-") + looks[i]);
    }
    for (int i : {2, 3}) EXPECT_FALSE(tileshown(i)) << i;
    for (int i = 5; i < heroinv::slots; ++i) EXPECT_FALSE(tileshown(i)) << i;
}

TEST_F(PickDialog, APickGoesToTheFirstOpenScreenInOrderAndClosesTheDialog) {
    // Receivers seen by what they do: the awakening transfer refuses a hero with itself,
    // the magic-book switch opens the catalogue, a room pick raises its wait panel.
    mainhero& main = w.comp<mainhero>("mainob/mainhero");
    // Slot 5 is both the main hero and the slot every pick below sends, which is what makes the
    // awakening transfer refuse it and raise its error panel.
    hero(5, 20, 30, 0);
    main.heroindex = 5;
    Object& awakening = w.engine.scene().create("awakeningscreen");
    ObjRef invob = w.comp<inventory>("mainob/inventory").invob;
    klair& kl = w.comp<klair>("mainob/klair");
    worldbattle& wb = w.comp<worldbattle>("mainob/worldbattle");
    kl.joinedroom = wb.joinedroom = "hostuid1";
    for (int i = 0; i < heroinv::slots; ++i) tile(i).awakenz = awakening;

    struct Case {
        const char* name;
        bool awaken, lair, inventory;
        const char* receiver;
        bool swapasked = true;   // the awakening screen opened the dialog
    };
    const Case cases[] = {
        {"awakening beats lair", true, true, false, "awaken"},
        {"lair beats inventory", false, true, true, "lair"},
        {"inventory", false, false, true, "inventory"},
        {"none: the world raid", false, false, false, "raid"},
        // Reached from the tab row over the grade swap, the inventory asks on its own.
        {"the inventory over an awakening screen that did not ask", true, false, true, "inventory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(ObjRef(awakening), c.awaken);
        show(kl.screen, c.lair);
        show(invob, c.inventory);
        // The four signs are lowered before each pick, since a panel left up by the previous case
        // would upset the checks below.
        for (const ObjRef& o : {kl.wait, wb.wait, ObjRef(w.find("mainob/skillsdisc/shows")), ObjRef(w.find("mainob/awakenstuff/error"))})
            show(o, false);
        // `openfor` names the awakening screen as the asker, while `opencharchoice` names none. In
        // the last case that screen is visible but did not ask, so the pick must pass it by and
        // reach the inventory.
        if (c.swapasked)
            dialog().openfor(ObjRef(awakening));
        else
            dialog().opencharchoice();
        tile(0).index = 5;
        tile(0).sendas();
        EXPECT_FALSE(w.shown(D + "shows"));
        const std::string r = c.receiver;
        EXPECT_EQ(w.find("mainob/awakenstuff/error")->activeSelf(), r == "awaken");
        EXPECT_EQ(kl.wait->activeSelf(), r == "lair");
        EXPECT_EQ(w.find("mainob/skillsdisc/shows")->activeSelf(), r == "inventory");
        EXPECT_EQ(wb.wait->activeSelf(), r == "raid");
        w.engine.advanceFrames(3);
    }
}

TEST_F(PickDialog, TheMemberCardShowsTemplateStatsGrownByLevelAndRank) {
    worldbattle& wb = w.comp<worldbattle>("mainob/worldbattle");
    const gm::hero& t = *w.comp<battlesys>("battle").gettemplate(22);
    struct Case {
        int form;
        std::string fifth;
    };
    // The fifth line counts form minus 2 and is blank at form 2. Form 2 runs between 4 and 3, so a
    // text left over from the previous card would be noticed.
    for (const Case& c : {Case{4, "Awaken level 2"}, Case{2, ""}, Case{3, "Awaken level 1"}}) {
        wb.indexes[1] = 22;
        wb.levels[1] = 60;
        wb.ranks[1] = 3;
        wb.forms[1] = c.form;
        dialog().showz(1);
        EXPECT_TRUE(w.shown(D + "card"));
        // Level 60 at rank 3 adds 60 * 3 * 0.5 / 100 = 0.9 of the template value, so 1000 would
        // read as HP 1900. The 0.5 added before the cast rounds to the nearest whole number.
        const float hp = t.maxhealth + t.maxhealth / 100 * 60 * 3 * 0.5f;
        EXPECT_EQ(label(D + "card/stats/0"), "HP " + std::to_string(static_cast<int>(hp + 0.5f)));
        EXPECT_TRUE(label(D + "card/stats/3").starts_with("SPD ")) << label(D + "card/stats/3");
        EXPECT_EQ(label(D + "card/stats/4"), c.fifth);
        EXPECT_EQ(w.comp<Image>(D + "card/pic").sprite, w.comp<herochoice>("mainob/herochoice").pics.at(22));
    }
    // A row without a hero draws nothing.
    show(ObjRef(w.find(D + "card")), false);
    wb.indexes[2] = -1;
    dialog().showz(2);
    dialog().showz(7);
    // The loop left the card open, which is why it was lowered before these two calls; otherwise
    // an old card would look like a newly drawn one.
    EXPECT_FALSE(w.shown(D + "card"));
}

TEST_F(PickDialog, ARoomRowWithoutARoomIdJoinsNothing) {
    raidsmall& row = w.comp<raidsmall>("mainob/worldbattle/screen/list/rows/row0");
    raidsmall& lrow = w.comp<raidsmall>("mainob/klair/screen/list/rows/row0");
    row.uid.clear();
    lrow.uid.clear();
    // Database reads and writes are counted together: an unchanged sum after two frames means that
    // neither row looked up a room or wrote a record.
    const size_t before = w.reads.size() + w.sets.size();
    row.sendas();
    lrow.sendkl();
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.reads.size() + w.sets.size(), before);
    EXPECT_FALSE(w.find("mainob/worldbattle/screen/wait")->activeSelf());
}

}  // namespace
}  // namespace gm
