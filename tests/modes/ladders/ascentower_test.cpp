/*
 * Drives ascension runs through the panel or by direct calls, then checks the battle's units, the
 * stored account values and the panel's texts. A world is loaded with the account values a case
 * needs before anything is started. battle() fills the shared battlesys with the chosen heroes and
 * the first floor, summon() brings in the next floor, and won() settles the run. The field indexer
 * ties these together: it holds the floor being fought, so the highest floor cleared is indexer -
 * 1.
 */
#include "modes/ladders/ascentower.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ygettconstant.h"
#include "ladderworld.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::LadderWorld;

// Three heroes of kinds 13, 14 and 15 in roster slots 0, 1 and 2.
void three(LadderWorld& w) {
    // Slot 0 already holds a hero after loadmodes, so only slots 1 and 2 are filled here; call
    // this after the load.
    w.hero(1, 14, 10);
    w.hero(2, 15, 20);
    // choosenhero holds roster slots, not hero kinds.
    for (int i = 0; i < 3; ++i) w.asc().choosenhero[static_cast<size_t>(i)] = i;
}

// won() pays the floors from best + 1 up to indexer - 1. With best 5 and indexer 7 that is floor 6
// alone, so 20 books and no gold; with best 5 and indexer 6 the range is empty and nothing may be
// written.
TEST(Ascension, ARunPaysTheFloorsAboveTheBestAndStoresIt) {
    struct Case {
        int best, indexer;      // the season's best, the floor the run ended on
        int stored;             // -1: nothing written
        int gold, upform, ticketsss;
    };
    const Case cases[] = {
        {0, 9, 8, 30000, 20, 0},    // floors 1-8: floor 8 pays gold, floor 6 transcend books
        {5, 7, 6, 0, 20, 0},        // floor 6 only
        {5, 6, -1, 0, 0, 0},        // ended on the best's next floor: nothing
        {3, 2, -1, 0, 0, 0},
        {49, 51, 50, 0, 0, 1},      // floor 50 cleared
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"asctower", c.best}}));
        w.openmode("ascension");
        w.asc().indexer = c.indexer;
        // Writes made before this point belong to the load and the opening of the mode; the mark
        // keeps them out of the check for an unpaid run.
        const size_t mark = w.sets.size();
        w.asc().won();
        const std::string why = "best " + std::to_string(c.best) + " floor " + std::to_string(c.indexer);
        EXPECT_EQ(w.inv().gold, c.gold) << why;
        EXPECT_EQ(w.inv().upform, c.upform) << why;
        EXPECT_EQ(w.inv().ticketsss, c.ticketsss) << why;
        if (c.stored < 0) {
            EXPECT_EQ(w.asc().asctower, c.best) << why;
            // A write could still go out on a later frame, so two frames pass before the list of
            // keys is judged empty.
            w.engine.advanceFrames(2);
            EXPECT_TRUE(w.keyssince(mark).empty()) << why;
        } else {
            EXPECT_EQ(w.stored("asctower"), c.stored) << why;
            // The ranking entry sits under the year and month, so each month has its own board; it
            // must agree with the account's value.
            EXPECT_EQ(w.get("serverXs/server3/ascensiontower/202603/uid1/value").toInt(), c.stored) << why;
            EXPECT_TRUE(w.on("mainob/ascentower/panel/tower/cleared" + std::to_string(c.stored))) << why;
            EXPECT_EQ(w.asc().indexer, 0) << why;
        }
    }
}

// The floors wait for the tower: made when the mode opens, the best floor's marks on them.
TEST(Ascension, TheFloorsMadeLateShowTheFloorsCleared) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"asctower", 5}}));
    Object& tower = *w.find("mainob/ascentower/panel/tower");
    EXPECT_TRUE(tower.childrenWaiting());
    w.openmode("ascension");
    EXPECT_FALSE(tower.childrenWaiting());
    ASSERT_EQ(tower.childCount(), 101u);
    for (int f = 1; f <= 50; ++f) EXPECT_EQ(w.on("mainob/ascentower/panel/tower/cleared" + std::to_string(f)), f <= 5) << f;
}

// Best 36 and indexer 38 leave floor 37 as the one floor to pay. The points go from 10 to 50,
// which shows that 40 are added to the old value and do not replace it.
TEST(Ascension, FloorThirtySevenAddsVipPoints) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"asctower", 36}, {"vip", 10}}));
    w.asc().indexer = 38;
    w.asc().won();
    EXPECT_EQ(w.stored("vip"), 50);
    EXPECT_EQ(w.stored("ores"), 2000);
}

TEST(Ascension, ARunStartsOnFloorOneWithTheThreeHeroes) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    three(w);
    w.openmode("ascension");
    w.touch("mainob/ascentower/panel/battle");
    battlesys& bm = w.bm();
    EXPECT_EQ(bm.battletype, ascentower::modenumber);
    EXPECT_EQ(w.asc().indexer, 1);
    ASSERT_EQ(bm.heroes.size(), 3u);
    EXPECT_EQ(w.templateof(*bm.heroes[2]), 15);
    EXPECT_EQ(bm.heroes[1]->object().position, bm.posally[1]->position);
    ASSERT_EQ(bm.enemies.size(), 5u);
    EXPECT_EQ(bm.showwave->text(), "Floor 1");
    const hero& boar = *w.asc().monsters[0][0];
    EXPECT_EQ(w.enemy(0).heroname, boar.heroname);
    // The first floor multiplies the monster's base health by 301 * 1.1, about 331 times; the
    // tolerance of one base health absorbs float rounding.
    EXPECT_NEAR(w.enemy(0).maxhealth, boar.maxhealth * 301 * 1.1f, boar.maxhealth);
    EXPECT_EQ(w.level(w.enemy(0)), "2020");
    EXPECT_FLOAT_EQ(w.enemy(0).skillbar, 100);
    // An enemy's index is not its stand: the fifth enemy, index 4, takes stand 8.
    EXPECT_EQ(w.enemy(4).object().position, bm.posenemy[8]->position);
}

