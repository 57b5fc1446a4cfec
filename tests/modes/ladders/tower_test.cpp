/*
 * Checks the tower ladder of 1000 floors: what a won floor pays, which enemies a floor fields, how
 * the ranking board is read and how auto-continue chains battles. A won floor updates the
 * inventory, the stored values, the board entry and the panel in one call. The stored floor is the
 * next one to play, while the board holds the last one won, so the two differ by one after a win.
 * Some tests call won or summonza directly to skip the fighting, and the auto-continue test goes
 * through a real battle.
 */
#include "modes/ladders/tower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/battlepieces.h"
#include "ladderworld.h"
#include "progression/missions.h"
#include "progression/newuserchallenges.h"

namespace gm {
namespace {

using test::LadderWorld;

TEST(Tower, AWonFloorPaysItsBooksAndExperienceAndMovesTheLadderAndTheBoard) {
    struct Case {
        int floor, upstar, upform, exp;
        std::string preview;   // the next floor's reward
    };
    // Experience is 50 plus a fifth of the floor, rounded down: floor 9 gives 51 and floor 210
    // gives 92. Ordinary floors pay upstar and tenth floors upform. Hundredth floors pay both,
    // floor/5 and floor/20, so floor 200 gives 40 and 10.
    const Case cases[] = {
        {9, 1, 0, 51, "x2"},      // floor 10: transcend books
        {10, 0, 2, 52, "x1"},
        {100, 20, 5, 70, "x1"},
        {199, 1, 0, 89, "10"},    // floor 200: both bonuses
        {200, 40, 10, 90, "x2"},
        {210, 0, 3, 92, "x2"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        // Both book counts start above zero, so a win that overwrote them instead of adding would
        // show.
        ASSERT_TRUE(w.loadmodes({{"tower", c.floor}, {"upstar", 3}, {"upform", 4}}));
        w.openmode("tower");
        const float exp = w.heroc().exp;
        w.tw().won();
        const std::string why = "floor " + std::to_string(c.floor);
        EXPECT_EQ(w.inv().upstar, 3 + c.upstar) << why;
        EXPECT_EQ(w.inv().upform, 4 + c.upform) << why;
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + c.exp) << why;
        EXPECT_EQ(w.stored("tower"), c.floor + 1) << why;
        EXPECT_EQ(w.stored("upstar"), 3 + c.upstar) << why;
        EXPECT_EQ(w.stored("upform"), 4 + c.upform) << why;
        // The board gets the floor just won, one less than the stored floor checked above.
        EXPECT_EQ(w.get("serverXs/server3/tower/uid1/value").toInt(), c.floor) << why;
        EXPECT_EQ(w.label("mainob/tower/panel/showstage"), "STAGE " + std::to_string(c.floor + 1)) << why;
        EXPECT_EQ(w.label("mainob/tower/panel/reward/slot1/amount"), c.preview) << why;
        // The second reward slot is for floors that pay both kinds. Among these cases that is the
        // win on 199, whose next floor is 200.
        EXPECT_EQ(w.on("mainob/tower/panel/reward/slot2"), (c.floor + 1) % 100 == 0) << why;
    }
}

TEST(Tower, FloorOneThousandClearsTheLadderAndAutoStartsNothing) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"tower", 1000}}));
    w.openmode("tower");
    // Auto-continue is switched on before the win, so the later checks show that the cleared
    // ladder itself stops the chain.
    w.touch("mainob/tower/panel/auto");
    ASSERT_TRUE(w.on("mainob/tower/panel/autoon"));
    const float exp = w.heroc().exp;
    w.tw().won();
    EXPECT_EQ(w.inv().upstar, 200);
    EXPECT_EQ(w.inv().upform, 50);
    EXPECT_FLOAT_EQ(w.heroc().exp, exp + 250);
    // A stored 1001 is the cleared state, one past the last floor, and the board stays at 1000.
    EXPECT_EQ(w.stored("tower"), 1001);
    EXPECT_EQ(w.get("serverXs/server3/tower/uid1/value").toInt(), 1000);
    EXPECT_EQ(w.label("mainob/tower/panel/showstage"), "CLEARED");
    EXPECT_FALSE(w.on("mainob/tower/panel/battle"));
    EXPECT_TRUE(w.on("mainob/tower/panel/cleared"));
    // After an ordinary win with auto on, startnext is pending and the ban cover is up. Here
    // neither may happen.
    EXPECT_FALSE(w.tw().isInvoking("startnext"));
    EXPECT_FALSE(w.on("mainob/tower/panel/ban"));
    // The cleared ladder starts nothing.
    w.tw().battle();
    EXPECT_FALSE(w.shown("battle"));
}

