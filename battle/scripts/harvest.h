#pragma once
// The Athena, Demeter and Dionysos scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class athena : public Comp<athena> {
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

class demeter : public Comp<demeter> {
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

class dioynos : public Comp<dioynos> {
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
