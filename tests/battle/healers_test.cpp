/*
 * Checks the scripts of three supporting units, Goddess of Heal, Amphitrite and King of The Sea,
 * mostly as enemies facing three player units. A test creates its actor first, adds fellow
 * enemies, calls the script's attack or ultimate, and lets the delayed step run before it reads
 * stats, losses and floating texts. The last test puts the king on the players' side, to show that
 * his ultimate follows the caster's side and that his normal turn only fills the skill bar.
 */
#include "battle/scripts/healers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dispatch.h"
#include "gear/smallhero.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {

namespace {

using test::TargetsField;

// A healer on the enemy side with its fellow enemies, against three player units whose
// losses read exactly.
class Healers : public TargetsField {
protected:
    // An enemy unit under `name`, with the script of that name; the first is the actor.
    hero& healer(const std::string& name, float attack = 1000) {
        hero& u = actor(name, attack, 10000);
        // Only the first unit made becomes g, so a test has to create its actor before any other
        // healer.
        if (!g) g = &u;
        return u;
    }
    // A plain fellow enemy of the actor.
    hero& ally(float health, float maxhealth = 10000) {
        // Each call gives another unit, so a test can hold several allies side by side. A health
        // of 0 makes one that counts as fallen.
        hero& u = enemy(3);
        u.maxhealth = maxhealth;
        u.health = health;
        return u;
    }

    // The animation state tells the two looks of a floating text apart: "heal" for a gain, "dmg"
    // for a loss.
    static std::string state(Object* text) { return text->getInChildren<Animator>()->state(); }
};

// --- Goddess of Heal ---

TEST_F(Healers, GoddessHealsTheWeakestAllyByItsOwnMaximumThenHits) {
    healer("Goddess of Heal");
    healgoddes& s = script<healgoddes>();
    hero& strong = ally(8000);
    // Weakest means the lowest fraction, here 20% against 80% for the other ally.
    hero& weak = ally(4000, 20000);   // 20 %
    weak.hitob->position = {7, 7, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{1, 0, 0}));
    expectsteps(s, "del");
    // The heal is the target's whole maximum, 4000 + 20000, while the health bar stops at full.
    EXPECT_FLOAT_EQ(weak.health, 24000);   // 120 %, no cap
    EXPECT_FLOAT_EQ(weak.showhealth->fill(), 1);
    EXPECT_FLOAT_EQ(strong.health, 8000);
    Object* t = textof("+20000");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec3{7, 7, 0}));
    EXPECT_EQ(state(t), "heal");
    EXPECT_FLOAT_EQ(lost(0), 1000);
    EXPECT_FLOAT_EQ(lost(1), 0);

    // All at full health: the first living ally in list order, the Goddess herself.
    weak.health = weak.maxhealth;
    strong.health = strong.maxhealth;
    s.attack();
    w.engine.advanceSeconds(1);
    // The tie goes to the Goddess, who stands first, and she doubles from 10000 to 20000.
    EXPECT_FLOAT_EQ(g->health, 20000);
    EXPECT_FLOAT_EQ(strong.health, 10000);
    EXPECT_FLOAT_EQ(weak.health, 20000);
}

