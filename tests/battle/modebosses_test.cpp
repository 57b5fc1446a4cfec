/*
 * Checks the scripts of four special bosses, those of the dark rift, the lair's bomb, the world
 * raid and the mines, against a team of five player units. Each test calls spawn() to create a
 * boss under a display name and gets its script back, then either acts through the script or the
 * hero, or kills the boss to set off what its death does. Effects arrive through timed steps, so
 * the tests move the clock to just before or just after a step and look at what is still being
 * invoked. Setting a unit's health to zero marks it as fallen, which shows whom a boss passes
 * over.
 */
#include "battle/scripts/modebosses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/dispatch.h"
#include "scriptfixture.h"
#include "coop/klair.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::ScriptField;

// Five player units whose losses read exactly against one boss made from a template
// under the boss's display name.
class ModeBosses : public ScriptField {
protected:
    // The boss made by the latest spawn(); a second spawn() in the same test redirects killboss()
    // and later uses of this pointer to the new one.
    hero* boss = nullptr;

    void SetUp() override {
        ScriptField::SetUp();
        targets(5);
        while (bm->center.size() < 3) bm->center.emplace_back(w.engine.scene().create("anchor"));
        // The third anchor serves as the boss point. Its position differs from the origin, so the
        // raid test can tell that the ultimate's effect was placed there.
        bm->center[2]->position = {0, 7, 0};
    }

    // S has to be the script that goes with `name`, because the component found is dereferenced
    // straight away.
    template <class S>
    S& spawn(const std::string& name) {
        // Attack 1000 and health 1000000 are the figures the raid and mines tests count from; the
        // rift boss replaces them with its own when a phase opens.
        boss = &actor(name, 1000, 1000000);
        return *boss->object().get<S>();
    }

    // Far more damage than any phase's health in these tests, so one call is one death, credited
    // to the first unit.
    void killboss() { boss->takedamage(1e12f, 3, Ref<hero>(unit(0))); }
};

// --- the dark rift's boss ---

TEST_F(ModeBosses, RiftFirstDeathOpensPhaseTwoAtFullStrengthAndPunishesTheTeam) {
    spawn<riftboss>("Dark Rift");
    for (size_t i = 0; i < 5; ++i) {
        unit(i).skillbar = 80;
        unit(i).skilltimes = 2;
        unit(i).invisible = 2;   // a piercing hit passes these
        unit(i).showskillbar->setFill(0.8f);
    }
    unit(3).health = 0;
    killboss();

    // The text is one ahead of the field: phase 1 is announced as "Phase 2".
    EXPECT_EQ(bm->showwave->text(), "Phase 2");
    EXPECT_EQ(boss->phase, 1);
    EXPECT_FLOAT_EQ(boss->health, 400000);
    EXPECT_FLOAT_EQ(boss->maxhealth, 400000);
    EXPECT_FLOAT_EQ(boss->dmg, 20000);
    EXPECT_FLOAT_EQ(boss->defence, 12000);
    EXPECT_FLOAT_EQ(boss->speed, 2e9f);
    EXPECT_FLOAT_EQ(boss->showhealth->fill(), 1);
    EXPECT_FALSE(boss->dead);
    for (size_t i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(i);
        const hero& u = unit(i);
        EXPECT_EQ(u.skilltimes, 0);
        EXPECT_FLOAT_EQ(u.skillbar, 5);   // emptied, then the hit's own gain
        EXPECT_FLOAT_EQ(u.showskillbar->fill(), 0);
        // 3 x 20000 = 60000, so the attack is doubled before the team is hit, not after.
        EXPECT_FLOAT_EQ(u.health, 100000 - 60000);   // 3 x the doubled attack
        EXPECT_EQ(u.invisible, 2);
    }
    // The fallen unit is neither hit nor stripped of its bar and skill count.
    EXPECT_EQ(unit(3).skilltimes, 2);
    EXPECT_FLOAT_EQ(unit(3).skillbar, 80);
    // One second of its own and one of the death rules.
    EXPECT_FLOAT_EQ(bm->turntimer, 2);
    // This death must not count as the end of the battle.
    EXPECT_EQ(bm->checkresult(), 0);
}

