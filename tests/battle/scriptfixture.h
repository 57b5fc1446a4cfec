#pragma once
// The battle screen shown, for tests of the hero and boss scripts: units whose hits land
// exactly (no defence, crits or counters), so a hit of k x attack takes exactly that much
// health, and the steps a script's actions take checked frame by frame.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "battle/dispatch.h"
#include "battlehub.h"

namespace gm::test {

class ScriptField : public BattleHub {
protected:
    hero* me = nullptr;
    hero *a = nullptr, *b = nullptr, *c = nullptr;
    std::vector<hero*> foes;

    void SetUp() override {
        BattleHub::SetUp();
        showscreen();
    }

    // The template going by the display name `name`.
    int kind(const std::string& name) {
        const int k = bm->templateid(name);
        if (k >= 0) return k;
        ADD_FAILURE() << "no template " << name;
        return 0;
    }

    // Hits on and by `u` land exactly.
    static void exact(hero& u) {
        u.defence = 0;
        u.ctr = 0;
        u.crit = 0;
        u.critdmg = 1;
    }

    // A foe of `kind` whose hits land exactly, at `health` of `health`.
    hero& foe(int kind = 3, float health = 1000) {
        hero& f = enemy(kind, 10, 0, health);
        f.defence = 0;
        f.ctr = 0;
        f.crit = 0;
        f.health = f.maxhealth = health;
        dressfoe(f);
        return f;
    }
    // What a suite's foes carry beyond that.
    virtual void dressfoe(hero&) {}

    // `kind` of ours at position 0, `ally` and a Wind Kitsune behind; ours hits with attack
    // 100 and has defence 50.
    void ours(int kind, int ally = 3) {
        place(0, 0, kind);
        place(1, 1, ally);
        place(2, 2, 4);
        bm->readynormal();
        me = &unit(0);
        me->dmg = 100;
        me->defence = 50;
        me->crit = 0;
        me->critdmg = 1;
        me->ctr = 0;
    }
    // The same against the foes a, b and c.
    void field(int kind, int ally = 3) {
        ours(kind, ally);
        a = &foe();
        b = &foe();
        c = &foe();
        bm->turntimer = 0;
    }

    // `n` foes in `foes`, their hit points in a row from x = `x`.
    void foeline(int n, float x) {
        for (int i = 0; i < n; ++i) {
            foes.push_back(&foe());
            foes.back()->hitob->position = {x + static_cast<float>(i), 0, 0};
        }
    }

    // `kind` at lineup position `at`, Fire and Wind Kitsunes in the other two places, all
    // three with attack 100, no defence and 1000 health, their hit points at x = -1, -2, -3;
    // the foes a, b and c with attack 10 at x = 4, 5 and 6.
    void lineupof(int kind, int at) {
        int other = 3;
        for (int p = 0; p < 3; ++p) place(p, p, p == at ? kind : other++);
        bm->readynormal();
        for (size_t i = 0; i < 3; ++i) {
            hero& u = unit(i);
            u.dmg = 100;
            u.defence = 0;
            u.crit = 0;
            u.ctr = 0;
            u.health = u.maxhealth = 1000;
            u.hitob->position = {-1.0f - static_cast<float>(i), 0, 0};
        }
        me = &unit(static_cast<size_t>(at));
        float x = 4;
        for (hero** f : {&a, &b, &c}) {
            *f = &foe();
            (*f)->dmg = 10;
            (*f)->hitob->position = {x++, 0, 0};
        }
        bm->turntimer = 0;
    }

    // The first `n` of our lineup (kinds 10, 11, ...) as targets whose losses read exactly:
    // 100000 health, no defence, crits, counters or resistance to crits; hit points at
    // x = 1, 2, ...
    void targets(int n) {
        for (int i = 0; i < n; ++i) place(i, i, 10 + i);
        bm->readynormal();
        for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
            hero& u = unit(i);
            u.health = u.maxhealth = 100000;
            u.defence = 0;
            u.ctr = 0;
            u.crit = 0;
            u.anticrit = 0;
            u.hitob->position = {static_cast<float>(i + 1), 0, 0};
        }
    }