TEST_F(Healers, GoddessUltimateRaisesEveryLivingAllyAgainAndAgain) {
    healer("Goddess of Heal");
    healgoddes& s = script<healgoddes>();
    hero& a = ally(5000);
    hero& fallen = ally(0);
    for (hero* u : {g, &a, &fallen}) {
        u->dmg = 100;
        u->defence = 50;
        u->speed = 10;
    }
    a.hitob->position = {4, 0, 0};
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    for (hero* u : {g, &a}) {
        // Each value is multiplied by 1.28, so 50 becomes 64 and 10 becomes 12.8.
        EXPECT_FLOAT_EQ(u->dmg, 128);
        EXPECT_FLOAT_EQ(u->defence, 64);
        EXPECT_FLOAT_EQ(u->speed, 12.8f);
    }
    EXPECT_FLOAT_EQ(fallen.dmg, 100);
    // Two texts for three units: the fallen ally gets none. They appear in list order, so the
    // second belongs to the living ally.
    const auto texts = shownall("+28% attack, defense, and speed");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->position, (Vec3{4, 0, 0}));
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(lost(i), 0) << i;

    // The sound runs on until 1.5 s after the finish step, then stops.
    EXPECT_TRUE(s.skillaud->isPlaying());
    // The sound still plays after this 0.95 s and has stopped 0.1 s later, which pins the moment
    // it ends to a tenth of a second.
    w.engine.advanceSeconds(0.95);
    EXPECT_TRUE(s.skillaud->isPlaying());
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(s.skillaud->isPlaying());

    s.uskill();
    w.engine.advanceSeconds(1);
    // The second cast builds on the raised value, not the base: 100 to 128 to 163.84.
    EXPECT_FLOAT_EQ(a.dmg, 100 * 1.28f * 1.28f);
    EXPECT_FLOAT_EQ(g->speed, 10 * 1.28f * 1.28f);
}

// Even the parts that concern only their own side depend on a living foe. Without one, neither
// call adds turn time or schedules its step, so the wounded ally stays at 1000.
TEST_F(Healers, WithNoFoeTheGoddessNeitherHealsNorBuffs) {
    for (size_t i = 0; i < 3; ++i) unit(i).health = 0;
    healer("Goddess of Heal");
    healgoddes& s = script<healgoddes>();
    hero& weak = ally(1000);
    const float attack = weak.dmg;
    s.attack();
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del"));
    EXPECT_FALSE(s.isInvoking("finishskill"));
    w.engine.advanceSeconds(2);
    EXPECT_FLOAT_EQ(weak.health, 1000);
    EXPECT_FLOAT_EQ(weak.dmg, attack);
}

// --- Amphitrite ---

TEST_F(Healers, AmphitriteQuickensWithEveryAttack) {
    healer("Amphitrite", 700).speed = 100;
    waterninja& s = script<waterninja>();
    g->hitob->position = {0, 3, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(g->speed, 110);
    EXPECT_FLOAT_EQ(lost(0), 700);
    Object* t = textof("+10% speed");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec3{0, 3, 0}));
    EXPECT_EQ(state(t), "heal");
    s.attack();
    w.engine.advanceSeconds(1);
    s.attack();
    w.engine.advanceSeconds(1);
    // Three gains of 10% compound, 110, 121 and then 133.1. The repeated float products need a
    // tolerance.
    EXPECT_NEAR(g->speed, 133.1f, 1e-3f);
    EXPECT_FLOAT_EQ(lost(0), 2100);
}

TEST_F(Healers, AmphitriteUltimateHealsEachAllyByItsOwnAttack) {
    healer("Amphitrite", 1);
    waterninja& s = script<waterninja>();
    // The attack values of 5000 here and 1 for the caster are far apart, so the amounts show whose
    // attack counts. Each ally gains twice its own: 4000 + 10000 for this one, 1000 + 2 for
    // Amphitrite.
    hero& a = ally(4000);
    a.dmg = 5000;
    hero& fallen = ally(0);
    g->dmg = 1;
    g->health = 1000;
    a.hitob->position = {6, 0, 0};
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(a.health, 14000);   // past its maximum
    EXPECT_FLOAT_EQ(a.showhealth->fill(), 1);
    EXPECT_EQ(a.stunimmunity, 2);
    EXPECT_TRUE(a.sm[2]->object().activeSelf());
    EXPECT_EQ(a.sm[2]->showlevel->text(), "2");
    EXPECT_FLOAT_EQ(g->health, 1002);
    EXPECT_FLOAT_EQ(g->showhealth->fill(), 0.1002f);
    EXPECT_EQ(g->stunimmunity, 2);
    EXPECT_FLOAT_EQ(fallen.health, 0);
    EXPECT_EQ(fallen.stunimmunity, 0);
    const auto texts = shownall("+2 stun immunity");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1]->position, (Vec3{6, 0, 0}));
    // The heal itself shows no number. Only the immunity text appears.
    EXPECT_EQ(textof("+10000"), nullptr);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(lost(i), 0) << i;
}