TEST_F(ModeBosses, RiftPhaseFiveAnnouncesAndFromPhaseSixEndsRevivals) {
    riftboss& s = spawn<riftboss>("Dark Rift");
    // Enough health for the team to outlive the hit that comes with each new phase; at the usual
    // 100000 the units could fall and the revival checks would mean nothing.
    for (size_t i = 0; i < 5; ++i) unit(i).health = unit(i).maxhealth = 1e9f;
    boss->phase = 4;
    killboss();
    EXPECT_EQ(bm->showwave->text(), "Phase 6");
    // Maximum health doubles with each phase: 200000 x 2^5 here, against 200000 x 2 at phase 1.
    EXPECT_FLOAT_EQ(boss->maxhealth, 200000.0f * 32);
    // Three seconds more than an ordinary phase change, which costs 2.
    EXPECT_FLOAT_EQ(bm->turntimer, 1 + 3 + 1);
    EXPECT_TRUE(s.chats[0]->isPlaying());
    EXPECT_FALSE(s.chats[1]->isPlaying());
    EXPECT_FALSE(s.isInvoking("killall"));

    // At phase 5 the boss's attacks leave revivals alone; at phase 6 they end them.
    unit(1).phase = -1;
    s.attack();
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(unit(1).phase, -1);
    // Lets the attack's walk over the team finish before the boss is killed again.
    w.engine.advanceSeconds(10);
    killboss();
    EXPECT_EQ(boss->phase, 6);
    // Set after the kill, so that the change seen below can only come from the attack.
    unit(1).phase = -1;
    unit(2).phase = 0;
    unit(4).health = 0;
    unit(4).phase = -1;
    s.attack();
    w.engine.advanceSeconds(0.21);
    // Both a unit waiting to survive (-1) and one at 0 are moved to phase 5, which takes their
    // revival away.
    EXPECT_EQ(unit(1).phase, 5);
    EXPECT_EQ(unit(2).phase, 5);
    EXPECT_EQ(unit(4).phase, -1);   // not living, left alone
}

TEST_F(ModeBosses, RiftPhaseTenWipesTheTeamEightSecondsLaterForGood) {
    riftboss& s = spawn<riftboss>("Dark Rift");
    for (size_t i = 0; i < 5; ++i) unit(i).health = unit(i).maxhealth = 1e9f;
    // Two units carry different ways of coming back, so the wipe has to defeat both.
    unit(0).tskill5 = 4;   // would come back at half health
    unit(1).phase = -1;    // would survive at 1 health
    boss->phase = 9;
    killboss();
    EXPECT_EQ(bm->showwave->text(), "Phase 11");
    EXPECT_FLOAT_EQ(bm->turntimer, 1 + 5 + 1);
    EXPECT_TRUE(s.trials[1]->isPlaying());
    EXPECT_EQ(s.trials[1]->object().get<AudioSource>()->plays(), 1);
    EXPECT_TRUE(s.chats[1]->isPlaying());
    EXPECT_FALSE(s.chats[0]->isPlaying());
    // Counted after the phase has opened, so that only the sound of the wipe itself is measured.
    const int wipes = s.skillaud->plays();

    // 7.9 s and then 8.1 s bracket the wipe at 8 s.
    w.engine.advanceSeconds(7.9);
    EXPECT_TRUE(living(bm->heroes[0]));
    w.engine.advanceSeconds(0.2);
    EXPECT_EQ(s.skillaud->plays(), wipes + 1);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(bm->heroes[i]);
        EXPECT_LE(unit(i).health, 0);
        EXPECT_TRUE(unit(i).dead);
        EXPECT_EQ(unit(i).phase, 99);
    }
    // Time for a late revival to show. living() is asked about the battle's own references this
    // time.
    w.engine.advanceSeconds(2);
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(living(bm->heroes[i])) << i;
}

