#pragma once
// The Aphrodite, Ares and Apollon scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class aphro : public Comp<aphro> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack() {}
    void uskill() {}
};

class ares : public Comp<ares> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack() {}
    void uskill() {}
};

class apollon : public Comp<apollon> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack() {}
    void uskill() {}
};

class apollonsecond : public Comp<apollonsecond> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack() {}
    void uskill() {}
};

}  // namespace gm
