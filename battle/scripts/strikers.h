#pragma once
// The attack and ultimate scripts: the entry points the engine calls by display name,
// and the steps they schedule on themselves by name.
#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/skill.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

// Hits and shields the weakest ally with two invincibility charges.
class charlotte : public Comp<charlotte> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

// Hits twice with its defence; its ultimate drains health straight from a foe.
class darknessknight : public Comp<darknessknight> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;
    ObjRef finish;               // the drain's effect and sound
    Ref<AudioSource> finishaud;
    Ref<gm::hero> target;        // the foe of the last drain

    void attack();
    void del();
    void master();
    void settaarget();
    void dpo();
};

// Always strikes the last living foe.
class masterassasin : public Comp<masterassasin> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    Ref<gm::hero> target;        // the last living foe, kept from one choice to the next

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

// Heals the weakest ally as she hits; her ultimate strengthens and heals every ally.
class leah : public Comp<leah> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void del();
    void uskill();
    void finishskill();
    void stops();
    void dpo();
};

// Slows and hits every foe; its ultimate fills the other allies' bars and counter rates.
class lightw : public Comp<lightw> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

// Sharpens her own and the allies' critical rates; her ultimate hits two foes past defence.
class kunoichi : public Comp<kunoichi> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

// Wears down the target's defence; the ultimate hardens the allies and heals himself.
class ewarrior : public Comp<ewarrior> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

}  // namespace gm
