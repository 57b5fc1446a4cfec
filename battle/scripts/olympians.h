#pragma once
// The Aphrodite, Ares and Apollon scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/scripts/unitscript.h"

namespace gm {

class aphro : public unitscript<aphro>, public attackfx, public skillfx {
public:
    int stunc = 0;   // hits of living attackers taken, kept by the on-attacked trigger

    void attack();
    void del();
    void uskill();
    void finishskill();
};

class ares : public unitscript<ares>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

class apollon : public unitscript<apollon>, public attackfx, public skillfx {
public:
    int counterz = 0;   // normal attacks since the last double strike

    void attack();
    void again();
    void del();
    void uskill();
    void finishskill();
};

class apollonsecond : public unitscript<apollonsecond>, public attackfx, public skillfx {
public:
    void attack();
    void again();
    void del();
    void uskill();
    void finishskill();
};

}  // namespace gm