TEST_F(ModeBosses, RiftAttackStripsChargesThenWalksTheTeamAndCursesEveryThirdTime) {
    riftboss& s = spawn<riftboss>("Dark Rift");
    for (size_t i = 0; i < 5; ++i) {
        unit(i).invisible = 2;
        unit(i).stunimmunity = 1;
        unit(i).turndmgtoheal = 3;
    }
    unit(4).health = 0;
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    EXPECT_EQ(boss->ani->state(), "attack");
    // Just past the step that strips the charges; the walk over the team, rand, is still to come.
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(s.aud->plays(), 1);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(unit(i).invisible, 0) << i;
        EXPECT_EQ(unit(i).stunimmunity, 0) << i;
        EXPECT_EQ(unit(i).turndmgtoheal, 0) << i;
    }
    EXPECT_EQ(unit(4).invisible, 2);
    EXPECT_EQ(s.ctr, 1);
    EXPECT_TRUE(s.isInvoking("rand"));
    EXPECT_FALSE(s.isInvoking("dpo"));

    // With nobody living the walk ends at once, 2.2 s after the attack; the third one
    // ends in a curse 1 s after its walk.
    w.engine.advanceSeconds(10);
    // With nobody to strike, no random hit can add turn time, so the cost of each attack is
    // exactly 3.
    for (size_t i = 0; i < 5; ++i) unit(i).health = 0;
    // Starts at 2 because the attack above was the first. 2.19 s and 2.21 s bracket the end of the
    // walk.
    for (int n = 2; n <= 3; ++n) {
        bm->turntimer = 0;
        s.attack();
        w.engine.advanceSeconds(2.19);
        EXPECT_TRUE(s.isInvoking("rand")) << n;
        w.engine.advanceSeconds(0.02);
        EXPECT_FALSE(s.isInvoking("rand")) << n;
        EXPECT_FLOAT_EQ(bm->turntimer, 3) << n;
        EXPECT_EQ(s.isInvoking("curse"), n == 3) << n;
    }
    EXPECT_EQ(s.ctr, 0);
    // The walk ended about 0.01 s ago, so this reaches 0.99 s and the next step 1.01 s, either
    // side of the curse.
    w.engine.advanceSeconds(0.98);
    EXPECT_TRUE(s.isInvoking("curse"));
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(s.isInvoking("curse"));
    EXPECT_TRUE(s.trials[0]->isPlaying());
    EXPECT_EQ(s.trials[0]->object().get<AudioSource>()->plays(), 1);
    // The attack's 3 and the curse's own 2.
    EXPECT_FLOAT_EQ(bm->turntimer, 3 + 2);
}

TEST_F(ModeBosses, RiftStrikesEachLivingUnitHalfTheTimeOneSecondApart) {
    riftboss& s = spawn<riftboss>("Dark Rift");
    boss->dmg = 100;
    // Floats hold whole numbers exactly up to 16777216, so a loss of 250 can be read off 10000000
    // without rounding, even after thirty rounds.
    for (size_t i = 0; i < 5; ++i) unit(i).health = unit(i).maxhealth = 1e7f;
    unit(2).health = 0;
    std::vector<int> struck(5, 0);
    for (int n = 0; n < 30; ++n) {
        // Set anew each round and so far below zero that the count cannot come near its third
        // attack.
        s.ctr = INT_MIN / 2;   // no curse here
        std::vector<float> before;
        for (size_t i = 0; i < 5; ++i) before.push_back(unit(i).health);
        bm->turntimer = 0;
        s.attack();
        w.engine.advanceSeconds(6.5);   // the longest walk: 2.2 s and four waits
        ASSERT_FALSE(s.isInvoking("rand"));
        float extra = 0;
        for (size_t i = 0; i < 5; ++i) {
            const float lost = before[i] - unit(i).health;
            if (lost == 0) continue;
            EXPECT_FLOAT_EQ(lost, 250) << i;   // 2.5 x attack
            ++struck[i];
            // Strikes on the first and last units cost 3 + 1: the last one has nobody after it to
            // wait for. A unit passed over adds nothing.
            if (i < 4) extra += 1;   // a strike before the end of the list waits a second
        }
        EXPECT_FLOAT_EQ(bm->turntimer, 3 + extra) << n;
    }
    EXPECT_EQ(struck[2], 0);
    for (size_t i : {0u, 1u, 3u, 4u}) {
        // About 15 strikes in 30 rounds are expected; the bounds are wide so that chance does not
        // fail the test.
        EXPECT_GE(struck[i], 5) << i;
        EXPECT_LE(struck[i], 25) << i;
    }
}

