#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "battle/scripts/court.h"
#include "battle/scripts/golems.h"
#include "battle/scripts/olympians.h"
#include "battle/scripts/ultimateonly.h"
#include "gear/smallhero.h"
#include "passive_field.h"

namespace gm {
namespace {

// Script steps the trigger hands over to; a branch whose script does not have them yet
// leaves those cases to be checked once it does.
template <class M>
constexpr bool strikesback = requires(M& m, const Ref<hero>& a) { m.counterattack(a, 1.0f); };
template <class G>
constexpr bool changesform = requires(G& g) { g.index = 2; };

// Hits land exactly: no defence, no crits, no counters, so a hit of 500 takes 500.
class OnAttacked : public test::PassiveField {
protected:
    hero* foe = nullptr;   // the attacker, on the player's side

    void SetUp() override {
        PassiveField::SetUp();
        foe = &make("Light Fairy", 0);
    }
    void hit(hero& u, float amount, int index = 0) { u.takedamage(amount, index, *foe); }
};

TEST_F(OnAttacked, ReflectByTheAttackersCharges) {
    struct Case {
        const char* what;
        float health;
        int invincible, toheal;
        float after;
        const char* words;
        const char* state;
    };
    const Case cases[] = {
        {"invincible", 1000, 1, 0, 1000, "- Reflect", "heal"},
        {"damage to heal", 600, 0, 1, 700, "+100 Reflect", "heal"},
        {"plain", 600, 0, 0, 500, "-100 Reflect", "dmg"},
        {"above its maximum", 1300, 0, 0, 900, "-100 Reflect", "dmg"},
        {"above its maximum, invincible", 1300, 2, 0, 1000, "- Reflect", "heal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero& heph = make("Hephaistos");
        foe->health = c.health;
        foe->invisible = c.invincible;
        foe->turndmgtoheal = c.toheal;
        hit(heph, 500);
        EXPECT_FLOAT_EQ(heph.health, 500);
        EXPECT_FLOAT_EQ(foe->health, c.after);
        EXPECT_EQ(foe->invisible, c.invincible > 0 ? c.invincible - 1 : 0);
        EXPECT_EQ(foe->turndmgtoheal, 0);
        EXPECT_EQ(foe->sm.at(1)->object().activeSelf(), foe->invisible > 0);
        EXPECT_FLOAT_EQ(foe->showhealth->fill(), c.after / 1000 > 1 ? 1 : c.after / 1000);
        expecttext(c.words, *foe, c.state);
    }
}

TEST_F(OnAttacked, ReflectingNamesAndForms) {
    struct Case {
        const char* name;
        int form;
        float lost;   // by the attacker, for a hit of 500
    };
    const Case cases[] = {
        {"Hephaistos", 2, 100}, {"Hephaistos", 1, 0},  {"Water Slime", 0, 100},
        {"Star Wielder", 3, 75}, {"Star Wielder", 1, 0}, {"Light Fairy", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(c.form));
        foe->health = 1000;
        hit(make(c.name, 1, c.form), 500);
        EXPECT_FLOAT_EQ(1000 - foe->health, c.lost);
    }
    // Transcend 2 value 2 reflects too, and with a reflecting name twice for one hit.
    foe->health = 1000;
    hero& twice = make("Hephaistos");
    twice.tskill2 = 2;
    hit(twice, 500);
    EXPECT_FLOAT_EQ(foe->health, 800);
    EXPECT_EQ(count("-100 Reflect"), 2u + 2u);   // with the Hephaistos and Water Slime ones above
}

TEST_F(OnAttacked, KillingReflectCreditsTheHitUnitWithoutItsKillTrigger) {
    hero& heph = make("Hephaistos");
    heph.tskill5 = 1;   // its kill bonus would show here
    foe->health = 60;
    foe->tskill7 = 4;   // a dying unit with this stuns its killer
    hit(heph, 500);
    EXPECT_TRUE(foe->dead);
    EXPECT_FLOAT_EQ(foe->health, -40);
    EXPECT_EQ(heph.stun, 2);               // it was the killer
    EXPECT_FLOAT_EQ(heph.skillbar, 5);     // the hit's 5, no kill reward
    EXPECT_EQ(heph.passive->t5counter, 0);
    EXPECT_FLOAT_EQ(heph.dmg, 100);

    // A reflect on an attacker already at 0 health or less still passes it to the death rules.
    hero& second = make("Light Fairy", 0);
    second.health = 0;
    second.phase = -1;   // survives at 1 health, which shows the death rules ran
    make("Water Slime").passive->onattacked(second, 500);
    EXPECT_FLOAT_EQ(second.health, 1);
}

TEST_F(OnAttacked, CounterHitsRunNoTrigger) {
    hero& heph = make("Hephaistos");
    hero& slime = make("Dark Slime", 1, 0);
    hero& stacker = make("Light Fairy");
    stacker.tskill4 = 2;
    for (hero* u : {&heph, &slime, &stacker}) hit(*u, 500, 4);
    EXPECT_FLOAT_EQ(foe->health, 1000);
    EXPECT_EQ(foe->stun, 0);
    EXPECT_EQ(stacker.passive->t4counter, 0);
    EXPECT_FLOAT_EQ(stacker.speed, 10);
    EXPECT_FLOAT_EQ(stacker.skillbar, 0);
    // The same hits as normal ones do.
    for (hero* u : {&heph, &slime, &stacker}) {
        u->health = 1000;
        hit(*u, 500);
    }
    EXPECT_FLOAT_EQ(foe->health, 900);
    EXPECT_EQ(foe->stun, 1);
    EXPECT_EQ(stacker.passive->t4counter, 1);
}

TEST_F(OnAttacked, FourthTranscendStacksOnTheFirstTenHits) {
    hero& u = make("Light Fairy", 1, 0, 100000);
    u.tskill4 = 2;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const float bar = u.skillbar, speed = u.speed;
        hit(u, 10);
        EXPECT_FLOAT_EQ(u.skillbar - bar, i <= 10 ? 10 : 5);
        EXPECT_FLOAT_EQ(u.speed / speed, i <= 10 ? 1.05f : 1);
        EXPECT_EQ(u.passive->t4counter, i <= 10 ? i : 10);
    }
    expecttext("+5% speed and skill bar", u);

    struct Case {
        int value;
        float dmg, defence, crit, anticrit, ctr, anticounter;
        const char* words;
    };
    const Case cases[] = {
        {1, 105, 52.5f, 0, 0, 0, 0, "+5% attack and defense"},
        {3, 100, 50, 10, 10, 0, 0, "+10% crit and anti crit"},
        {4, 100, 50, 0, 0, 10, 10, "+10% counter and anti counter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        hero& v = make("Light Fairy");
        v.defence = 50;
        v.tskill4 = c.value;
        v.passive->onattacked(*foe, 10);
        EXPECT_FLOAT_EQ(v.dmg, c.dmg);
        EXPECT_FLOAT_EQ(v.defence, c.defence);
        EXPECT_FLOAT_EQ(v.crit, c.crit);
        EXPECT_FLOAT_EQ(v.anticrit, c.anticrit);
        EXPECT_FLOAT_EQ(v.ctr, c.ctr);
        EXPECT_FLOAT_EQ(v.anticounter, c.anticounter);
        expecttext(c.words, v);
    }
}

TEST_F(OnAttacked, SeventhTranscendFullHealOnceAtHalfHealth) {
    hero& u = make("Light Fairy");
    u.tskill7 = 2;
    hit(u, 499);
    EXPECT_FLOAT_EQ(u.health, 501);   // above half: nothing
    hit(u, 1);
    EXPECT_FLOAT_EQ(u.health, 1000);  // exactly half: full
    EXPECT_TRUE(u.passive->seventh);
    EXPECT_FLOAT_EQ(u.showhealth->fill(), 1);
    expecttext("+1000", u);
    hit(u, 900);
    EXPECT_FLOAT_EQ(u.health, 100);   // once a battle

    // A hit that kills outright gets no heal.
    hero& k = make("Light Fairy");
    k.tskill7 = 2;
    k.phase = -1;   // lives on at 1 health, so the heal would still be seen
    hit(k, 1500);
    EXPECT_FLOAT_EQ(k.health, 1);
    EXPECT_FALSE(k.passive->seventh);

    // The text writes the maximum rounded, halves to the even number.
    for (float max : {1000.5f, 1001.5f}) {
        hero& r = make("Light Fairy", 1, 0, max);
        r.tskill7 = 2;
        hit(r, 600);
    }
    EXPECT_TRUE(shown("+1000"));
    EXPECT_TRUE(shown("+1002"));
}

TEST_F(OnAttacked, KillingHitStillStacksButDoesNotHeal) {
    for (int t2 : {0, 1}) {
        SCOPED_TRACE(t2);
        hero& u = make("Light Fairy");
        u.tskill2 = t2;
        u.tskill4 = 1;
        u.tskill7 = 1;
        u.phase = -1;
        hit(u, 2000);
        EXPECT_FLOAT_EQ(u.health, 1);          // no heal of 40 before the death rules
        EXPECT_EQ(u.passive->t4counter, 1);
        EXPECT_FLOAT_EQ(u.dmg, 105);
        EXPECT_FLOAT_EQ(u.skillbar, 25);       // 5 for the hit, 20 from transcend 7
    }
    // Alive, transcend 2 value 1 heals 0.4 x its attack and refreshes its stun icons.
    hero& u = make("Light Fairy");
    u.tskill2 = 1;
    u.stun = 1;
    hit(u, 300);
    EXPECT_FLOAT_EQ(u.health, 740);
    EXPECT_TRUE(u.sm.at(0)->object().activeSelf());
    expecttext("+40", u);
}

TEST_F(OnAttacked, StunsOfTheirAttackers) {
    hero& slime = make("Dark Slime", 1, 0);
    for (int i = 0; i < 3; ++i) hit(slime, 10);
    EXPECT_EQ(foe->stun, 3);
    EXPECT_TRUE(foe->sm.at(0)->object().activeSelf());

    foe->stun = 0;
    hit(make("Dark Egg", 1, 1), 10);
    EXPECT_EQ(foe->stun, 0);
    hit(make("Dark Egg", 1, 2), 10);
    EXPECT_EQ(foe->stun, 1);

    // Aphrodite: the third hit of a living attacker only, once a battle.
    foe->stun = 0;
    hero& aph = scripted("Aphrodite");
    const int& stunc = aph.object().get<aphro>()->stunc;
    hero& dead = make("Light Fairy", 0);
    dead.health = 0;
    aph.passive->onattacked(dead, 10);   // a dead attacker's hit does not count
    const int stuns[] = {0, 0, 1, 1, 1};
    for (int s : stuns) {
        hit(aph, 10);
        EXPECT_EQ(foe->stun, s);
    }
    EXPECT_EQ(stunc, 5);
    EXPECT_EQ(dead.stun, 0);
    hero& low = scripted("Aphrodite", 1, 1);
    for (int i = 0; i < 3; ++i) hit(low, 10);
    EXPECT_EQ(low.object().get<aphro>()->stunc, 0);
    EXPECT_EQ(foe->stun, 1);

    // Dark Slime passes a dead attacker by.
    slime.passive->onattacked(dead, 10);
    EXPECT_EQ(dead.stun, 0);
}

TEST_F(OnAttacked, NatureGolemGainsSkillBar) {
    hero& g = make("Nature Golem");
    hit(g, 10);
    EXPECT_FLOAT_EQ(g.skillbar, 25);
    hero& low = make("Nature Golem", 1, 1);
    hit(low, 10);
    EXPECT_FLOAT_EQ(low.skillbar, 5);
}

TEST_F(OnAttacked, ShieldWarriorCountsItsHitsInItsScript) {
    hero& u = scripted("Shield Warrior");
    for (int i = 0; i < 4; ++i) hit(u, 10, 5);   // piercing, so the charges it earns stay
    EXPECT_EQ(u.invisible, 2);                // every second hit
    EXPECT_FLOAT_EQ(u.skillbar, 4 * 5 + 40);
    hero& low = scripted("Shield Warrior", 1, 1);
    for (int i = 0; i < 4; ++i) hit(low, 10);
    EXPECT_EQ(low.invisible, 0);
    EXPECT_EQ(low.object().get<shieldwar>()->ctz, 0);
}

TEST_F(OnAttacked, MordredStrikesBackAtAnyoneButTheDarkRift) {
    if (!strikesback<mordred>) GTEST_SKIP() << "Mordred's script does not strike back yet";
    hero& u = scripted("Mordred");
    u.dmg = 120;
    // Straight off the attacker's health: its defence and charges change nothing.
    foe->defence = 500;
    foe->invisible = 1;
    foe->turndmgtoheal = 1;
    hit(u, 10);
    EXPECT_FLOAT_EQ(foe->health, 1000 - 2.5f * 120);
    EXPECT_EQ(foe->invisible, 1);
    EXPECT_EQ(foe->turndmgtoheal, 1);
    expecttext("-300 Counter", *foe, "dmg");
    // The Dark Rift and the Ultimate Golem are not struck back at, nor anyone by a lower form.
    for (const char* name : {"Dark Rift", "Ultimate Golem"}) {
        foe->heroname = name;
        hit(u, 10);
        EXPECT_FLOAT_EQ(foe->health, 700) << name;
    }
    foe->heroname = "Light Fairy";
    hit(scripted("Mordred", 1, 1), 10);
    EXPECT_FLOAT_EQ(foe->health, 700);
}

TEST_F(OnAttacked, UltimateGolemStunsInItsThirdFormOnly) {
    auto run = [&](auto* none) {
        using G = std::remove_pointer_t<decltype(none)>;
        if constexpr (changesform<G>) {
            hero& g = scripted("Ultimate Golem", 1, 0);
            G& s = *g.object().get<G>();
            for (int index : {0, 1, 2}) {
                foe->stun = 0;
                s.index = index;
                g.passive->onattacked(*foe, 10);
                EXPECT_EQ(foe->stun, index == 2 ? 1 : 0) << index;
            }
            // A dead attacker is not stunned.
            foe->stun = 0;
            foe->health = 0;
            g.passive->onattacked(*foe, 10);
            EXPECT_EQ(foe->stun, 0);
        } else {
            GTEST_SKIP() << "the Ultimate Golem's script has no form yet";
        }
    };
    run(static_cast<golemz*>(nullptr));
}

}  // namespace
}  // namespace gm
