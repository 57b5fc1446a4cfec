#pragma once
// The Dark Egg and Slime Queen scripts: the entry points the engine calls by display name.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class skill;

class darkegg : public Comp<darkegg> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

class slimequeen : public Comp<slimequeen> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::skill> skill;   // held, never read by her steps
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

}  // namespace gm
