#pragma once
// The sten and boar scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class stens : public Comp<stens> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int index = 0;   // variant, set per kind on its template

    void attack() {}
    void uskill() {}
};

class boars : public Comp<boars> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    int index = 0;   // variant, set per kind on its template

    void attack() {}
};

}  // namespace gm
