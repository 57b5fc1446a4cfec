#include <gtest/gtest.h>

#include <string>

#include "battle/scripts/commonheroes.h"
#include "battle/scripts/harvest.h"
#include "gear/smallhero.h"
#include "passive_field.h"

namespace gm {
namespace {

class AfterAttack : public test::PassiveField {
protected:
    // Runs the trigger of a fresh unit of `name` on the player's side.
    hero& after(const std::string& name, int form = 2) {
        hero& u = make(name, 0, form);
        u.passive->afterattack();
        return u;
    }
};

TEST_F(AfterAttack, OwnGains) {
    EXPECT_FLOAT_EQ(after("Charlotte").skillbar, 20);
    EXPECT_FLOAT_EQ(after("Ninja Master").skillbar, 30);
    hero& kronos = after("Kronos");
    EXPECT_EQ(kronos.invisible, 1);
    EXPECT_TRUE(kronos.sm.at(1)->object().activeSelf());
    expecttext("+1 invincibility", kronos);
    hero& fairy = after("Fairy King");
    EXPECT_FLOAT_EQ(fairy.dmg, 115);
    EXPECT_FLOAT_EQ(fairy.crit, 15);
    expecttext("+15% attack and crit", fairy);

    // Below form 2 none of them acts, nor does a name off the list.
    const size_t before = textcount();
    for (const char* name : {"Charlotte", "Ninja Master", "Kronos", "Fairy King", "King Arthur", "Ares", "Leah"}) {
        hero& u = after(name, 1);
        EXPECT_FLOAT_EQ(u.skillbar, 0) << name;
        EXPECT_EQ(u.invisible, 0) << name;
        EXPECT_FLOAT_EQ(u.dmg, 100) << name;
        EXPECT_FLOAT_EQ(u.health, 1000) << name;
        EXPECT_FLOAT_EQ(u.crit, 0) << name;
    }
    EXPECT_FLOAT_EQ(after("Galahad").skillbar, 0);
    EXPECT_EQ(textcount(), before);
}

TEST_F(AfterAttack, KingArthurHealsWithoutLookingAtHisHealth) {
    hero& u = make("King Arthur", 0);
    u.health = -10;
    u.passive->afterattack();
    EXPECT_FLOAT_EQ(u.health, 140);
    EXPECT_FLOAT_EQ(u.showhealth->fill(), 0.14f);
    expecttext("+150", u);
    u.passive->afterattack();
    u.passive->afterattack();
    u.passive->afterattack();
    u.passive->afterattack();
    u.passive->afterattack();
    u.passive->afterattack();
    EXPECT_FLOAT_EQ(u.health, 1040);   // no cap at the maximum
}

TEST_F(AfterAttack, AresCritBonusOnlyWhenTheHealReachesTheMaximum) {
    struct Case {
        float health, after, crit, critdmg;
    };
    const Case cases[] = {
        {1000, 1200, 10, 1.1f},   // full health: heal and bonus on every action
        {800, 1000, 10, 1.1f},    // the heal reaches the maximum exactly
        {500, 700, 0, 1},         // below: heal only
        {0, 0, 0, 1},             // not alive: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        hero& u = make("Ares", 0);
        u.health = c.health;
        const size_t before = textcount();
        u.passive->afterattack();
        EXPECT_FLOAT_EQ(u.health, c.after);
        EXPECT_FLOAT_EQ(u.crit, c.crit);
        EXPECT_FLOAT_EQ(u.critdmg, c.critdmg);
        if (c.health > 0) {
            expecttext("+200", u);
        } else {
            EXPECT_EQ(textcount(), before);
        }
    }
    hero& u = make("Ares", 0);
    u.passive->afterattack();
    u.passive->afterattack();
    EXPECT_FLOAT_EQ(u.health, 1400);
    EXPECT_FLOAT_EQ(u.crit, 20);
    EXPECT_FLOAT_EQ(u.critdmg, 1.2f);
}

TEST_F(AfterAttack, TeamRows) {
    hero& a = make("Light Fairy", 0);
    hero& foe = make("Light Fairy");
    hero& gone = make("Light Fairy", 0);
    gone.health = 0;
    a.health = 500;

    hero& leah = after("Leah");
    for (hero* u : {&a, &leah}) {
        EXPECT_FLOAT_EQ(u->crit, 5);
        EXPECT_FLOAT_EQ(u->speed, 10.5f);
    }
    for (hero* u : {&foe, &gone}) {
        EXPECT_FLOAT_EQ(u->crit, 0);
        EXPECT_FLOAT_EQ(u->speed, 10);
    }

    // Demeter heals by a fifth of her own speed, herself included.
    hero& dem = make("Demeter", 0);
    dem.speed = 50;
    dem.passive->afterattack();
    EXPECT_FLOAT_EQ(a.health, 510);
    EXPECT_FLOAT_EQ(a.showhealth->fill(), 0.51f);
    EXPECT_FLOAT_EQ(dem.health, 1010);
    EXPECT_FLOAT_EQ(leah.health, 1010);
    for (hero* u : {&a, &dem, &leah}) expecttext("+10", *u);
    EXPECT_FLOAT_EQ(foe.health, 1000);
    EXPECT_FLOAT_EQ(gone.health, 0);
    // A heal below 0.5 reads "+" alone.
    dem.speed = 2;
    dem.passive->afterattack();
    EXPECT_FLOAT_EQ(a.health, 510.4f);
    expecttext("+", a);

    // Merlin: 5 skill bar to every other living ally, no text.
    const size_t before = textcount();
    hero& mer = after("Merlin");
    EXPECT_FLOAT_EQ(mer.skillbar, 0);
    for (hero* u : {&a, &leah, &dem}) EXPECT_FLOAT_EQ(u->skillbar, 5);
    EXPECT_FLOAT_EQ(foe.skillbar, 0);
    EXPECT_FLOAT_EQ(gone.skillbar, 0);
    EXPECT_EQ(textcount(), before);
    after("Merlin", 1);
    EXPECT_FLOAT_EQ(a.skillbar, 5);
}

TEST_F(AfterAttack, AthenaDrainsAtHerSecondStepOnly) {
    // Her drain moves half her health from her foe to her: seen in the foe's health.
    hero& foe = make("Light Fairy", 1, 2, 100000);
    hero& u = scripted("Athena", 0);
    athena& s = *u.object().get<athena>();
    const int counts[] = {1, 100, 101, 102};
    const float foehealth[] = {100000, 99500, 99500, 99500};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        u.passive->afterattack();
        EXPECT_EQ(s.counter, counts[i]);
        EXPECT_FLOAT_EQ(foe.health, foehealth[i]);
    }
    EXPECT_EQ(s.target.get(), &foe);