TEST(Tower, AFreshPlayerStartsOnFloorOneWithTheUpstarPreview) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.openmode("tower");
    EXPECT_EQ(w.tw().stage, 1);
    EXPECT_EQ(w.label("mainob/tower/panel/showstage"), "STAGE 1");
    EXPECT_EQ(w.label("mainob/tower/panel/reward/slot1/amount"), "x1");
    EXPECT_EQ(w.comp<Image>("mainob/tower/panel/reward/slot1").sprite, "icon-upstar");
    EXPECT_FALSE(w.on("mainob/tower/panel/reward/slot2"));
}

TEST(Tower, TheFloorBuildsItsGuardiansOrItsBoss) {
    struct Case {
        int floor;
        size_t count;
        int entry;        // the template entry of the first enemy
        float factor;     // on the base health, the form's factor included
        float bar;
        int form;
    };
    // Guardian health is the floor times 0.2, or times 0.4 on a hundredth floor, and a lone boss
    // above 800 takes 1.5. The form multiplies this further: floor 201 gives 201 * 0.2 * 2 = 80.4
    // times the base. The bar is a fifth of the floor rounded down (305 gives 61), the whole floor
    // on a hundredth floor, and twice the floor for a boss.
    const Case cases[] = {
        {1, 5, 0, 0.2f, 0, 0},
        {200, 5, 0, 200 * 0.4f, 200, 0},
        {201, 5, 0, 201 * 0.2f * 2, 40, 2},
        {305, 5, 0, 305 * 0.2f * 2, 61, 2},
        {400, 5, 0, 400 * 0.4f * 2, 400, 2},
        {401, 5, 0, 401 * 0.2f * 4 * 1.1f, 80, 3},
        {800, 5, 0, 800 * 0.4f * 8 * 1.4f, 800, 6},
        {801, 1, 0, 801 * 1.5f * 8 * 1.5f, 1602, 7},
        {950, 1, 2, 950 * 1.5f * 8 * 1.6f, 1900, 8},
        {951, 1, 4, 951 * 1.5f * 8 * 1.6f, 1902, 8},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"tower", c.floor}}));
        w.openmode("tower");
        battlesys& bm = w.bm();
        // The enemies are summoned without going through battle, so the battletype that a normal
        // start sets is set by hand.
        bm.battletype = tower::modenumber;
        w.tw().summonza();
        const std::string why = "floor " + std::to_string(c.floor);
        ASSERT_EQ(bm.enemies.size(), c.count) << why;
        const hero& base = *w.tw().enemies[static_cast<size_t>(c.entry)];
        hero& e = w.enemy(0);
        EXPECT_EQ(e.heroname, base.heroname) << why;
        // The tolerance scales with the value, since the same float factors multiplied in another
        // order can differ in the last digits.
        EXPECT_NEAR(e.maxhealth, base.maxhealth * c.factor, base.maxhealth * c.factor * 1e-5f) << why;
        EXPECT_FLOAT_EQ(e.skillbar, c.bar) << why;
        EXPECT_FLOAT_EQ(e.crit, static_cast<float>(c.floor)) << why;
        EXPECT_EQ(w.level(e), std::to_string(c.floor)) << why;
        EXPECT_EQ(e.tskill1, c.floor >= 400 ? 4 : 0) << why;
        EXPECT_EQ(e.tskill5, c.floor >= 800 ? 2 : 0) << why;
        // A lone boss takes the middle point 4. Five guardians begin at point 0 and end at point
        // 8.
        EXPECT_EQ(e.object().position, bm.posenemy[c.count == 1 ? 4 : 0]->position) << why;
        for (const Ref<hero>& u : bm.enemies) EXPECT_NE(u->object().get<stunimmu>(), nullptr) << why;
        if (c.count == 5) {
            EXPECT_EQ(w.enemy(4).object().position, bm.posenemy[8]->position) << why;
        }
    }
}