TEST_F(ModeBosses, RiftCurseTakesFourFifthsOfOneStatForGood) {
    riftboss& s = spawn<riftboss>("Dark Rift");
    unit(4).health = 0;
    int seen[3] = {0, 0, 0};
    for (int n = 0; n < 20; ++n) {
        // Every stat is put back each round, since a curse does not wear off and a second one
        // would hide which stat was taken.
        for (size_t i = 0; i < 5; ++i) {
            hero& u = unit(i);
            u.dmg = u.defence = u.speed = 100;
            u.maxhealth = 1000;
            u.health = i == 4 ? 0 : 1000;
        }
        bm->turntimer = 0;
        s.curse();
        EXPECT_FLOAT_EQ(bm->turntimer, 2);
        for (size_t i = 0; i < 4; ++i) {
            const hero& u = unit(i);
            // One curse is one of three: attack, defence together with speed, or maximum health.
            // Each leaves a fifth, 100 to 20 or 1000 to 200.
            const bool attack = u.dmg == 20, guard = u.defence == 20 && u.speed == 20, life = u.maxhealth == 200;
            ASSERT_EQ(attack + guard + life, 1) << i;
            if (!guard) {
                EXPECT_FLOAT_EQ(u.defence, 100);
            }
            if (life) {
                // Current health is brought down to the new maximum, so the bar still reads full.
                EXPECT_FLOAT_EQ(u.health, 200);
                EXPECT_FLOAT_EQ(u.showhealth->fill(), 1);
            }
            ++seen[attack ? 0 : guard ? 1 : 2];
        }
        EXPECT_FLOAT_EQ(unit(4).dmg, 100);
        EXPECT_FLOAT_EQ(unit(4).maxhealth, 1000);
    }
    // Eighty draws, 20 rounds for 4 living units, have to produce each of the three kinds.
    for (int c : seen) EXPECT_GT(c, 0);
}

// --- the lair's bomb ---

