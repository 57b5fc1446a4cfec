#pragma once
// The court scripts: the entry points the engine calls by display name, and their steps.
// All three work against the foes' skill bars and charges; Mordred also strikes back
// when hit, called by his on-attacked trigger.
#include "battle/scripts/unitscript.h"

namespace gm {

class guinevere : public unitscript<guinevere>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    // One of the normal attack's four hits, each draining the target's bar first.
    void dmgn();
    void finishskill();
};

class mordred : public unitscript<mordred>, public attackfx, public skillfx {
public:
    ObjRef counter;              // the strike-back effect, copied onto the attacker
    Ref<AudioSource> ctraud;
    Ref<gm::hero> attkr;         // the unit last struck back at

    void attack();
    void uskill();
    void del();
    void finishskill();
    // Strikes back at the unit whose hit he took: 2.5 x his attack off its health, past
    // every defence and charge. `dmg` (the hit's amount) is not used.
    void counterattack(const Ref<gm::hero>& attacker, float dmg);
    void ctz();
};

class ragnel : public unitscript<ragnel>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

}  // namespace gm
