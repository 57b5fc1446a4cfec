/*
 * Feeds single hits to takedamage and checks what the struck unit and its attacker look like
 * afterwards: health, skill bar, charges, floating text and the pending counter. Units come from
 * make, which switches off chance and defence so that a test turns on just the rule it is about.
 * Damage is settled inside the call, while a counter is a chain of two timed steps, a wind-up and
 * then a hit, which needs engine time. The index passed with a hit selects its type: 0 is a normal
 * hit, 3 ignores defence, 4 is a counter and 5 pierces charges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlehub.h"
#include "gear/smallhero.h"
#include "platform/random.h"
#include "platform/widgets.h"

namespace gm {
namespace {

class DamageIntake : public test::BattleHub {
protected:
    // A unit with plain numbers: attack 100, no defence, no critical or counter chance.
    hero& make(float health = 1000, int kind = 1) {
        // Attackers and targets are both made on the enemy side; the hits tested here work the
        // same within one side.
        hero& u = enemy(kind, 10, 0, health);
        u.dmg = 100;
        u.defence = 0;
        // A chance succeeds when it is at least a draw from 1 to 100, so 0 can't succeed and 100
        // always does.
        u.crit = u.anticrit = u.ctr = u.anticounter = 0;
        u.critdmg = 2;
        return u;
    }
    // The newest floating text: its state and words.
    struct shown {
        std::string state, words;
    };
    shown last() {
        // New texts are appended to layers, so the last child is the newest. When one hit makes
        // several texts, this sees the final one.
        Object* t = bm->layers->childAt(bm->layers->childCount() - 1);
        if (!t) return {};
        return {t->getInChildren<Animator>()->state(), t->getInChildren<Label>()->text()};
    }
    size_t texts() { return bm->layers->childCount(); }
};

TEST_F(DamageIntake, DamageNumbersFollowDefenceFactorsAndNamedRules) {
    struct Case {
        const char* what;
        float attack, defence;
        int index;
        float ignore, reduc;
        std::string name;
        int form, tskill1, mode;
        float maxhealth, loss;
        const char* words;
    };
    // The base is attack less defence, and at least 1 is lost. It is scaled by 1 plus the
    // attacker's boost minus the target's reduction, kept within 0.2 and 1.8: ignore 1.25 and
    // reduc 1.05 give 1 + 0.25 - 0.05 = 1.2, so 100 becomes 120, while reduc 1.85 would give 0.15
    // and is raised to 0.2. Named rules then change the result: Blade Master loses no more than
    // 15% of maximum health, 1500 of 10000. Rounding affects the text alone: 100.5 is lost but
    // "-101" is shown.
    const Case cases[] = {
        {"attack less defence", 100, 40, 0, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 60, "-60"},
        {"ultimate hit as normal", 100, 40, 1, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 60, "-60"},
        {"unknown index as normal", 100, 40, 2, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 60, "-60"},
        {"defence above attack costs 1", 30, 50, 0, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 1, "-1"},
        {"index 3 ignores defence", 100, 40, 3, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 100, "-100"},
        {"boost capped at 1.8", 100, 0, 0, 1.9f, 1, "Dark Fairy", 0, 0, 3, 1000, 180, "-180"},
        {"reduction floored at 0.2", 100, 0, 0, 1, 1.85f, "Dark Fairy", 0, 0, 3, 1000, 20, "-20"},
        {"factor in between", 100, 0, 0, 1.25f, 1.05f, "Dark Fairy", 0, 0, 3, 1000, 120, "-120"},
        {"halves round away from zero", 100.5f, 0, 0, 1, 1, "Dark Fairy", 0, 0, 3, 1000, 100.5f, "-101"},
        {"transcend slot 1 choice 2", 100, 0, 0, 1, 1, "Dark Fairy", 0, 2, 3, 1000, 90, "-90"},
        {"Fire Golem from form 2", 100, 0, 0, 1, 1, "Fire Golem", 2, 0, 3, 1000, 90, "-90"},
        {"Fire Golem below form 2", 100, 0, 0, 1, 1, "Fire Golem", 1, 0, 3, 1000, 100, "-100"},
        {"Ultimate Golem takes a hundredth", 1000, 0, 0, 1, 1, "Ultimate Golem", 0, 0, 3, 1000, 10, "-10"},
        {"Blade Master capped at 15%", 5000, 0, 0, 1, 1, "Blade Master", 0, 0, 3, 10000, 1500, "-1500"},
        {"slime in the guild boss", 100, 0, 0, 1, 1, "Green Slime", 0, 0, 14, 1000, 10, "-10"},
        {"slime elsewhere", 100, 0, 0, 1, 1, "Green Slime", 0, 0, 3, 1000, 100, "-100"},
    };
    for (const Case& c : cases) {
        hero& a = make();
        hero& t = make(c.maxhealth);
        // The battle is shared by all cases, so the mode is written each time; otherwise the guild
        // boss value 14 would carry over to the next case.
        bm->battletype = c.mode;
        a.dmg = c.attack;
        a.dmgignore = c.ignore;
        t.defence = c.defence;
        t.dmgreduc = c.reduc;
        t.heroname = c.name;
        t.passive->form = c.form;
        t.tskill1 = c.tskill1;
        t.takedamage(a.dmg, c.index, a);
        EXPECT_FLOAT_EQ(t.maxhealth - t.health, c.loss) << c.what;
        EXPECT_EQ(last().words, c.words) << c.what;
        EXPECT_EQ(last().state, "dmg") << c.what;
        EXPECT_FLOAT_EQ(t.showhealth->fill(), t.health / t.maxhealth) << c.what;
        // A hit gives the struck unit 5 skill bar whatever its damage was.
        EXPECT_FLOAT_EQ(t.skillbar, 5) << c.what;
    }
}

TEST_F(DamageIntake, CriticalHitsAndTheRaidsImmunity) {
    hero& a = make();
    a.crit = 100;
    hero& t = make();
    t.defence = 40;
    t.takedamage(a.dmg, 0, a);
    // Defence comes off before the critical factor: (100 - 40) * 2 = 120. Doubling first would
    // give 160.
    EXPECT_FLOAT_EQ(t.health, 1000 - 120);
    EXPECT_EQ(last().words, "-120 critical!");
    EXPECT_EQ(last().state, "crit");

    // The struck unit's anticrit takes chance off: 100 - 100 never reaches a draw of 1.
    hero& guarded = make();
    guarded.anticrit = 100;
    guarded.takedamage(a.dmg, 0, a);
    EXPECT_EQ(last().words, "-100");

    hero& raid = make();
    raid.heroname = "Raid";
    a.dmgignore = 1.5f;
    raid.takedamage(a.dmg, 0, a);
    // The attacker still has a critical chance of 100, yet the loss is 100 * 1.5 with no doubling.
    EXPECT_FLOAT_EQ(raid.health, 1000 - 150);
    EXPECT_EQ(last().state, "dmg");
}

// Critical draws only when damage after defence is above 0 and the unit is not "Raid";
// the counter draw follows on every hit of a living unit; dead units draw nothing. The
// draws come from the battle's own stream; the game's source is left alone.
TEST_F(DamageIntake, DrawsComeInTheirPlacesFromTheSeededSource) {
    const uint64_t seed = 4242;
    bm->random().seed(seed);
    w.engine.random().seed(seed);
    // A second generator with the same seed predicts the draws. It has to be advanced exactly when
    // takedamage draws, and in the same order, critical before counter; one draw too many or too
    // few shifts all that follow.
    Random ref(seed);
    hero& a = make(100000);
    a.crit = 50;
    hero& t = make(100000);
    t.ctr = 50;
    t.defence = 0;
    struct Hit {
        float damage;
        std::string name;
        bool dead;
    };
    const Hit hits[] = {{100, "Dark Fairy", false}, {0, "Dark Fairy", false}, {100, "Raid", false},
                        {100, "Dark Fairy", true},  {100, "Dark Fairy", false}, {-5, "Dark Fairy", false},
                        {100, "Dark Fairy", false}, {100, "Dark Fairy", false}};
    for (size_t i = 0; i < std::size(hits); ++i) {
        const Hit& h = hits[i];
        t.heroname = h.name;
        // Health is reset before each hit so that no earlier hit can change whether the unit
        // counts as living.
        t.health = h.dead ? 0 : 50000;
        const size_t before = texts();
        bool crit = false, counter = false;
        if (!h.dead) {
            if (h.damage > 0 && h.name != "Raid") crit = 50 >= ref.rangeInclusive(1, 100);
            counter = 50 >= ref.rangeInclusive(1, 100);
        }
        t.takedamage(h.damage, 0, a);
        if (h.dead) {
            EXPECT_EQ(texts(), before) << i;
        } else {
            EXPECT_EQ(last().state, crit ? "crit" : "dmg") << i;
        }
        EXPECT_EQ(t.isInvoking("ctrcalcs"), counter) << i;
        // Time does not move in this loop, so a scheduled counter would stay pending and make the
        // next hit look as if it had rolled one.
        t.cancelInvoke("ctrcalcs");
    }
    // Equal next values show that both generators have made the same number of draws. The engine's
    // source must still give the first value of the seed, which shows that the battle took nothing
    // from it.
    EXPECT_EQ(bm->random().rangeInclusive(1, 100), ref.rangeInclusive(1, 100));
    EXPECT_EQ(w.engine.random().rangeInclusive(1, 100), Random(seed).rangeInclusive(1, 100));
}

TEST_F(DamageIntake, ChargesHealThenAbsorbAndPiercingHitsPassThem) {
    hero& a = make();
    hero& t = make();
    t.turndmgtoheal = 2;
    t.invisible = 1;
    // Index 5 goes past both kinds of charge and uses up neither.
    t.takedamage(a.dmg, 5, a);
    EXPECT_FLOAT_EQ(t.health, 900);
    EXPECT_EQ(t.turndmgtoheal, 2);
    EXPECT_EQ(t.invisible, 1);

    // With both charges present the healing one is spent first, so invisible stays at 1 until
    // turndmgtoheal has run out two hits later.
    t.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(t.health, 1000);
    EXPECT_EQ(last().state, "heal");
    EXPECT_EQ(last().words, "+100");
    EXPECT_EQ(t.turndmgtoheal, 1);
    EXPECT_TRUE(t.sm[3]->object().activeSelf());
    EXPECT_EQ(t.sm[3]->showlevel->text(), "1");

    // Heals are not capped; the next hit first cuts health back to the maximum.
    t.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(t.health, 1100);
    EXPECT_EQ(t.turndmgtoheal, 0);
    EXPECT_FALSE(t.sm[3]->object().activeSelf());

    t.takedamage(a.dmg, 0, a);
    // Health stood at 1100, was cut back to 1000, and the invincibility charge then absorbed the
    // hit.
    EXPECT_FLOAT_EQ(t.health, 1000);
    EXPECT_EQ(last().state, "dmg");
    EXPECT_EQ(last().words, "-0 invincible");
    EXPECT_EQ(t.invisible, 0);
    EXPECT_FALSE(t.sm[1]->object().activeSelf());
    // Four hits at 5 each: the pierced, healed and absorbed ones all count.
    EXPECT_FLOAT_EQ(t.skillbar, 20);

    // A heal of 1 or less still gives 1.
    t.turndmgtoheal = 1;
    t.defence = 99.5f;
    t.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(t.health, 1001);
    EXPECT_EQ(last().words, "+1");
}

TEST_F(DamageIntake, AthenaAndDarknessKnightHealByTheirDamage) {
    for (const char* name : {"Athena", "Darkness Knight"}) {
        hero& a = make();
        a.heroname = name;
        a.health = 500;
        hero& t = make();
        t.defence = 40;
        t.takedamage(a.dmg, 0, a);
        // The attacker gains what the hit cost after defence, 100 - 40 = 60, and not its full
        // attack.
        EXPECT_FLOAT_EQ(a.health, 560) << name;
        EXPECT_FLOAT_EQ(a.showhealth->fill(), 0.56f) << name;
        EXPECT_EQ(last().state, "heal") << name;
        EXPECT_EQ(last().words, "+60") << name;
        // A hit of 1 or less heals nothing.
        t.defence = 100;
        t.takedamage(a.dmg, 0, a);
        EXPECT_FLOAT_EQ(a.health, 560) << name;
    }
}

TEST_F(DamageIntake, LethalHitsLeaveZeroAndDeadUnitsIgnoreHits) {
    hero& a = make();
    hero& t = make(50);
    t.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(t.health, 0);
    // The text shows the whole hit although just 50 health was there to lose.
    EXPECT_EQ(last().words, "-100");
    EXPECT_FLOAT_EQ(t.skillbar, 5);
    const size_t before = texts();
    t.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(t.health, 0);
    EXPECT_FLOAT_EQ(t.skillbar, 5);
    EXPECT_EQ(texts(), before);
}

TEST_F(DamageIntake, CounterWindsUpAfterThreeTenthsAndHitsTwoTenthsLater) {
    hero& a = make();
    a.defence = 30;
    a.ctr = 100;   // a counter hit is never countered back
    hero& t = make();
    t.ctr = 100;
    t.dmg = 80;
    t.takedamage(a.dmg, 0, a);
    // The target is stored when the hit lands; the two timed steps read it later.
    EXPECT_EQ(t.ctrtarget.get(), &a);
    w.engine.advanceSeconds(0.29);
    EXPECT_FLOAT_EQ(t.skillbar, 5);
    w.engine.advanceSeconds(0.02);
    // The wind-up adds 15 to the 5 gained from being hit. Damage waits for the second step, so the
    // attacker is still unhurt here.
    EXPECT_FLOAT_EQ(t.skillbar, 20);
    EXPECT_EQ(t.ani->state(), "attack");
    EXPECT_EQ(last().words, "Counter");
    EXPECT_FLOAT_EQ(a.health, 1000);
    w.engine.advanceSeconds(0.2);
    // A counter respects defence, 80 - 30 = 50, and gives the unit it strikes no skill bar.
    EXPECT_FLOAT_EQ(a.health, 1000 - 50);
    EXPECT_FLOAT_EQ(a.skillbar, 0);
    EXPECT_FALSE(a.isInvoking("ctrcalcs"));
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(t.health, 900);
}

TEST_F(DamageIntake, WhoNeverCounters) {
    struct Case {
        const char* what;
        int index, stun;
        float anticounter;
    };
    const Case cases[] = {
        {"counter hit", 4, 0, 0},
        {"piercing hit", 5, 0, 0},
        {"stunned unit", 0, 1, 0},
        {"attacker's anticounter", 0, 0, 100},
    };
    for (const Case& c : cases) {
        hero& a = make();
        a.anticounter = c.anticounter;
        hero& t = make();
        t.ctr = 100;
        t.stun = c.stun;
        t.takedamage(a.dmg, c.index, a);
        EXPECT_FALSE(t.isInvoking("ctrcalcs")) << c.what;
        // A counter hit is the one type here that brings no skill bar; a piercing hit and a hit on
        // a stunned unit still give 5.
        EXPECT_FLOAT_EQ(t.skillbar, c.index == 4 ? 0 : 5) << c.what;
    }
}

TEST_F(DamageIntake, CountersGoToTheLatestAttacker) {
    hero& t = make();
    t.ctr = 100;
    hero& a1 = make();
    hero& a2 = make();
    hero& a3 = make();
    for (hero* a : {&a1, &a2, &a3}) {
        t.takedamage(a->dmg, 0, *a);
        // The hits fall at 0, 0.05 and 0.1 s, all before the first wind-up at 0.3 s. There is one
        // stored target, so the third attacker replaces the others and takes all three counters.
        w.engine.advanceSeconds(0.05);
    }
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(a1.health, 1000);
    EXPECT_FLOAT_EQ(a2.health, 1000);
    EXPECT_FLOAT_EQ(a3.health, 1000 - 300);
    // Three hits at 5 and three wind-ups at 15.
    EXPECT_FLOAT_EQ(t.skillbar, 15 + 45);
}

TEST_F(DamageIntake, CounterWindUpAndHitChecks) {
    // A slime in the guild boss rolls its counter but never delivers it.
    bm->battletype = 14;
    hero& a = make();
    hero& slime = make();
    slime.heroname = "Blue Slime";
    slime.ctr = 100;
    slime.takedamage(a.dmg, 0, a);
    EXPECT_FLOAT_EQ(slime.health, 990);
    EXPECT_EQ(slime.ctrtarget.get(), &a);
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(a.health, 1000);
    // The bar stays at 5 because the wind-up, which would add 15, is dropped as well as the hit.
    EXPECT_FLOAT_EQ(slime.skillbar, 5);

    // An attacker that died before the wind-up is not countered.
    hero& b = make();
    hero& t = make();
    t.ctr = 100;
    t.takedamage(b.dmg, 0, b);
    b.health = 0;
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(t.skillbar, 5);

    // A unit killed after its wind-up still lands the counter, and the counter can kill.
    hero& c = make(30);
    hero& u = make();
    u.ctr = 100;
    u.takedamage(c.dmg, 0, c);
    // Stops between the wind-up at 0.3 s and the hit at 0.5 s. The countering unit's health is not
    // checked again in the second step.
    w.engine.advanceSeconds(0.35);
    u.health = 0;
    w.engine.advanceSeconds(0.2);
    EXPECT_FLOAT_EQ(c.health, 0);

    // A removed attacker is not countered either.
    hero& d = make();
    hero& v = make();
    v.ctr = 100;
    v.takedamage(d.dmg, 0, d);
    // From here d may no longer be read. The counter finds its target through a reference that
    // turns empty on removal, so it can stop instead of touching a unit that is gone.
    w.engine.scene().destroy(&d.object());
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(v.skillbar, 5);
}

}  // namespace
}  // namespace gm