// --- King of The Sea ---

TEST_F(Healers, KingOfTheSeaWeakensEveryLivingFoe) {
    healer("King of The Sea");
    kingofsea& s = script<kingofsea>();
    unit(1).health = 0;
    for (size_t i = 0; i < 3; ++i) {
        hero& f = unit(i);
        f.dmg = 1000;
        f.defence = 500;
        f.crit = 20;
        f.anticrit = 10;
        f.ctr = 15;
        f.anticounter = 5;
    }
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, (Vec3{1, 0, 0}));
    expectsteps(s, "finishskill");
    for (size_t i : {0u, 2u}) {
        const hero& f = unit(i);
        EXPECT_FLOAT_EQ(f.dmg, 800) << i;
        EXPECT_FLOAT_EQ(f.defence, 400) << i;
        // The four chances go to zero instead of losing a fifth. They add up to 50 at the start,
        // so a 20% cut would leave 40.
        EXPECT_FLOAT_EQ(f.crit + f.anticrit + f.ctr + f.anticounter, 0) << i;
        // Each living foe gets one copy of the effect under its hit point, and the fallen one gets
        // none.
        EXPECT_EQ(f.hitob->childCount(), 1u) << i;
        EXPECT_FLOAT_EQ(lost(i), 0) << i;
    }
    EXPECT_FLOAT_EQ(unit(1).dmg, 1000);
    EXPECT_FLOAT_EQ(unit(1).crit, 20);
    EXPECT_EQ(unit(1).hitob->childCount(), 0u);
    const auto texts = shownall("-20% attack and defense");
    ASSERT_EQ(texts.size(), 2u);
    // The second text stands at x = 3, the third unit's place, because the fallen second unit is
    // passed over.
    EXPECT_EQ(texts[1]->position, (Vec3{3, 0, 0}));
    EXPECT_EQ(state(texts[1]), "dmg");
    EXPECT_EQ(s.skillaud->plays(), 1);

    // Each ultimate takes a fifth again.
    s.uskill();
    w.engine.advanceSeconds(1);
    // The cut applies to the already lowered value, 1000 to 800 to 640, so repeated casts take
    // less each time.
    EXPECT_FLOAT_EQ(unit(0).dmg, 640);
    EXPECT_FLOAT_EQ(unit(0).defence, 320);
}

using HealersOnThePlayersSide = test::BattleHub;

TEST_F(HealersOnThePlayersSide, KingOfTheSeaWeakensTheEnemiesAndOnlyChargesOnItsTurn) {
    showscreen();
    place(0, 0, 45);
    place(1, 1, 10);
    bm->readynormal();
    hero& king = unit(0);
    // Guards the kind number used above: if the data were reordered, the test would stop here
    // instead of checking another hero.
    ASSERT_EQ(king.heroname, "King of The Sea");
    kingofsea* s = king.object().get<kingofsea>();
    ASSERT_NE(s, nullptr);
    hero& foe = enemy(3);
    foe.dmg = 100;
    foe.crit = 30;
    const float mate = unit(1).dmg;
    bm->turntimer = 0;

    // A normal turn gives skill bar and nothing else.
    const float bar = king.skillbar;
    king.attack();
    EXPECT_FLOAT_EQ(king.skillbar, bar + 30);
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s->isInvoking("finishskill"));

    s->uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(foe.dmg, 80);
    EXPECT_FLOAT_EQ(foe.crit, 0);
    // His own teammate keeps its attack, while the foe drops from 100 to 80.
    EXPECT_FLOAT_EQ(unit(1).dmg, mate);
}

}  // namespace
}  // namespace gm
