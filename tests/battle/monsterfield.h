#pragma once
// A monster of the enemy side, its fellow enemies and four of the player's heroes as its
// foes, all with hits that land exactly: no defence, no crits, no counters, 1000 health,
// so a hit of k x attack takes exactly that much health.
#include <gtest/gtest.h>

#include <string>

#include "scriptfixture.h"

namespace gm::test {

class MonsterField : public ScriptField {
protected:
    hero* d = nullptr;

    void SetUp() override {
        ScriptField::SetUp();
        for (int i = 0; i < 4; ++i) place(i, i, 3);
        bm->readynormal();
        a = &unit(0);
        b = &unit(1);
        c = &unit(2);
        d = &unit(3);
        for (hero* f : {a, b, c, d}) exact(*f);
    }

    static void exact(hero& u) {
        u.defence = 0;
        u.ctr = 0;
        u.crit = 0;
        u.anticrit = 0;
        u.health = u.maxhealth = 1000;
    }

    // A unit of the enemy side going by `name`, with the script that name selects;
    // attack 100, defence 50. The first one made is the acting monster.
    hero& monster(const std::string& name, int kind = 3) {
        Object& o = w.engine.scene().instantiate(tmpl(kind).object(), bm->parentzo.get());
        o.setActive(true);
        hero& u = *o.get<hero>();
        u.heroname = name;
        addscript(u);
        u.bm = *bm;
        bm->enemies.emplace_back(u);
        u.launch(0, 1, 1);
        exact(u);
        u.dmg = 100;
        u.defence = 50;
        if (!me) me = &u;
        bm->turntimer = 0;
        return u;
    }

    // Losses count from the 1000 that restore gives back, whatever the maximum.
    static float lost(const hero& f) { return 1000 - f.health; }
    void restore() {
        for (hero* f : {a, b, c, d}) f->health = 1000;
    }

    // Copies of an effect made on a unit's hit point.
    static size_t copies(const hero& u) { return u.hitob->childCount(); }
};

}  // namespace gm::test
