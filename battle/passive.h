#pragma once
// A unit's trigger component: its form, its passive skill and its transcend effects. The
// engine calls it when the unit is set up, when the battle starts, after each of its
// actions, on each hit it takes, when it dies and when it kills.
#include "platform/scene.h"

namespace gm {

class battlesys;
class hero;

class passive : public Comp<passive> {
public:
    Ref<gm::hero> hero;
    Ref<battlesys> bm;                    // set by ready from the unit's controller
    int form = 0;
    int t4counter = 0;                    // on-hit transcend-4 gains this battle; stops at 10
    int t5counter = 0;                    // stacks of the slot-5 kill bonus this battle
    bool seventh = false;                 // the one full heal of transcend 7 value 2 is spent

    // Set-up, from the end of hero::launch.
    void ready();
    // Start of the battle (or of a unit a mode adds later): the name passive now, the
    // transcend start effects (skillz) 0.5 s later.
    void onstartbattle();
    void skillz();
    // After each action of the unit.
    void afterattack();
    // The Raid boss's heal text, 0.4 s after its after-attack heal.
    void delpoxcd();
    // A hit taken from `attacker` (`dmg` as finally applied); never for counter hits.
    void onattacked(const Ref<gm::hero>& attacker, float dmg);
    // The dying unit's on-death effects, and the killer's reward for a lethal hit.
    void ondeath(const Ref<gm::hero>& killer);
    void defeatanenemy();

private:
    // The share k of the hit's damage back on the attacker, past its defence.
    void reflect(const Ref<gm::hero>& attacker, float dmg, float k);
};

}  // namespace gm
