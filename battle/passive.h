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
    int t5counter = 0;                    // stacks of the slot-5 kill bonus this battle

    // Triggers; built with the start-of-battle and after-attack rules.
    void ready() {}
    void onstartbattle() {}
    void afterattack() {}
    // A hit taken (`dmg` as finally applied); built with its rules.
    void onattacked(const Ref<gm::hero>& /*attacker*/, float /*dmg*/) {}
    // The dying unit's on-death effects, and the killer's reward for a lethal hit.
    void ondeath(const Ref<gm::hero>& killer);
    void defeatanenemy();
};

}  // namespace gm
