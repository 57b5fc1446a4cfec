/*
 * Drives the battle scripts of five heroes and checks the damage, bars, shields and floating texts
 * they leave behind. Each test fields its hero as `me` against the foes `a`, `b` and `c`, fires
 * the normal attack or the ultimate, then lets engine time pass before reading the results,
 * because the effects land after a delay. The turn timer is charged at once, so it is read before
 * any time passes. Losses, bars and the timer carry over from one action to the next within a
 * test, so later expectations are running totals.
 */
#include "battle/scripts/avalon.h"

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

constexpr int kIgraine = 13, kVivian = 14, kGanieda = 21, kMerlin = 29, kGuinevere = 31, kMorgan = 32;

// One caster of ours with two allies against three foes whose hits land exactly.
using Avalon = test::ScriptField;

TEST_F(Avalon, MerlinsNormalAttackFillsHisBarByTwenty) {
    field(kMerlin);
    merlin& s = *me->object().get<merlin>();
    me->skillbar = 0;
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(me->skillbar, 20);
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_EQ(shown("-10% skill bar"), 1);
}

// Shielding and charging follow different rules. Guinevere gets the shield like the others, yet
// her bar stays at 0, while the third unit goes from 0 to 50. Merlin shields himself but does not
// charge his own bar.
TEST_F(Avalon, MerlinShieldsEveryLivingAllyAndFillsTheOthersBars) {
    field(kMerlin, kGuinevere);
    merlin& s = *me->object().get<merlin>();
    hero& guin = unit(1);
    hero& other = unit(2);
    ASSERT_EQ(guin.heroname, "Guinevere");
    for (size_t i = 0; i < 3; ++i) unit(i).skillbar = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    for (hero* h : {me, &guin, &other}) {
        EXPECT_EQ(h->invisible, 1) << h->heroname;
        EXPECT_TRUE(h->sm[1]->object().activeSelf()) << h->heroname;
    }
    EXPECT_FLOAT_EQ(me->skillbar, 0);
    EXPECT_FLOAT_EQ(guin.skillbar, 0);
    EXPECT_FLOAT_EQ(other.skillbar, 50);
    EXPECT_EQ(shown("+1 invincibility"), 3);
    for (hero* f : {a, b, c}) EXPECT_FLOAT_EQ(lost(*f), 0);

    // A fallen ally gains nothing.
    other.health = 0;
    // Shields stack on the living: the second cast takes Merlin from 1 to 2, while the fallen ally
    // keeps the 1 and the 50 of the first cast.
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(other.invisible, 1);
    EXPECT_FLOAT_EQ(other.skillbar, 50);
    EXPECT_EQ(me->invisible, 2);
}

// Damage compounds while the critical rate adds up: three attacks give 100 * 1.1 * 1.1 * 1.1 =
// 133.1, but 5 + 3 * 10 = 35. The target's hit point is moved off the origin so that an effect
// sent there would show in the position check.
TEST_F(Avalon, MorganGrowsWithEveryNormalAttackAndNeverDamages) {
    field(kMorgan);
    morgan& s = *me->object().get<morgan>();
    a->hitob->position = {4, 0, 0};
    me->crit = 5;
    for (int n = 0; n < 3; ++n) {
        s.attack();
        // The timer is a sum: each attack adds 1 to what the earlier ones left, giving 1, 2 and 3.
        EXPECT_FLOAT_EQ(bm->turntimer, 1.0f * static_cast<float>(n + 1));
        expectsteps(s, "del");
    }
    EXPECT_NEAR(me->dmg, 133.1f, 1e-3);
    EXPECT_FLOAT_EQ(me->crit, 35);
    EXPECT_EQ(s.par->position, Vec3{});   // no effect moved
    EXPECT_EQ(s.aud->plays(), 3);
    EXPECT_EQ(shown("+10% attack and critical rate"), 3);
    for (hero* f : {a, b, c}) EXPECT_FLOAT_EQ(lost(*f), 0);
}

