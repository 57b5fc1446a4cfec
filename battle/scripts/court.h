#pragma once
// The court scripts: the entry points the engine calls by display name, and their steps.
// All three work against the foes' skill bars and charges; Mordred also strikes back
// when hit, called by his on-attacked trigger.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class guinevere : public Comp<guinevere> {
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
    // One of the normal attack's four hits, each draining the target's bar first.
    void dmgn();
    void finishskill();
    void dpo();
};

class mordred : public Comp<mordred> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    ObjRef counter;              // the strike-back effect, copied onto the attacker
    Ref<AudioSource> ctraud;
    Ref<gm::hero> attkr;         // the unit last struck back at

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
    // Strikes back at the unit whose hit he took: 2.5 x his attack off its health, past
    // every defence and charge. `dmg` (the hit's amount) plays no part.
    void counterattack(const Ref<gm::hero>& attacker, float dmg);
    void ctz();
};

class ragnel : public Comp<ragnel> {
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

}  // namespace gm
