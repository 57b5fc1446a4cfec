#pragma once
// The attack and ultimate scripts: the entry points the engine calls by display name,
// and the steps they schedule on themselves by name.
#include "battle/scripts/unitscript.h"
#include "battle/skill.h"

namespace gm {

// Hits and shields the weakest ally with two invincibility charges.
class charlotte : public unitscript<charlotte>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

// Hits twice with its defence; its ultimate drains health straight from a foe.
class darknessknight : public unitscript<darknessknight>, public attackfx {
public:
    Ref<gm::skill> skill;
    ObjRef finish;               // the drain's effect and sound
    Ref<AudioSource> finishaud;
    Ref<gm::hero> target;        // the foe of the last drain

    void attack();
    void del();
    void master();
    void settaarget();
};

// Always strikes the last living foe.
class masterassasin : public unitscript<masterassasin>, public attackfx, public skillfx {
public:
    Ref<gm::skill> skill;
    Ref<gm::hero> target;        // the last living foe, kept from one choice to the next

    void attack();
    void del();
    void uskill();
    void finishskill();
};

// Heals the weakest ally as she hits; her ultimate strengthens and heals every ally.
class leah : public unitscript<leah>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
    void stops();
};

// Slows and hits every foe; its ultimate fills the other allies' bars and counter rates.
class lightw : public unitscript<lightw>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

// Sharpens her own and the allies' critical rates; her ultimate hits two foes past defence.
class kunoichi : public unitscript<kunoichi>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

// Wears down the target's defence; the ultimate hardens the allies and heals himself.
class ewarrior : public unitscript<ewarrior>, public attackfx, public skillfx {
public:
    void attack();
    void del();
    void uskill();
    void finishskill();
};

}  // namespace gm