TEST(Tower, BoardReadsWaitFifteenSecondsBetweenThem) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.openmode("tower");
    // Counts reads of exactly the board's own path. A read of a player's entry below it does not
    // match.
    auto reads = [&w] { return std::count(w.reads.begin(), w.reads.end(), "serverXs/server3/tower"); };
    w.touch("mainob/tower/panel/ranking");
    w.engine.advanceFrames(3);
    EXPECT_EQ(reads(), 1);
    EXPECT_FALSE(w.on("mainob/tower/panel/ban"));
    EXPECT_TRUE(w.shown("mainob/tower/panel/board/edp"));
    // Ten seconds after the first read the board opens again without a new one.
    w.engine.advanceSeconds(10);
    w.touch("mainob/tower/panel/board/edp/close");
    w.touch("mainob/tower/panel/ranking");
    w.engine.advanceFrames(3);
    EXPECT_EQ(reads(), 1);
    EXPECT_TRUE(w.shown("mainob/tower/panel/board/edp"));
    // While the board is up the panel's controls wait for it.
    EXPECT_FALSE(w.usable("mainob/tower/panel/ranking"));
    // Now about 16 seconds have passed since the read but only 6 since the last opening. The
    // second read therefore shows that the wait runs from the read and that opening the board does
    // not restart it.
    w.engine.advanceSeconds(6);
    w.touch("mainob/tower/panel/board/edp/close");
    w.touch("mainob/tower/panel/ranking");
    w.engine.advanceFrames(3);
    EXPECT_EQ(reads(), 2);
}

TEST(Tower, AutoContinueStartsTheNextFloorASecondAfterAWin) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"tower", 4}, {"currentvalue", 11}}));
    w.openmode("tower");
    w.touch("mainob/tower/panel/auto");
    w.touch("mainob/tower/panel/battle");
    EXPECT_EQ(w.bm().battletype, tower::modenumber);
    // Starting the battle is enough to move the challenge and the mission state, since no enemy
    // has fallen yet.
    EXPECT_EQ(w.comp<newuserchallenges>("mainob/newuserchallenges").condition, 1);
    EXPECT_EQ(w.comp<missions>("mainob/missions").states[2], 1);
    ASSERT_TRUE(w.running());
    // Emptying every enemy's health lets the running battle find its own win, so the whole path
    // through won and the delayed start is used.
    for (const Ref<hero>& u : w.bm().enemies) u->health = 0;
    ASSERT_TRUE(w.advanceUntilFor([&] { return w.tw().stage == 5; }, 3));
    // The ban cover is up while the next start is pending and is gone once the battle for floor 5
    // is shown.
    EXPECT_TRUE(w.on("mainob/tower/panel/ban"));
    w.engine.advanceSeconds(1.05);
    EXPECT_FALSE(w.on("mainob/tower/panel/ban"));
    EXPECT_TRUE(w.shown("battle"));
    EXPECT_EQ(w.bm().enemies.size(), 5u);
    EXPECT_EQ(w.level(w.enemy(0)), "5");
}

}  // namespace
}  // namespace gm
