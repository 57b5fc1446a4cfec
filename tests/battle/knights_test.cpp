/*
 * Drives the attack and the ultimate of four knights' battle scripts and checks damage, turn time,
 * stat changes and effects. A test puts one knight in with field(), calls attack() or uskill() on
 * his script and reads the turn time charged at once. It then moves the simulated clock on,
 * because the hit normally lands in a later invoked step, del after an attack and finishskill
 * after an ultimate. bm->turntimer adds up from action to action, so a test that checks the cost
 * of one action after another sets it back to zero first. The parameterised test at the end goes
 * through the hero instead of calling the script.
 */
#include "battle/scripts/knights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/scripts/scriptshape.h"
#include "battle/skill.h"
#include "scriptfixture.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// Values for field(), which picks the knight by them. The script type a test then fetches from the
// object has to belong to the same knight.
constexpr int kArthur = 10, kGalahad = 11, kLancelot = 23, kGawain = 35;

// One knight of ours with two allies against three foes whose hits land exactly.
using Knights = test::ScriptField;

TEST_F(Knights, KingArthurStrikesAndHardensPastDefence) {
    field(kArthur);
    kingarthur& s = *me->object().get<kingarthur>();
    // Moved to a recognisable spot, so that the later position check proves the effect was sent to
    // this foe.
    a->hitob->position = {4, 0, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 100);
    EXPECT_FLOAT_EQ(lost(*b), 0);

    // Far more defence than the hit: the ultimate's strike ignores it.
    a->health = 1000;
    // The ultimate still takes 150, which is 1.5 x the attack of 100, with nothing held back by
    // the 500.
    a->defence = 500;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, (Vec3{4, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(lost(*a), 150);
    EXPECT_FLOAT_EQ(me->defence, 55);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_TRUE(shown("+10% defense"));

    // The defence gain compounds: 50 becomes 55, then 60.5. The strike does not grow with it, so
    // the foe's loss goes from 150 to 300.
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(me->defence, 50 * 1.1f * 1.1f, 1e-3);
    EXPECT_FLOAT_EQ(lost(*a), 300);
}

TEST_F(Knights, NoTargetNoAction) {
    field(kArthur);
    kingarthur& s = *me->object().get<kingarthur>();
    // The foes are taken out of the scene altogether, where other tests leave them in place at
    // zero health.
    for (hero* f : {a, b, c}) w.engine.scene().destroy(&f->object());
    w.engine.advanceFrames(1);
    s.attack();
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del"));
    EXPECT_FALSE(s.isInvoking("finishskill"));
}

TEST_F(Knights, AKnightWithoutHealthDoesNotAttack) {
    field(kGawain);
    me->health = 0;
    me->object().get<gawain>()->attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(me->object().get<gawain>()->isInvoking("del"));
}

TEST_F(Knights, LancelotStunsEveryThirdHitBeforeItLands) {
    field(kLancelot);
    lancelot& s = *me->object().get<lancelot>();
    // A stunned foe never counters, so a counter-happy foe shows when the stun came.
    a->ctr = 100;
    a->health = a->maxhealth = 5000;
    // Nine hits cover three full cycles: countstun reads 1, 2, 0 and the stun falls on hits 3, 6
    // and 9. Each hit takes 120, so the foe ends at 5000 - 1080 = 3920.
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        // The stun left by the third hit has to go before the next one, or hits 4 and 7 would find
        // the foe still stunned and the counter check would say nothing.
        a->stun = 0;
        a->buffsanddebuffsafteraettack();
        s.attack();
        // Stops just after the hit has landed, while a counter it provoked is still waiting to
        // run.
        w.engine.advanceSeconds(0.21);
        EXPECT_FLOAT_EQ(a->health, 5000 - 120.0f * static_cast<float>(n));
        const bool third = n % 3 == 0;
        EXPECT_EQ(a->stun, third ? 1 : 0);
        EXPECT_EQ(s.countstun, n % 3);
        EXPECT_EQ(a->sm[0]->object().activeSelf(), third);
        EXPECT_EQ(a->isInvoking("ctrcalcs"), !third);
        // The pending counter has served as evidence; cancelled here, it cannot strike the knight
        // during the wait that follows.
        a->cancelInvoke("ctrcalcs");
        w.engine.advanceSeconds(0.5);
    }
}

TEST_F(Knights, LancelotCountsHitsAcrossTargets) {
    field(kLancelot);
    lancelot& s = *me->object().get<lancelot>();
    // The third hit stuns whoever is the target then.
    s.attack();
    w.engine.advanceSeconds(1);
    // Hit 1 went to the first foe; with it down, hits 2 and 3 go to the second, which loses 2 x
    // 120 = 240 and takes the stun although it was struck only twice.
    a->health = 0;
    s.attack();
    w.engine.advanceSeconds(1);
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(a->stun, 0);
    EXPECT_EQ(b->stun, 1);
    EXPECT_FLOAT_EQ(lost(*b), 240);
}

TEST_F(Knights, LancelotUltimateCapsDamageReduction) {
    field(kLancelot);
    lancelot& s = *me->object().get<lancelot>();
    struct row {
        float before, after;
        const char* words;
    };
    // A gain that crosses the ceiling is cut but still announced in full: 1.7 + 0.15 would be 1.85
    // and becomes 1.75. The "Max" text appears only when the value starts at or above the ceiling,
    // and a value above it, such as 1.9, is brought down.
    const row rows[] = {
        {1.0f, 1.15f, "+15% damage reduction"},
        {1.7f, 1.75f, "+15% damage reduction"},
        {1.75f, 1.75f, "Max damage reduction"},
        {1.9f, 1.75f, "Max damage reduction"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.before);
        me->dmgreduc = r.before;
        bm->turntimer = 0;
        s.uskill();
        EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
        w.engine.advanceSeconds(0.21);
        EXPECT_FLOAT_EQ(me->dmgreduc, r.after);
        EXPECT_EQ(lasttext(), r.words);
        EXPECT_TRUE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(1);
    }
    EXPECT_FLOAT_EQ(lost(*a), 0);
}

TEST_F(Knights, LancelotReachesTheCeilingInFiveUltimates) {
    field(kLancelot);
    lancelot& s = *me->object().get<lancelot>();
    me->dmgreduc = 1;
    // 1 + 5 x 0.15 = 1.75, so the sixth ultimate is the first to find the ceiling reached.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        s.uskill();
        w.engine.advanceSeconds(0.21);
        EXPECT_EQ(lasttext(), n <= 5 ? "+15% damage reduction" : "Max damage reduction");
        w.engine.advanceSeconds(1);
    }
    // Compared exactly, not within float tolerance: if adding 0.15 repeatedly left the value a
    // hair under 1.75, the sixth ultimate would still announce a gain.
    EXPECT_EQ(me->dmgreduc, 1.75f);
}

