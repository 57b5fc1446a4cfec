#pragma once
// The Avalon scripts: the entry points the engine calls by display name, and their steps.
// The casters: Merlin shields his side and fills its bars, Morgan grows with every normal
// attack, Igraine and Ganieda strike every foe, Vivian strikes two and turns invincible.
#include "battle/scripts/unitscript.h"

namespace gm {

class merlin : public unitscript<merlin>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class morgan : public unitscript<morgan>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class igraine : public unitscript<igraine>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class vivan : public unitscript<vivan>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class gani : public unitscript<gani>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
    // The ultimate's effect on every living foe, ahead of its three waves.
    void effectzo();
};

}  // namespace gm
