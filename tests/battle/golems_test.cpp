#include "battle/scripts/golems.h"

#include <gtest/gtest.h>

#include "battle/skill.h"
#include "gear/smallhero.h"
#include "monsterfield.h"

namespace gm {
namespace {

using Golems = test::MonsterField;

TEST_F(Golems, NormalAttacks) {
    hero& fire = monster("Fire Golem");
    hero& nature = monster("Nature Golem");
    hero& ice = monster("Ice Golem");
    golems& f = *fire.object().get<golems>();
    golems& n = *nature.object().get<golems>();
    golems& i = *ice.object().get<golems>();
    ASSERT_EQ(f.index, 0);
    ASSERT_EQ(n.index, 1);
    ASSERT_EQ(i.index, 2);

    // Variant 0: one hit on the unit's target, the effect placed there as it strikes.
    a->hitob->position = {4, 0, 0};
    f.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(f.par->position, Vec3{});
    expectsteps(f, "del");
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_EQ(f.par->position, (Vec3{4, 0, 0}));
    EXPECT_FLOAT_EQ(lost(*b), 0);

    // Variant 1: twice its attack to the weakest of its own side.
    fire.health = 600;
    ice.health = 500;
    ice.maxhealth = 800;
    n.attack();
    expectsteps(n, "del");
    EXPECT_FLOAT_EQ(fire.health, 800);
    EXPECT_FLOAT_EQ(ice.health, 500);
    EXPECT_FLOAT_EQ(fire.showhealth->fill(), 0.8f);
    EXPECT_TRUE(shown("+200"));
    // The only living one of its side heals itself.
    fire.health = 0;
    ice.health = 0;
    nature.health = 300;
    n.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(nature.health, 500);

    // Variant 2: every living foe, one copy of the effect each.
    restore();
    ice.health = 1000;
    c->health = 0;
    i.attack();
    expectsteps(i, "del");
    for (hero* x : {a, b, d}) EXPECT_FLOAT_EQ(lost(*x), 100);
    EXPECT_FLOAT_EQ(c->health, 0);
    EXPECT_EQ(copies(*b), 1u);
    EXPECT_EQ(copies(*c), 0u);

    // An unknown variant still ends with its after-attack.
    restore();
    i.index = 5;
    i.attack();
    expectsteps(i, "del");
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(lost(*x), 0);
}

TEST_F(Golems, Ultimates) {
    hero& mate = monster("Fire Golem");   // before the caster in its side's list
    hero& g = monster("Nature Golem");
    hero& after = monster("Ice Golem");
    golems& s = *g.object().get<golems>();

    // Variant 0: a quarter of its maximum back, uncapped.
    s.index = 0;
    g.health = 900;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(g.health, 1150);
    EXPECT_TRUE(shown("+250"));
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);

    // Variant 1: +10% attack and defence on every living ally, each then healed by twice
    // the caster's attack as it stands: the ally before it from the old, itself and the
    // one after it from the raised.
    for (hero* x : {&mate, &g, &after}) x->health = 100;
    s.index = 1;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(mate.health, 300);
    EXPECT_FLOAT_EQ(g.health, 320);
    EXPECT_FLOAT_EQ(after.health, 320);
    EXPECT_FLOAT_EQ(g.dmg, 110);
    EXPECT_FLOAT_EQ(mate.dmg, 110);
    EXPECT_FLOAT_EQ(after.defence, 55);
    EXPECT_FLOAT_EQ(after.showhealth->fill(), 0.32f);
    EXPECT_TRUE(shown("+10% attack and defense"));
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(lost(*x), 0);

    // Variant 2: every living foe, past its defence.
    g.dmg = 100;
    for (hero* x : {a, b, c, d}) x->defence = 50;
    b->health = 0;
    s.index = 2;
    s.uskill();
    expectsteps(s, "finishskill");
    for (hero* x : {a, c, d}) EXPECT_FLOAT_EQ(lost(*x), 110);
    EXPECT_EQ(copies(*a), 1u);
    EXPECT_EQ(copies(*b), 0u);

    // An unknown variant: the sound and the after-attack, nothing else.
    restore();
    s.index = 4;
    const int plays = s.skillaud->plays();
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_EQ(s.skillaud->plays(), plays + 1);
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(lost(*x), 0);
}

class UltimateGolem : public test::MonsterField {
protected:
    golemz* s = nullptr;

    void SetUp() override {
        MonsterField::SetUp();
        monster("Ultimate Golem");
        s = me->object().get<golemz>();
        for (hero* x : {a, b, c, d}) {
            x->defence = 50;   // its hits pass defence
            x->health = x->maxhealth = 100000;
        }
    }

