#include "battle/scripts/olympians.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

// One of ours with two allies behind, against foes whose hits land exactly.
class Olympians : public ScriptField {
protected:
    void field(const std::string& name, int nfoes = 5, float foehealth = 1000) {
        ours(kind(name));
        me->health = me->maxhealth = 1000;
        for (int i = 0; i < nfoes; ++i) foes.push_back(&foe(3, foehealth));
        bm->turntimer = 0;
    }
};

TEST_F(Olympians, AphroditeStripsBeforeHerHitAndRaisesHerTeam) {
    field("Aphrodite");
    aphro& s = script<aphro>();
    hero& a = *foes[0];
    a.invisible = 2;
    a.turndmgtoheal = 1;
    a.stunimmunity = 3;
    a.hitob->position = {4, 0, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{4, 0, 0}));
    w.engine.advanceSeconds(0.21);
    // Neither kind of charge absorbs the hit.
    EXPECT_EQ(a.invisible, 0);
    EXPECT_EQ(a.turndmgtoheal, 0);
    EXPECT_EQ(a.stunimmunity, 0);
    EXPECT_FLOAT_EQ(lost(a), 120);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);

    // Two ultimates: 1.25 squared on every living ally, herself included.
    unit(2).health = 0;
    const float d1 = unit(1).dmg, s1 = unit(1).speed, s2 = unit(2).speed;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_TRUE(s.isInvoking("finishskill"));
    w.engine.advanceSeconds(0.21);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(1);
    s.uskill();
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(me->dmg, 156.25f, 1e-3);
    EXPECT_NEAR(unit(1).dmg, d1 * 1.5625f, 1e-3);
    EXPECT_NEAR(unit(1).speed, s1 * 1.5625f, 1e-3);
    EXPECT_FLOAT_EQ(unit(2).speed, s2);   // a fallen ally gains nothing
    EXPECT_FLOAT_EQ(foes[1]->dmg, enemy(3).dmg);
    EXPECT_TRUE(shown("+25% attack and speed"));
}

TEST_F(Olympians, AnEnemyAphroditeRaisesTheEnemySide) {
    field("Wind Kitsune", 2);
    hero& her = enemy(kind("Aphrodite"));
    const float mine = me->dmg, theirs = foes[0]->dmg;
    her.object().get<aphro>()->uskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(me->dmg, mine);
    EXPECT_FLOAT_EQ(foes[0]->dmg, theirs * 1.25f);
}

TEST_F(Olympians, AresUltimateStripsAndHitsTheFirstTwoByHisMaximumHealth) {
    field("Ares", 3, 5000);
    ares& s = script<ares>();
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[0]), 100);
    w.engine.advanceSeconds(1);

    for (hero* f : foes) {
        f->health = 5000;
        f->invisible = 1;
        f->stunimmunity = 1;
        f->turndmgtoheal = 1;
    }
    me->maxhealth = 2000;
    me->dmg = 1;   // his attack does not matter
    foes[0]->health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.21);
    for (hero* f : {foes[1], foes[2]}) {
        SCOPED_TRACE(f == foes[1] ? "second" : "third");
        EXPECT_EQ(f->invisible, 0);
        EXPECT_EQ(f->stunimmunity, 0);
        EXPECT_EQ(f->turndmgtoheal, 0);
        EXPECT_FLOAT_EQ(lost(*f), 1000);
    }
    EXPECT_EQ(foes[0]->invisible, 1);   // the fallen first foe is passed over
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_TRUE(s.isInvoking("dpo"));
}

TEST_F(Olympians, ApollonStrikesOnceTwiceOnceTwice) {
    field("Apollon");
    apollon& s = script<apollon>();
    // Strikes per normal attack, read off the first foe, and turn time per attack.
    const int strikes[] = {1, 2, 1, 2};
    float before = 0;
    for (int n : strikes) {
        bm->turntimer = 0;
        me->attack();   // through the engine, as a turn
        w.engine.advanceSeconds(2);
        EXPECT_FLOAT_EQ(lost(*foes[0]) - before, 100.0f * n);
        EXPECT_FLOAT_EQ(bm->turntimer, 1.0f * n);
        EXPECT_FLOAT_EQ(lost(*foes[4]), 0);   // four foes a strike
        before = lost(*foes[0]);
    }
    EXPECT_EQ(s.counterz, 0);

    // The double strike's timing: the after-attack step and the second strike at 0.8 s.
    s.counterz = 1;
    bm->turntimer = 0;
    s.attack();
    EXPECT_EQ(s.counterz, 0);
    w.engine.advanceSeconds(0.79);
    EXPECT_TRUE(s.isInvoking("again"));
    EXPECT_TRUE(s.isInvoking("dpo"));
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("dpo"));
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    const float mid = lost(*foes[0]);
    w.engine.advanceSeconds(0.2);
    EXPECT_FLOAT_EQ(lost(*foes[0]) - mid, 100);
    EXPECT_FALSE(s.isInvoking("dpo"));   // the second strike has none of its own
}

