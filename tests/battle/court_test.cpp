/*
 * Plays single actions of Guinevere, Mordred and Ragnel against foes with fixed numbers and checks
 * the damage, charges, skill bars and icons that result. A test calls field first, because me, a,
 * b, c and unit() refer to the battle it builds, and then starts an action through me->attack() or
 * directly on the hero's own script. Attacks and ultimates work through delayed steps, so engine
 * time has to pass before their outcome is read, while Mordred's counterattack lands at once. The
 * parameterised suite at the end sends the three kinds through the general attack and skill calls.
 */
#include "battle/scripts/court.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/skill.h"
#include "scriptfixture.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

constexpr int kMerlin = 29, kGuinevere = 31, kRagnel = 34, kMordred = 36;

// One of ours with two allies against three foes whose hits land exactly; ours has no
// defence, the foes hit with attack 100.
class Court : public ScriptField {
protected:
    // Hides the base version so that defence is cleared after the base call has set up me; the
    // other way round there would be no unit to write to. The second argument picks the allies'
    // kind, which one test uses to get a Merlin.
    void field(int kind, int ally = 3) {
        ScriptField::field(kind, ally);
        me->defence = 0;
    }
    void dressfoe(hero& f) override {
        // A critical hit multiplies its damage by critdmg, so with 1 it costs no more than a plain
        // hit.
        f.critdmg = 1;
        f.dmg = 100;
    }

    // Cells follow the charges: 0 is stun, 1 invisible, 2 stunimmunity and 3 turndmgtoheal.
    static bool icon(const hero& u, size_t cell) { return u.sm[cell]->object().activeSelf(); }
};

TEST_F(Court, GuinevereLandsFourDrainingHitsThatLeaveTheBarAsItWas) {
    field(kGuinevere);
    guinevere& s = *me->object().get<guinevere>();
    a->hitob->position = {4, 0, 0};
    a->skillbar = 40;
    me->skillbar = 0;
    me->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.4f);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));

    // Hits at 0.2, 0.5, 1.1 and 1.4 s; after-attacks 0.5 s after each.
    const double hits[] = {0.2, 0.5, 1.1, 1.4};
    // Tracks engine time so that each hit is bracketed by 0.01 s on both sides. For the second hit
    // now is 0.21, so 0.28 s runs to 0.49, where one hit has landed, and 0.02 s more runs to 0.51,
    // where two have.
    double now = 0;
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        w.engine.advanceSeconds(hits[n] - 0.01 - now);
        EXPECT_FLOAT_EQ(lost(*a), 87.5f * static_cast<float>(n));
        w.engine.advanceSeconds(0.02);
        now = hits[n] + 0.01;
        EXPECT_FLOAT_EQ(lost(*a), 87.5f * static_cast<float>(n + 1));
        // Being struck gives the target 5 and the drain takes 5 away, so the bar stays at 40 after
        // all four hits.
        EXPECT_FLOAT_EQ(a->skillbar, 40);
        EXPECT_FLOAT_EQ(me->showskillbar->fill(), 0.3f);
        EXPECT_TRUE(s.isInvoking("dpo"));
    }
    // No fifth hit is pending. The last after-attack is due at 1.9 s, and the clock goes from 1.41
    // to 1.91.
    EXPECT_FALSE(s.isInvoking("dmgn"));
    w.engine.advanceSeconds(0.5);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_FLOAT_EQ(lost(*b), 0);
    EXPECT_EQ(s.par->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.aud->plays(), 1);
}

TEST_F(Court, GuinevereDrainsATargetThatAlreadyFell) {
    field(kGuinevere);
    guinevere& s = *me->object().get<guinevere>();
    s.attack();
    // Stops between the hits at 0.2 and 0.5 s, so three of the four are still to come. Each drains
    // 5 with no gain from being struck, which takes 50 down to 35.
    w.engine.advanceSeconds(0.3);
    // Dead after the first hit: the drains go on, the hits are ignored.
    a->health = 0;
    a->skillbar = 50;
    w.engine.advanceSeconds(1.3);
    EXPECT_FLOAT_EQ(a->skillbar, 35);
    EXPECT_FLOAT_EQ(a->health, 0);
    EXPECT_FLOAT_EQ(lost(*b), 0);
}

