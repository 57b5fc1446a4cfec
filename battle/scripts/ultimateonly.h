#pragma once
// The ultimate-only scripts: on a normal turn these kinds only charge their bar, so each
// has just its ultimate and the steps it schedules on itself by name.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

// Strips its target and strikes it three times.
class fairyking : public Comp<fairyking> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void pez();
    void pez2();
    void dpo();
};

// Stuns its target for two turns at the cost of its own defence.
class ninjamaster : public Comp<ninjamaster> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill3();
    void dpo();
};

// Raises every ally's damage reduction, up to a point.
class blademasta : public Comp<blademasta> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void dpo();
};

// Shields and strengthens the strongest ally; earns charges and bar from the hits it takes.
class shieldwar : public Comp<shieldwar> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
    int ctz = 0;                 // hits taken toward the next reward

    void uskill();
    void finishskill();
    void dpo();
    // One hit taken, counted by the unit's on-attacked trigger.
    void counter();
};

// Strips and smashes the first foe with its max health, then heals to full.
class berserk : public Comp<berserk> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void dpo();
};

// Steals its target's protective charges, empties its bar and stuns it.
class puppeter : public Comp<puppeter> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void dpo();
};

// Stuns its target, breaks its defence and strikes; grows stronger when the foe survives.
class sliceofdeath : public Comp<sliceofdeath> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;
    ObjRef skillpar;
    Ref<AudioSource> skillaud;

    void uskill();
    void finishskill();
    void dpo();
};

}  // namespace gm
