#pragma once
// The Artemis, Hermes and Hephaistos scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class artemis : public Comp<artemis> {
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
    void effectzo();
    void finishskill();
    void dpo();
};

// No normal attack of her own: her turns only feed her skill bar.
class kartemis : public Comp<kartemis> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void effectzo();
    void finishskill();
    void dpo();
};

class hermes : public Comp<hermes> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    Ref<gm::hero> target;   // the last living foe, as last chosen

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

class hephaistos : public Comp<hephaistos> {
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

}  // namespace gm
