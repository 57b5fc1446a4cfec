#pragma once
// The healer and sea scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class healgoddes : public Comp<healgoddes> {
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

class waterninja : public Comp<waterninja> {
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

class kingofsea : public Comp<kingofsea> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

}  // namespace gm