    // One action and the second it takes (the battle's own loop is not running);
    // returns the turn time it added.
    float act(bool ultimate = false) {
        bm->turntimer = 0;
        if (ultimate) {
            me->passive->form = 1;
            me->skilltimes = 1;
            me->useskill();
        } else {
            me->attack();
        }
        w.engine.advanceSeconds(1);
        return bm->turntimer;
    }

    bool look(size_t i) const { return me->anis()[i]->activeSelf(); }
};

TEST_F(UltimateGolem, FiveActionsInEachForm) {
    ASSERT_EQ(s->index, 0);
    ASSERT_TRUE(s->skillaud && s->transformpar);
    ASSERT_TRUE(look(0));
    // Form 0: single hits of 1.5 x attack on the unit's target, past defence; the fifth
    // action, an ultimate here, takes a second more and changes the form.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(act(), 1) << i;
    EXPECT_FLOAT_EQ(100000 - a->health, 600);
    EXPECT_EQ(s->counter, 4);
    bm->turntimer = 0;
    me->passive->form = 1;
    me->skilltimes = 1;
    me->useskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    EXPECT_EQ(s->skillaud->plays(), 1);
    EXPECT_EQ(s->transformpar->get<Particles>()->plays(), 1);
    EXPECT_TRUE(s->isInvoking("shitft1"));
    w.engine.advanceSeconds(0.68);
    EXPECT_EQ(s->index, 0);
    w.engine.advanceSeconds(0.02);
    EXPECT_EQ(s->index, 1);
    EXPECT_EQ(s->counter, 0);
    EXPECT_FLOAT_EQ(100000 - a->health, 750);
    EXPECT_FALSE(look(0));
    EXPECT_TRUE(look(1));
    EXPECT_EQ(me->ani.get(), me->anis()[1]->get<Animator>());
    w.engine.advanceSeconds(0.2);

    // Form 1: every living foe stripped, then hit for 1 x attack.
    for (hero* x : {a, b, c, d}) {
        x->health = 100000;
        x->invisible = 2;
        x->turndmgtoheal = 1;
        x->stunimmunity = 1;
    }
    d->health = 0;
    act();
    for (hero* x : {a, b, c}) {
        EXPECT_FLOAT_EQ(100000 - x->health, 100);
        EXPECT_EQ(x->invisible + x->turndmgtoheal + x->stunimmunity, 0);
        EXPECT_FALSE(x->sm[1]->object().activeSelf());
    }
    EXPECT_EQ(d->invisible, 2);   // a fallen foe is left alone
    EXPECT_EQ(copies(*a), 1u);
    for (int i = 0; i < 3; ++i) act();
    EXPECT_FLOAT_EQ(act(), 2);
    EXPECT_EQ(s->index, 2);
    EXPECT_TRUE(look(2));
    EXPECT_FALSE(look(1));

    // Form 2: the animation and the turn time, no hit.
    restore();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(act(), 1);
        EXPECT_EQ(me->ani->state(), "attack");
    }
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(lost(*x), 0);
    me->health = 400;
    EXPECT_FLOAT_EQ(act(), 2);
    // Back to form 0: healed by its whole maximum, 50% more attack and defence.
    EXPECT_EQ(s->index, 0);
    EXPECT_FLOAT_EQ(me->health, 1400);
    EXPECT_FLOAT_EQ(me->dmg, 150);
    EXPECT_FLOAT_EQ(me->defence, 75);
    EXPECT_TRUE(shown("+50% Attack and defense"));
    EXPECT_TRUE(look(0));
    EXPECT_FALSE(look(2));
    EXPECT_EQ(me->ani.get(), me->anis()[0]->get<Animator>());

    // A second cycle compounds the gains.
    for (int i = 0; i < 15; ++i) act();
    EXPECT_FLOAT_EQ(me->dmg, 225);
    EXPECT_FLOAT_EQ(me->defence, 112.5f);
    EXPECT_EQ(s->index, 0);
}

TEST_F(UltimateGolem, UnknownFormOnlyCounts) {
    s->index = 7;
    s->counter = 4;
    EXPECT_FLOAT_EQ(act(), 1);
    EXPECT_EQ(s->counter, 5);
    EXPECT_EQ(s->skillaud->plays(), 0);
    for (hero* x : {a, b, c, d}) EXPECT_FLOAT_EQ(x->health, 100000);
    // Its after-attack still runs.
    me->attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_TRUE(s->isInvoking("dpo"));
}

}  // namespace
}  // namespace gm
