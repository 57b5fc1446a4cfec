#pragma once
// The Athena, Demeter and Dionysos scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class athena : public Comp<athena> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int counter = 0;          // her after-attack steps, kept by the after-attack trigger
    ObjRef finish;            // the drain's effect and sound
    Ref<AudioSource> finishaud;
    Ref<gm::hero> target;     // the drain's foe, fixed by settaarget

    void attack();
    void del();
    // Fixes the drain's foe: the unit's target as rdyforatk picks it.
    void settaarget();
    // The drain, once per battle from the after-attack trigger: half her health taken from
    // her foe and added to her own. Does nothing without a living foe.
    void master();
    void uskill();
    void finishskill();
    void dpo();
};

class demeter : public Comp<demeter> {
public:
    Ref<gm::hero> hero;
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

class dioynos : public Comp<dioynos> {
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