    // An enemy unit going by `name`, with the script that name selects; no defence, crits
    // or counters.
    hero& actor(const std::string& name, float attack, float health) {
        hero& u = enemy(3);
        u.heroname = name;
        u.health = u.maxhealth = health;
        u.dmg = attack;
        u.defence = 0;
        u.crit = 0;
        u.ctr = 0;
        addscript(u);
        bm->turntimer = 0;
        return u;
    }

    static float lost(const hero& f) { return f.maxhealth - f.health; }
    float lost(size_t i) { return lost(unit(i)); }

    template <class S>
    S& script(hero& u) {
        S* s = u.object().get<S>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The script of our acting unit.
    template <class S>
    S& script() {
        return script<S>(*me);
    }

    // The step due 0.2 s after the action, then the after-attack 0.5 s after that.
    template <class S>
    void expectsteps(S& s, const std::string& step) {
        EXPECT_TRUE(s.isInvoking(step)) << step;
        w.engine.advanceSeconds(0.19);
        EXPECT_TRUE(s.isInvoking(step)) << step;
        EXPECT_FALSE(s.isInvoking("dpo")) << step;
        w.engine.advanceSeconds(0.02);
        EXPECT_FALSE(s.isInvoking(step)) << step;
        EXPECT_TRUE(s.isInvoking("dpo")) << step;
        w.engine.advanceSeconds(0.48);
        EXPECT_TRUE(s.isInvoking("dpo")) << step;
        w.engine.advanceSeconds(0.02);
        EXPECT_FALSE(s.isInvoking("dpo")) << step;
    }

    // A normal attack of the script's variant `index`, from no time taken and its effect at
    // the origin: the time and the animation at once, the effect at `fx` before the hit,
    // then `step` and the after-attack in time.
    template <class S>
    void variantattack(S& s, int index, const std::string& step, Vec3 fx = {}) {
        s.par->position = {};
        s.index = index;
        bm->turntimer = 0;
        s.attack();
        EXPECT_FLOAT_EQ(bm->turntimer, 1);
        EXPECT_EQ(me->ani->state(), "attack");
        EXPECT_EQ(s.par->position, fx);
        expectsteps(s, step);
    }

    // A normal attack that finds no living foe: it keeps no target and its hit step, due
    // 0.2 s after, still leads to the after-attack.
    template <class S>
    void expectnofoe(S& s) {
        s.attack();
        w.engine.advanceSeconds(0.21);
        EXPECT_FALSE(s.target);
        EXPECT_TRUE(s.isInvoking("dpo"));
    }

    // `action` of a variant `index` the script has no steps for, from no time taken: it
    // takes `turntime` and schedules none of `steps`.
    template <class S>
    void expectunknown(S& s, int index, void (S::*action)(), float turntime,
                       std::initializer_list<const char*> steps) {
        s.index = index;
        bm->turntimer = 0;
        (s.*action)();
        EXPECT_FLOAT_EQ(bm->turntimer, turntime);
        for (const char* step : steps) EXPECT_FALSE(s.isInvoking(step)) << step;
    }
};

// An acting unit of the enemy side, `g`, against three of ours as targets sets them.
class TargetsField : public ScriptField {
protected:
    hero* g = nullptr;

    void SetUp() override {
        ScriptField::SetUp();
        targets(3);
    }
    // The acting unit's script.
    template <class S>
    S& script() {
        return ScriptField::script<S>(*g);
    }
};

// A unit of `kind` at lineup position `at` among two Kitsunes, as lineupof sets it.
class RowField : public ScriptField {
protected:
    // Its script.
    template <class S>
    S& field(int kind, int at = 0) {
        lineupof(kind, at);
        return *me->object().get<S>();
    }
};

}  // namespace gm::test
