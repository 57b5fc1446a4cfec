#pragma once
// The Dark Egg and Slime Queen scripts: the entry points the engine calls by display name.
// Their steps come with the scripts themselves.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class darkegg : public Comp<darkegg> {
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

class slimequeen : public Comp<slimequeen> {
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
