#pragma once
// Units with plain numbers on either side, for the trigger tests: attack 100, defence 0,
// no chances, health 1000 of 1000, a hit point of their own, and the floating texts read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlehub.h"
#include "platform/widgets.h"

namespace gm::test {

class PassiveField : public BattleHub {
protected:
    int made = 0;

    // A unit named `name` of `form` on `side` (0 the player's, 1 the enemies').
    hero& make(const std::string& name, int side = 1, int form = 2, float health = 1000) {
        return build(1, name, side, form, health);
    }
    // The same from the template of that display name, carrying its own script.
    hero& scripted(const std::string& name, int side = 1, int form = 2, float health = 1000) {
        const int kind = bm->templateid(name);
        EXPECT_GE(kind, 0) << "no template " << name;
        return build(kind < 0 ? 1 : kind, name, side, form, health);
    }

    hero& build(int kind, const std::string& name, int side, int form, float health) {
        hero& u = enemy(kind, 10, 0, health);
        if (side != 1) {
            bm->enemies.pop_back();
            if (side == 0) bm->heroes.emplace_back(u);
            u.extravalue = side;
        }
        u.heroname = name;
        u.passive->form = form;
        u.dmg = 100;
        u.defence = 0;
        u.speed = 10;
        u.crit = u.anticrit = u.ctr = u.anticounter = 0;
        u.critdmg = 1;
        u.hitob->position = {static_cast<float>(++made), 0, 0};
        return u;
    }

    // Shown over `on` in `state`.
    void expecttext(const std::string& words, const hero& on, const std::string& state = "heal") const {
        for (size_t i = bm->layers->childCount(); i-- > 0;) {
            Object* t = bm->layers->childAt(i);
            Label* l = t->getInChildren<Label>();
            if (!l || l->text() != words || t->position != on.hitob->position) continue;
            EXPECT_EQ(t->getInChildren<Animator>()->state(), state) << words;
            return;
        }
        ADD_FAILURE() << "no text \"" << words << "\" over " << on.heroname;
    }
};

}  // namespace gm::test
