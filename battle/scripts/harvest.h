#pragma once
// The Athena, Demeter and Dionysos scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/scripts/unitscript.h"

namespace gm {

class athena : public unitscript<athena>, public attackfx, public skillfx {
public:
    int counter = 0;          // her after-attack steps, kept by the after-attack trigger
    ObjRef finish;            // the drain's effect and sound
    Ref<AudioSource> finishaud;
    Ref<gm::hero> target;     // the drain's foe, fixed by settaarget

    void attack();
    void del();
    // Fixes the drain's foe: the unit's target as rdyforatk picks it.
    void settaarget();
    // The drain, once per battle from the after-attack trigger: half her health taken from
    // her foe and added to her own. Does nothing without a living foe.
    void master();
    void uskill();
    void finishskill();
};

class demeter : public unitscript<demeter>, public skillfx {
public:
    Ref<AudioSource> aud;

    void attack();
    void del();
    void uskill();
    void finishskill();
};

class dioynos : public unitscript<dioynos>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

}  // namespace gm
