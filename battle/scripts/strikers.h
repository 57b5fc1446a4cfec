#pragma once
// The attack and ultimate scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class charlotte : public Comp<charlotte> {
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

class darknessknight : public Comp<darknessknight> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack() {}
    void master() {}
};

class masterassasin : public Comp<masterassasin> {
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

class leah : public Comp<leah> {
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

class lightw : public Comp<lightw> {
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

class kunoichi : public Comp<kunoichi> {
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

class ewarrior : public Comp<ewarrior> {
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
