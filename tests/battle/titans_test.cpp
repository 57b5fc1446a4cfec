/*
 * Runs the kronos and posiedon scripts on a field where `me` acts against the foes a, b and c.
 * Starting an attack or ultimate adds its duration to bm->turntimer at once, while damage and
 * changes to stats arrive in a delayed step, so the tests let engine time run before they read
 * results. Losses, stat changes and turn time pile up within a test, and later numbers build on
 * earlier ones.
 */
#include "battle/scripts/titans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/skill.h"
#include "scriptfixture.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

constexpr int kPoseidon = 24, kKronos = 37;

// One of ours with two allies against three foes whose hits land exactly; the foes hit
// with attack 100 and act at speed 100.
class Titans : public ScriptField {
protected:
    // Attack and speed of 100 let a percentage cut be read straight off: 10% leaves 90, and 20%
    // taken twice leaves 64.
    void dressfoe(hero& f) override {
        f.critdmg = 1;
        f.dmg = f.speed = 100;
    }
};

// The 130 is the 30 that a normal turn gives plus 100 from the script, so the attack has to go
// through me->attack() and not s.attack().
TEST_F(Titans, KronosNormalAttackFillsHisBarBy130AndDealsNoHit) {
    field(kKronos);
    kronos& s = *me->object().get<kronos>();
    a->hitob->position = {4, 0, 0};
    me->skillbar = 0;
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, Vec3{});
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(me->skillbar, 130);
    EXPECT_EQ(shown("+100% skill bar"), 1);
    for (hero* f : {a, b, c}) EXPECT_FLOAT_EQ(lost(*f), 0);

    // Without any foe left in the scene he does nothing.
    for (hero* f : {a, b, c}) w.engine.scene().destroy(&f->object());
    w.engine.advanceFrames(1);
    bm->turntimer = 0;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del"));
}

TEST_F(Titans, KronosUltimateStripsItsTargetAndGrowsWhenItSurvives) {
    field(kKronos);
    kronos& s = *me->object().get<kronos>();
    a->hitob->position = {4, 0, 0};
    a->invisible = 2;
    a->turndmgtoheal = 1;
    a->stunimmunity = 1;
    a->defence = 500;
    // Brings the icons in line with the charges set by hand above. The stale icon checked below
    // must already be showing before the strike.
    a->buffsanddebuffs();
    a->buffsanddebuffsafteraettack();
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.8f);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 400);
    EXPECT_EQ(a->invisible, 0);
    EXPECT_EQ(a->stunimmunity, 0);
    EXPECT_FLOAT_EQ(a->defence, 0);
    EXPECT_NEAR(me->dmg, 115, 1e-3);
    // Its stun-immunity icon still shows: nothing refreshed it. (The hit itself refreshes
    // the invincibility and damage-to-heal icons.)
    EXPECT_TRUE(a->sm[2]->object().activeSelf());
    EXPECT_EQ(a->turndmgtoheal, 0);
    // Every later hit meets no defence.
    a->takedamage(30, 0, Ref<hero>(*b));
    // 400 from the ultimate plus the full 30 of this hit, so the defence of 500 has not come back.
    EXPECT_FLOAT_EQ(lost(*a), 430);

    // A killing strike gives no growth.
    a->health = 100;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(a->health, 0);
    EXPECT_NEAR(me->dmg, 115, 1e-3);
}

// The par object serves only as a template: a copy under each struck foe is what shows, while the
// sound plays once for both.
TEST_F(Titans, PlayersPoseidonWeakensTheTwoFoesHeStrikes) {
    field(kPoseidon);
    posiedon& s = *me->object().get<posiedon>();
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 60);
    EXPECT_FLOAT_EQ(lost(*b), 60);
    EXPECT_FLOAT_EQ(lost(*c), 0);
    EXPECT_FLOAT_EQ(a->dmg, 90);
    EXPECT_FLOAT_EQ(b->dmg, 90);
    EXPECT_FLOAT_EQ(c->dmg, 100);
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(s.par->get<Particles>()->plays(), 0);
    EXPECT_EQ(s.aud->plays(), 1);
}

TEST_F(Titans, EnemyPoseidonLowersNoAttack) {
    field(3);
    hero& p = foe(kPoseidon);
    posiedon& s = *p.object().get<posiedon>();
    for (size_t i = 0; i < 3; ++i) {
        exact(unit(i));
        unit(i).dmg = 100;
    }
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(unit(0)), 60);
    EXPECT_FLOAT_EQ(lost(unit(1)), 60);
    EXPECT_FLOAT_EQ(lost(unit(2)), 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(unit(i).dmg, 100) << i;
}

// Cuts multiply: 100 becomes 80, then 64. The foe c dies between the casts and so stays at 80.
TEST_F(Titans, PoseidonUltimateWeakensEveryLivingFoeAndStacks) {
    field(kPoseidon);
    posiedon& s = *me->object().get<posiedon>();
    a->hitob->position = {4, 0, 0};
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_EQ(shown("-20% attack, defense, and speed"), 3);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 0);
    c->health = 0;
    s.uskill();
    w.engine.advanceSeconds(1);
    for (hero* f : {a, b}) {
        EXPECT_NEAR(f->dmg, 64, 1e-3);
        EXPECT_NEAR(f->speed, 64, 1e-3);
        EXPECT_FLOAT_EQ(lost(*f), 0);
    }
    EXPECT_NEAR(c->dmg, 80, 1e-3);
    a->defence = 100;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(a->defence, 80, 1e-3);
}

class TitansInBattle : public Titans, public ::testing::WithParamInterface<int> {};

TEST_P(TitansInBattle, ActThroughTheEngine) {
    field(GetParam());
    me->skillbar = 0;
    me->attack();
    w.engine.advanceSeconds(1);
    // A script that did nothing would leave 0 + 30 - 30 = 0. Kronos gives 0 + 130 - 30 = 100,
    // Poseidon 60 + 30 - 30 = 60.
    EXPECT_GT(lost(*a) + me->skillbar - 30, 0);
    const float before = a->dmg;
    me->skills->activeskill();
    // The timer is not reset after the normal attack, so both durations count: for Kronos 1 + 1.8
    // = 2.8.
    EXPECT_GT(bm->turntimer, 2.4f);
    w.engine.advanceSeconds(1);
    // Kronos meets the first half by damage. Poseidon's ultimate deals none, so he must meet the
    // second by lowering an attack that his normal hit had already cut.
    EXPECT_TRUE(lost(*a) > 100 || a->dmg < before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TitansInBattle, ::testing::Values(kKronos, kPoseidon), [](const auto& info) {
    return std::string(info.param == kKronos ? "Kronos" : "Poseidon");
});

}  // namespace
}  // namespace gm
