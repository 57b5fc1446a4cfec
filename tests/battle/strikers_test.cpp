#include "battle/scripts/strikers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/skill.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// One striker among three allies of ours against three foes whose hits land exactly.
using Strikers = test::RowField;

TEST_F(Strikers, CharlotteHitsAndShieldsTheWeakestAlly) {
    charlotte& s = field<charlotte>(19);
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_FLOAT_EQ(lost(*b), 0);

    // Fractions 1.0, 0.4, 0.4: the first of the two weakest, in list order.
    unit(1).health = 400;
    unit(2).health = 400;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_EQ(unit(1).invisible, 2);
    EXPECT_EQ(unit(2).invisible, 0);
    EXPECT_EQ(me->invisible, 0);
    EXPECT_EQ(s.skillpar->position, unit(1).hitob->position);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(textat("+2 attacks invincibility"), unit(1).hitob->position);
    EXPECT_FLOAT_EQ(lost(*a), 100);   // no damage

    // She counts herself among the allies.
    me->health = 100;
    s.uskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(me->invisible, 2);
}

TEST_F(Strikers, DarknessKnightHitsTwiceWithItsDefence) {
    darknessknight& s = field<darknessknight>(48);
    me->defence = 100;
    me->health = 500;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.6f);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));
    w.engine.advanceSeconds(0.19);
    EXPECT_FLOAT_EQ(lost(*a), 0);
    w.engine.advanceSeconds(0.02);
    EXPECT_FLOAT_EQ(lost(*a), 200);
    EXPECT_FLOAT_EQ(me->health, 700);   // its hits heal it by the damage dealt
    w.engine.advanceSeconds(0.68);
    EXPECT_FLOAT_EQ(lost(*a), 200);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FLOAT_EQ(lost(*a), 400);
    EXPECT_FALSE(s.isInvoking("del"));
    w.engine.advanceSeconds(0.48);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_EQ(s.par->get<Particles>()->plays(), 2);
    EXPECT_EQ(s.aud->plays(), 2);

    // A target killed by the first hit takes no second one, and no one else does.
    w.engine.advanceSeconds(1);
    a->health = 150;
    s.attack();
    w.engine.advanceSeconds(1.5);
    EXPECT_LE(a->health, 0);
    EXPECT_FLOAT_EQ(lost(*b), 0);
}

TEST_F(Strikers, DarknessKnightDrainsStraightFromHealth) {
    darknessknight& s = field<darknessknight>(48);
    me->health = 1000;
    me->maxhealth = 1200;
    a->health = 500;
    a->invisible = 2;
    a->turndmgtoheal = 1;
    a->skillbar = 0;
    me->skills->activeskill();
    EXPECT_EQ(s.target.get(), a);
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_FLOAT_EQ(a->health, -200);   // not set to 0 before its death
    EXPECT_TRUE(a->dead);
    EXPECT_EQ(a->invisible, 2);
    EXPECT_EQ(a->turndmgtoheal, 1);
    EXPECT_FLOAT_EQ(a->skillbar, 0);
    EXPECT_FLOAT_EQ(me->health, 1700);   // no cap
    EXPECT_EQ(me->ani->state(), "attack");
    EXPECT_EQ(s.finish->position, a->hitob->position);
    EXPECT_EQ(s.finish->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.finishaud->plays(), 1);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_TRUE(texts().empty());

    // The next hit it takes starts from its max health.
    me->ctr = 0;
    me->takedamage(100, 0, Ref<hero>(*b));
    EXPECT_FLOAT_EQ(me->health, 1100);

    // A foe that survives keeps its charges and shows the new health on its bar.
    me->health = 1000;
    b->invisible = 1;
    s.master();
    EXPECT_EQ(s.target.get(), b);
    EXPECT_FLOAT_EQ(b->health, 300);
    EXPECT_EQ(b->invisible, 1);
    EXPECT_FALSE(b->dead);
    EXPECT_FLOAT_EQ(b->showhealth->fill(), 0.3f);

    // No living foe: the last choice stays dead, nothing more happens.
    b->health = 0;
    c->health = 0;
    bm->turntimer = 0;
    const float h = me->health;
    s.master();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FLOAT_EQ(me->health, h);
}