TEST_F(Knights, GalahadGrowsAfterEachHit) {
    field(kGalahad);
    galahad& s = *me->object().get<galahad>();
    s.attack();
    expectsteps(s, "del");
    // The hit is 0.8 x attack and uses the attack from before the growth: 80 first, then 0.8 x 110
    // = 88.
    EXPECT_FLOAT_EQ(lost(*a), 80);
    EXPECT_NEAR(me->dmg, 110, 1e-3);
    EXPECT_EQ(lasttext(), "+10% attack");
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(lost(*a), 80 + 88, 1e-2);
    EXPECT_NEAR(me->dmg, 121, 1e-3);
}

TEST_F(Knights, GalahadUltimateStrikesTheLastLivingFoeWithSureCrits) {
    field(kGalahad);
    galahad& s = *me->object().get<galahad>();
    // 70 + 30 crit always crits for this strike; doubled.
    me->crit = 70;
    me->critdmg = 2;
    c->hitob->position = {9, 0, 0};
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(me->ani->state(), "attack");
    EXPECT_EQ(s.skillpar->position, (Vec3{9, 0, 0}));
    expectsteps(s, "finishskill");
    EXPECT_EQ(s.target.get(), c);
    // 2 x the attack of 100, doubled again by the critical hit. The added 30 crit lasts for this
    // strike only, which the check for 70 below confirms.
    EXPECT_FLOAT_EQ(lost(*c), 400);
    EXPECT_FLOAT_EQ(lost(*a), 0);
    EXPECT_FLOAT_EQ(me->crit, 70);

    c->health = 0;
    // Again 400, so the ultimate, unlike the normal attack, does not raise his attack.
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(s.target.get(), b);
    EXPECT_FLOAT_EQ(lost(*b), 400);

    // No foe lives: the last choice stays, and its hit is ignored.
    a->health = b->health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(1);
    EXPECT_EQ(s.target.get(), b);
    EXPECT_FLOAT_EQ(b->health, 0);
}