TEST_F(Olympians, ApollonsSecondStrikeSkipsTheFoeHisFirstKilled) {
    field("Apollon");
    apollon& s = script<apollon>();
    foes[0]->health = 50;
    s.counterz = 1;
    s.attack();
    w.engine.advanceSeconds(1.1);
    EXPECT_FALSE(living(Ref<hero>(*foes[0])));
    EXPECT_FLOAT_EQ(lost(*foes[1]), 200);
    EXPECT_FLOAT_EQ(lost(*foes[4]), 100);   // the second strike reaches one foe further

    // With no foe living the attack still takes its time; the second strike does not come.
    for (hero* f : foes) f->health = 0;
    w.engine.advanceSeconds(1);
    s.counterz = 1;
    bm->turntimer = 0;
    s.attack();
    w.engine.advanceSeconds(1.1);
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    me->health = 0;
    bm->turntimer = 0;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(s.isInvoking("del"));
}

TEST_F(Olympians, ApollonUltimateRepeatsWhileItsWavesKill) {
    field("Apollon", 6);
    apollon& s = script<apollon>();
    // Wave 1 hits the last four and kills one; wave 2 the last four living, killing none.
    foes[5]->health = 200;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(*foes[1]), 0);
    for (size_t i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(lost(*foes[i]), 250) << i;
    EXPECT_TRUE(s.isInvoking("uskill"));
    w.engine.advanceSeconds(0.98);
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.02);
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    EXPECT_TRUE(s.isInvoking("dpo"));   // the repeat's own after-attack step
    w.engine.advanceSeconds(0.2);
    EXPECT_FLOAT_EQ(lost(*foes[1]), 250);
    for (size_t i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(lost(*foes[i]), 500) << i;
    EXPECT_FLOAT_EQ(lost(*foes[0]), 0);
    EXPECT_FALSE(s.isInvoking("uskill"));
    w.engine.advanceSeconds(3);
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
}

TEST_F(Olympians, ApollonUltimateKillingTheLastFoeStopsAtTheRepeat) {
    field("Apollon", 5, 200);
    apollon& s = script<apollon>();
    s.uskill();
    w.engine.advanceSeconds(1.5);   // wave 1 kills four, wave 2 the first
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    for (hero* f : foes) EXPECT_FALSE(f->living());
    EXPECT_TRUE(s.isInvoking("uskill"));
    w.engine.advanceSeconds(1.2);   // the third finds no target
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    EXPECT_FALSE(s.isInvoking("finishskill"));
    EXPECT_FALSE(s.isInvoking("uskill"));
}

TEST_F(Olympians, SledgeOfMercyStrikesTwiceEveryTimeAndPiercesWithItsUltimate) {
    field("Sledge of Mercy", 5, 5000);
    apollonsecond& s = script<apollonsecond>();
    for (int n = 0; n < 3; ++n) {
        bm->turntimer = 0;
        me->attack();
        w.engine.advanceSeconds(2);
        EXPECT_FLOAT_EQ(bm->turntimer, 2);
    }
    EXPECT_FLOAT_EQ(lost(*foes[0]), 600);
    EXPECT_FLOAT_EQ(lost(*foes[4]), 0);

    // The last three, past invincibility; a wave killing none ends the ultimate.
    for (hero* f : foes) {
        f->health = 5000;
        f->invisible = 2;
    }
    bm->turntimer = 0;
    s.uskill();
    w.engine.advanceSeconds(0.21);
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_FLOAT_EQ(lost(*foes[i]), 250) << i;
        EXPECT_EQ(foes[i]->invisible, 2) << i;
    }
    EXPECT_FLOAT_EQ(lost(*foes[1]), 0);
    EXPECT_FALSE(s.isInvoking("uskill"));
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
}

}  // namespace
}  // namespace gm