TEST_F(Court, GuinevereUltimateEmptiesTheFoesBarsAndFillsAllies) {
    field(kGuinevere, kMerlin);
    guinevere& s = *me->object().get<guinevere>();
    hero& merl = unit(1);
    hero& other = unit(2);
    ASSERT_EQ(merl.heroname, "Merlin");
    for (hero* u : {me, &merl, &other}) u->skillbar = 10;
    for (hero* f : {a, b, c}) {
        f->skillbar = 90;
        // The drawn bar is filled by hand so that the later check for 0 proves the ultimate
        // redraws it and does not just change the number.
        f->showskillbar->setFill(0.9f);
    }
    c->health = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    for (hero* f : {a, b}) {
        EXPECT_FLOAT_EQ(f->skillbar, 0);
        EXPECT_FLOAT_EQ(f->showskillbar->fill(), 0);
        EXPECT_FLOAT_EQ(lost(*f), 0);
    }
    // A foe without health is passed over and keeps its bar. On her own side Guinevere and Merlin
    // stay at 10, and the other ally goes from 10 to 60.
    EXPECT_FLOAT_EQ(c->skillbar, 90);
    EXPECT_FLOAT_EQ(me->skillbar, 10);
    EXPECT_FLOAT_EQ(merl.skillbar, 10);
    EXPECT_FLOAT_EQ(other.skillbar, 60);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);
}

TEST_F(Court, MordredStunsWithEveryNormalAttack) {
    field(kMordred);
    mordred& s = *me->object().get<mordred>();
    // A stunned foe never counters: the stun comes before the hit.
    a->ctr = 100;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    EXPECT_EQ(a->stun, 1);
    EXPECT_TRUE(icon(*a, 0));
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_FALSE(a->isInvoking("ctrcalcs"));
    s.attack();
    w.engine.advanceSeconds(1);
    // Stuns add up: the second attack raises the count from 1 to 2 instead of setting it again.
    EXPECT_EQ(a->stun, 2);
}

TEST_F(Court, MordredUltimateGuardsHisSideAndStripsTheFoes) {
    field(kMordred);
    mordred& s = *me->object().get<mordred>();
    a->invisible = 2;
    a->stunimmunity = 1;
    a->turndmgtoheal = 3;
    b->turndmgtoheal = 1;
    for (hero* f : {a, b}) {
        // Draws the icons for the charges just written, so that the checks below can see them go
        // out.
        f->buffsanddebuffs();
        f->buffsanddebuffsafteraettack();
    }
    // An ally without health must get no guard, which is why two texts are expected for a side of
    // three.
    unit(2).health = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_EQ(me->turndmgtoheal, 1);
    EXPECT_EQ(unit(1).turndmgtoheal, 1);
    EXPECT_EQ(unit(2).turndmgtoheal, 0);
    EXPECT_TRUE(icon(*me, 3));
    EXPECT_EQ(shown("+1 turn dmg to heal"), 2);
    for (hero* f : {a, b, c}) {
        EXPECT_EQ(f->invisible, 0);
        EXPECT_EQ(f->stunimmunity, 0);
        EXPECT_EQ(f->turndmgtoheal, 0);
        for (size_t cell : {1, 2, 3}) EXPECT_FALSE(icon(*f, cell)) << cell;
        EXPECT_FLOAT_EQ(lost(*f), 0);
    }
    // Each guarded ally turns its next hit into health.
    exact(unit(1));
    unit(1).health = 100;
    // The guard turns the hit of 50 into a heal, so 100 becomes 150.
    unit(1).takedamage(50, 0, Ref<hero>(*a));
    EXPECT_FLOAT_EQ(unit(1).health, 150);
}

TEST_F(Court, MordredStrikesBackPastEveryDefence) {
    field(kMordred);
    mordred& s = *me->object().get<mordred>();
    a->defence = 500;
    a->dmgreduc = 1.75f;
    a->invisible = 3;
    a->turndmgtoheal = 2;
    a->skillbar = 20;
    a->hitob->position = {4, 0, 0};
    // The second argument has no bearing on the damage: this file passes 12345, 100 and 0, and
    // where the counter applies it costs 250. Charges are neither consulted nor spent, and the
    // struck unit gains no skill bar.
    s.counterattack(*a, 12345);
    EXPECT_FLOAT_EQ(lost(*a), 250);
    EXPECT_EQ(s.attkr.get(), a);
    EXPECT_EQ(a->invisible, 3);
    EXPECT_EQ(a->turndmgtoheal, 2);
    EXPECT_FLOAT_EQ(a->skillbar, 20);
    EXPECT_FALSE(a->isInvoking("ctrcalcs"));
    EXPECT_FLOAT_EQ(a->showhealth->fill(), 0.75f);
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(s.ctraud->plays(), 1);
    EXPECT_EQ(shown("-250 Counter"), 1);
}

TEST_F(Court, MordredIgnoresTheRiftAndTheUltimateGolem) {
    field(kMordred);
    mordred& s = *me->object().get<mordred>();
    for (const char* name : {"Dark Rift", "Ultimate Golem"}) {
        SCOPED_TRACE(name);
        a->heroname = name;
        s.counterattack(*a, 100);
        EXPECT_FLOAT_EQ(lost(*a), 0);
        // The attacker is not even remembered, so nothing later can act on it.
        EXPECT_FALSE(s.attkr);
        EXPECT_EQ(a->hitob->childCount(), 0u);
        EXPECT_EQ(s.ctraud->plays(), 0);
    }
}

