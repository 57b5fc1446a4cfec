/*
 * Runs the scripts tower1 to tower5, mostly with the guardian on the enemy side and the three
 * player units as its targets. A guardian gets its script through its name, and a test then calls
 * that script directly or through the unit and lets engine time pass until the delayed step has
 * landed. Health, raised stats and the chosen target carry over from one call to the next within a
 * test, so several expected values are running totals.
 */
#include "battle/scripts/towerguardians.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/dispatch.h"
#include "battle/skill.h"
#include "scriptfixture.h"
#include "platform/widgets.h"

namespace gm {

namespace {

using test::TargetsField;

// A guardian on the enemy side against three player units whose losses read exactly: a
// hit's loss is the amount the guardian passed.
class TowerGuardians : public TargetsField {
protected:
    // An enemy unit under `name`, with the script of that name.
    hero& guardian(const std::string& name, float attack = 1000) {
        // The unit starts with 10000 health, and `g` follows the guardian made last, so a second
        // call redirects every later check through `g`.
        hero& u = actor(name, attack, 10000);
        // A critical hit then deals no more than a plain one, which keeps losses exact even after
        // Tower5 has raised its critical rate.
        u.critdmg = 1;
        g = &u;
        return u;
    }
};

TEST_F(TowerGuardians, Tower1DrainsWhatItsUltimateDealsWhateverTheHitDid) {
    guardian("Tower1", 1125);
    tower1& s = script<tower1>();
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{1, 0, 0}));
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(0), 1125);

    // Past any defence, and the drain even when the blow is absorbed.
    unit(0).health = unit(0).maxhealth;
    unit(0).defence = 1e6f;
    bm->turntimer = 0;
    // Cleared so that the position checked next can only come from the ultimate and not from the
    // attack before it.
    s.par->position = {};
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.par->position, (Vec3{1, 0, 0}));
    expectsteps(s, "finishskill");
    // 2.5 times the attack of 1125, untouched by a defence of a million.
    EXPECT_FLOAT_EQ(lost(0), 2812.5f);
    EXPECT_FLOAT_EQ(g->health, 10000 + 2812.5f);   // above its maximum
    EXPECT_FLOAT_EQ(g->showhealth->fill(), 1);
    EXPECT_NE(textof("2812.5"), nullptr);

    unit(0).health = unit(0).maxhealth;
    unit(0).invisible = 1;
    s.uskill();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(lost(0), 0);
    EXPECT_EQ(unit(0).invisible, 0);
    // The charge swallowed the whole blow, yet the guardian gained a second 2812.5: the drain
    // follows the amount sent, not the health lost.
    EXPECT_FLOAT_EQ(g->health, 10000 + 2 * 2812.5f);
}

TEST_F(TowerGuardians, Tower2HitsWithItsDefenceAndHardensWithItsUltimate) {
    // An attack of 1 beside a defence of 1000 shows which stat the damage comes from.
    guardian("Tower2", 1).defence = 1000;
    tower2& s = script<tower2>();
    s.attack();
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(0), 1000);

    unit(0).health = unit(0).maxhealth;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1 + 1.5f);
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(g->defence, 1250);
    // This is 2.25 times the raised defence of 1250. With the old 1000 the same factor would give
    // 2250, so the gain has to come before the hit.
    EXPECT_FLOAT_EQ(lost(0), 2812.5f);
    EXPECT_NE(textof("+25% defense"), nullptr);

    s.uskill();
    w.engine.advanceSeconds(1);
    // The gain compounds: 1250 * 1.25 = 1562.5, not 1500.
    EXPECT_FLOAT_EQ(g->defence, 1562.5f);
}

TEST_F(TowerGuardians, Tower3HitsEveryLivingFoeAndGrowsWithItsUltimate) {
    guardian("Tower3");
    tower3& s = script<tower3>();
    unit(1).health = 0;
    s.attack();
    // The effect object stays where it was, because the foes struck carry copies of it.
    EXPECT_EQ(s.par->position, Vec3{});
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(lost(0), 1000);
    EXPECT_FLOAT_EQ(unit(1).health, 0);
    EXPECT_FLOAT_EQ(lost(2), 1000);
    // An effect copy on each foe struck.
    EXPECT_EQ(unit(0).hitob->childCount(), 1u);
    EXPECT_EQ(unit(1).hitob->childCount(), 0u);

    // Refilled so that the losses below belong to the ultimate alone, without the 1000 already
    // taken.
    unit(0).health = unit(2).health = 100000;
    s.uskill();
    expectsteps(s, "finishskill");
    EXPECT_FLOAT_EQ(g->dmg, 1250);
    EXPECT_FLOAT_EQ(lost(0), 2250);
    EXPECT_FLOAT_EQ(lost(2), 2250);
    // One copy from the attack and one from the ultimate; the first is still there when the second
    // arrives.
    EXPECT_EQ(unit(2).hitob->childCount(), 2u);
    EXPECT_NE(textof("+25% attack"), nullptr);
}

