#pragma once
// The shared scripts of the common heroes: the entry points the engine calls by display name.
// Each kind's template sets `index`, which picks that kind's hit step and finish step.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class cheroes : public Comp<cheroes> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int index = 0;   // variant, set per kind on its template
    Ref<gm::hero> target;   // the last living foe, chosen by variant 2

    void attack();
    void uskill();
    void del1();
    void del2();
    void del3();
    void del4();
    void del5();
    void finishskill();
    void finishskill2();
    void finishskill3();
    void dpo();

private:
    void later(const char* step, void (cheroes::*f)(), double seconds);
};

class dheroes : public Comp<dheroes> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef par;
    Ref<AudioSource> aud;
    int index = 0;   // variant, set per kind on its template
    Ref<gm::hero> target;   // the last living foe, chosen by variant 1

    // Normal attack and ultimate alike.
    void attack();
    void del1();
    void del2();
    void del3();
    void del4();
    void dpo();

private:
    void later(const char* step, void (dheroes::*f)(), double seconds);
};

}  // namespace gm
