#pragma once
// The tower guardian scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class tower1 : public Comp<tower1> {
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

class tower2 : public Comp<tower2> {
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

class tower3 : public Comp<tower3> {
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

class tower4 : public Comp<tower4> {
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

class tower5 : public Comp<tower5> {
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
