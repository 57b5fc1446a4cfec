#include "battle/scripts/stensboars.h"

#include <gtest/gtest.h>

#include "battle/skill.h"
#include "gear/smallhero.h"
#include "monsterfield.h"

namespace gm {
namespace {

using Stens = test::MonsterField;

TEST_F(Stens, NormalAttacks) {
    monster("Fire sten");
    stens& s = *me->object().get<stens>();
    struct row {
        int index;
        const char* step;
        float first, last;   // health lost by the first and the last foe
        int stun;            // stun turns the first foe gains
    };
    const row rows[] = {
        {0, "del2", 100, 0, 0},
        {1, "del2", 100, 0, 0},   // the first three share one normal attack
        {2, "del2", 100, 0, 0},
        {3, "del3", 0, 90, 0},    // the last living foe
        {4, "del4", 0, 0, 1},     // a stun, no hit
    };
    a->hitob->position = {4, 0, 0};
    d->hitob->position = {9, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        restore();
        a->stun = 0;
        variantattack(s, r.index, r.step);   // the attack itself leaves the effect alone
        EXPECT_FLOAT_EQ(lost(*a), r.first);
        EXPECT_FLOAT_EQ(lost(*b) + lost(*c), 0);
        EXPECT_FLOAT_EQ(lost(*d), r.last);
        EXPECT_EQ(a->stun, r.stun);
        EXPECT_EQ(s.par->position, (r.index == 3 ? Vec3{9, 0, 0} : Vec3{4, 0, 0}));
    }
    EXPECT_EQ(s.target.get(), d);

    // Stuns add up, one per use.
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(a->stun, 2);
    EXPECT_TRUE(a->sm[0]->object().activeSelf());

    // Variant 3 with no living foe left strikes nobody and still ends.
    for (hero* f : {a, b, c, d}) f->health = 0;
    s.index = 3;
    expectnofoe(s);   // the previous target is dead but still in the scene
    w.engine.advanceSeconds(1);

    // An unknown variant takes its time and does nothing more.
    restore();
    expectunknown(s, 5, &stens::attack, 1, {"del2", "del3", "del4", "dpo"});

    // A sten without health does not attack.
    me->health = 0;
    bm->turntimer = 0;
    s.index = 0;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del2"));
}

TEST_F(Stens, HealingUltimates) {
    monster("Fire sten");
    hero& mate = monster("Ice sten");
    hero& fallen = monster("Wind sten");
    stens& s = *me->object().get<stens>();
    ASSERT_EQ(s.index, 0);
    ASSERT_EQ(mate.object().get<stens>()->index, 1);

    // Variant 0: back to full, the text showing the whole maximum.
    me->health = 900;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(me->health, 1000);
    EXPECT_TRUE(shown("+1000"));
    EXPECT_EQ(me->showhealth->fill(), 1);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);
    // Nothing beyond the maximum.
    me->health = 1200;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(me->health, 1000);

    // Variant 1: every living ally of its own side, itself included, gains half its attack.
    stens& t = *mate.object().get<stens>();
    me->health = 400;
    fallen.health = 0;
    mate.dmg = 300;
    mate.hitob->position = {5, 0, 0};
    t.uskill();
    expectsteps(t, "finishskill2");
    EXPECT_FLOAT_EQ(me->health, 550);
    EXPECT_FLOAT_EQ(mate.health, 1150);
    EXPECT_FLOAT_EQ(fallen.health, 0);
    EXPECT_FLOAT_EQ(me->showhealth->fill(), 0.55f);
    EXPECT_TRUE(shown("+150"));
    for (hero* f : {a, b, c, d}) EXPECT_FLOAT_EQ(f->health, 1000);
}

TEST_F(Stens, StrikingUltimates) {
    monster("Wind sten");
    stens& s = *me->object().get<stens>();
    ASSERT_EQ(s.index, 2);
    // Variant 2: the first three living foes, each once.
    a->hitob->position = {4, 0, 0};
    s.uskill();
    expectsteps(s, "finishskill3");
    EXPECT_FLOAT_EQ(lost(*a), 120);
    EXPECT_FLOAT_EQ(lost(*b), 120);
    EXPECT_FLOAT_EQ(lost(*c), 120);
    EXPECT_FLOAT_EQ(lost(*d), 0);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    EXPECT_EQ(copies(*a), 1u);
    EXPECT_EQ(copies(*d), 0u);
    restore();
    a->health = 0;
    c->health = 0;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*b), 120);
    EXPECT_FLOAT_EQ(lost(*d), 120);

    // Variant 3: the last living foe loses its invincibility and damage-to-heal charges,
    // keeps its stun immunity, and takes the whole hit.
    restore();
    s.index = 3;
    d->invisible = 2;
    d->turndmgtoheal = 1;
    d->stunimmunity = 1;
    d->hitob->position = {9, 0, 0};
    s.uskill();
    expectsteps(s, "finishskill4");
    EXPECT_EQ(s.target.get(), d);
    EXPECT_FLOAT_EQ(lost(*d), 130);
    EXPECT_EQ(d->invisible, 0);
    EXPECT_EQ(d->turndmgtoheal, 0);
    EXPECT_EQ(d->stunimmunity, 1);
    EXPECT_FALSE(d->sm[1]->object().activeSelf());
    EXPECT_EQ(s.skillpar->position, (Vec3{9, 0, 0}));
    const int plays = s.skillpar->get<Particles>()->plays();
    // With no living foe it still plays its effect and sound.
    for (hero* f : {a, b, c, d}) f->health = 0;
    a->health = 1;   // the action needs a target to begin
    s.uskill();
    a->health = 0;
    w.engine.advanceSeconds(0.21);
    EXPECT_FALSE(s.target);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), plays + 1);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);

    // Variant 4: a stun on every living foe per use, no hit.
    restore();
    c->health = 0;
    d->stunimmunity = 0;
    s.index = 4;
    s.uskill();
    expectsteps(s, "finishskill5");
    s.uskill();
    w.engine.advanceSeconds(1);
    for (hero* f : {a, b, d}) {
        EXPECT_EQ(f->stun, 2) << f->ownindex;
        EXPECT_TRUE(f->sm[0]->object().activeSelf()) << f->ownindex;
        EXPECT_FLOAT_EQ(lost(*f), 0);
    }
    EXPECT_EQ(c->stun, 0);

    // An unknown variant: time and animation, nothing more.
    expectunknown(s, 8, &stens::uskill, 1.5f,
                  {"finishskill", "finishskill2", "finishskill3", "finishskill4", "finishskill5", "dpo"});
}

using Boars = test::MonsterField;

TEST_F(Boars, AttackAndUltimateAreOneHit) {
    monster("Dark boar");
    boars& s = *me->object().get<boars>();
    a->hitob->position = {4, 0, 0};
    me->skillbar = 0;
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));   // placed before the animation
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_EQ(s.par->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.aud->plays(), 1);
    EXPECT_FLOAT_EQ(me->skillbar, 30);

    // Its ultimate is the same ordinary hit, with 1 s of turn time.
    me->passive->form = 1;
    me->skilltimes = 1;
    bm->turntimer = 0;
    me->useskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 200);
    EXPECT_FLOAT_EQ(me->skillbar, 30);
}

}  // namespace
}  // namespace gm
