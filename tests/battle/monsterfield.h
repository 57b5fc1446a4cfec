#pragma once
// A monster of the enemy side, its fellow enemies and four of the player's heroes as its
// foes, all with hits that land exactly: no defence, no crits, no counters, 1000 health,
// so a hit of k x attack takes exactly that much health.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/dispatch.h"
#include "battlehub.h"
#include "platform/widgets.h"

namespace gm::test {

class MonsterField : public BattleHub {
protected:
    hero* me = nullptr;
    hero *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;

    void SetUp() override {
        BattleHub::SetUp();
        showscreen();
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

    float lost(const hero& f) const { return 1000 - f.health; }
    void restore() {
        for (hero* f : {a, b, c, d}) f->health = 1000;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < bm->layers->childCount(); ++i)
            if (Label* l = bm->layers->childAt(i)->getInChildren<Label>()) out.push_back(l->text());
        return out;
    }
    bool shown(const std::string& words) const {
        const auto t = texts();
        return std::find(t.begin(), t.end(), words) != t.end();
    }

    // The step due 0.2 s after the action, then the after-attack 0.5 s after that.
    template <class S>
    void expectsteps(S& s, const std::string& step) {
        EXPECT_TRUE(s.isInvoking(step)) << step;
        w.engine.advanceSeconds(0.19);
        EXPECT_TRUE(s.isInvoking(step)) << step;
        w.engine.advanceSeconds(0.02);
        EXPECT_FALSE(s.isInvoking(step)) << step;
        EXPECT_TRUE(s.isInvoking("dpo")) << step;
        w.engine.advanceSeconds(0.48);
        EXPECT_TRUE(s.isInvoking("dpo")) << step;
        w.engine.advanceSeconds(0.02);
        EXPECT_FALSE(s.isInvoking("dpo")) << step;
    }

    // Copies of an effect made on a unit's hit point.
    static size_t copies(const hero& u) { return u.hitob->childCount(); }
};

}  // namespace gm::test