TEST(Ascension, TenthFloorsSendAnAllyToTheFirstFreePlace) {
    for (bool fallen : {false, true}) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        three(w);
        w.asc().battle();
        battlesys& bm = w.bm();
        ASSERT_EQ(bm.heroes.size(), 3u);
        // Held by Ref because the list is rearranged below, and the hero must still be recognised
        // at its new index.
        const Ref<hero> second = bm.heroes[1];
        if (fallen) second->health = 0;
        // Values that differ from a fresh unit's, so the checks at the end can tell what a new
        // floor resets (bar and skill count) from what it keeps (health).
        bm.heroes[0]->skillbar = 80;
        bm.heroes[0]->skilltimes = 1;
        const float health = bm.heroes[0]->health = bm.heroes[0]->maxhealth / 2;
        // summon() moves on by one before it builds the floor, so 9 gives floor 10.
        w.asc().indexer = 9;
        bm.enemies.clear();
        w.asc().summon();
        EXPECT_EQ(bm.showwave->text(), "Floor 10");
        ASSERT_EQ(bm.heroes.size(), 4u);
        // With all three standing the ally is appended at index 3; with the second hero down it
        // goes in at index 1.
        const size_t at = fallen ? 1 : 3;
        EXPECT_EQ(w.templateof(*bm.heroes[at]), 30) << fallen;
        EXPECT_EQ(bm.heroes[at]->object().position, bm.posally[at]->position) << fallen;
        EXPECT_FLOAT_EQ(bm.heroes[at]->dmgreduc, 1.8f);
        // The fallen hero is not replaced: it moves from index 1 to 2, which is why the list has
        // four entries in both cases.
        if (fallen) {
            EXPECT_EQ(bm.heroes[2].get(), second.get());
        }
        EXPECT_FLOAT_EQ(bm.heroes[0]->skillbar, 0);
        EXPECT_EQ(bm.heroes[0]->skilltimes, 0);
        EXPECT_FLOAT_EQ(bm.heroes[0]->health, health);
    }
}

// Empty places and slots without a hero are refused with one message, repeated slots with another,
// and in both cases no battle is set up.
TEST(Ascension, ARunNeedsThreeDifferentHeroes) {
    struct Case {
        int a, b, c;
        std::string message;
    };
    const Case cases[] = {
        {0, 1, -1, "Please choose 3 heroes"},
        {0, 1, 3, "Please choose 3 heroes"},   // slot 3 holds a hero of kind 0
        {0, 1, 0, "You can only choose each hero once"},
        {2, 2, 1, "You can only choose each hero once"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes());
        three(w);
        // Level 5 with kind 0: the kind decides whether a slot counts as a hero, not the level.
        w.hero(3, 0, 5);
        w.asc().choosenhero = {c.a, c.b, c.c};
        w.openmode("ascension");
        w.touch("mainob/ascentower/panel/battle");
        EXPECT_EQ(w.message("mainob/ascentower/panel/error"), c.message) << c.a << c.b << c.c;
        EXPECT_TRUE(w.bm().heroes.empty());
        EXPECT_FALSE(w.shown("battle"));
    }
}

TEST(Ascension, PicksFillThePlacesFromTheHeroPickDialog) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.hero(1, 14, 10);
    w.openmode("ascension");
    w.touch("mainob/ascentower/panel/place2");
    ASSERT_TRUE(w.shown("mainob/ascentower/panel/picker/pick"));
    // The dialog lists the roster: the second tile holds slot 1.
    w.pickslot("mainob/ascentower/panel/picker/pick", 1);
    // Places are numbered from 1 in the panel and from 0 in choosenhero, so place2 fills entry 1.
    EXPECT_EQ(w.asc().choosenhero[1], 1);
    EXPECT_FALSE(w.shown("mainob/ascentower/panel/picker/pick"));
    EXPECT_EQ(w.label("mainob/ascentower/panel/place2/lvl"), "Lv. 10");
    EXPECT_FALSE(w.on("mainob/ascentower/panel/place2/choose"));
}

// Before the last day only whole days count: 31 - 1 = 30 on March 1, whatever the hour. On the
// last day the time runs to 23:59, so 18:47 leaves 23 - 18 = 5 hours and 59 - 47 = 12 minutes.
TEST(Ascension, TimeLeftInTheMonth) {
    struct Case {
        UtcTime now;
        std::string text;
        bool last;
    };
    const Case cases[] = {
        {{2026, 3, 1, 10, 0, 0}, "30 Days left", false},
        {{2026, 2, 27, 10, 0, 0}, "1 Days left", false},
        {{2026, 3, 31, 18, 47, 0}, "5 Hours left and 12 Minutes left", true},
        {{2028, 2, 29, 0, 0, 0}, "23 Hours left and 59 Minutes left", true},
    };
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    const ygettconstant& yget = w.comp<ygettconstant>("texts");
    for (const Case& c : cases) {
        // Starts as false in each case, so a true left by an earlier case cannot pass for this
        // one's result.
        bool last = false;
        EXPECT_EQ(ascentower::timeleft(c.now, &yget, last), c.text);
        EXPECT_EQ(last, c.last);
    }
    w.openmode("ascension");
    w.engine.advanceFrames(2);
    EXPECT_EQ(w.label("mainob/ascentower/panel/showtimeleft"), "24 Days left");
    EXPECT_FLOAT_EQ(w.comp<Label>("mainob/ascentower/panel/showtimeleft").color.g, 1);
}

}  // namespace
}  // namespace gm