TEST_F(ModeBosses, BombBlastGrowsWithTheLairWaveAndItsForm) {
    klair& lair = w.comp<klair>("mainob/klair");
    bm->battletype = klair::modenumber;   // the lair's battle: its wave scales the blast
    spawn<bomb>("Bomb");
    // The growing part is wave x wave x 5000, here 80000, on top of a fixed 15000. The floating
    // text names only the growing part.
    lair.phasez = 4;
    hero& k = unit(1);
    k.hitob->position = {3, 1, 0};
    boss->takedamage(1e9f, 3, Ref<hero>(k));
    EXPECT_TRUE(boss->dead);
    EXPECT_FLOAT_EQ(k.health, 5000);   // 100000 - 15000 - 4 x 4 x 5000
    EXPECT_FLOAT_EQ(k.showhealth->fill(), 0.05f);
    Object* t = textof("-80000 Bomb Damage");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->position, (Vec3{3, 1, 0}));
    EXPECT_EQ(boss->object().get<bomb>()->skillaud->plays(), 1);
    EXPECT_EQ(boss->ani->state(), "attack");

    // Health above the maximum is cut back first; a form-1 bomb doubles the blast.
    spawn<bomb>("Bomb");
    boss->passive->form = 1;
    lair.phasez = 1;
    hero& k2 = unit(2);
    k2.health = 150000;
    boss->takedamage(1e9f, 3, Ref<hero>(k2));
    // The cut to 100000 comes before the blast. Only the growing part is doubled, 1 x 1 x 5000 to
    // 10000, while the 15000 stays as it is.
    EXPECT_FLOAT_EQ(k2.health, 100000 - 15000 - 10000);
    EXPECT_NE(textof("-10000 Bomb Damage"), nullptr);

    // A blast that empties the killer kills it, credited to the bomb.
    spawn<bomb>("Bomb");
    // 5 x 5 x 5000 = 125000 alone exceeds the killer's 100000.
    lair.phasez = 5;
    boss->takedamage(1e9f, 3, Ref<hero>(unit(3)));
    EXPECT_LE(unit(3).health, 0);
    EXPECT_TRUE(unit(3).dead);

    // No killer, no blast.
    bomb& b = spawn<bomb>("Bomb");
    // An empty reference stands for a death without a killer.
    b.explode({});
    EXPECT_EQ(b.skillaud->plays(), 0);
}

TEST_F(ModeBosses, BombActionsAdvanceTheRoundCount) {
    bomb& b = spawn<bomb>("Bomb");
    bm->round = 3;
    // Each action adds one round and half a second of turn time, and hits nobody: ten of them give
    // round 13 and 5 s.
    for (int i = 0; i < 10; ++i) boss->attack();
    EXPECT_EQ(bm->round, 13);
    EXPECT_EQ(bm->showrounds->text(), "Round 13");
    EXPECT_FLOAT_EQ(bm->turntimer, 5);
    EXPECT_EQ(b.aud->plays(), 10);
    EXPECT_EQ(boss->ani->state(), "attack");
    w.engine.advanceSeconds(1);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(unit(i).health, 100000) << i;
    EXPECT_FALSE(b.isInvoking("dpo"));

    // Without a living foe nothing happens.
    for (size_t i = 0; i < 5; ++i) unit(i).health = 0;
    // Drops the target remembered from the earlier actions, so the script cannot fall back on it.
    boss->target = {};
    b.attack();
    EXPECT_EQ(bm->round, 13);
    EXPECT_FLOAT_EQ(bm->turntimer, 5);
}

// --- the world raid's boss ---

TEST_F(ModeBosses, RaidShrugsOffStunsEveryFrame) {
    spawn<raidas>("Raid");
    w.engine.advanceFrames(2);
    boss->stun = 3;
    w.engine.advanceFrames(1);
    // Cleared outright within one frame, not counted down from 3.
    EXPECT_EQ(boss->stun, 0);
}

