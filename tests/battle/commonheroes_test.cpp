#include "battle/scripts/commonheroes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// One common hero of ours against three foes whose hits land exactly.
using CommonHeroes = test::ScriptField;

TEST_F(CommonHeroes, KindsCarryTheirVariant) {
    const char* cnames[] = {"Wind Elemental", "Fire Ginie", "Dark Ninja", "Water Magician", "Light Wizard"};
    const char* dnames[] = {"Light Fairy", "Dark Fairy", "Ice Kitsune", "Fire Kitsune", "Wind Kitsune"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(tmpl(i).heroname, dnames[i]);
        EXPECT_EQ(tmpl(i).object().get<dheroes>()->index, i);
        ASSERT_EQ(tmpl(5 + i).heroname, cnames[i]);
        EXPECT_EQ(tmpl(5 + i).object().get<cheroes>()->index, i);
    }
}

TEST_F(CommonHeroes, CheroesNormalAttacks) {
    field(5);
    cheroes& s = *me->object().get<cheroes>();
    struct row {
        int index;
        const char* step;
        float first, last;   // health lost by the first and the last foe
    };
    const row rows[] = {
        {0, "del1", 70, 0},   // 1.4 x defence, not attack
        {1, "del2", 100, 0},
        {2, "del3", 0, 90},   // the last living foe
        {3, "del4", 0, 0},
        {4, "del5", 0, 0},
    };
    c->hitob->position = {9, 0, 0};
    a->hitob->position = {4, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        for (hero* f : {a, b, c}) f->health = 1000;
        for (size_t i = 0; i < 3; ++i) unit(i).health = unit(i).maxhealth;
        me->skillbar = 0;
        // Variant 3 plays its effect where it stands.
        variantattack(s, r.index, r.step, r.index == 3 ? Vec3{} : Vec3{4, 0, 0});
        EXPECT_FLOAT_EQ(lost(*a), r.first);
        EXPECT_FLOAT_EQ(lost(*b), 0);
        EXPECT_FLOAT_EQ(lost(*c), r.last);
        if (r.index == 2) {
            EXPECT_EQ(s.target.get(), c);
            EXPECT_EQ(s.par->position, (Vec3{9, 0, 0}));
        }
        if (r.index == 3) {
            for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(unit(i).health, unit(i).maxhealth + 25) << i;
            EXPECT_TRUE(shown("+25"));
            EXPECT_EQ(unit(1).showhealth->fill(), 1);
        }
        EXPECT_FLOAT_EQ(me->skillbar, r.index == 4 ? 30 : 0);
    }
    EXPECT_TRUE(shown("+30% skill bar"));

    // Variant 0 follows defence; an unknown variant takes its time and does nothing more.
    a->health = 1000;
    s.index = 0;
    me->defence = 100;
    me->dmg = 1;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*a), 140);
    w.engine.advanceSeconds(1);
    expectunknown(s, 7, &cheroes::attack, 1, {"del1", "del2", "del3", "del4", "del5", "dpo"});
}

TEST_F(CommonHeroes, CheroesVariantTwoWithOneFoeAndSkillBarThroughTheEngine) {
    field(7);
    cheroes& s = *me->object().get<cheroes>();
    a->health = 0;
    c->health = 0;
    me->attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*b), 90);
    EXPECT_EQ(s.target.get(), b);
    // No living foe: nothing is hit, the after-attack still follows.
    b->health = 0;
    w.engine.advanceSeconds(1);
    expectnofoe(s);

    // Variant 4 raises the bar by 60 per normal attack with the engine's own 30.
    w.engine.advanceSeconds(1);
    me->skillbar = 0;
    s.index = 4;
    b->health = 1000;
    me->attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(me->skillbar, 60);
    EXPECT_FLOAT_EQ(lost(*b), 0);
}

TEST_F(CommonHeroes, CheroesUltimates) {
    field(5);
    cheroes& s = *me->object().get<cheroes>();
    me->critdmg = 1;   // a stolen critical rate must not change the hit sizes below
    a->hitob->position = {4, 0, 0};
    a->defence = 40;
    a->crit = 25;
    s.index = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 120 - 40);
    EXPECT_FLOAT_EQ(me->defence, 54);
    EXPECT_FLOAT_EQ(a->defence, 40);
    EXPECT_TRUE(shown("+4 defense"));
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);

    a->defence = 0;
    a->health = 1000;
    s.index = 1;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(a->dmgreduc, 0.95f);
    EXPECT_NEAR(lost(*a), 150 * 1.05f, 1e-3);   // the hit already meets the lower reduction

    a->dmgreduc = 1;
    a->health = 1000;
    s.index = 2;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 120);
    EXPECT_FLOAT_EQ(me->crit, 25);
    EXPECT_FLOAT_EQ(a->crit, 0);
    EXPECT_TRUE(shown("+25 critical rate"));
    // A second theft finds nothing to take; keep crits out of the next hit.
    me->crit = 0;
    s.uskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(me->crit, 0);
    EXPECT_TRUE(shown("+ critical rate"));
    w.engine.advanceSeconds(1);

    // Variant 3: every living ally gains 15% attack and defence each time, compounding.
    s.index = 3;
    unit(2).health = 0;
    const float d1 = unit(1).dmg, d2 = unit(2).dmg;
    s.uskill();
    expectsteps(s, "finishskill2");
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(me->dmg, 100 * 1.15f * 1.15f, 1e-3);
    EXPECT_NEAR(unit(1).dmg, d1 * 1.15f * 1.15f, 1e-3);
    EXPECT_FLOAT_EQ(unit(2).dmg, d2);   // a fallen ally gains nothing
    EXPECT_TRUE(shown("+15% attack and defense"));

    // Variant 4 stuns its target, no hit; stuns add up.
    s.index = 4;
    a->health = 1000;
    s.uskill();
    expectsteps(s, "finishskill3");
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(a->stun, 2);
    EXPECT_FLOAT_EQ(lost(*a), 0);

    // An unknown variant: time and animation, nothing more.
    expectunknown(s, 9, &cheroes::uskill, 1.5f, {"finishskill", "finishskill2", "finishskill3", "dpo"});
}