    // Below form 2 nothing counts; a unit so named without her script is passed by.
    hero& low = scripted("Athena", 0, 1);
    low.passive->afterattack();
    low.passive->afterattack();
    EXPECT_EQ(low.object().get<athena>()->counter, 0);
    hero& bare = make("Athena", 0);
    bare.passive->afterattack();
    bare.passive->afterattack();
    EXPECT_FLOAT_EQ(foe.health, 99500);
}

TEST_F(AfterAttack, RaidStealsOnEveryActionAndHealsFromFormTwo) {
    for (int form : {1, 2}) {
        SCOPED_TRACE(form);
        hero& t = make("Light Fairy", 0);
        t.dmg = 200;
        t.defence = 50;
        t.speed = 20;
        t.health = 900;
        hero& r = make("Raid", 1, form);
        r.dmg = 1000;
        r.defence = 100;
        r.speed = 10;
        r.health = 500;
        r.target = t;
        r.passive->afterattack();
        EXPECT_FLOAT_EQ(r.dmg, 1040);
        EXPECT_FLOAT_EQ(r.defence, 110);
        EXPECT_FLOAT_EQ(r.speed, 14);
        EXPECT_FLOAT_EQ(t.dmg, 160);
        EXPECT_FLOAT_EQ(t.defence, 40);
        EXPECT_FLOAT_EQ(t.speed, 16);
        EXPECT_FLOAT_EQ(t.maxhealth, 800);
        EXPECT_FLOAT_EQ(t.health, 900);   // above the new maximum until its next hit
        expecttext("Attack, defense, and speed stolen", r);
        EXPECT_FLOAT_EQ(r.health, form >= 2 ? 600 : 500);
        EXPECT_EQ(r.passive->isInvoking("delpoxcd"), form >= 2);
    }
}

TEST_F(AfterAttack, RaidHealTextFollowsWithItsFraction) {
    hero& t = make("Light Fairy", 0);
    hero& r = make("Raid", 1, 2, 1234.5f);
    r.target = t;
    r.passive->afterattack();
    w.engine.advanceSeconds(0.35);
    EXPECT_FALSE(shown("+123.45"));
    r.maxhealth = 1000;   // the text reads the maximum when it shows
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(shown("+123.45"));
    expecttext("+100", r);
    r.maxhealth = 1234.5f;
    r.passive->delpoxcd();
    expecttext("+123.45", r);
    r.maxhealth = 3;
    r.passive->delpoxcd();
    expecttext("+0.3", r);
}

TEST_F(AfterAttack, RaidWithoutATargetDoesNothing) {
    hero& r = make("Raid", 1, 2);
    r.health = 500;
    const size_t before = textcount();
    r.passive->afterattack();
    hero& t = make("Light Fairy", 0);
    r.target = t;
    w.engine.scene().destroy(&t.object());
    w.engine.advanceFrames(1);
    r.passive->afterattack();
    EXPECT_FLOAT_EQ(r.dmg, 100);
    EXPECT_FLOAT_EQ(r.health, 500);
    EXPECT_FALSE(r.passive->isInvoking("delpoxcd"));
    EXPECT_EQ(textcount(), before);
}

// The engine runs the trigger itself on the normal turn of the kinds without an attack
// script, and the common heroes' script runs it 0.5 s after its hit.
TEST_F(AfterAttack, RunByTheEngine) {
    make("Light Fairy");
    hero& ninja = make("Ninja Master", 0);
    ninja.attack();
    EXPECT_FLOAT_EQ(ninja.skillbar, 60);

    Object& o = w.engine.scene().instantiate(tmpl(5).object(), bm->parentzo.get());
    o.setActive(true);
    hero& wind = *o.get<hero>();
    wind.bm = *bm;
    bm->heroes.emplace_back(wind);
    wind.launch(2, 1, 0);
    wind.heroname = "Kronos";   // the trigger goes by the name, the script stays
    wind.object().get<cheroes>()->attack();
    w.engine.advanceSeconds(0.65);
    EXPECT_EQ(wind.invisible, 0);
    w.engine.advanceSeconds(0.1);
    EXPECT_EQ(wind.invisible, 1);
}

}  // namespace
}  // namespace gm