TEST_F(Strikers, MasterAssassinStrikesTheLastLivingFoe) {
    masterassasin& s = field<masterassasin>(46);
    s.par->position = {};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, Vec3{});   // placed only when it strikes
    expectsteps(s, "del");
    EXPECT_EQ(s.target.get(), c);
    EXPECT_EQ(s.par->position, (Vec3{6, 0, 0}));
    EXPECT_FLOAT_EQ(lost(*a), 0);
    EXPECT_FLOAT_EQ(lost(*c), 200);

    c->health = 0;
    b->invisible = 3;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.target.get(), b);
    EXPECT_EQ(s.skillpar->position, (Vec3{5, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*b), 280);   // piercing: past its invincibility
    EXPECT_EQ(b->invisible, 3);

    // With every foe down it keeps the unit it chose and still acts on it.
    a->health = b->health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_EQ(s.target.get(), b);
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(b->health, 0);
}

TEST_F(Strikers, MasterAssassinWithNothingChosenDoesNothing) {
    masterassasin& s = field<masterassasin>(46);
    a->health = b->health = c->health = 0;
    s.uskill();
    EXPECT_FALSE(s.target);
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("finishskill"));
}

TEST_F(Strikers, LeahHealsTheWeakestAndStrengthensEveryAlly) {
    leah& s = field<leah>(12, 1);
    unit(2).health = 500;
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(unit(2).health, 575);
    EXPECT_FLOAT_EQ(unit(2).showhealth->fill(), 0.575f);
    EXPECT_EQ(textat("+75"), unit(2).hitob->position);
    EXPECT_FLOAT_EQ(lost(*a), 100);

    // Second of three: the first is healed from her attack before, the rest after it rose.
    for (size_t i = 0; i < 3; ++i) unit(i).health = 1000;
    unit(0).defence = 50;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(unit(0).health, 1200);
    EXPECT_FLOAT_EQ(unit(1).health, 1240);
    EXPECT_FLOAT_EQ(unit(2).health, 1240);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(unit(i).dmg, 120) << i;
    EXPECT_FLOAT_EQ(unit(0).defence, 60);
    EXPECT_EQ(shown("+20% attack and defense"), 3);
    EXPECT_FLOAT_EQ(lost(*a), 100);

    // Her ultimate's sound stops 1.5 s after the finish step.
    EXPECT_TRUE(s.skillaud->isPlaying());
    EXPECT_TRUE(s.isInvoking("stops"));
    w.engine.advanceSeconds(0.98);
    EXPECT_TRUE(s.skillaud->isPlaying());
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.skillaud->isPlaying());
}

TEST_F(Strikers, StarWielderSlowsEveryFoeAndChargesTheOthers) {
    lightw& s = field<lightw>(17);
    b->health = 0;
    const float sa = a->speed, sc = c->speed;
    s.attack();
    expectsteps(s, "del");
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*a), 160);
    EXPECT_FLOAT_EQ(lost(*c), 160);
    EXPECT_FLOAT_EQ(b->health, 0);
    EXPECT_FLOAT_EQ(a->speed, sa * 0.95f * 0.95f);
    EXPECT_FLOAT_EQ(c->speed, sc * 0.95f * 0.95f);
    EXPECT_EQ(c->hitob->childCount(), 2u);   // an effect copy per foe and attack
    EXPECT_EQ(b->hitob->childCount(), 0u);

    b->health = 1000;
    for (size_t i = 0; i < 3; ++i) unit(i).skillbar = 0;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(me->skillbar, 0);
    EXPECT_FLOAT_EQ(me->ctr, 0);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_FLOAT_EQ(unit(i).skillbar, 15) << i;
        EXPECT_FLOAT_EQ(unit(i).ctr, 15) << i;
    }
    EXPECT_EQ(shown("+15% skill bar and counter rate"), 2);
    EXPECT_FLOAT_EQ(lost(*a), 260);
    EXPECT_FLOAT_EQ(lost(*b), 100);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 0);   // only its copies play
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_EQ(b->hitob->childCount(), 1u);
}

