#pragma once
// The sten and boar scripts: the entry points the engine calls by display name.
// Each sten kind's template sets `index`, which picks its hit step and its finish step.
#include "battle/scripts/unitscript.h"

namespace gm {

class stens : public unitscript<stens>, public attackfx, public skillfx {
public:
    int index = 0;   // variant, set per kind on its template
    Ref<gm::hero> target;   // the last living foe, chosen by variant 3

    void attack();
    void uskill();
    void del2();
    void del3();
    void del4();
    void finishskill();
    void finishskill2();
    void finishskill3();
    void finishskill4();
    void finishskill5();
};

class boars : public unitscript<boars>, public attackfx {
public:
    // Normal attack and ultimate alike.
    void attack();
    void del();
};

}  // namespace gm
