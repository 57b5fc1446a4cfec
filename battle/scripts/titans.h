#pragma once
// The titan and sea-god scripts: the entry points the engine calls by display name, and
// their steps. Kronos fills his own bar and strips one foe bare; Poseidon weakens the foes.
#include "battle/scripts/unitscript.h"

namespace gm {

class kronos : public unitscript<kronos>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

class posiedon : public unitscript<posiedon>, public attackfx, public skillfx {
public:
    void attack();
    void uskill();
    void del();
    void finishskill();
};

}  // namespace gm
