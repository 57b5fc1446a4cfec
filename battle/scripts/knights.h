#pragma once
// The knight scripts: the entry points the engine calls by display name, and their steps.
// Each knight also strengthens himself: King Arthur's defence, Lancelot's damage
// reduction, Galahad's attack, Gawain's health.
#include "battle/scripts/unitscript.h"

namespace gm {

class kingarthur : public unitscript<kingarthur>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class lancelot : public unitscript<lancelot>, public attackfx, public skillfx {
public:
    int countstun = 0;   // normal-attack hits towards the next stun

    void attack();
    void uskill();
    void del();
    void finishskill();
};

class galahad : public unitscript<galahad>, public attackfx, public skillfx {
public:
    Ref<gm::hero> target;   // the last living foe, kept from one ultimate to the next

    void attack();
    void uskill();
    void del();
    void finishskill();
};

class gawain : public unitscript<gawain>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    // The ultimate's strike; also run at once when Gawain revives.
    void finishskill();
};

}  // namespace gm
