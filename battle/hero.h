#pragma once
// A battle unit; the templates of the battle screen are units too (one per hero kind).
// A unit lives for one battle: spawned from its template, set up by launch(form, lvl,
// extrras), acting on its turns, and removed when the battle ends.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class passive;
class skill;
class smallhero;

class hero : public Comp<hero> {
public:
    std::string heroname;                 // display name; scripts are found by it
    float maxhealth = 0, dmg = 0, defence = 0, speed = 0;
    Ref<battlesys> bm;
    Ref<Animator> ani;                    // the look in use
    // Display models by form: 0, 1, 2 and above. A template's are made with its other pieces
    // when it is first copied or looked into; reading them through here makes them first.
    ListRows<ObjRef> anis;
    Ref<Image> showhealth, showskillbar;
    int extravalue = 0;                   // side: 0 the player's team, 1 the enemies
    int phase = 0;                        // -1: survives its next death at 1 health
    int invisible = 0;                    // invincibility charges
    int stunimmunity = 0;
    int turndmgtoheal = 0;
    float health = 0;
    int stun = 0;
    float crit = 0, critdmg = 0, anticrit = 0, ctr = 0, anticounter = 0;
    float skillbar = 0;
    std::vector<Ref<smallhero>> sm;       // status icons: stun, invincible, stun-proof, heal
    int ownindex = 0;                     // lineup position
    Ref<Label> showlevel;
    Ref<skill> skills;
    Ref<gm::passive> passive;
    ObjRef hitob, sortcontrol, buffsleader, healthpas, stunplace;
    float dmgreduc = 1, dmgignore = 1;
    bool deathtype = false;               // true: a skinned 3D look, false: sprites
    int tskill1 = 0, tskill2 = 0, tskill3 = 0, tskill4 = 0, tskill5 = 0, tskill6 = 0, tskill7 = 0;
    int voidz = -1;                       // void artifact kind carried, -1 none
    Ref<hero> target;
    int skilltimes = 0;                   // queued ultimates
    Ref<hero> ctrtarget;
    int value = 255;                      // opacity of the fade-out
    std::vector<Ref<Image>> bars;
    std::vector<Ref<Renderer>> hpz;       // the look's sprites (sprite looks)
    Ref<Renderer> skinz;                  // the look's skinned mesh (3D looks)
    bool dead = false;
    ObjRef stunob;
    ObjRef flipob;

    // Set-up after spawning: side, void bonus, look and form factor, full health.
    void launch(int form, int lvl, int extrras);
    // The turn: a stunned unit loses it, otherwise it attacks.
    void launch();
    // One queued ultimate, through the same gate.
    void useskill();
    void attack();
    void rdyforatk();
    Ref<Animator> createmad();
    void buffsanddebuffs();
    void buffsanddebuffsafteraettack();
    // One hit from `attacker`. `index`: 0 normal, 1 ultimate, 3 past defence, 4 counter
    // hit (never countered, no bar, no on-attacked trigger), 5 piercing (past charges,
    // never countered); other values act as 0.
    void takedamage(float damage, int index, const Ref<hero>& attacker);
    // The counter: wind-up 0.3 s after the hit, the counter hit 0.2 s after that.
    void ctrcalcs();
    void finishctr();
    // Health ran out: survive, revive or die for good. `killer` is credited with it.
    void die(const Ref<hero>& killer);
    // One step of the fade-out after death.
    void d1();

    void update(float dt) override;

    // Health above 0 and not dead for good: a heal does not bring a dead unit back.
    bool living() const { return health > 0 && !dead; }

private:
    void showicon(size_t cell, int count, bool on);
    // The gate before an action: spends a stun immunity, or a stun, which takes the turn
    // (false).
    bool passgate();
};

// Whether a list entry holds a living unit.
inline bool living(const Ref<hero>& h) {
    return h && h->living();
}

}  // namespace gm
