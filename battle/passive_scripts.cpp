/*
 * Lets the passive triggers reach into a unit's own script without knowing its class. Each public
 * function looks up one script type on the unit's object and hands it to a small template, which
 * calls the step if the class has it, or returns a pointer to a count the script keeps. A unit
 * without the script is passed over, or gives null or -1.
 */
#include "battle/passive_scripts.h"

#include "battle/hero.h"
#include "battle/scripts/court.h"
#include "battle/scripts/golems.h"
#include "battle/scripts/harvest.h"
#include "battle/scripts/olympians.h"
#include "battle/scripts/ultimateonly.h"

namespace gm::passivescripts {

namespace {

// Each script comes with its own steps; a script that does not offer the step the
// trigger wants yet is passed by, so the triggers stand on their own until it does.
template <class S>
S* scriptof(const hero& u) {
    return u.object().get<S>();
}

template <class S>
void settaarget(S* s) {
    // The check works only because S is a template parameter; in a plain function a missing step
    // would not compile. Renaming a step in a script therefore silently turns its trigger off.
    if constexpr (requires { s->settaarget(); })
        if (s) s->settaarget();
}

template <class S>
void master(S* s) {
    if constexpr (requires { s->master(); })
        if (s) s->master();
}

template <class S>
void counter(S* s) {
    if constexpr (requires { s->counter(); })
        if (s) s->counter();
}

template <class S>
void counterattack(S* s, const Ref<hero>& attacker, float dmg) {
    // A script may take the attacker as a handle, which can be null, or as a reference, which
    // needs one that is set.
    if constexpr (requires { s->counterattack(attacker, dmg); }) {
        if (s) s->counterattack(attacker, dmg);
    } else if constexpr (requires { s->counterattack(*attacker, dmg); }) {
        if (s && attacker) s->counterattack(*attacker, dmg);
    }
}

template <class S>
int formof(const S* s) {
    // The cast accepts an enum as well as a number.
    if constexpr (requires { static_cast<int>(s->index); })
        if (s) return static_cast<int>(s->index);
    return -1;
}

}  // namespace

void athenatarget(hero& u) {
    settaarget(scriptof<athena>(u));
}

void athenamaster(hero& u) {
    master(scriptof<athena>(u));
}

int* athenacounter(hero& u) {
    athena* s = scriptof<athena>(u);
    // This points at the script's own field, so the caller's increment is what keeps the count
    // between actions.
    return s ? &s->counter : nullptr;
}

int* aphrostunc(hero& u) {
    aphro* s = scriptof<aphro>(u);
    return s ? &s->stunc : nullptr;
}

void shieldcounter(hero& u) {
    counter(scriptof<shieldwar>(u));
}

void mordredcounter(hero& u, const Ref<hero>& attacker, float dmg) {
    counterattack(scriptof<mordred>(u), attacker, dmg);
}

int golemform(const hero& u) {
    return formof(scriptof<golemz>(u));
}

}  // namespace gm::passivescripts
