#pragma once
// The sten and boar scripts: the entry points the engine calls by display name.
// Each sten kind's template sets `index`, which picks its hit step and its finish step.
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
    Ref<gm::hero> target;   // the last living foe, chosen by variant 3

    void attack();
    void uskill();
    void del2();
    void del3();
    void del4();
    void finishskill();
    void finishskill2();
    void finishskill3();
    void finishskill4();
    void finishskill5();
    void dpo();

private:
    void later(const char* step, void (stens::*f)(), double seconds);
};

class boars : public Comp<boars> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;

    // Normal attack and ultimate alike.
    void attack();
    void del();
    void dpo();
};

}  // namespace gm