TEST_F(ModeBosses, RaidTearsChargesAwayBeforeItsHits) {
    raidas& s = spawn<raidas>("Raid");
    hero& t = unit(0);
    // Kept for later, because the passive will move stats between the boss and its first target.
    const float atk = s.hero->dmg, def = s.hero->defence, spd = s.hero->speed;
    const float tdmg = t.dmg, tdef = t.defence, tspd = t.speed, tmax = t.maxhealth;
    t.invisible = 3;
    t.turndmgtoheal = 2;
    t.skillbar = 0;
    t.hitob->position = {2, 0, 0};
    s.attack();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_EQ(s.par->position, (Vec3{2, 0, 0}));
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(t.invisible, 0);
    EXPECT_EQ(t.turndmgtoheal, 0);
    // A full hit of 1000 shows that the charges went first; had they still been there, they could
    // have absorbed it.
    EXPECT_FLOAT_EQ(t.health, 100000 - 1000);
    EXPECT_FLOAT_EQ(t.skillbar, 0);   // a counter-kind hit: no bar gained
    EXPECT_TRUE(s.isInvoking("dpo"));
    w.engine.advanceSeconds(0.5);
    EXPECT_FALSE(s.isInvoking("dpo"));

    // Without a form the ultimate is the normal attack.
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_TRUE(s.isInvoking("del"));
    EXPECT_FALSE(s.isInvoking("finishskill"));
    // The attack has to finish, passive included, before the stats are put back below, or the
    // theft would come after the repair.
    w.engine.advanceSeconds(1);

    // With one it strikes the whole team from the boss point. Its passive stole from the
    // first target after each action; undo that so the hits show alone.
    s.hero->dmg = atk, s.hero->defence = def, s.hero->speed = spd;
    t.dmg = tdmg, t.defence = tdef, t.speed = tspd, t.maxhealth = tmax;
    s.pass->form = 1;
    for (size_t i = 0; i < 5; ++i) {
        unit(i).health = 100000;
        unit(i).invisible = 1;
        unit(i).turndmgtoheal = 1;
    }
    unit(3).health = 0;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    EXPECT_EQ(s.skillpar->position, (Vec3{0, 7, 0}));
    EXPECT_EQ(s.skillpar->get<Particles>()->plays(), 1);
    w.engine.advanceSeconds(0.21);
    EXPECT_EQ(s.skillaud->plays(), 1);
    for (size_t i : {0u, 1u, 2u, 4u}) {
        // 2 x the restored attack of 1000, the same for each living unit.
        EXPECT_FLOAT_EQ(unit(i).health, 100000 - 2000) << i;
        EXPECT_EQ(unit(i).invisible, 0) << i;
        EXPECT_EQ(unit(i).turndmgtoheal, 0) << i;
    }
    EXPECT_EQ(unit(3).invisible, 1);
    EXPECT_TRUE(s.isInvoking("dpo"));
}

// --- the mines boss ---

TEST_F(ModeBosses, MinesAttacksCostItHealthAndDefenceAndItsUltimateGivesThemBack) {
    mineb& s = spawn<mineb>("Mines");
    boss->defence = 1000;
    for (int i = 0; i < 3; ++i) {
        bm->turntimer = 0;
        s.attack();
        EXPECT_FLOAT_EQ(bm->turntimer, 1);
        w.engine.advanceSeconds(0.21);
        EXPECT_FALSE(s.isInvoking("dpo"));
        w.engine.advanceSeconds(1);
    }
    // Three attacks leave 0.9 x 0.9 x 0.9 = 0.729 of both health and defence, while the team loses
    // nothing.
    EXPECT_NEAR(boss->health, 729000, 1);
    EXPECT_NEAR(boss->defence, 729, 1e-3);
    EXPECT_NEAR(boss->showhealth->fill(), 0.729f, 1e-6);
    EXPECT_NE(textof("-10% health and defense"), nullptr);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(unit(i).health, 100000) << i;

    // Without a form the ultimate is another normal attack.
    s.uskill();
    w.engine.advanceSeconds(0.21);
    // A fourth cut: 729 x 0.9 = 656.1.
    EXPECT_NEAR(boss->defence, 656.1f, 1e-3);

    s.pass->form = 2;
    // Starting from full health makes the 20% gain pass the maximum, which shows that it is not
    // capped.
    boss->health = boss->maxhealth;
    bm->turntimer = 0;
    s.uskill();
    EXPECT_FLOAT_EQ(bm->turntimer, 1.5f);
    w.engine.advanceSeconds(0.21);
    EXPECT_FLOAT_EQ(boss->health, 1200000);   // no cap at the maximum
    EXPECT_NEAR(boss->defence, 656.1f * 1.2f, 1e-3);
    EXPECT_EQ(s.skillaud->plays(), 1);
    EXPECT_NE(textof("+20% health and defense"), nullptr);
    EXPECT_FALSE(s.isInvoking("dpo"));
}

}  // namespace
}  // namespace gm
