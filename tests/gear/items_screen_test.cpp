/*
 * Checks the item panel of a hero: the details shown at a level, single upgrades, evolves and the
 * upgrade repeated while its button is held. Item levels live in the roster's eq1 to eq4 and the
 * books that pay for them in the inventory, and the panel changes both. During a hold only memory
 * and screen change; the end of the hold stores the books and the level together. Many tests
 * therefore end a hold in a different way and expect exactly one pair of writes. The last one
 * follows the lineup's power through the same changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "battle/battlesys.h"
#include "gear/items.h"
#include "gearworld.h"
#include "heroes/lineup.h"
#include "heroes/power.h"
#include "platform/media.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

constexpr int kB = 13;   // a B-grade kind: items cap at 120
constexpr int kD = 2;    // a D-grade kind: items cap at 40
// Both halves run in the order health, attack, defense, speed, the same as the item kinds 0 to 3.
// The first four also serve as icon names by kind, so the order must be kept.
const std::vector<std::string> kKeys = {"bookhp", "bookattk", "bookdef", "bookspd", "eq1", "eq2", "eq3", "eq4"};

class ItemScreen : public test::GearWorld {
protected:
    items& it = w.comp<items>("mainob/items");
    static constexpr const char* D = "mainob/items/details/";

    // Hero in slot 0 with item `kind` at `lvl`, the panel on it and the detail panel open.
    void open(int herokind, int kind, int lvl, int slot = 0) {
        // hero() sets all four items to level 1, so the wanted level is written after it, and the
        // panel is shown only when the level is in place.
        hero(slot, herokind, 150);
        int* eq[4] = {&roster.eq1[slot], &roster.eq2[slot], &roster.eq3[slot], &roster.eq4[slot]};
        *eq[kind] = lvl;
        it.showui(slot);
        button("mainob/items/item" + std::to_string(kind)).tap();
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(w.shown("mainob/items/details"));
    }
    // Asks for all three at once, since the text alone could be left from an earlier error.
    bool errorshown(const std::string& text) {
        auto& a = w.comp<Animation>("mainob/mainhero/error");
        return w.shown("mainob/mainhero/error") && a.isPlaying() && label("mainob/mainhero/error/text") == text;
    }
    // Leaves the button pressed, so the caller has to release it or end the hold in another way.
    void hold(double seconds) {
        button(std::string(D) + "upgrade").press();
        w.engine.advanceSeconds(seconds);
    }
};

TEST_F(ItemScreen, DetailPanelByLevelAndGrade) {
    struct Case {
        int herokind, kind, lvl, books;
        const char *level, *bonus, *gain, *cost;
        bool upgrade, evolve, max, red;
    };
    // The evolve row shows how the numbers fit: at level 39 the bonus is 1950 and the gain 390,
    // and the row for level 40 shows their sum, 2340. The cost turns red only when the stock is
    // smaller: 49 books against 50 are red, 100 against 100 are not. The rows must keep their
    // order, because a row at the cap takes its cost text from the one before.
    const Case cases[] = {
        {kB, 0, 1, 5, "Lv. 1", "Health +50", "+50", "5", true, false, false, false},
        {kB, 0, 39, 49, "Lv. 39", "Health +1950", "+390", "50", false, true, false, true},
        {kB, 0, 40, 10, "Lv. 40", "Health +2340", "+100", "10", true, false, false, false},
        {kB, 2, 40, 9, "Lv. 40", "Defense +374", "+16", "10", true, false, false, true},
        {kB, 2, 41, 0, "Lv. 41", "Defense +390", "+16", "10", true, false, false, true},
        {kB, 1, 79, 100, "Lv. 79", "Attack +1248", "+250", "100", false, true, false, false},
        // At the cap the gain of one more level still shows and the cost label keeps the
        // number of the case before.
        {kB, 3, 120, 0, "Lv. 120", "Speed +3841", "+48", "100", false, false, true, true},
        {kD, 0, 40, 100, "Lv. 40", "Health +2340", "+100", "100", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " @" + std::to_string(c.lvl));
        int* stock[4] = {&inv.bookhp, &inv.bookattk, &inv.bookdef, &inv.bookspd};
        *stock[c.kind] = c.books;
        open(c.herokind, c.kind, c.lvl);
        EXPECT_EQ(label(std::string(D) + "level"), c.level);
        EXPECT_EQ(label(std::string(D) + "bonus"), c.bonus);
        EXPECT_EQ(label(std::string(D) + "gain"), c.gain);
        EXPECT_EQ(label(std::string(D) + "stock"), std::to_string(c.books));
        EXPECT_EQ(label(std::string(D) + "cost"), c.cost);
        EXPECT_EQ(w.shown(std::string(D) + "upgrade"), c.upgrade);
        EXPECT_EQ(w.shown(std::string(D) + "evolve"), c.evolve);
        EXPECT_EQ(w.shown(std::string(D) + "max"), c.max);
        EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color == (Color{1, 0, 0, 1}), c.red);
        // Ties the order of the inventory's pictures to the item kinds: the four books must stand
        // at 7 to 10.
        EXPECT_EQ(w.comp<Image>(std::string(D) + "costicon0").sprite, inv.pics.at(static_cast<size_t>(7 + c.kind)));
        EXPECT_EQ(w.comp<Image>(std::string(D) + "costicon1").sprite, std::string("icon-") + kKeys[c.kind]);
    }
}

TEST_F(ItemScreen, ItemPanelShowsEachItemByStep) {
    hero(4, kB, 150);
    roster.eq1[4] = 39;
    roster.eq2[4] = 40;
    roster.eq3[4] = 80;
    // The picture step is the level divided by 40: 39 gives 0, 40 gives 1, 80 gives 2 and 520
    // gives 13. Level 520 lies above this hero's cap of 120, so the cap does not limit the
    // picture.
    roster.eq4[4] = 520;
    it.showui(4);
    EXPECT_EQ(label("mainob/items/item0/level"), "Lv. 39");
    EXPECT_EQ(w.comp<Image>("mainob/items/item0").sprite, "item_frame_0");
    EXPECT_EQ(w.comp<Image>("mainob/items/item1/icon").sprite, "item_attack_1");
    EXPECT_EQ(w.comp<Image>("mainob/items/item2/icon").sprite, "item_defence_2");
    EXPECT_EQ(w.comp<Image>("mainob/items/item3").sprite, "item_frame_13");
    button("mainob/items/item1").tap();
    EXPECT_EQ(w.comp<Image>(std::string(D) + "frame").sprite, "item_frame_1");
    EXPECT_EQ(w.comp<Image>(std::string(D) + "icon").sprite, "item_attack_1");
}

TEST_F(ItemScreen, EvolveAtLevel39PaysFiftyAndShowsTheNewStep) {
    // Exactly the price, so the evolve must go through and leave 0.
    inv.bookhp = 50;
    open(kB, 0, 39);
    button(std::string(D) + "evolve").tap();
    EXPECT_EQ(roster.eq1[0], 40);
    EXPECT_EQ(inv.bookhp, 0);
    EXPECT_EQ(label(std::string(D) + "bonus"), "Health +2340");
    EXPECT_EQ(label(std::string(D) + "gain"), "+100");
    EXPECT_EQ(label("mainob/items/item0/level"), "Lv. 40");
    EXPECT_EQ(w.comp<Image>(std::string(D) + "frame").sprite, "item_frame_1");
    EXPECT_EQ(w.comp<Image>(std::string(D) + "icon").sprite, "item_health_1");
    // Level 40 is an ordinary level again, so the upgrade button takes the place of evolve.
    EXPECT_TRUE(w.shown(std::string(D) + "upgrade"));
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), 40);
    EXPECT_EQ(w.comp<Particles>("mainob/items/evpar").plays(), 1);
}

TEST_F(ItemScreen, RefusedEvolvesChangeNothing) {
    // One book short of the price of 50.
    inv.bookhp = 49;
    open(kB, 0, 39);
    button(std::string(D) + "evolve").tap();
    EXPECT_TRUE(errorshown("Not enough health books"));
    // Not an evolve level: nothing evolves.
    inv.bookattk = 1000;
    open(kB, 1, 30, 1);
    // Called directly, because the evolve button is not shown at level 30. With 1000 books in
    // stock, only the level can be the reason for the refusal.
    it.evolveitem();
    // At the cap nothing happens either.
    open(kD, 2, 40, 2);
    // Plenty of books again, so the cap of the D grade is what refuses here.
    inv.bookdef = 1000;
    it.evolveitem();
    EXPECT_EQ(roster.eq1[0], 39);
    EXPECT_EQ(roster.eq2[1], 30);
    EXPECT_EQ(roster.eq3[2], 40);
    EXPECT_EQ(inv.bookhp, 49);
    EXPECT_TRUE(writes(kKeys).empty());
}

TEST_F(ItemScreen, TapUpgradesOnceAndWritesAtOnce) {
    inv.bookattk = 10;   // the stock equals the cost: orange, and the upgrade goes through
    open(kB, 1, 40);
    EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color, it.orange);
    button(std::string(D) + "upgrade").tap();
    EXPECT_EQ(roster.eq2[0], 41);
    EXPECT_EQ(inv.bookattk, 0);
    EXPECT_EQ(label(std::string(D) + "level"), "Lv. 41");
    EXPECT_EQ(label("mainob/items/item1/level"), "Lv. 41");
    // The stock is now 0 against a price of 10, so the label turns from orange to red without the
    // panel being opened again.
    EXPECT_EQ(w.comp<Label>(std::string(D) + "cost").color, (Color{1, 0, 0, 1}));
    // The release of the tap saves what it holds, then the upgrade saves its own values.
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookattk", "0/eq2", "bookattk", "0/eq2"}));
    EXPECT_EQ(stored(w.user("bookattk")), 0);
    EXPECT_EQ(stored(w.player("hero/0/eq2")), 41);

    button(std::string(D) + "upgrade").tap();
    EXPECT_TRUE(errorshown("Not enough attack books"));
    EXPECT_EQ(roster.eq2[0], 41);
}

TEST_F(ItemScreen, UpgradeMeetsTheNewPlayerStep) {
    auto& nu = w.comp<newuserchallenges>("mainob/newuserchallenges");
    nu.currentvalue = 13;
    inv.bookspd = 100;
    open(kB, 3, 5);
    button(std::string(D) + "upgrade").tap();
    // The second upgrade finds the condition already met and must not store it again, hence the
    // single key below.
    button(std::string(D) + "upgrade").tap();
    EXPECT_EQ(nu.condition, 1);
    const auto keys = writes({"condition"});
    EXPECT_EQ(keys, (std::vector<std::string>{"condition"}));
    // Evolves do not count.
    nu.condition = 0;
    // Two upgrades at 5 books have left 90 of the 100, enough for the 50 of the evolve. It goes
    // through, and the condition still stays 0.
    open(kB, 3, 39);
    button(std::string(D) + "evolve").tap();
    EXPECT_EQ(nu.condition, 0);
}

TEST_F(ItemScreen, HoldStopsBelowTheEvolveLevelWithOneWrite) {
    inv.bookhp = 1000;
    open(kB, 0, 30);
    hold(0.49);
    EXPECT_EQ(roster.eq1[0], 30);   // the first repeat comes 0.5 s after the press
    // Nine repeats of 0.03 s need about a third of a second, so two seconds leave ample time, and
    // the stop at 39 comes from the evolve level. The nine levels cost 45 books.
    w.engine.advanceSeconds(2);
    EXPECT_EQ(roster.eq1[0], 39);
    EXPECT_EQ(inv.bookhp, 1000 - 9 * 5);
    // The hold has ended by itself with the button still down, and it stored its result then. The
    // later release must therefore write nothing.
    EXPECT_FALSE(it.hold.held());
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), 39);
    button(std::string(D) + "upgrade").release();
    EXPECT_TRUE(writes(kKeys).empty());
    EXPECT_TRUE(w.shown(std::string(D) + "evolve"));
}

TEST_F(ItemScreen, HoldThatRunsOutOfBooksStopsAtTheLastAffordableLevel) {
    // Three levels cost 15 and leave 2, so the fourth is refused and the item stays at 1 + 3 = 4.
    inv.bookdef = 17;   // three levels at 5 books
    open(kB, 2, 1);
    hold(1);
    EXPECT_EQ(roster.eq3[0], 4);
    EXPECT_EQ(inv.bookdef, 2);
    EXPECT_TRUE(errorshown("Not enough defense books"));
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookdef", "0/eq3"}));
    EXPECT_EQ(stored(w.user("bookdef")), 2);
    EXPECT_EQ(stored(w.player("hero/0/eq3")), 4);
}

TEST_F(ItemScreen, HeldUpgradeWritesOnceAtRelease) {
    inv.bookhp = 1000;
    open(kB, 0, 1);
    // Time for the first repeat and about four more. The exact number depends on the length of a
    // frame, so the level is only checked to lie between 2 and 39.
    hold(0.5 + 0.03 * 4);
    const int reached = roster.eq1[0];
    EXPECT_GT(reached, 2);
    EXPECT_LT(reached, 39);
    EXPECT_EQ(label("mainob/items/item0/level"), "Lv. " + std::to_string(reached));
    // Reads the log directly, because writes() would advance a frame in the middle of the hold and
    // clear the log.
    EXPECT_EQ(w.sets.size(), 0u);   // memory and screen only while held
    button(std::string(D) + "upgrade").release();
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), reached);
    // Each level below 39 costs 5 books, and the item started at level 1.
    EXPECT_EQ(stored(w.user("bookhp")), 1000 - 5 * (reached - 1));
    w.engine.advanceSeconds(1);
    EXPECT_EQ(roster.eq1[0], reached);
}

TEST_F(ItemScreen, HoldRepeatsAtMostOncePerFrame) {
    inv.bookhp = 1000;
    open(kB, 0, 1);
    button(std::string(D) + "upgrade").press();
    // Frames of 0.125 s: the first level after 0.5 s, then one per frame though 0.03 s
    // is shorter.
    w.engine.advanceFrames(3, 0.125f);
    EXPECT_EQ(roster.eq1[0], 1);
    w.engine.advanceFrames(1, 0.125f);
    EXPECT_EQ(roster.eq1[0], 2);
    w.engine.advanceFrames(3, 0.125f);
    EXPECT_EQ(roster.eq1[0], 5);
}

TEST_F(ItemScreen, HoldEndsWhenItsControlIsHiddenOrDestroyed) {
    inv.bookhp = 1000;
    open(kB, 0, 1);
    hold(0.6);
    // The upgrade button is still pressed here; closing hides it without a release ever arriving.
    button(std::string(D) + "close").tap();   // hides the panel with the held control
    w.engine.advanceFrames(1);
    EXPECT_FALSE(it.hold.held());
    const int reached = roster.eq1[0];
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), reached);

    // The hero screen closes with its panels.
    button("mainob/items/item0").tap();
    hold(0.6);
    // Hides the whole panel, and the levels gained so far must be stored just the same.
    w.find("mainob/items")->setActive(false);
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_FALSE(it.hold.held());
    EXPECT_EQ(stored(w.player("hero/0/eq1")), roster.eq1[0]);
    w.find("mainob/items")->setActive(true);

    button("mainob/items/item0").tap();
    hold(0.6);
    w.engine.scene().destroy(w.find(std::string(D) + "upgrade"));
    // Checked with no frame in between: destroying the held button must end the hold at once.
    EXPECT_FALSE(it.hold.held());
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), roster.eq1[0]);
    // Shows that the later holds did raise the level, so their writes carried new values.
    EXPECT_GT(roster.eq1[0], reached);
}

TEST_F(ItemScreen, HoldSavesWhenItsPanelIsDestroyed) {
    inv.bookhp = 1000;
    open(kB, 0, 1);
    hold(0.6);
    // The items component goes with the panel, so the reference to it must not be used from here
    // on; the result is read from the roster and the store.
    w.engine.scene().destroy(w.find("mainob/items"));
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), roster.eq1[0]);
}

TEST_F(ItemScreen, HoldSavesItsHeroBeforeThePanelMovesToAnother) {
    inv.bookhp = 1000;
    open(kB, 0, 1);
    hero(1, kB, 150);
    hold(0.6);
    const int reached = roster.eq1[0];
    // The hold has to be stored for slot 0 before the panel takes slot 1. In the other order its
    // levels would be saved under the wrong hero.
    it.showui(1);   // another hero chosen mid-hold
    EXPECT_FALSE(it.hold.held());
    EXPECT_EQ(writes(kKeys), (std::vector<std::string>{"bookhp", "0/eq1"}));
    EXPECT_EQ(stored(w.player("hero/0/eq1")), reached);
    w.engine.advanceSeconds(1);
    // A hold that went on after the move would have raised this item.
    EXPECT_EQ(roster.eq1[1], 1);
}

TEST_F(ItemScreen, PowerFollowsEveryItemChangeOnce) {
    auto& pw = w.comp<power>("mainob/power");
    auto& lu = w.comp<lineup>("mainob/lineup");
    const auto& templates = w.comp<battlesys>("battle").herotemplates;
    // Works the power out afresh from the roster at each call, so it can be compared with the
    // value the game keeps.
    auto expected = [&] { return power::lineuppower(lu.lineupindex, roster, templates); };
    // Counts the writes of the power key and then empties the log, so each call covers only what
    // happened since the last one.
    auto powerwrites = [&] {
        w.engine.advanceFrames(1);
        const auto n = std::count(w.sets.begin(), w.sets.end(), w.player("forshow/power"));
        w.sets.clear();
        return n;
    };
    inv.bookhp = 1000;
    open(kB, 0, 30);
    // Only heroes in the lineup count towards the power, so slot 0 must stand in it for its items
    // to matter. The powerwrites() call below throws away the writes of this preparation.
    lu.lineupindex[4] = 0;
    pw.calcpower();
    powerwrites();

    button(std::string(D) + "upgrade").tap();
    EXPECT_EQ(pw.powerval, expected());
    EXPECT_EQ(powerwrites(), 1);
    hold(2);   // 31 up to 39, then the hold ends
    EXPECT_EQ(roster.eq1[0], 39);
    EXPECT_EQ(pw.powerval, expected());
    // Eight levels, from 31 to 39, but the power is stored once, when the hold ends.
    EXPECT_EQ(powerwrites(), 1);
    // The hold is already over, so this release must not add a power write to the one expected for
    // the evolve.
    button(std::string(D) + "upgrade").release();
    button(std::string(D) + "evolve").tap();
    EXPECT_EQ(roster.eq1[0], 40);
    EXPECT_EQ(pw.powerval, expected());
    EXPECT_EQ(powerwrites(), 1);
}

}  // namespace
}  // namespace gm
