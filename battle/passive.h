#pragma once
// A unit's trigger component: its form and the triggers that fire at the start of a
// battle and after its actions.
#include "platform/scene.h"

namespace gm {

class hero;

class passive : public Comp<passive> {
public:
    Ref<gm::hero> hero;
    int form = 0;

    // Triggers; built with the start-of-battle and after-attack rules.
    void ready() {}
    void onstartbattle() {}
    void afterattack() {}
    // A hit taken (`dmg` as finally applied) and a kill made; built with their rules.
    void onattacked(const Ref<gm::hero>& /*attacker*/, float /*dmg*/) {}
    void defeatanenemy() {}
};

}  // namespace gm