TEST_F(Knights, GalahadUltimateNeedsAChoiceOnce) {
    field(kGalahad);
    galahad& s = *me->object().get<galahad>();
    // Unlike the end of the previous test, no earlier ultimate has left a target behind, so this
    // one charges no turn time and schedules nothing.
    for (hero* f : {a, b, c}) f->health = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("finishskill"));
}

TEST_F(Knights, GawainHealsPastHisMaxAfterHitting) {
    field(kGawain);
    gawain& s = *me->object().get<gawain>();
    const float max = me->maxhealth;
    me->health = max;
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(*a), 150);
    // Health may stand at 1.3 x the maximum, yet the bar's fill stops at 1.
    EXPECT_FLOAT_EQ(me->health, 1.3f * max);
    EXPECT_EQ(me->showhealth->fill(), 1);
    EXPECT_EQ(lasttext(), shape::plus(0.3f * max));
    // The next hit starts from max health.
    me->takedamage(10, 3, Ref<hero>(*a));
    // The surplus is dropped before the damage is taken: the result is max - 10, not 1.3 x max -
    // 10.
    EXPECT_FLOAT_EQ(me->health, max - 10);
}

TEST_F(Knights, GawainUltimateHitsEveryLivingFoeForAttackAndDefence) {
    field(kGawain);
    gawain& s = *me->object().get<gawain>();
    b->health = 0;
    me->crit = 5;
    me->critdmg = 2;   // +500 crit: every strike crits
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    expectsteps(s, "finishskill");
    // Attack 100 plus defence 50 gives 150, and the critical hit doubles it to 300.
    EXPECT_FLOAT_EQ(lost(*a), 300);
    EXPECT_FLOAT_EQ(b->health, 0);
    EXPECT_FLOAT_EQ(lost(*c), 300);
    EXPECT_FLOAT_EQ(me->crit, 5);
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 0);
    // The effect shows as one child on the hit point of a struck foe, while the script's own
    // skillpar does not play. The fallen foe gets no copy.
    EXPECT_EQ(a->hitob->childCount(), 1u);
    EXPECT_EQ(b->hitob->childCount(), 0u);
}

TEST_F(Knights, GawainStrikesAtOnceWhenHeRevives) {
    field(kGawain);
    gawain& s = *me->object().get<gawain>();
    me->passive->form = 2;
    me->phase = 0;
    me->health = 1;
    me->takedamage(5000, 3, Ref<hero>(*a));
    // Revived at full with 1.5 x attack and defence, striking every foe at once.
    EXPECT_FLOAT_EQ(me->health, me->maxhealth);
    // Read without moving the clock, since this strike does not wait for an invoked step. The two
    // parts are 1.5 x 100 attack and 1.5 x 50 defence.
    for (hero* f : {a, b, c}) EXPECT_FLOAT_EQ(lost(*f), 150 + 75);
    EXPECT_FLOAT_EQ(me->crit, 0);
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.51);
    EXPECT_FALSE(s.isInvoking("dpo"));
}

class KnightsInBattle : public Knights, public ::testing::WithParamInterface<int> {};

TEST_P(KnightsInBattle, ActThroughTheEngine) {
    field(GetParam());
    me->attack();
    EXPECT_FLOAT_EQ(me->skillbar, 30);
    w.engine.advanceSeconds(1);
    EXPECT_GT(lost(*a) + lost(*c), 0);
    me->skills->activeskill();
    // The normal attack's 1 and the ultimate's 1.5 add up, as the timer is not reset between them.
    EXPECT_FLOAT_EQ(bm->turntimer, 2.5f);
    w.engine.advanceSeconds(1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KnightsInBattle, ::testing::Values(kArthur, kLancelot, kGalahad, kGawain),
                         [](const auto& info) {
                             // Names must differ within the suite. The default stands for Gawain,
                             // so a knight added to the values without a case of his own would
                             // repeat that name and be rejected by the test framework.
                             switch (info.param) {
                             case kArthur: return std::string("KingArthur");
                             case kLancelot: return std::string("Lancelot");
                             case kGalahad: return std::string("Galahad");
                             default: return std::string("Gawain");
                             }
                         });

}  // namespace
}  // namespace gm
