#pragma once
// The titan and sea-god scripts: the entry points the engine calls by display name, and
// their steps. Kronos fills his own bar and strips one foe bare; Poseidon weakens the foes.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class kronos : public Comp<kronos> {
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

class posiedon : public Comp<posiedon> {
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