TEST_F(Avalon, MorganBreaksDefenceAndChargesOnlyWhenTheTargetLives) {
    field(kMorgan);
    morgan& s = *me->object().get<morgan>();
    a->defence = 40;
    a->hitob->position = {4, 0, 0};
    me->skillbar = 0;
    s.uskill();
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 250);
    EXPECT_FLOAT_EQ(a->defence, 0);
    EXPECT_EQ(a->stun, 1);
    EXPECT_TRUE(a->sm[0]->object().activeSelf());
    EXPECT_FLOAT_EQ(me->skillbar, 40);
    // Every later hit meets no defence.
    b->takedamage(30, 0, Ref<hero>(*a));
    EXPECT_FLOAT_EQ(lost(*a), 250);
    // The unit the call is made on takes the damage and the last argument is the other side, so
    // the call on `b` above leaves this foe at 250 and this one brings it to 250 + 30 = 280.
    a->takedamage(30, 0, Ref<hero>(*b));
    EXPECT_FLOAT_EQ(lost(*a), 280);

    // With 100 health left the 250 hit kills, so the ultimate's own charge of 40 is withheld.
    a->health = 100;
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(a->health, 0);
    EXPECT_FLOAT_EQ(me->skillbar, 40 + 30);   // the kill's own 30 only
}

// The foe in the middle is dead beforehand, which shows that the strike skips it and still reaches
// the one behind. Only the struck foes get an effect attached to their hit point.
TEST_F(Avalon, IgraineStrikesEveryLivingFoe) {
    field(kIgraine);
    igraine& s = *me->object().get<igraine>();
    b->health = 0;
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 70);
    EXPECT_FLOAT_EQ(b->health, 0);
    EXPECT_FLOAT_EQ(lost(*c), 70);
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(b->hitob->childCount(), 0u);
}

TEST_F(Avalon, IgraineRaisesCriticalDamageBeforeHerUltimateHits) {
    field(kIgraine);
    igraine& s = *me->object().get<igraine>();
    me->crit = 100;   // every hit crits
    me->critdmg = 1.5f;
    s.uskill();
    expectsteps(s, "finishskill");
    // The raise of 0.1 comes before the hits, so each foe loses 110 * 1.6 = 176; raising it
    // afterwards would give 110 * 1.5 = 165.
    for (hero* f : {a, b, c}) EXPECT_NEAR(lost(*f), 110 * 1.6f, 1e-3);
    EXPECT_FLOAT_EQ(me->critdmg, 1.6f);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 0);
    EXPECT_EQ(s.skillaud->plays(), 1);
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(me->critdmg, 1.7f);
}

// The two targets are chosen anew at each attack, in field order: first `a` and `b`, then `b` and
// `c` once `a` is dead, and at last `c` alone. Hence `c` stands at 0, 80 and 160 in turn.
TEST_F(Avalon, VivianStrikesTheFirstTwoLivingFoes) {
    field(kVivian);
    vivan& s = *me->object().get<vivan>();
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 80);
    EXPECT_FLOAT_EQ(lost(*b), 80);
    EXPECT_FLOAT_EQ(lost(*c), 0);
    EXPECT_EQ(s.par->get<Particles>()->plays(), 0);

    a->health = 0;
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*b), 160);
    EXPECT_FLOAT_EQ(lost(*c), 80);

    b->health = 0;
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(lost(*c), 160);
}

TEST_F(Avalon, VivianTurnsInvincibleAtTheCostOfHerBar) {
    field(kVivian);
    vivan& s = *me->object().get<vivan>();
    me->skillbar = 50;
    s.uskill();
    expectsteps(s, "finishskill");
    // The cost is 20 of a bar that is full at 100, so the picture must follow to 0.3.
    EXPECT_FLOAT_EQ(me->skillbar, 30);
    EXPECT_FLOAT_EQ(me->showskillbar->fill(), 0.3f);
    EXPECT_EQ(me->invisible, 3);
    EXPECT_TRUE(me->sm[1]->object().activeSelf());
    EXPECT_EQ(shown("+3 invincibility"), 1);
    for (hero* f : {a, b, c}) EXPECT_FLOAT_EQ(lost(*f), 0);
}

