/*
 * Checks two monster scripts whose actions do more than strike: one heals and shields its own
 * unit, the other strips its target and pays health to give its allies ultimates. Each test starts
 * an action, lets the engine clock pass the effect step and the after-attack, then compares
 * health, charges, icons and texts on both sides.
 */
#include "battle/scripts/slimes.h"

#include <gtest/gtest.h>

#include "gear/smallhero.h"
#include "monsterfield.h"

namespace gm {
namespace {

using DarkEgg = test::MonsterField;

TEST_F(DarkEgg, AttackHealsItselfAndUltimateShieldsIt) {
    monster("Dark Egg");
    darkegg& s = *me->object().get<darkegg>();
    a->hitob->position = {4, 0, 0};
    me->health = 500;
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(me->health, 700);
    EXPECT_FLOAT_EQ(me->showhealth->fill(), 0.7f);
    EXPECT_TRUE(shown("+200"));
    // The attack needs a foe to begin and places its effect there, but takes no health from
    // anyone.
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(lost(*x), 0);

    // Each ultimate adds three invincibility charges to those it has.
    me->invisible = 1;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_EQ(me->invisible, 4);
    EXPECT_TRUE(shown("+3 invincibility"));
    EXPECT_TRUE(me->sm[1]->object().activeSelf());
    EXPECT_EQ(me->sm[1]->showlevel->text(), "4");
    s.uskill();
    // One second covers both delayed steps, at 0.2 and 0.7 s, so the charges go from 4 to 7.
    w.engine.advanceSeconds(1);
    EXPECT_EQ(me->invisible, 7);
    EXPECT_EQ(s.skillaud->plays(), 2);
}

TEST_F(DarkEgg, NoFoeToTargetNoHeal) {
    // No attack has run yet, so there is no earlier target to fall back on and both actions refuse
    // to begin.
    for (hero* x : {a, b, c, d}) x->health = 0;
    monster("Dark Egg");
    darkegg& s = *me->object().get<darkegg>();
    me->health = 500;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del"));
    s.uskill();
    EXPECT_FALSE(s.isInvoking("finishskill"));
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(me->health, 500);
    EXPECT_EQ(me->invisible, 0);
}

using SlimeQueen = test::MonsterField;

TEST_F(SlimeQueen, AttackStripsBeforeItsHit) {
    monster("Slime Queen");
    slimequeen& s = *me->object().get<slimequeen>();
    a->invisible = 2;
    a->turndmgtoheal = 1;
    a->stunimmunity = 1;
    a->buffsanddebuffs();
    a->buffsanddebuffsafteraettack();
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    // The full 200 gets through although the foe began with invincibility and damage-to-heal
    // charges, so the strip must come before the hit.
    EXPECT_FLOAT_EQ(lost(*a), 200);
    EXPECT_EQ(a->invisible + a->turndmgtoheal + a->stunimmunity, 0);
    for (size_t i : {1u, 2u, 3u}) EXPECT_FALSE(a->sm[i]->object().activeSelf()) << i;
    EXPECT_FLOAT_EQ(lost(*b), 0);
}

TEST_F(SlimeQueen, UltimateTradesHealthForTheAlliesUltimates) {
    hero& before = monster("Slime Queen");   // an ally ahead of her in the list
    hero& queen = monster("Slime Queen");
    hero& fallen = monster("Dark Egg");
    hero& after = monster("Dark Egg");
    fallen.health = 0;
    slimequeen& s = *queen.object().get<slimequeen>();
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    // The price is 40% of her maximum: 1000 - 400 = 600. She gains no ultimate herself, while
    // living allies on either side of her in the list gain one each.
    EXPECT_FLOAT_EQ(queen.health, 600);
    EXPECT_FLOAT_EQ(queen.showhealth->fill(), 0.6f);
    EXPECT_EQ(queen.skilltimes, 0);
    EXPECT_EQ(before.skilltimes, 1);
    EXPECT_EQ(after.skilltimes, 1);
    EXPECT_EQ(fallen.skilltimes, 0);
    for (hero* x : {a, b, c, d}) EXPECT_EQ(x->skilltimes, 0);

    // At 40% of her maximum she dies by it, and her allies still gain.
    queen.health = 400;
    s.uskill();
    // Stops just after the effect step at 0.2 s, while the after-attack is still pending, to show
    // that her death does not cancel it.
    w.engine.advanceSeconds(0.21);
    EXPECT_LE(queen.health, 0);
    EXPECT_TRUE(queen.dead);
    EXPECT_EQ(before.skilltimes, 2);
    EXPECT_EQ(after.skilltimes, 2);
    EXPECT_TRUE(s.isInvoking("dpo"));
}

TEST_F(SlimeQueen, AloneSheOnlyPays) {
    monster("Slime Queen");
    slimequeen& s = *me->object().get<slimequeen>();
    // The price does not depend on anyone gaining: with no ally present she still goes from 1000
    // to 600, and the foes receive nothing.
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(me->health, 600);
    EXPECT_FALSE(me->dead);
    for (hero* x : {a, b, c, d}) EXPECT_EQ(x->skilltimes, 0);
}

}  // namespace
}  // namespace gm
