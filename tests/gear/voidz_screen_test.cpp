/*
 * Plays through the artifact screens of one hero: the slot, the stock tiles, the details and the
 * sale. A kind travels from a tile to the details, which note it in choosenone, and from there
 * equip or sale moves it between voidzowned, the hero's voidf and the ancrunes balance. The tests
 * follow that path and then compare memory, screen, the order of writes and the stored records.
 * The last test starts from a player record instead and checks that the tiles are made late but
 * correctly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/herochoice.h"
#include "gear/voidz.h"
#include "gearworld.h"
#include "heroes/mainhero.h"
#include "platform/media.h"

namespace gm {
namespace {

constexpr const char* V = "mainob/voidz/";

// Covers the artifact on the hero, the balance and the stock of every kind, so an empty result
// means that none of them was written.
std::vector<std::string> keys() {
    std::vector<std::string> k = {"voidf", "ancrunes"};
    for (int i = 0; i < voidz::kinds; ++i) k.push_back("voidzowned" + std::to_string(i));
    return k;
}

class VoidScreen : public test::GearWorld {
protected:
    // The base class prepares the world first. Account level 40 is the lowest that opens the slot,
    // and heroindex names the hero that equip and unequip act on.
    void SetUp() override {
        GearWorld::SetUp();
        heroc.level = 40;
        hero(2, 13, 150);
        main.heroindex = 2;
        w.find(std::string(V) + "stock")->setActive(true);   // the stock screen is open
    }
    voidz& v = w.comp<voidz>("mainob/voidz");
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    mainhero& main = w.comp<mainhero>("mainob/mainhero");

    std::vector<std::string> written() { return writes(keys()); }
    // The look is "havesome" or "nosome"; an open tile shows one of the two, a closed one neither.
    std::string tile(int kind, const char* look) { return std::string(V) + "stock/tiles/tile" + std::to_string(kind) + "/" + look; }
    // Picks a kind on the stock screen and equips it from its details.
    void equipfromstock(int kind) {
        button(tile(kind, "havesome")).tap();
        button(std::string(V) + "details/actions/equip").tap();
    }
    // Text alone is not enough, because a label can keep an old message: the error must also be
    // visible and its animation running.
    bool refused() {
        return w.shown("mainob/mainhero/error") && label("mainob/mainhero/error/text") == "Not enough Artifacts" &&
               w.comp<Animation>("mainob/mainhero/error").isPlaying();
    }
};

TEST_F(VoidScreen, ArtifactSlotOpensAtAccountLevel40) {
    struct Case {
        float level;
        int kind;
        bool equipped, unequipped, star;
        const char *frame, *pic;
    };
    // The level is not rounded, so 39.9 stays closed even with an artifact on the hero. The frame
    // number is kind / 8, giving 3 for both 24 and 28, and the star tells those two apart.
    const Case cases[] = {
        {39, -1, false, false, false, nullptr, nullptr},
        {39.9f, 5, false, false, false, nullptr, nullptr},
        {40, -1, false, true, false, nullptr, nullptr},
        {40, 5, true, false, true, "void_frame_0", "void_5"},
        {120, 8, true, false, false, "void_frame_1", "void_8"},
        {300, 24, true, false, false, "void_frame_3", "void_24"},
        {300, 28, true, false, true, "void_frame_3", "void_28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " kind " + std::to_string(c.kind));
        heroc.level = c.level;
        roster.voidf[2] = c.kind;
        v.getvoidz(2);
        EXPECT_EQ(w.shown(std::string(V) + "slot/equipped"), c.equipped);
        EXPECT_EQ(w.shown(std::string(V) + "slot/unequipped"), c.unequipped);
        if (c.equipped) {
            EXPECT_EQ(w.shown(std::string(V) + "slot/equipped/star"), c.star);
            EXPECT_EQ(w.comp<Image>(std::string(V) + "slot/equipped").sprite, c.frame);
            EXPECT_EQ(w.comp<Image>(std::string(V) + "slot/equipped/pic").sprite, c.pic);
        }
    }
}

TEST_F(VoidScreen, EquipFromTheStock) {
    struct Case {
        const char* name;
        int held, pick, havepick, haveheld;
        std::vector<std::string> writes;
        int pickafter, heldafter;
    };
    // The worn artifact goes back before the new one is taken. With 9 worn and 5 picked, stock 9
    // rises to 1, stock 5 falls to 0, and the hero is written last. For the same kind the stock
    // goes 1, 2, 1 and is written twice.
    const Case cases[] = {
        {"none held", -1, 5, 2, 0, {"void/voidzowned5", "2/voidf"}, 1, 0},
        {"another kind", 9, 5, 1, 0, {"void/voidzowned9", "void/voidzowned5", "2/voidf"}, 0, 1},
        {"the same kind", 5, 5, 1, 1, {"void/voidzowned5", "void/voidzowned5", "2/voidf"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.voidzowned.assign(voidz::kinds, 0);
        v.voidzowned[5] = c.havepick;
        // When both kinds are 5 this sets the entry from the line above again, so havepick and
        // haveheld must agree in that case.
        if (c.held >= 0) v.voidzowned[static_cast<size_t>(c.held)] = c.haveheld;
        roster.voidf[2] = c.held;
        v.setui();
        v.getvoidz(2);
        // Drops earlier writes, so that the list below holds those of the equip alone.
        written();
        equipfromstock(c.pick);
        EXPECT_EQ(roster.voidf[2], c.pick);
        EXPECT_EQ(v.voidzowned[5], c.pickafter);
        if (c.held >= 0) {
            EXPECT_EQ(v.voidzowned[static_cast<size_t>(c.held)], c.heldafter);
        }
        EXPECT_EQ(written(), c.writes);
        EXPECT_EQ(stored(w.player("hero/2/voidf")), c.pick);
        EXPECT_EQ(stored(w.user("void/voidzowned5")), c.pickafter);
        EXPECT_TRUE(w.shown(std::string(V) + "slot/equipped"));
        EXPECT_EQ(w.comp<Image>(std::string(V) + "slot/equipped/pic").sprite, "void_5");
        EXPECT_FALSE(w.shown(std::string(V) + "details"));
    }
}

TEST_F(VoidScreen, NothingInStockRefusesEquipAndSale) {
    inv.ancrunes = 7;
    roster.voidf[2] = 3;
    // Set by hand, because the details offer no actions for a kind with no stock.
    v.choosenone = 28;
    v.equipvoid();
    EXPECT_TRUE(refused());
    v.sellf();
    v.confirmsellf();
    EXPECT_EQ(v.voidzowned[28], 0);
    // The refusal has to come before the worn artifact is taken off; otherwise the hero would lose
    // kind 3 without getting anything for it.
    EXPECT_EQ(roster.voidf[2], 3);
    EXPECT_EQ(inv.ancrunes, 7);
    EXPECT_TRUE(written().empty());
}

TEST_F(VoidScreen, SellingTheLastOfAKindPaysItsPrice) {
    struct Case {
        int kind, price;
        const char* shown;
    };
    const Case cases[] = {{28, 40000, "x40000"}, {16, 2000, "x2000"}, {0, 100, "x100"}, {20, 10000, "x10000"}};
    // High enough to open the tiles of all 32 kinds, as 28 needs level 250.
    heroc.level = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        inv.ancrunes = 5;
        // The counter runs on through the cases, so the sale is measured as a difference.
        const int plays = w.comp<AudioSource>(std::string(V) + "sellaud").plays();
        v.voidzowned[static_cast<size_t>(c.kind)] = 1;
        v.setui();
        button(tile(c.kind, "havesome")).tap();
        ASSERT_TRUE(w.shown(std::string(V) + "details/actions/back"));
        // Despite its name, this control leads to the sell panel. Nothing is sold until confirm is
        // tapped.
        button(std::string(V) + "details/actions/back").tap();
        ASSERT_TRUE(w.shown(std::string(V) + "sell"));
        EXPECT_EQ(label(std::string(V) + "sell/price"), c.shown);
        button(std::string(V) + "sell/confirm").tap();
        EXPECT_EQ(v.voidzowned[static_cast<size_t>(c.kind)], 0);
        EXPECT_EQ(inv.ancrunes, 5 + c.price);
        EXPECT_FALSE(w.shown(tile(c.kind, "havesome")));
        EXPECT_TRUE(w.shown(tile(c.kind, "nosome")));
        EXPECT_FALSE(w.shown(std::string(V) + "details/actions"));   // nothing left to act on
        EXPECT_EQ(w.comp<AudioSource>(std::string(V) + "sellaud").plays(), plays + 1);
        // Stock is written before the balance, and both records must match memory afterwards:
        // selling kind 28 leaves 0 in stock and 5 + 40000 = 40005.
        EXPECT_EQ(written(), (std::vector<std::string>{"void/voidzowned" + std::to_string(c.kind), "ancrunes"}));
        EXPECT_EQ(stored(w.user("ancrunes")), 5 + c.price);
        EXPECT_EQ(stored(w.user("void/voidzowned" + std::to_string(c.kind))), 0);
    }
}

TEST_F(VoidScreen, UnequipPutsTheArtifactBack) {
    roster.voidf[2] = 30;
    v.voidzowned[30] = 2;
    v.getvoidz(2);
    button(std::string(V) + "slot/equipped").tap();
    EXPECT_TRUE(w.shown(std::string(V) + "details/actions/unequip"));
    button(std::string(V) + "details/actions/unequip").tap();
    // -1 stands for no artifact; 0 would not do, as it is a valid kind.
    EXPECT_EQ(roster.voidf[2], -1);
    EXPECT_EQ(v.voidzowned[30], 3);
    EXPECT_EQ(written(), (std::vector<std::string>{"void/voidzowned30", "2/voidf"}));
    EXPECT_EQ(stored(w.player("hero/2/voidf")), -1);
    EXPECT_TRUE(w.shown(std::string(V) + "slot/unequipped"));
    // A second call must not add another copy: without the check for -1 the stock would keep
    // growing.
    v.unequipvoid();   // nothing on the hero: nothing happens
    EXPECT_EQ(v.voidzowned[30], 3);
    EXPECT_TRUE(written().empty());
}

TEST_F(VoidScreen, DetailsOfAStockKindAndOfTheWornArtifact) {
    struct Case {
        int kind, owned;
        const char* stats;
        bool star;
    };
    // The stat follows kind % 4 in the order health, attack, defence, speed: 14 % 4 = 2 is
    // defence. Kind 5 has no stock and still shows its details, only without the actions.
    const Case cases[] = {
        {0, 1, "Health  +10%", false},  {5, 0, "Attack  +5%", true},   {14, 3, "Defense  +48%", true},
        {31, 1, "Speed  +162%", true},  {24, 1, "Health  +100%", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        v.voidzowned[static_cast<size_t>(c.kind)] = c.owned;
        // Called directly, so kinds whose tiles are closed at account level 40 can be shown as
        // well.
        v.showstuff(c.kind);
        EXPECT_TRUE(w.shown(std::string(V) + "details"));
        EXPECT_EQ(label(std::string(V) + "details/stats"), c.stats);
        EXPECT_EQ(w.shown(std::string(V) + "details/star"), c.star);
        EXPECT_EQ(w.shown(std::string(V) + "details/actions"), c.owned > 0);
        EXPECT_EQ(v.choosenone, c.kind);
        EXPECT_EQ(w.comp<Image>(std::string(V) + "details/pic").sprite, "void_" + std::to_string(c.kind));
    }
    // The worn artifact: only the take-off control; the picked kind stays.
    roster.voidf[2] = 13;
    v.getvoidz(2);
    button(std::string(V) + "slot/equipped").tap();
    EXPECT_EQ(label(std::string(V) + "details/stats"), "Attack  +18%");
    EXPECT_TRUE(w.shown(std::string(V) + "details/star"));
    EXPECT_EQ(w.comp<Image>(std::string(V) + "details/frame").sprite, "void_frame_1");
    EXPECT_TRUE(w.shown(std::string(V) + "details/actions"));
    EXPECT_FALSE(w.shown(std::string(V) + "details/actions/equip"));
    EXPECT_FALSE(w.shown(std::string(V) + "details/actions/back"));
    // Still 24 from the last row. Looking at the worn artifact must not replace the kind picked
    // from the stock, which equip and sale work on.
    EXPECT_EQ(v.choosenone, 24);
}

TEST_F(VoidScreen, StockTilesByAccountLevel) {
    // Both looks occur in each group of eight, and owned kinds also lie behind the gates.
    for (int i = 0; i < voidz::kinds; ++i) v.voidzowned[static_cast<size_t>(i)] = i % 2;   // odd kinds owned
    struct Case {
        float level;
        int openbelow;   // kinds below this are shown
    };
    // Levels 100, 180 and 250 each open eight more kinds; the rows test the last level before each
    // gate and the gate itself. A closed kind shows neither look, even when it is owned.
    const Case cases[] = {{1, 8}, {99, 8}, {100, 16}, {179, 16}, {180, 24}, {249, 24}, {250, 32}, {300, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        heroc.level = c.level;
        v.setui();
        for (int i = 0; i < voidz::kinds; ++i) {
            const bool open = i < c.openbelow;
            EXPECT_EQ(w.shown(tile(i, "havesome")), open && i % 2 == 1) << i;
            EXPECT_EQ(w.shown(tile(i, "nosome")), open && i % 2 == 0) << i;
        }
    }
}

TEST_F(VoidScreen, AddedArtifactShowsAtOnceEvenBehindTheLevelGate) {
    heroc.level = 50;
    v.setui();
    EXPECT_FALSE(w.shown(tile(28, "nosome")));
    // addvoid redraws its own tile without asking for the level, so kind 28 appears at level 50.
    // Stock and label count up together, and each call writes once.
    v.addvoid(28);
    v.addvoid(28);
    EXPECT_EQ(v.voidzowned[28], 2);
    EXPECT_TRUE(w.shown(tile(28, "havesome")));
    EXPECT_EQ(label(tile(28, "havesome") + "/count"), "x2");
    EXPECT_EQ(written(), (std::vector<std::string>{"void/voidzowned28", "void/voidzowned28"}));
    EXPECT_EQ(stored(w.user("void/voidzowned28")), 2);
    v.setui();   // the next full redraw applies the gate again
    EXPECT_FALSE(w.shown(tile(28, "havesome")));
    // Kinds outside 0..31 are not counted.
    v.addvoid(32);
    v.addvoid(-1);
    // Taking away is held to the same range as adding: 40 has no stock entry, so nothing may be
    // touched or written.
    v.deductvoid(40);
    EXPECT_TRUE(written().empty());
}

TEST_F(VoidScreen, EmptyHeroSlotTakesNoArtifact) {
    // Slot 7 has no hero. The equip must stop before the stock is reduced, or the artifact would
    // be gone with nobody wearing it.
    main.heroindex = 7;
    v.voidzowned[4] = 1;
    v.choosenone = 4;
    v.equipvoid();
    EXPECT_EQ(v.voidzowned[4], 1);
    EXPECT_EQ(roster.voidf[7], -1);
    EXPECT_TRUE(written().empty());
}

TEST(VoidLoad, StockComesFromThePlayerRecord) {
    test::HubWorld w;
    // The record has to be in place before load, which fills the stock from it. Level 100 opens
    // kinds 0 to 15, so 3 and 12 are visible and 30 is not, although two are owned.
    w.put(w.user("void"), Json{{"voidzowned3", 4}, {"voidzowned12", 1}, {"voidzowned30", 2}});
    w.put(w.player("forshow/level"), 100);
    ASSERT_TRUE(w.load());
    auto& v = w.comp<voidz>("mainob/voidz");
    EXPECT_EQ(v.voidzowned[3], 4);
    // The tiles wait for the stock screen, and show what was set meanwhile once made.
    EXPECT_TRUE(w.find("mainob/voidz/stock/tiles")->childrenWaiting());
    // Raises kind 12 from 1 to 2 while no tile exists yet. The count must survive until the tiles
    // are made, which is why the label reads x2 below.
    v.addvoid(12);
    // Asking for the counts makes the waiting tiles, so this call has to come before the tile
    // lookups.
    EXPECT_EQ(v.showams().size(), static_cast<size_t>(voidz::kinds));
    const std::string t = "mainob/voidz/stock/tiles/tile";
    EXPECT_EQ(w.comp<Label>(t + "3/havesome/count").text(), "x4");
    EXPECT_EQ(w.comp<Label>(t + "12/havesome/count").text(), "x2");
    EXPECT_TRUE(w.find(t + "12/havesome")->activeSelf());
    EXPECT_TRUE(w.find(t + "8/nosome")->activeSelf());
    EXPECT_FALSE(w.find(t + "30/havesome")->activeSelf());   // opens at level 250
    EXPECT_FALSE(w.find(t + "30/nosome")->activeSelf());
}

}  // namespace
}  // namespace gm