TEST_F(Court, MordredsCounterKillsAtOnceWithoutTheKillTrigger) {
    field(kMordred);
    mordred& s = *me->object().get<mordred>();
    a->health = 200;
    me->skillbar = 0;
    s.counterattack(*a, 0);
    // The counter subtracts without stopping at zero, 200 - 250 = -50, unlike a lethal hit through
    // takedamage, which leaves 0.
    EXPECT_FLOAT_EQ(a->health, -50);
    EXPECT_TRUE(a->dead);
    // No kill bonus: the kill trigger runs only for hits.
    EXPECT_FLOAT_EQ(me->skillbar, 0);

    // An attacker without health only gets the effect.
    s.counterattack(*b, 0);
    b->health = 0;
    s.counterattack(*b, 0);
    EXPECT_FLOAT_EQ(b->health, 0);
    EXPECT_EQ(b->hitob->childCount(), 2u);
    // Three counters but two sounds: the last one met an attacker at 0 health, which adds the
    // effect to the target and skips both damage and sound.
    EXPECT_EQ(s.ctraud->plays(), 2);
}

TEST_F(Court, RagnelStealsEveryChargeThenHitsInFull) {
    field(kRagnel);
    ragnel& s = *me->object().get<ragnel>();
    me->invisible = 1;
    a->invisible = 2;
    a->stunimmunity = 1;
    a->turndmgtoheal = 3;
    a->buffsanddebuffs();
    a->buffsanddebuffsafteraettack();
    s.attack();
    expectsteps(s, "del");
    EXPECT_EQ(a->invisible, 0);
    EXPECT_EQ(a->stunimmunity, 0);
    EXPECT_EQ(a->turndmgtoheal, 0);
    // Stolen charges are added to those already held, 1 + 2 = 3. The theft has to come before the
    // hit, or the target's own charges would heal or absorb it and the 120 would not be lost.
    EXPECT_EQ(me->invisible, 3);
    EXPECT_EQ(me->stunimmunity, 1);
    EXPECT_EQ(me->turndmgtoheal, 3);
    EXPECT_FLOAT_EQ(lost(*a), 120);
    EXPECT_TRUE(icon(*me, 1));
    EXPECT_TRUE(icon(*me, 3));
    EXPECT_FALSE(icon(*a, 1));
    // Stun immunity gets the same refresh as the others: its icon is left as it was.
    EXPECT_TRUE(icon(*a, 2));
    EXPECT_FALSE(icon(*me, 2));
}

TEST_F(Court, RagnelUltimateCancelsQueuedUltimatesAndStuns) {
    field(kRagnel);
    ragnel& s = *me->object().get<ragnel>();
    a->hitob->position = {4, 0, 0};
    a->skilltimes = 2;
    a->skillbar = 140;
    a->showskillbar->setFill(1);
    a->stun = 1;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_EQ(a->skilltimes, 0);
    EXPECT_FLOAT_EQ(a->skillbar, 0);
    EXPECT_FLOAT_EQ(a->showskillbar->fill(), 0);
    // The ultimate adds 2 to the stun of 1 already there, and it does no damage.
    EXPECT_EQ(a->stun, 3);
    EXPECT_TRUE(icon(*a, 0));
    EXPECT_FLOAT_EQ(lost(*a), 0);
}

class CourtInBattle : public Court, public ::testing::WithParamInterface<int> {};

TEST_P(CourtInBattle, ActThroughTheEngine) {
    field(GetParam());
    me->attack();
    EXPECT_FLOAT_EQ(me->skillbar, 30);
    w.engine.advanceSeconds(2);
    EXPECT_GT(lost(*a), 0);
    a->skillbar = 80;
    a->invisible = 1;
    me->skills->activeskill();
    // The attack's time is still on the timer and the ultimate adds 1.5 to it, giving 2.9 for
    // Guinevere and 2.5 for the other two.
    EXPECT_FLOAT_EQ(bm->turntimer, (GetParam() == kGuinevere ? 1.4f : 1) + 1.5f);
    w.engine.advanceSeconds(1);
    // One check serves all three kinds: Guinevere and Ragnel empty the bar, and Mordred strips the
    // charge.
    EXPECT_TRUE(a->skillbar == 0 || a->invisible == 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CourtInBattle, ::testing::Values(kGuinevere, kMordred, kRagnel),
                         [](const auto& info) {
                             // Test names within a suite must be unique, so a further kind needs
                             // its own case here or it would be called Ragnel too.
                             switch (info.param) {
                             case kGuinevere: return std::string("Guinevere");
                             case kMordred: return std::string("Mordred");
                             default: return std::string("Ragnel");
                             }
                         });

}  // namespace
}  // namespace gm
