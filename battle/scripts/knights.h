#pragma once
// The knight scripts: the entry points the engine calls by display name, and their steps.
// Each knight also strengthens himself: King Arthur's defence, Lancelot's damage
// reduction, Galahad's attack, Gawain's health.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class kingarthur : public Comp<kingarthur> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

class lancelot : public Comp<lancelot> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int countstun = 0;   // normal-attack hits towards the next stun

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

class galahad : public Comp<galahad> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    Ref<gm::hero> target;   // the last living foe, kept from one ultimate to the next

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

class gawain : public Comp<gawain> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void uskill();
    void del();
    // The ultimate's strike; also run at once when Gawain revives.
    void finishskill();
    void dpo();
};

}  // namespace gm
