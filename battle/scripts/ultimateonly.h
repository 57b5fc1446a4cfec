#pragma once
// The ultimate-only scripts: on a normal turn these kinds only charge their bar, so each
// has just its ultimate and the steps it schedules on itself by name.
#include "battle/scripts/unitscript.h"

namespace gm {

// Strips its target and strikes it three times.
class fairyking : public unitscript<fairyking>, public skillfx {
public:
    void uskill();
    void finishskill();
    void pez();
    void pez2();
};

// Stuns its target for two turns at the cost of its own defence.
class ninjamaster : public unitscript<ninjamaster>, public skillfx {
public:
    void uskill();
    void finishskill3();
};

// Raises every ally's damage reduction, up to a point.
class blademasta : public unitscript<blademasta>, public skillfx {
public:
    void uskill();
    void finishskill();
};

// Shields and strengthens the strongest ally; earns charges and bar from the hits it takes.
class shieldwar : public unitscript<shieldwar>, public skillfx {
public:
    int ctz = 0;                 // hits taken toward the next reward

    void uskill();
    void finishskill();
    // One hit taken, counted by the unit's on-attacked trigger.
    void counter();
};

// Strips and smashes the first foe with its max health, then heals to full.
class berserk : public unitscript<berserk>, public skillfx {
public:
    void uskill();
    void finishskill();
};

// Steals its target's protective charges, empties its bar and stuns it.
class puppeter : public unitscript<puppeter>, public skillfx {
public:
    void uskill();
    void finishskill();
};

// Stuns its target, breaks its defence and strikes; grows stronger when the foe survives.
class sliceofdeath : public unitscript<sliceofdeath>, public skillfx {
public:
    void uskill();
    void finishskill();
};

}  // namespace gm
