#pragma once
// The shared scripts of the common heroes: the entry points the engine calls by display name.
// Each kind's template sets `index`, which picks that kind's hit step and finish step.
#include "battle/scripts/unitscript.h"

namespace gm {

class cheroes : public unitscript<cheroes>, public attackfx, public skillfx {
public:
    int index = 0;   // variant, set per kind on its template
    Ref<gm::hero> target;   // the last living foe, chosen by variant 2

    void attack();
    void uskill();
    void del1();
    void del2();
    void del3();
    void del4();
    void del5();
    void finishskill();
    void finishskill2();
    void finishskill3();
};

class dheroes : public unitscript<dheroes>, public attackfx {
public:
    int index = 0;   // variant, set per kind on its template
    Ref<gm::hero> target;   // the last living foe, chosen by variant 1

    // Normal attack and ultimate alike.
    void attack();
    void del1();
    void del2();
    void del3();
    void del4();
};

}  // namespace gm
