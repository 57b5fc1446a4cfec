#pragma once
// The Avalon scripts: the entry points the engine calls by display name, and their steps.
// The casters: Merlin shields his side and fills its bars, Morgan grows with every normal
// attack, Igraine and Ganieda strike every foe, Vivian strikes two and turns invincible.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class merlin : public Comp<merlin> {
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

class morgan : public Comp<morgan> {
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

class igraine : public Comp<igraine> {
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

class vivan : public Comp<vivan> {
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

class gani : public Comp<gani> {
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
    // The ultimate's effect on every living foe, ahead of its three waves.
    void effectzo();
};

}  // namespace gm
