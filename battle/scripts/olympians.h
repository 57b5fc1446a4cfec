#pragma once
// The Aphrodite, Ares and Apollon scripts: the entry points the engine calls by display name
// and the steps they schedule by name on themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class aphro : public Comp<aphro> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int stunc = 0;   // hits of living attackers taken, kept by the on-attacked trigger

    void attack();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

class ares : public Comp<ares> {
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

class apollon : public Comp<apollon> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int counterz = 0;   // normal attacks since the last double strike

    void attack();
    void again();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

class apollonsecond : public Comp<apollonsecond> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void again();
    void del();
    void uskill();
    void finishskill();
    void dpo();
};

}  // namespace gm
