#pragma once
// What the hero scripts hold in common. The script adder binds each piece a script holds by
// its name (and adds an effect or sound object for each), so a script takes on only the
// pieces its steps use.
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

// A script acting for one unit. Every action it takes ends with `dpo`.
template <class T>
class unitscript : public Comp<T> {
public:
    Ref<gm::hero> hero;
    Ref<gm::passive> pass;

    // The last step of an action: the unit's after-attack triggers.
    void dpo() {
        if (pass) pass->afterattack();
    }
};

// The normal attack's effect and sound.
struct attackfx {
    ObjRef par;
    Ref<AudioSource> aud;
};

// The ultimate's effect and sound.
struct skillfx {
    ObjRef skillpar;
    Ref<AudioSource> skillaud;
};

}  // namespace gm
