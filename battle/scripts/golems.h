#pragma once
// The golem scripts: the entry points the engine calls by display name. Each golem kind's
// template sets `index`, which picks its hit and its ultimate; the Ultimate Golem changes
// form every fifth action.
#include "battle/scripts/unitscript.h"

namespace gm {

class golems : public unitscript<golems>, public attackfx, public skillfx {
public:
    int index = 0;   // variant, set per kind on its template

    void attack();
    void uskill();
    void del();
    void finishskill();
};

class golemz : public unitscript<golemz>, public attackfx {
public:
    Ref<AudioSource> skillaud;   // the sound of a form change
    ObjRef transformpar;         // the effect of a form change
    int index = 0;               // the current form: 0, 1 or 2; the template sets the first
    int counter = 0;             // actions since the last form change

    // Normal attack and ultimate alike.
    void attack();
    void del();
    void shitft1();
    void shitft2();
    void shitft3();

private:
    // Shows the animator of form `to`, hides that of `from`, and makes it the unit's.
    void swaplook(size_t from, size_t to);
};

}  // namespace gm
