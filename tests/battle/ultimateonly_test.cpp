#include "battle/scripts/ultimateonly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/skill.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// One ultimate-only hero among three allies of ours against three foes whose hits land
// exactly.
using UltimateOnly = test::RowField;

TEST_F(UltimateOnly, FairyKingStripsAndStrikesThreeTimes) {
    fairyking& s = field<fairyking>(40);
    a->defence = 50;
    a->invisible = 3;
    a->turndmgtoheal = 2;
    a->stunimmunity = 1;
    me->skills->activeskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    EXPECT_EQ(me->ani->state(), "attack");
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    w.engine.advanceSeconds(0.19);
    EXPECT_FLOAT_EQ(lost(*a), 0);
    w.engine.advanceSeconds(0.02);
    // 0.2 s: stripped, then a hit that meets defence.
    EXPECT_EQ(a->invisible, 0);
    EXPECT_EQ(a->turndmgtoheal, 0);
    EXPECT_EQ(a->stunimmunity, 0);
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_FALSE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.38);
    EXPECT_FLOAT_EQ(lost(*a), 100);
    w.engine.advanceSeconds(0.02);
    // 0.6 s: past defence.
    EXPECT_FLOAT_EQ(lost(*a), 250);
    EXPECT_FALSE(s.isInvoking("dpo"));
    a->invisible = 1;
    w.engine.advanceSeconds(0.38);
    EXPECT_FLOAT_EQ(lost(*a), 250);
    w.engine.advanceSeconds(0.02);
    // 1.0 s: piercing, past the charge and never countered.
    EXPECT_FLOAT_EQ(lost(*a), 350);
    EXPECT_EQ(a->invisible, 1);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.48);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_FLOAT_EQ(lost(*b), 0);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);
}

TEST_F(UltimateOnly, FairyKingStrikesTheTargetOfTheMoment) {
    fairyking& s = field<fairyking>(40);
    a->health = 100;
    s.uskill();
    w.engine.advanceSeconds(0.3);
    EXPECT_LE(a->health, 0);
    // A dead target takes the later strikes for nothing; a new target takes them.
    w.engine.advanceSeconds(0.4);
    EXPECT_FLOAT_EQ(lost(*b), 0);
    me->target = *b;
    w.engine.advanceSeconds(0.4);
    EXPECT_FLOAT_EQ(lost(*b), 150);

    // No target, no time.
    w.engine.advanceSeconds(1);
    b->health = c->health = 0;   // the first foe is gone by now
    me->target = {};
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("finishskill"));
}

TEST_F(UltimateOnly, NinjaMasterStunsAtTheCostOfItsDefence) {
    ninjamaster& s = field<ninjamaster>(41);
    me->defence = 100;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill3");
    EXPECT_EQ(a->stun, 2);
    EXPECT_FLOAT_EQ(me->defence, 80);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(a->stun, 4);
    EXPECT_FLOAT_EQ(me->defence, 64);
    EXPECT_FLOAT_EQ(lost(*a), 0);

    // A foe holding stun immunity shakes the stun off in the next frame.
    b->stunimmunity = 1;
    a->health = 0;
    s.uskill();
    w.engine.advanceSeconds(0.21);
    w.engine.advanceFrames(1);
    EXPECT_EQ(b->stun, 0);
    EXPECT_EQ(b->stunimmunity, 1);
}

TEST_F(UltimateOnly, BladeMasterRaisesDamageReductionUpToItsCap) {
    blademasta& s = field<blademasta>(43);
    unit(2).health = 0;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(unit(1).dmgreduc, 1.2f);
    EXPECT_FLOAT_EQ(me->dmgreduc, 1.2f);
    EXPECT_FLOAT_EQ(unit(2).dmgreduc, 1);   // a fallen ally gains nothing
    EXPECT_EQ(shown("+20% damage reduction"), 2);
    EXPECT_EQ(textat("+20% damage reduction"), me->hitob->position);
    const float after[] = {1.4f, 1.6f, 1.6f};
    for (float want : after) {
        s.uskill();
        w.engine.advanceSeconds(1);
        EXPECT_NEAR(unit(1).dmgreduc, want, 1e-4);
    }
    EXPECT_FLOAT_EQ(lost(*a), 0);
}

TEST_F(UltimateOnly, ShieldWarriorStrengthensTheStrongestAlly) {
    shieldwar& s = field<shieldwar>(44);
    me->dmg = 300;
    unit(1).dmg = 500;
    unit(2).dmg = 500;
    unit(1).defence = 40;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_EQ(unit(1).invisible, 2);
    EXPECT_FLOAT_EQ(unit(1).dmg, 650);
    EXPECT_FLOAT_EQ(unit(1).defence, 52);
    EXPECT_EQ(unit(2).invisible, 0);
    EXPECT_FLOAT_EQ(unit(2).dmg, 500);
    EXPECT_EQ(s.skillpar->position, unit(1).hitob->position);
    EXPECT_EQ(textat("+30% attack and defense"), unit(1).hitob->position);

    // With the highest attack it chooses itself.
    me->dmg = 1000;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(me->invisible, 2);
    EXPECT_FLOAT_EQ(me->dmg, 1300);
}