TEST_F(Strikers, KunoichiSharpensCritsAndStrikesTwoFoesPastDefence) {
    kunoichi& s = field<kunoichi>(16);
    // The gain lands before the hit: 85 + 15 is a sure critical hit.
    me->crit = 85;
    me->critdmg = 2;
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(me->crit, 100);
    EXPECT_FLOAT_EQ(lost(*a), 220);
    EXPECT_EQ(shown("+15% crit"), 1);

    me->crit = 0;
    for (hero* f : {a, b, c}) {
        f->health = 1000;
        f->defence = 50;
    }
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_FLOAT_EQ(lost(*b), 100);
    EXPECT_FLOAT_EQ(lost(*c), 0);
    EXPECT_FLOAT_EQ(me->crit, 0);
    EXPECT_FLOAT_EQ(unit(1).crit, 30);
    EXPECT_FLOAT_EQ(unit(2).crit, 30);
    EXPECT_EQ(shown("+30% critical rate"), 2);

    // With one living foe only that one is hit.
    a->health = 0;
    b->health = 0;
    c->health = 1000;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*c), 100);
}

TEST_F(Strikers, KunoichiOfTheEnemySideWearsItsUltimateLook) {
    lineupof(3, 0);
    hero& k = enemy(16);
    k.dmg = 100;
    k.crit = 0;
    kunoichi& s = *k.object().get<kunoichi>();
    s.par->scale = {2, 2, 2};
    s.skillpar->scale = {5, 5, 5};
    s.skillpar->setName("look");
    s.uskill();
    w.engine.advanceSeconds(1);
    // Its foes are our units; its allies the enemies.
    EXPECT_FLOAT_EQ(lost(unit(0)), 100);
    EXPECT_FLOAT_EQ(lost(unit(1)), 100);
    EXPECT_FLOAT_EQ(lost(unit(2)), 0);
    EXPECT_FLOAT_EQ(a->crit, 30);
    ASSERT_EQ(unit(0).hitob->childCount(), 1u);
    const Object& copy = *unit(0).hitob->childAt(0);
    EXPECT_EQ(copy.name(), "look");
    EXPECT_EQ(copy.scale, (Vec3{2, 2, 2}));
}

TEST_F(Strikers, BladeWarriorBreaksDefenceAndHardensAllies) {
    ewarrior& s = field<ewarrior>(15);
    me->dmg = 200;
    a->defence = 100;
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 60);   // met defence 100
    EXPECT_FLOAT_EQ(a->defence, 80);
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*a), 60 + 80);
    EXPECT_FLOAT_EQ(a->defence, 64);

    unit(1).dmgreduc = 1.45f;
    unit(2).dmgreduc = 1.5f;
    me->health = 500;
    me->defence = 50;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(me->dmgreduc, 1.1f);
    EXPECT_FLOAT_EQ(unit(1).dmgreduc, 1.55f);
    EXPECT_FLOAT_EQ(unit(2).dmgreduc, 1.5f);
    EXPECT_EQ(shown("+10% damage reduction"), 2);
    EXPECT_FLOAT_EQ(me->health, 750);   // attack + defence
    EXPECT_FLOAT_EQ(me->showhealth->fill(), 0.75f);

    // From none, five ultimates reach the cap and a sixth adds nothing.
    for (int i = 0; i < 5; ++i) {
        s.uskill();
        w.engine.advanceSeconds(1);
    }
    EXPECT_NEAR(me->dmgreduc, 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(me->health, 750 + 5 * 250);   // no cap at max health
}

TEST_F(Strikers, NoTargetNoTime) {
    // Every script: a unit with no foe ever met adds no turn time.
    for (int kind : {19, 48, 46, 12, 17, 16, 15}) {
        SCOPED_TRACE(kind);
        place(0, 0, kind);
        bm->readynormal();
        hero& u = *bm->heroes.back();
        bm->turntimer = 0;
        u.attack();
        u.skills->activeskill();
        EXPECT_FLOAT_EQ(bm->turntimer, 0);
    }
}

}  // namespace
}  // namespace gm
