#pragma once
// The healer and sea scripts: kinds that mend or weaken rather than strike hard.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class skill;

// "Goddess of Heal": heals her weakest ally by its own maximum, then hits; her ultimate
// raises every ally's attack, defence and speed.
class healgoddes : public Comp<healgoddes> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;   // keeps playing until `stops`

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
    void stops();
};

// "Amphitrite": quickens with each attack; her ultimate guards and heals every ally.
class waterninja : public Comp<waterninja> {
public:
    Ref<gm::hero> hero;
    ObjRef par;
    Ref<AudioSource> aud;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void attack();
    void uskill();
    void del();
    void finishskill();
    void dpo();
};

// "King of The Sea": no normal attack of its own; its ultimate weakens every foe.
class kingofsea : public Comp<kingofsea> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    Ref<gm::skill> skill;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void dpo();
};

}  // namespace gm
