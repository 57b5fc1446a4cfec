/*
 * Runs world-raid battles on one or two simulated phones and checks the battle state, the room
 * record and the stored user values that result. `start` takes a room through create, join, pick,
 * ready and force; tests then let time pass or call `sumboss`, `checkresult` and `won` directly.
 * These share `phasez`, which goes up with each `sumboss`, sets the size of the boss and decides
 * the reward at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "coopworld.h"
#include "events/chestcap.h"

namespace gm {
namespace {

const std::string W = "mainob/worldbattle/";

class RaidBattle : public test::CoopWorld {
protected:
    RaidBattle() { players = 2; }

    battlesys& bm(int i = 0) { return p(i).w->comp<battlesys>("battle"); }
    worldbattle& wb(int i = 0) { return p(i).wb(); }
    // The members of `n` phones in one room with their slot-0 heroes, all ready, started by
    // the host; returns once the battle has begun on every phone.
    void start(int n = 1) {
        // The host's user id doubles as the room id, hence the join of player1. Picks go out
        // before ready, because ready is refused while no hero is chosen, and `frames` gives each
        // round of writes time to reach the other phones. The closing 1.2 seconds cover the
        // countdown to the battle.
        wb(0).createroom();
        seconds(1);
        for (int i = 1; i < n; ++i) {
            wb(i).joinroomas("player1");
            seconds(1);
        }
        for (int i = 0; i < n; ++i) wb(i).sendherodata(0);
        frames();
        for (int i = 0; i < n; ++i) wb(i).readyf();
        frames();
        wb(0).forceplay();
        seconds(1.2);
    }
    std::string stored(int i, const std::string& key) {
        return p(i).w->get("serverXs/" + p(i).serverkey + "/users/" + p(i).uid + "/" + key).text();
    }
};

TEST_F(RaidBattle, EveryMemberPlacesTheRoomsHeroesGrownByLevelAndRankAndMeetsPhaseOne) {
    p(1).hero(0, 7, 20, 2);
    start(2);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        battlesys& b = bm(i);
        ASSERT_EQ(b.heroes.size(), 2u);
        EXPECT_EQ(b.battletype, 6);
        // Ann's hero: kind 20, level 60 (room rank 3), form 1; Bob's: kind 7, level 20.
        const hero& t = *b.gettemplate(20);
        // Battle stats divide by 20 where the member card divides by 100. Ann's hero gains 60 * 3
        // * 0.5 / 20 = 4.5 times its template value and ends at 5.5 times; Bob's gains 20 * 2 *
        // 0.5 / 20 = 1, so its speed doubles.
        EXPECT_FLOAT_EQ(b.heroes[0]->maxhealth, t.maxhealth + t.maxhealth / 20 * 60 * 3 * 0.5f);
        EXPECT_FLOAT_EQ(b.heroes[0]->dmg, t.dmg + t.dmg / 20 * 60 * 3 * 0.5f);
        const hero& t7 = *b.gettemplate(7);
        EXPECT_FLOAT_EQ(b.heroes[1]->speed, t7.speed + t7.speed / 20 * 20 * 2 * 0.5f);
        EXPECT_EQ(b.heroes[0]->object().position, b.posally2[0]->position);
        EXPECT_EQ(b.heroes[1]->object().position, b.posally2[1]->position);
        ASSERT_EQ(b.enemies.size(), 1u);
        const hero& boss = *b.enemies[0];
        EXPECT_EQ(boss.heroname, "Raid");
        EXPECT_FLOAT_EQ(boss.maxhealth, 10000);
        EXPECT_FLOAT_EQ(boss.dmg, 1000);
        EXPECT_FLOAT_EQ(boss.defence, 0);
        EXPECT_FLOAT_EQ(boss.speed, 1e12f);
        EXPECT_EQ(boss.object().position, b.center[2]->position);
        EXPECT_EQ(wb(i).phasez, 1);
        // The free chance is spent and the label follows.
        EXPECT_EQ(wb(i).chances, 3);
        EXPECT_EQ(wb(i).showchances->text(), "+3  free chances");
    }
    EXPECT_EQ(stored(0, "raid"), "3");
    // Three seconds after the start the room is back to waiting.
    seconds(3);
    EXPECT_EQ(node("worldraid/rooms/player1/force").toInt(), 0);
    EXPECT_EQ(node("worldraid/rooms/player1/player1/ready").toInt(), 0);
    EXPECT_EQ(node("worldraid/rooms/player1/player2/ready").toInt(), 0);
    EXPECT_TRUE(p(0).on(W + "screen/room/ready"));
}

TEST_F(RaidBattle, WithoutFreeChancesAStartCostsTenEnergyBooks) {
    // With no chances left the start is paid in books, 25 - 10 = 15, and the new amount must reach
    // the stored user record as well as the inventory.
    wb(0).chances = 0;
    p(0).inv().benergy = 25;
    start();
    EXPECT_EQ(p(0).inv().benergy, 15);
    EXPECT_EQ(stored(0, "benergy"), "15");
    EXPECT_EQ(wb(0).showchances->text(), "");
    EXPECT_TRUE(wb(0).readye->activeSelf());
}

TEST_F(RaidBattle, BossesGrowByPhase) {
    start();
    battlesys& b = bm();
    const hero& t = *b.gettemplate(wb(0).enemy);
    struct Case {
        int phase;
        float bar;
        int tskill1;
    };
    // The phases sit around the steps: at 10 the skill bar still comes from the template, at 11 it
    // is 100, and at 21 it is 200 with `tskill1` set to 1. Health at phase 10 is 10 * 10000 * 10 *
    // 1.8 = 1800000.
    for (const Case& c : {Case{10, t.skillbar, t.tskill1}, Case{11, 100, t.tskill1}, Case{21, 200, 1}, Case{30, 200, 1}}) {
        SCOPED_TRACE(c.phase);
        b.enemies.clear();
        // `sumboss` raises `phasez` by one before it sizes the boss, so the value is set one
        // short. The enemy list was emptied so that index 0 is the new boss.
        wb(0).phasez = c.phase - 1;
        wb(0).sumboss();
        const hero& boss = *b.enemies.at(0);
        EXPECT_FLOAT_EQ(boss.skillbar, c.bar);
        EXPECT_EQ(boss.tskill1, c.tskill1);
        // The form rule of the set-up grows the table values by 1 + 0.1 x (phase - 2).
        const float f = 1 + 0.1f * static_cast<float>(c.phase - 2);
        EXPECT_FLOAT_EQ(boss.maxhealth, static_cast<float>(c.phase) * 10000 * static_cast<float>(c.phase) * f);
        EXPECT_FLOAT_EQ(boss.health, boss.maxhealth);
        EXPECT_EQ(b.showwave->text(), "Phase: " + std::to_string(c.phase));
    }
}

TEST_F(RaidBattle, ThePhaseEffectShowsFromPhaseTwoForTwoSeconds) {
    start();
    battlesys& b = bm();
    EXPECT_FALSE(p(0).on(W + "phasepar"));
    // The health bar's link is cut by hand, so the later check passes only if `sumboss` ties the
    // bar to the new boss.
    b.bosshp->boss = {};
    b.enemies.clear();
    wb(0).sumboss();
    EXPECT_EQ(wb(0).phasez, 2);
    EXPECT_TRUE(p(0).on(W + "phasepar"));
    EXPECT_EQ(b.bosshp->boss.get(), b.enemies[0].get());
    p(0).w->engine.advanceSeconds(2.1);
    EXPECT_FALSE(p(0).on(W + "phasepar"));
}

TEST_F(RaidBattle, AKilledBossComesBackAtTheNextPhase) {
    start();
    battlesys& b = bm();
    p(0).w->engine.advanceSeconds(2.5);
    ASSERT_TRUE(b.started);
    // Health is zeroed directly and the result asked for at once. The dead boss must be replaced
    // within that call while `started` stays true; the new one has 2 * 10000 * 2 * 1.0 = 40000
    // health.
    b.enemies[0]->health = 0;
    b.checkresult();
    ASSERT_EQ(b.enemies.size(), 1u);
    EXPECT_EQ(wb(0).phasez, 2);
    EXPECT_FLOAT_EQ(b.enemies[0]->maxhealth, 40000);
    EXPECT_TRUE(b.started);
}

TEST_F(RaidBattle, RewardsGoByThePhaseReachedAndTheShownMarker) {
    struct Case {
        int marker, phase;
        bool fell;
        int gain;
        std::string shown;
        int exp;
    };
    // Pay is 60 per phase reached, so phase 12 gives 720. With `fell` set, phase 30 gives 2000 in
    // place of 1800, while phase 12 gets nothing extra. Marker 2 halves the amount and puts an x
    // before the text. Experience is 100 per phase whatever the marker.
    const Case cases[] = {
        {0, 1, false, 60, "60", 100},       {1, 1, false, 60, "60", 100},       {2, 1, false, 30, "x30", 100},
        {0, 30, true, 2000, "2000", 3000},  {1, 30, true, 2000, "2000", 3000},  {2, 30, true, 1000, "x1000", 3000},
        {0, 30, false, 1800, "1800", 3000}, {1, 30, false, 1800, "1800", 3000}, {2, 30, false, 900, "x900", 3000},
        {0, 12, true, 720, "720", 1200},
    };
    worldbattle& w = wb(0);
    inventory& inv = p(0).inv();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.marker) + " at " + std::to_string(c.phase));
        for (size_t i = 0; i < 3; ++i) w.rewzz[i]->setActive(static_cast<int>(i) == c.marker);
        int* counters[] = {&inv.lava, &inv.quartz, &inv.magma};
        const int before = *counters[c.marker];
        const float exp = p(0).heroc().exp;
        w.phasez = c.phase;
        w.won(c.fell);
        EXPECT_EQ(*counters[c.marker] - before, c.gain);
        EXPECT_EQ(w.showham->text(), c.shown);
        EXPECT_FLOAT_EQ(p(0).heroc().exp - exp, static_cast<float>(c.exp));
        EXPECT_EQ(w.rewpic->sprite, inv.pics[c.marker == 0 ? 24 : c.marker == 1 ? 19 : 21]);
        EXPECT_EQ(w.bg->sprite, inv.bgs[c.marker == 1 ? 5 : 6]);
        EXPECT_TRUE(p(0).on(W + "result"));
    }
    frames();
    EXPECT_EQ(stored(0, "magma"), std::to_string(inv.magma));
    EXPECT_EQ(stored(0, "lava"), std::to_string(inv.lava));
}

TEST_F(RaidBattle, AnEndedBattlePaysAndStepsTheMadMission) {
    chestcap& cc = p(0).w->comp<chestcap>("mainob/chestcap");
    cc.madmissiontiers[4] = 1;
    start();
    const int lava = p(0).inv().lava;
    battlesys& b = bm();
    p(0).w->engine.advanceSeconds(2.5);
    // Here the heroes die and not the boss, which ends the raid at phase 1 and pays 1 * 60 = 60
    // lava.
    for (const Ref<hero>& h : b.heroes) h->health = 0;
    b.checkresult();
    p(0).w->engine.advanceSeconds(1.1);
    EXPECT_FALSE(b.started);
    EXPECT_EQ(p(0).inv().lava, lava + 60);
    EXPECT_EQ(cc.madmissiontiers[4], -1);
    frames();
    EXPECT_EQ(stored(0, "madmissiontiers4"), "-1");
    // A tier already claimable is left alone.
    cc.updt(4);
    EXPECT_EQ(cc.madmissiontiers[4], -1);
}

}  // namespace
}  // namespace gm