TEST_F(UltimateOnly, ShieldWarriorEarnsOnEverySecondHit) {
    shieldwar& s = field<shieldwar>(44);
    me->skillbar = 0;
    const int charges[] = {0, 1, 1, 2, 2};
    const float bars[] = {0, 20, 20, 40, 40};
    for (int i = 0; i < 5; ++i) {
        s.counter();
        EXPECT_EQ(me->invisible, charges[i]) << i;
        EXPECT_FLOAT_EQ(me->skillbar, bars[i]) << i;
    }
    EXPECT_EQ(s.ctz, 1);
}

TEST_F(UltimateOnly, BerserkerStripsAndSmashesTheFirstFoe) {
    berserk& s = field<berserk>(51);
    me->maxhealth = 10000;
    me->health = 2500;
    for (hero* f : {a, b}) f->health = f->maxhealth = 10000;
    a->invisible = 2;
    a->stunimmunity = 1;
    a->turndmgtoheal = 1;
    b->invisible = 1;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_EQ(a->invisible, 0);
    EXPECT_EQ(a->stunimmunity, 0);
    EXPECT_EQ(a->turndmgtoheal, 0);
    EXPECT_FLOAT_EQ(lost(*a), 6000);   // from its max health, not its attack
    EXPECT_FLOAT_EQ(lost(*b), 0);
    EXPECT_EQ(b->invisible, 1);
    EXPECT_FLOAT_EQ(me->health, 10000);
    EXPECT_FLOAT_EQ(me->showhealth->fill(), 1);
    EXPECT_EQ(a->hitob->childCount(), 1u);   // its own copy of the effect
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 0);

    // A fallen Berserker still strikes but is not brought back by its own heal.
    me->health = 0;
    a->health = 10000;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(me->health, 0);
    EXPECT_FLOAT_EQ(lost(*a), 6000);
}

TEST_F(UltimateOnly, PuppeteerStealsChargesAndEmptiesTheBar) {
    puppeter& s = field<puppeter>(52);
    me->invisible = 1;
    a->invisible = 3;
    a->stunimmunity = 1;
    a->skilltimes = 2;
    a->skillbar = 80;
    a->showskillbar->setFill(0.8f);
    s.uskill();
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_EQ(me->invisible, 4);
    EXPECT_EQ(me->stunimmunity, 1);
    EXPECT_EQ(me->turndmgtoheal, 0);
    EXPECT_EQ(a->invisible, 0);
    EXPECT_EQ(a->stunimmunity, 0);
    EXPECT_EQ(a->skilltimes, 0);
    EXPECT_FLOAT_EQ(a->skillbar, 0);
    EXPECT_FLOAT_EQ(a->showskillbar->fill(), 0);
    // Its stun stays: the foe's stun immunity was taken first.
    w.engine.advanceFrames(2);
    EXPECT_EQ(a->stun, 2);
    EXPECT_FLOAT_EQ(lost(*a), 0);
}

TEST_F(UltimateOnly, SliceOfDeathFeedsOnAFoeThatStands) {
    sliceofdeath& s = field<sliceofdeath>(53);
    me->crit = 20;
    me->critdmg = 1;   // a critical hit must not change the sizes below
    me->skillbar = 0;
    a->defence = 50;
    s.uskill();
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(a->defence, 0);
    EXPECT_FLOAT_EQ(lost(*a), 270);   // the defence broken before the strike
    EXPECT_EQ(a->stun, 1);
    EXPECT_FLOAT_EQ(me->skillbar, 50);
    EXPECT_FLOAT_EQ(me->dmg, 115);
    EXPECT_FLOAT_EQ(me->crit, 23);   // multiplied, not raised by 15
    EXPECT_EQ(shown("+15% attack and critical rate"), 1);

    // A strike that kills gives nothing.
    me->crit = 0;
    me->skillbar = 0;
    b->defence = 30;
    a->health = 0;
    b->health = 200;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_LE(b->health, 0);
    EXPECT_FLOAT_EQ(b->defence, 0);
    EXPECT_FLOAT_EQ(me->skillbar, 30);   // only the kill's own reward
    EXPECT_FLOAT_EQ(me->dmg, 115);
    EXPECT_EQ(shown("+15% attack and critical rate"), 1);
}

}  // namespace
}  // namespace gm
