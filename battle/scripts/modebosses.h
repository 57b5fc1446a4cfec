#pragma once
// The mode boss scripts: the dark rift's boss, the lair's bomb, the world raid's boss and the
// mines boss. They act on the player's team (`battlesys::heroes`) whatever their own side.
#include <vector>

#include "battle/scripts/unitscript.h"

namespace gm {

class skill;

class riftboss : public Comp<riftboss> {
public:
    Ref<gm::hero> hero;
    Ref<AudioSource> aud;            // the stripping step and each random strike
    ObjRef par;                      // a random strike
    Ref<gm::passive> pass;
    Ref<AudioSource> skillaud;       // a phase change and the final wipe
    ObjRef skillpar;                 // copied onto each player unit at a phase change
    ObjRef skillpar2;                // copied onto each player unit by the final wipe
    std::vector<Ref<Animation>> trials;   // 0 the curse, 1 the wipe's warning; each with its sound
    std::vector<Ref<Animation>> chats;    // the announcements on entering phases 5 and 10
    int indez = 0;                   // next list position the random strikes consider
    int ctr = 0;                     // normal attacks since the last curse

    void attack();
    void del();
    void rand();
    void curse();
    void killall();
    // The boss's next phase, after the death rules raised it.
    void revive();
    // The wipe's effect, the warnings and the announcements.
    void addparts();
};

class bomb : public Comp<bomb> {
public:
    Ref<gm::hero> hero;
    Ref<AudioSource> aud;
    ObjRef skillpar;                 // the explosion
    Ref<AudioSource> skillaud;

    void attack();
    // The explosion at its death; `target` is its killer, possibly absent.
    void explode(const Ref<gm::hero>& target);
};

// Its ultimate's effect (`skillpar`) shows at the screen's boss point.
class raidas : public unitscript<raidas>, public attackfx, public skillfx {
public:
    Ref<gm::skill> skill;

    void attack();
    void del();
    void uskill();
    void finishskill();
    // A stun never costs the raid boss a turn.
    void update(float dt) override;
};

class mineb : public Comp<mineb> {
public:
    Ref<gm::hero> hero;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;           // read for its form only
    Ref<gm::skill> skill;
    Ref<AudioSource> skillaud;
    ObjRef skillpar;

    void attack();
    void del();
    void uskill();
    void finishskill();
};

}  // namespace gm
