#pragma once
// A loaded hub whose battle screen tests drive as a mode would: the roster and the attack
// lineup are set in memory, enemies are spawned from the hero templates.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "core/records.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "modes/idle/idlebattle.h"
#include "modes/ladders/training.h"
#include "platform/widgets.h"

namespace gm::test {

class BattleHub : public ::testing::Test {
protected:
    HubWorld w;
    battlesys* bm = nullptr;

    void SetUp() override {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), 5);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
        bm = &w.comp<battlesys>("battle");
        // The roster starts empty here; each test places its own heroes.
        for (int& p : lu().lineupindex) p = -1;
    }

    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    lineup& lu() { return w.comp<lineup>("mainob/lineup"); }
    idlebattle& idle() { return w.comp<idlebattle>("mainob/idlebattle"); }
    training& train() { return w.comp<training>("mainob/training"); }
    data1& local() { return w.comp<data1>("local"); }
    const hero& tmpl(int kind) { return *bm->herotemplates[static_cast<size_t>(kind)]; }

    // A hero of `kind` in roster slot `slot`, placed at lineup position `position`.
    void place(int position, int slot, int kind, int lvl = 1, int form = 0) {
        heroinv& r = roster();
        r.heroesindex[slot] = kind;
        r.heroeslvl[slot] = lvl;
        r.heroesform[slot] = form;
        r.voidf[slot] = -1;
        lu().lineupindex[static_cast<size_t>(position)] = slot;
    }

    // An enemy unit as a mode spawns it: copied, given its stats, set up on side 1.
    hero& enemy(int kind, float speed = 10, int form = 0, float health = 1000) {
        Object& o = w.engine.scene().instantiate(tmpl(kind).object(), bm->parentzo.get());
        o.setActive(true);
        hero& u = *o.get<hero>();
        u.bm = *bm;
        u.maxhealth = health;
        u.speed = speed;
        bm->enemies.emplace_back(u);
        u.launch(form, 1, 1);
        return u;
    }

    // readynormal and startbattle for `mode`, then the 2 s until the loop runs.
    void begin(int mode = 0, double wait = 2.0) {
        bm->battletype = mode;
        bm->readynormal();
        bm->startbattle();
        w.engine.advanceSeconds(wait);
    }

    // Per-frame steps of the battle run while its screen is shown.
    void showscreen() { bm->object().setActive(true); }

    hero& unit(size_t i) { return *bm->heroes.at(i); }

    // The floating texts shown so far, oldest first.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < bm->layers->childCount(); ++i)
            if (Label* l = bm->layers->childAt(i)->getInChildren<Label>()) out.push_back(l->text());
        return out;
    }
    size_t textcount() const { return bm->layers->childCount(); }
    std::string lasttext() const {
        const auto t = texts();
        return t.empty() ? "" : t.back();
    }
    // Every floating text reading `words`, oldest first.
    std::vector<Object*> shownall(const std::string& words) const {
        std::vector<Object*> out;
        for (size_t i = 0; i < bm->layers->childCount(); ++i) {
            Object* o = bm->layers->childAt(i);
            if (Label* l = o->getInChildren<Label>(); l && l->text() == words) out.push_back(o);
        }
        return out;
    }
    size_t count(const std::string& words) const { return shownall(words).size(); }
    int shown(const std::string& words) const { return static_cast<int>(count(words)); }
    // The last floating text reading `words`, or null.
    Object* textof(const std::string& words) const {
        const auto all = shownall(words);
        return all.empty() ? nullptr : all.back();
    }
    // Where the first floating text reading `words` stands; far off when none does.
    Vec3 textat(const std::string& words) const {
        const auto all = shownall(words);
        return all.empty() ? Vec3{99, 99, 99} : all.front()->position;
    }

    // Units of these kinds select no script by their display name, so each action is the
    // bare step the turn loop gives every unit: tests of the loop itself use them.
    void unscripted(std::initializer_list<int> kinds) {
        for (int k : kinds) bm->herotemplates.at(static_cast<size_t>(k))->heroname = "Plain " + std::to_string(k);
    }
};

}  // namespace gm::test