TEST_F(Avalon, GaniedaDrainsHerTargetsBar) {
    field(kGanieda);
    gani& s = *me->object().get<gani>();
    a->skillbar = 50;
    a->showskillbar->setFill(0.5f);
    s.attack();
    w.engine.advanceSeconds(0.21);
    // The picture drops with the drain, then rises by itself towards the 5 the hit gives back.
    EXPECT_NEAR(a->showskillbar->fill(), 0.4f, 0.01f);
    w.engine.advanceSeconds(0.5);
    EXPECT_FLOAT_EQ(lost(*a), 100);
    // The drain takes 10 and being hit returns 5: 50 - 10 + 5 = 45. Below, the dead target takes
    // no hit, so only the drain counts: 45 - 10 = 35.
    EXPECT_FLOAT_EQ(a->skillbar, 45);

    // A dead target is still drained.
    a->health = b->health = c->health = 0;
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(a->skillbar, 35);
}

TEST_F(Avalon, GaniedaUltimateStrikesInThreeWaves) {
    field(kGanieda);
    gani& s = *me->object().get<gani>();
    // Less than one wave's 80, so this foe dies in the first wave and the later ones must pass it
    // by.
    c->health = 50;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 2.4f);
    EXPECT_EQ(me->ani->state(), "attack");
    w.engine.advanceSeconds(0.19);
    EXPECT_EQ(s.skillaud->plays(), 0);
    EXPECT_FLOAT_EQ(lost(*a), 0);
    w.engine.advanceSeconds(0.02);
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_FLOAT_EQ(lost(*a), 80);
    EXPECT_FLOAT_EQ(c->health, 0);
    // The effect reaches the foes still alive after the first wave.
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(c->hitob->childCount(), 0u);
    struct when {
        double at;
        float lost;
        bool after;   // an after-attack still due
    };
    // Times count from the cast. The rows stand close around the moments of change: the second
    // wave lands between 0.69 and 0.81, the third by 1.21, and the last pending call ends between
    // 1.69 and 1.71.
    const when steps[] = {{0.69, 80, true}, {0.81, 160, true}, {1.21, 240, true}, {1.69, 240, true}, {1.71, 240, false}};
    // The fallen foe is removed 1.5 s after its death, at 1.7 s; no wave strikes it before.
    const Ref<hero> fallen(*c);
    double now = 0.21;
    for (const when& t : steps) {
        SCOPED_TRACE(t.at);
        // The engine advances by a span, not to a moment, so only the difference from the previous
        // row is passed.
        w.engine.advanceSeconds(t.at - now);
        now = t.at;
        EXPECT_FLOAT_EQ(lost(*a), t.lost);
        EXPECT_FLOAT_EQ(lost(*b), t.lost);
        EXPECT_EQ(s.isInvoking("dpo"), t.after);
        // From 1.7 on the unit is gone and the reference is empty, so its health may be read only
        // in the earlier rows.
        if (t.at < 1.7) {
            EXPECT_FLOAT_EQ(fallen->health, 0);
        }
    }
    EXPECT_FALSE(fallen);
}

// Runs the same check once for each hero kind, given as the parameter.
class AvalonInBattle : public Avalon, public ::testing::WithParamInterface<int> {};

TEST_P(AvalonInBattle, ActThroughTheEngine) {
    field(GetParam());
    const float before = me->dmg;
    me->attack();
    w.engine.advanceSeconds(1);
    // Morgan's attack only strengthens her.
    EXPECT_GT(lost(*a) + lost(*b) + lost(*c) + (me->dmg - before), 0);
    me->skills->activeskill();
    // Attack and ultimate add up on the timer: for Merlin 1 + 1.5 = 2.5, just above the bound.
    EXPECT_GT(bm->turntimer, 2.4f);
    w.engine.advanceSeconds(2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AvalonInBattle, ::testing::Values(kMerlin, kMorgan, kIgraine, kVivian, kGanieda),
                         [](const auto& info) {
                             // Test names must be unique within the suite. A kind added to the
                             // values without a case of its own would fall to the default and
                             // clash with Ganieda.
                             switch (info.param) {
                             case kMerlin: return std::string("Merlin");
                             case kMorgan: return std::string("Morgan");
                             case kIgraine: return std::string("Igraine");
                             case kVivian: return std::string("Vivian");
                             default: return std::string("Ganieda");
                             }
                         });

}  // namespace
}  // namespace gm
