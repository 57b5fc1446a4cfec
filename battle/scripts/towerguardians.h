#pragma once
// The tower guardian scripts. The guardians have no ultimate effect or sound of their own:
// their ultimates play the normal attack's again.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class skill;

// Hits one foe; its ultimate hits past defence and drains as much life.
class tower1 : public Comp<tower1> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

// Hits with its defence; its ultimate hardens it first.
class tower2 : public Comp<tower2> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

// Hits every foe; its ultimate raises its attack first.
class tower3 : public Comp<tower3> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

// Hits nobody: heals its weakest ally, and with its ultimate every ally.
class tower4 : public Comp<tower4> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

// Picks off the last foe in line; its ultimate sharpens its critical rate.
class tower5 : public Comp<tower5> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;
    Ref<gm::hero> target;   // the foe chosen last, kept between actions

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();

private:
    // The last living foe, when there is one.
    void choose();
};

}  // namespace gm
