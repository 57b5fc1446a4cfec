#pragma once
// The ultimate-only scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class fairyking : public Comp<fairyking> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class ninjamaster : public Comp<ninjamaster> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class blademasta : public Comp<blademasta> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class shieldwar : public Comp<shieldwar> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class berserk : public Comp<berserk> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class puppeter : public Comp<puppeter> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

class sliceofdeath : public Comp<sliceofdeath> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill() {}
};

}  // namespace gm