TEST_F(CommonHeroes, DheroesNormalAttacks) {
    field(0);
    dheroes& s = *me->object().get<dheroes>();
    struct row {
        int index;
        const char* step;
        float first, second, last;   // health lost by the three foes
    };
    const row rows[] = {
        {0, "del1", 70, 0, 0},
        {4, "del1", 90, 0, 0},
        {1, "del2", 0, 0, 80},   // the last living foe
        {2, "del3", 0, 0, 0},    // a heal
        {3, "del4", 60, 60, 0},  // the first two living foes
    };
    a->hitob->position = {4, 0, 0};
    c->hitob->position = {9, 0, 0};
    for (const row& r : rows) {
        SCOPED_TRACE(r.step);
        for (hero* f : {a, b, c}) f->health = 1000;
        variantattack(s, r.index, r.step);   // the attack itself leaves the effect alone
        EXPECT_FLOAT_EQ(lost(*a), r.first);
        EXPECT_FLOAT_EQ(lost(*b), r.second);
        EXPECT_FLOAT_EQ(lost(*c), r.last);
    }
    // Copies of the effect went to the two foes struck by variant 3.
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(b->hitob->childCount(), 1u);
    EXPECT_EQ(c->hitob->childCount(), 0u);

    // Variant 1 with one living foe strikes it; with none it strikes nobody and still ends.
    s.index = 1;
    c->health = 0;
    a->health = 0;
    b->health = 1000;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(s.target.get(), b);
    EXPECT_FLOAT_EQ(lost(*b), 80);
    w.engine.advanceSeconds(1);
    // Variant 3 with one living foe hits it once.
    s.index = 3;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*b), 140);
    w.engine.advanceSeconds(1);

    b->health = 0;
    s.index = 1;
    expectnofoe(s);   // the previous target is dead but still in the scene
    w.engine.advanceSeconds(1);

    // An unknown variant takes its time and does nothing more.
    b->health = 1000;
    expectunknown(s, 6, &dheroes::attack, 1, {"del1", "del2", "del3", "del4", "dpo"});
}

TEST_F(CommonHeroes, DheroesHealGoesToTheWeakestAlly) {
    field(2);
    dheroes& s = *me->object().get<dheroes>();
    ASSERT_EQ(s.index, 2);
    hero& x = unit(1);
    hero& y = unit(2);
    x.hitob->position = {3, 0, 0};
    for (size_t i = 0; i < 3; ++i) unit(i).health = unit(i).maxhealth = 1000;
    auto heal = [&] {
        s.attack();
        w.engine.advanceSeconds(0.19);
        EXPECT_FALSE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(0.02);
        // Due half a second after the heal step, with the heal already done.
        EXPECT_TRUE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(1);
    };

    // Equal fractions: the earliest in list order, here the unit itself.
    me->health = me->maxhealth / 2;
    x.health = x.maxhealth / 2;
    heal();
    EXPECT_FLOAT_EQ(me->health, me->maxhealth / 2 + 100);
    EXPECT_FLOAT_EQ(x.health, x.maxhealth / 2);
    EXPECT_TRUE(shown("+100"));
    EXPECT_FLOAT_EQ(me->showhealth->fill(), me->health / me->maxhealth);

    // Now the ally is the weakest; the effect moves to it.
    heal();
    EXPECT_FLOAT_EQ(x.health, x.maxhealth / 2 + 100);
    EXPECT_EQ(s.par->position, (Vec3{3, 0, 0}));
    EXPECT_FLOAT_EQ(y.health, y.maxhealth);

    // The heal is not capped at the maximum.
    me->health = me->maxhealth;
    x.health = x.maxhealth;
    y.health = y.maxhealth;
    heal();
    EXPECT_FLOAT_EQ(me->health, me->maxhealth + 100);

    // No living ally when the step comes: no heal, the after-attack still follows.
    s.attack();
    for (size_t i = 0; i < 3; ++i) unit(i).health = 0;
    w.engine.advanceSeconds(0.21);
    EXPECT_TRUE(s.isInvoking("dpo"));
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(unit(i).health, 0) << i;
}

TEST_F(CommonHeroes, DheroesUltimateIsTheNormalAttack) {
    field(4);
    dheroes& s = *me->object().get<dheroes>();
    me->passive->form = 1;
    me->skillbar = 0;
    me->skilltimes = 1;
    me->useskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);   // 1 s, not the 1.5 s of an ultimate
    EXPECT_FLOAT_EQ(me->skillbar, 0);    // no bar gain, unlike a normal turn
    expectsteps(s, "del1");
    EXPECT_FLOAT_EQ(lost(*a), 90);

    // Without health it does nothing, as a normal attack would.
    me->health = 0;
    me->skilltimes = 1;
    bm->turntimer = 0;
    me->useskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del1"));
}

}  // namespace
}  // namespace gm
