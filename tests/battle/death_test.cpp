/*
 * Drives units to zero health and checks what die makes of it: a revival, a final death with fade
 * and removal, effects on allies and foes, damage to the killer, and the killer's bonus. Most
 * tests go through kill, which sets health to 0 and calls die directly; those that need the rules
 * of a real hit call takedamage instead. The phase field carries the revival state from one death
 * to the next, and dead marks the final one. Effects apply at once, while fading and removal need
 * engine time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battlehub.h"
#include "gear/smallhero.h"
#include "platform/widgets.h"

namespace gm {
namespace {

class Death : public test::BattleHub {
protected:
    // A unit with plain numbers on `side`: attack 100, no defence, no chances.
    hero& make(int side = 1, float health = 1000, int kind = 1) {
        // A new unit joins the enemy list at its end, so side 0 takes that last entry out and adds
        // the same unit to the heroes. The order of calls therefore sets the positions in both
        // lists.
        hero& u = enemy(kind, 10, 0, health);
        if (side == 0) {
            bm->enemies.pop_back();
            bm->heroes.emplace_back(u);
            u.extravalue = 0;
        }
        u.dmg = 100;
        u.defence = 0;
        u.crit = u.anticrit = u.ctr = u.anticounter = 0;
        return u;
    }
    // Health to 0 as callers leave it, then the death rules.
    void kill(hero& u, hero& killer) {
        // Goes round takedamage, so the killer gets no kill bonus and no skill bar.
        u.health = 0;
        u.die(killer);
    }
    std::string lastwords() {
        Object* t = bm->layers->childAt(bm->layers->childCount() - 1);
        return t ? t->getInChildren<Label>()->text() : "";
    }
    size_t effects(const hero& u) {
        size_t n = 0;
        // Revival effects are children of the unit that share the name of bm->revpar, so counting
        // by name gives the number of revivals so far.
        for (const auto& c : u.object().children())
            if (c->name() == bm->revpar->name()) ++n;
        return n;
    }
};

TEST_F(Death, SurviveOnceThenTranscendReviveThenFinal) {
    hero& k = make(0);
    hero& u = make();
    hero& ally = make();
    // Phase -1 stands for an unused survive-once. It is spent before the transcend revive, which
    // tskill5 = 4 grants.
    u.phase = -1;
    u.tskill5 = 4;
    u.tskill3 = 1;
    bm->turntimer = 0;

    kill(u, k);
    EXPECT_FLOAT_EQ(u.health, 1);
    EXPECT_EQ(u.phase, 0);
    EXPECT_FLOAT_EQ(bm->turntimer, 0.2f);
    EXPECT_FLOAT_EQ(ally.skillbar, 0);   // no on-death effects
    EXPECT_EQ(effects(u), 1u);
    EXPECT_FLOAT_EQ(u.showhealth->fill(), 0.001f);

    kill(u, k);
    EXPECT_FLOAT_EQ(u.health, 500);
    EXPECT_EQ(u.phase, 1);
    // The revive clears its own choice, so the next death finds nothing left to use.
    EXPECT_EQ(u.tskill5, 0);
    EXPECT_FLOAT_EQ(ally.skillbar, 30);   // on-death effects fire although it lives on
    EXPECT_FLOAT_EQ(u.skillbar, 30);      // itself included, as it lives again
    EXPECT_EQ(effects(u), 2u);
    EXPECT_FLOAT_EQ(u.showhealth->fill(), 0.5f);
    EXPECT_FALSE(u.dead);

    kill(u, k);
    EXPECT_TRUE(u.dead);
    EXPECT_FLOAT_EQ(ally.skillbar, 60);
    EXPECT_FLOAT_EQ(u.ani->speed, 0);
    // A second death of a unit dead for good does nothing.
    kill(u, k);
    EXPECT_FLOAT_EQ(ally.skillbar, 60);
}

TEST_F(Death, NamedRevivalsByPhaseAndForm) {
    struct Case {
        const char* name;
        int form;
        // With 0 lives the revival loop does not run, and the values that follow are simply those
        // of a fresh unit: 1000 health, an empty bar and factor 1.
        int lives;   // deaths survived before the final one
        float health, skillbar, statfactor;
    };
    const Case cases[] = {
        {"Morgan", 2, 1, 1, 100, 1},
        {"Morgan", 1, 0, 1000, 0, 1},
        {"Gawain", 3, 2, 1000, 0, 2.25f},
        {"Gawain", 1, 0, 1000, 0, 1},
        {"Slice of Death", 2, 1, 300, 200, 1},
        {"Dark Egg", 5, 0, 1000, 0, 1},
    };
    hero& k = make(0);
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " form " + std::to_string(c.form);
        hero& u = make();
        u.heroname = c.name;
        u.passive->form = c.form;
        for (int i = 0; i < c.lives; ++i) {
            // Reset before each death so that the wait of 1 is checked for this revival alone and
            // not on top of the last one.
            bm->turntimer = 0;
            kill(u, k);
            EXPECT_FALSE(u.dead) << what;
            EXPECT_EQ(u.phase, i + 1) << what;
            EXPECT_FLOAT_EQ(bm->turntimer, 1) << what;
            EXPECT_EQ(effects(u), static_cast<size_t>(i + 1)) << what;
        }
        EXPECT_FLOAT_EQ(u.health, c.health) << what;
        EXPECT_FLOAT_EQ(u.skillbar, c.skillbar) << what;
        // Gawain's attack is 225 after his two revivals, and the other names keep 100.
        EXPECT_FLOAT_EQ(u.dmg, 100 * c.statfactor) << what;
        kill(u, k);
        EXPECT_TRUE(u.dead) << what;
    }
    // A Morgan who used her transcend revive has phase 1 and no named one left.
    hero& m = make();
    m.heroname = "Morgan";
    m.passive->form = 2;
    m.tskill5 = 4;
    kill(m, k);
    kill(m, k);
    EXPECT_TRUE(m.dead);
}

TEST_F(Death, ADarkRiftRevivalThatLeavesNoHealthIsItsFinalDeath) {
    hero& k = make(0);
    hero& boss = make();
    boss.heroname = "Dark Rift";   // without its script nothing sets its next phase up
    bm->turntimer = 0;
    kill(boss, k);
    // The named revival is taken, with its phase step and its wait of 1, but health is still 0
    // afterwards. The unit then counts as dead for good, so the battle can't hang on a boss that
    // is neither alive nor removed.
    EXPECT_EQ(boss.phase, 1);
    EXPECT_FLOAT_EQ(bm->turntimer, 1);
    EXPECT_TRUE(boss.dead);
    EXPECT_FALSE(living(bm->enemies.back()));
    kill(boss, k);
    EXPECT_EQ(boss.phase, 1);
    // Its side is beaten.
    EXPECT_EQ(bm->checkresult(), bm->varies1);
}

TEST_F(Death, FinalDeathFadesAndRemovesAfterOneAndAHalfSecondsDroppingPendingSteps) {
    hero& k = make(0);
    hero& u = make();
    hero& r = make();
    r.heroname = "Morgan";
    r.passive->form = 2;
    int early = 0, late = 0, revived = 0;
    // The probes sit on both sides of the removal at 1.5 s. One is on the unit and one on its
    // passive, to show that removal drops the steps of both; the third belongs to a revived unit
    // and must still run.
    u.invoke("probe", 1.4, [&] { ++early; });
    u.passive->invoke("probe", 1.6, [&] { ++late; });
    r.invoke("probe", 1.6, [&] { ++revived; });
    // After the removal u may not be touched, so the reference is what tells whether the unit
    // still exists.
    const Ref<hero> ref(u);
    kill(u, k);
    kill(r, k);   // a revival
    EXPECT_EQ(u.value, 243);   // the first fade step at once
    // The colour is set from the value before the step takes 12 off, so the bar is still at 255 /
    // 255 while value already reads 243.
    EXPECT_FLOAT_EQ(u.bars[0]->color.a, 1.0f);
    w.engine.advanceSeconds(1.49);
    ASSERT_TRUE(ref);
    EXPECT_EQ(early, 1);   // a dead unit's steps run until removal
    // Steps of 0.12 s chained frame by frame: 12 or 13 of them before removal.
    EXPECT_GE(u.value, 255 - 13 * 12);
    // After 12 steps value is 111 and the bar's alpha 123 / 255. A step can start a little late
    // because it waits for a frame, hence the range instead of one number.
    EXPECT_LE(u.value, 255 - 12 * 12);
    EXPECT_FLOAT_EQ(u.bars[0]->color.a, (u.value + 12) / 255.0f);
    w.engine.advanceSeconds(0.02);
    EXPECT_FALSE(ref);
    // The killer went to the heroes, so u is entry 0. The entry stays in the list and turns empty,
    // which leaves the positions of the others unchanged.
    EXPECT_FALSE(bm->enemies[0]);   // its entry reads empty
    w.engine.advanceSeconds(1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(revived, 1);
}

TEST_F(Death, TranscendOnDeathEffectsOnLivingAllies) {
    struct Case {
        int tskill3;
        const char* words;
    };
    const Case cases[] = {{1, "+30% skill bar"}, {2, "+10% damage reduction"},
                          {3, "+10% damage boost"}, {4, "+1 invincibility"}};
    for (const Case& c : cases) {
        // Allies of the previous case would otherwise still be living and receive this case's
        // effect.
        bm->enemies.clear();
        hero& k = make(0);
        hero& u = make();
        hero& a = make();
        hero& fallen = make();
        fallen.health = 0;
        u.tskill3 = c.tskill3;
        kill(u, k);
        EXPECT_EQ(lastwords(), c.words);
        EXPECT_FLOAT_EQ(a.skillbar, c.tskill3 == 1 ? 30 : 0);
        EXPECT_FLOAT_EQ(a.dmgreduc, c.tskill3 == 2 ? 1.1f : 1);
        EXPECT_FLOAT_EQ(a.dmgignore, c.tskill3 == 3 ? 1.1f : 1);
        EXPECT_EQ(a.invisible, c.tskill3 == 4 ? 1 : 0);
        EXPECT_EQ(a.sm[1]->object().activeSelf(), c.tskill3 == 4);
        // Allies without health get nothing, and neither does the killer's side.
        EXPECT_FLOAT_EQ(fallen.skillbar, 0);
        EXPECT_FLOAT_EQ(k.skillbar, 0);
    }
}

TEST_F(Death, DeathDamageOnTheKiller) {
    struct Case {
        const char* what;
        int invisible, toheal;
        float health, words_health;
        const char* words;
    };
    const Case cases[] = {
        {"no charges", 0, 0, 1000, 1000, "-1000 Death Damage"},
        {"damage to heal", 0, 1, 3000, 3000, "+1000 Death Damage"},
        {"invincible first", 1, 1, 2000, 2000, "- Death Damage"},
    };
    for (const Case& c : cases) {
        hero& k = make(0, 2000);
        // The cut to 2000 comes first in all three cases. The damage is twice the dead unit's
        // attack, 2 * 500 = 1000, which leaves 1000, or 3000 when the charge turns it into health.
        k.health = 2500;   // cut back to the maximum first
        k.invisible = c.invisible;
        k.turndmgtoheal = c.toheal;
        hero& u = make();
        u.dmg = 500;
        u.tskill7 = 3;
        kill(u, k);
        EXPECT_FLOAT_EQ(k.health, c.health) << c.what;
        EXPECT_EQ(lastwords(), c.words) << c.what;
        EXPECT_EQ(k.invisible, 0) << c.what;
        // Invincibility is spent first here and the healing charge is kept, the reverse of the
        // order for normal hits.
        EXPECT_EQ(k.turndmgtoheal, c.invisible ? 1 : 0) << c.what;
        // Health may stand above the maximum, but the drawn bar ends at full.
        EXPECT_FLOAT_EQ(k.showhealth->fill(), std::min(c.health / 2000, 1.0f)) << c.what;
    }
    // Stun for the killer.
    hero& k = make(0);
    hero& u = make();
    u.tskill7 = 4;
    kill(u, k);
    EXPECT_EQ(k.stun, 2);
    EXPECT_TRUE(k.sm[0]->object().activeSelf());
}

TEST_F(Death, MutualDeathDamageEndsAfterOneExchange) {
    hero& a = make(0, 500);
    hero& b = make(1, 500);
    a.tskill7 = b.tskill7 = 3;
    a.dmg = b.dmg = 300;
    // The hit leaves b at 0, and b's death deals 2 * 300 = 600 to a, so 500 becomes -100. The
    // death of a then deals 600 back to b, from 0 to -600. It stops there, since a unit already
    // dead for good does not die again; without that rule the two would go on killing each other.
    b.takedamage(1000, 0, a);
    EXPECT_TRUE(a.dead);
    EXPECT_TRUE(b.dead);
    EXPECT_FLOAT_EQ(b.health, -600);   // a's death damage landed once on the dead b
    EXPECT_FLOAT_EQ(a.health, -100);
}

TEST_F(Death, KillBonusStacksTenTimes) {
    struct Case {
        int tskill5;
        const char* words;
    };
    const Case cases[] = {{1, "+5% attack and health"}, {2, "+5% stats X"}, {3, "+1 attack invincibility"},
                          {4, ""}};
    for (const Case& c : cases) {
        hero& k = make(0);
        k.tskill5 = c.tskill5;
        k.health = 500;
        make(1, 1).takedamage(k.dmg, 0, k);
        // Taken after the first kill, because the eleventh adds no stack and the newest text would
        // then be another one.
        const std::string words = lastwords();
        for (int i = 0; i < 10; ++i) make(1, 1).takedamage(k.dmg, 0, k);
        // The skill bar gain has no such limit: all 11 kills give 30, and the bar runs past 100 to
        // 330.
        EXPECT_FLOAT_EQ(k.skillbar, 11 * 30);
        // Choice 4 is the revive and gathers no stacks.
        EXPECT_EQ(k.passive->t5counter, c.tskill5 == 4 ? 0 : 10);
        if (c.tskill5 == 1) {
            float f = 1, hp = 500;
            for (int i = 0; i < 10; ++i) {
                f *= 1.05f;
                // Health grows by 5% of the maximum as already raised by the same kill. The first
                // one gives 500 + 0.05 * 1050 = 552.5.
                hp += 0.05f * 1000 * f;
            }
            EXPECT_NEAR(k.dmg, 100 * f, 0.01f);
            EXPECT_NEAR(k.maxhealth, 1000 * f, 0.1f);
            EXPECT_NEAR(k.health, hp, 0.1f);
        }
        if (c.tskill5 == 2) {
            // Ten stacks of 5 each.
            EXPECT_FLOAT_EQ(k.ctr, 50);
        }
        if (c.tskill5 == 3) {
            EXPECT_EQ(k.invisible, 10);
        }
        if (c.tskill5 != 4) {
            EXPECT_EQ(words, c.words);
        }
    }
}

TEST_F(Death, OnDeathEffectsByName) {
    struct Case {
        const char* name;
        int form;
        float allydmg, foedefence, foeskillbar;
        int foeskilltimes, foestun, allyinvisible;
        float allyskillbar;
    };
    const Case cases[] = {
        {"Ganieda", 2, 115, 85, 50, 2, 0, 0, 0},
        {"Ganieda", 1, 100, 100, 50, 2, 0, 0, 0},
        {"Apollon", 2, 135, 100, 50, 2, 0, 0, 0},
        {"Ragnel", 2, 100, 100, 50, 0, 0, 0, 0},
        {"Ragnel", 1, 100, 100, 50, 2, 0, 0, 0},
        {"Puppeteer", 2, 100, 100, 0, 0, 0, 0, 0},
        {"Ninja Master", 2, 100, 100, 50, 2, 1, 0, 0},
        {"O.M.", 2, 100, 100, 50, 2, 0, 2, 100},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.name) + " form " + std::to_string(c.form);
        // Both lists are emptied so that the effects reach the four units made below and nothing
        // from an earlier case.
        bm->heroes.clear();
        bm->enemies.clear();
        hero& u = make();
        u.heroname = c.name;
        u.passive->form = c.form;
        hero& ally = make();
        ally.defence = 100;
        hero& merlin = make();
        merlin.heroname = "Merlin";
        hero& foe = make(0);
        foe.defence = 100;
        foe.skillbar = 50;
        foe.skilltimes = 2;
        kill(u, foe);
        EXPECT_FLOAT_EQ(ally.dmg, c.allydmg) << what;
        EXPECT_FLOAT_EQ(foe.defence, c.foedefence) << what;
        // Ragnel's death clears the foe's queued ultimates but leaves the bar at 50, while
        // Puppeteer's clears both.
        EXPECT_FLOAT_EQ(foe.skillbar, c.foeskillbar) << what;
        EXPECT_EQ(foe.skilltimes, c.foeskilltimes) << what;
        EXPECT_EQ(foe.stun, c.foestun) << what;
        EXPECT_EQ(ally.invisible, c.allyinvisible) << what;
        EXPECT_FLOAT_EQ(ally.skillbar, c.allyskillbar) << what;
        // Merlin is left out when allies' bars are filled, just as with Guinevere's ultimate.
        EXPECT_FLOAT_EQ(merlin.skillbar, 0) << what;
        if (c.name == std::string("Apollon")) {
            // Apollon's death raises defence along with attack, which the table has no column for.
            EXPECT_FLOAT_EQ(ally.defence, 135) << what;
        }
    }
}

TEST_F(Death, TheLastDeathWinsTheBattle) {
    place(0, 0, 1);
    hero& e = enemy(3);
    begin(3);
    ASSERT_TRUE(bm->started);
    e.takedamage(1e9f, 0, bm->heroes[0]);
    // Must be read before time runs on, since the unit is removed 1.5 s after its death.
    EXPECT_TRUE(e.dead);
    w.engine.advanceSeconds(4);
    EXPECT_FALSE(bm->started);
    // The end of the battle empties both lists, the winners' included.
    EXPECT_TRUE(bm->heroes.empty());
    EXPECT_TRUE(bm->enemies.empty());
}

}  // namespace
}  // namespace gm