TEST_F(TowerGuardians, Tower4HealsTheWeakestAllyAndWithItsUltimateEveryAlly) {
    guardian("Tower4");
    tower4& s = script<tower4>();
    hero& a = enemy(3);
    hero& b = enemy(3);
    // The guardian is at 60% and both allies at 30%, so the choice falls between two equals and
    // list order decides it.
    g->health = 6000;
    a.maxhealth = b.maxhealth = 10000;
    a.health = b.health = 3000;
    a.hitob->position = {5, 5, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    expectsteps(s, "del");
    EXPECT_FLOAT_EQ(a.health, 5000);   // the first of the two at 30 %
    EXPECT_FLOAT_EQ(b.health, 3000);
    EXPECT_FLOAT_EQ(a.showhealth->fill(), 0.5f);
    EXPECT_EQ(s.par->position, (Vec3{5, 5, 0}));
    Object* t = textof("+2000");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec3{5, 5, 0}));
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(lost(i), 0) << i;

    // Everyone at full health: the first living ally in list order, past its maximum.
    g->health = g->maxhealth;
    a.health = b.health = 10000;
    s.attack();
    w.engine.advanceSeconds(1);
    // All stand at 100%, so the guardian, first in the list, heals itself by twice its attack:
    // 10000 + 2000.
    EXPECT_FLOAT_EQ(g->health, 12000);

    // The ultimate heals every living ally by four times the attack, no "+".
    b.health = 0;
    g->hitob->position = {0, 9, 0};
    s.uskill();
    EXPECT_EQ(s.par->position, (Vec3{0, 9, 0}));
    expectsteps(s, "finishskill");
    // 12000 from the step before plus 4 * 1000. The fallen ally is passed over and stays at 0.
    EXPECT_FLOAT_EQ(g->health, 16000);
    EXPECT_FLOAT_EQ(a.health, 14000);
    EXPECT_FLOAT_EQ(b.health, 0);
    EXPECT_NE(textof("4000"), nullptr);
    EXPECT_EQ(textof("+4000"), nullptr);
}

TEST_F(TowerGuardians, Tower5PicksOffTheLastFoeAndSharpensItsCriticalRate) {
    guardian("Tower5");
    tower5& s = script<tower5>();
    s.attack();
    expectsteps(s, "del");
    EXPECT_EQ(s.target.get(), &unit(2));
    EXPECT_EQ(s.par->position, (Vec3{3, 0, 0}));
    EXPECT_FLOAT_EQ(lost(2), 1000);
    EXPECT_FLOAT_EQ(lost(0), 0);

    unit(2).health = 0;
    s.attack();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(s.target.get(), &unit(1));
    EXPECT_FLOAT_EQ(lost(1), 1000);

    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.par->position, (Vec3{2, 0, 0}));
    expectsteps(s, "finishskill");
    // 1000 from the attack before plus 1.4 times the attack, 1400.
    EXPECT_FLOAT_EQ(lost(1), 2400);
    s.uskill();
    w.engine.advanceSeconds(1);
    // The critical rate grows by a flat 25 per ultimate, 0 to 25 to 50, unlike the compounding
    // gains of defence.
    EXPECT_FLOAT_EQ(g->crit, 50);
    EXPECT_NE(textof("+25% critical rate"), nullptr);

    // With every foe fallen the ultimate still acts on the one chosen last.
    unit(0).health = unit(1).health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.target.get(), &unit(1));
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(g->crit, 75);
}

// Here no target was ever chosen. Tower5 acts on a fallen foe only if it had picked one earlier,
// and Tower4 does not heal either while no foe lives.
TEST_F(TowerGuardians, WithoutALivingFoeNothingHappens) {
    for (size_t i = 0; i < 3; ++i) unit(i).health = 0;
    for (const char* name : {"Tower1", "Tower2", "Tower3", "Tower4", "Tower5"}) {
        SCOPED_TRACE(name);
        guardian(name);
        g->attack();
        g->skills->activeskill();
        EXPECT_FLOAT_EQ(bm->turntimer, 0);
        w.engine.advanceSeconds(1);
        EXPECT_FLOAT_EQ(g->health, 10000);
        EXPECT_FLOAT_EQ(g->crit, 0);
    }
    // A guardian of neither side finds no foe either.
    for (size_t i = 0; i < 3; ++i) unit(i).health = 100000;
    // Set after the guardian is built and before the ultimate, since the script looks for its foes
    // by this value when it acts.
    guardian("Tower5").extravalue = 2;
    script<tower5>().uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 0);
    EXPECT_FALSE(script<tower5>().target);
}

TEST_F(TowerGuardians, AGuardianOnThePlayersSideFightsTheEnemies) {
    guardian("Tower3");
    hero& mine = unit(0);
    // The name has to be in place before addscript, which attaches the script that the later
    // get<tower3>() finds on this unit.
    mine.heroname = "Tower3";
    mine.dmg = 500;
    mine.crit = 0;
    addscript(mine);
    const float before = g->health;
    mine.object().get<tower3>()->attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(before - g->health, 500);
    // Tower3 strikes every living foe, so an untouched neighbour shows that its own side is left
    // out.
    EXPECT_FLOAT_EQ(lost(1), 0);
}

}  // namespace
}  // namespace gm
