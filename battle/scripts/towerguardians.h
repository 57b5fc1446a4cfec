#pragma once
// The tower guardian scripts. The guardians have no ultimate effect or sound of their own:
// their ultimates play the normal attack's again.
#include "battle/scripts/unitscript.h"

namespace gm {

class skill;

// Hits one foe; its ultimate hits past defence and drains as much life.
class tower1 : public unitscript<tower1>, public attackfx {
public:
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
};

// Hits with its defence; its ultimate hardens it first.
class tower2 : public unitscript<tower2>, public attackfx {
public:
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
};

// Hits every foe; its ultimate raises its attack first.
class tower3 : public unitscript<tower3>, public attackfx {
public:
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
};

// Hits nobody: heals its weakest ally, and with its ultimate every ally.
class tower4 : public unitscript<tower4>, public attackfx {
public:
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
};

// Picks off the last foe in line; its ultimate sharpens its critical rate.
class tower5 : public unitscript<tower5>, public attackfx {
public:
    Ref<gm::skill> skill;
    Ref<gm::hero> target;   // the foe chosen last, kept between actions

    void attack();
    void uskill();
    void del();
    void finishskill();
};

}  // namespace gm
