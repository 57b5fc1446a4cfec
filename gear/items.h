#pragma once
// A hero's four items (health, attack, defence, speed): the bonus an item level gives, the
// cap by grade tier, the item step and the book cost of the next level.
#include "platform/scene.h"

namespace gm {

class items : public Comp<items> {
public:
    // Flat bonus of item kind x (0 health, 1 attack, 2 defence, 3 speed) at level lvl;
    // 0 for other kinds and for levels below 1.
    static int getstats(int x, int lvl);
    // Item cap for a grade tier 1..8; 0 for any other value.
    static int getmax(int herograde);
    // Item step: lvl div 40, 0 for every level below 40.
    static int getier(int index);
    // True when the level after lvl is a multiple of 40, reached only by evolving.
    static bool evolvesnext(int lvl);
    // Books of the item's kind for the level after lvl: 5 x step + 5 by upgrade,
    // 50 x step + 50 by evolve.
    static int getcost(int lvl);

    // Shows the items of roster slot `target`; built with the item panel.
    void showui(int /*target*/) {}
};

}  // namespace gm
