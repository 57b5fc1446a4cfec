/*
 * Applies the effect a unit's name gives it after an action, and draws the number or words that go
 * with it. The display name picks one branch, and a name that stands in none does nothing. Every
 * branch waits for form 2 or above except the Raid boss's theft, which runs at any form. Effects
 * write straight into the stats of the unit, its side or its target, so they add up from action to
 * action. The Raid heal is the one effect with a later step, queued with invoke.
 */
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/passive_scripts.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

namespace {

// The unit's own side, living units only; a unit of no side has none.
std::vector<Ref<hero>> ownliving(const hero& u, const hero* except = nullptr) {
    // An empty list lets callers loop without a test of their own.
    if (!u.bm || (u.extravalue != 0 && u.extravalue != 1)) return {};
    return shape::everyliving(u.extravalue == 0 ? u.bm->heroes : u.bm->enemies, except);
}

// Up to seven significant digits with "." and no trailing zeros: 30, 62.5, 33.33333.
std::string general(float v) {
    // The classic locale keeps the point as decimal sign whatever the global locale is. From ten
    // million on the stream turns to exponent form: 12345678 gives 1.234568e+07.
    std::ostringstream o;
    o.imbue(std::locale::classic());
    o.precision(7);
    o << v;
    return o.str();
}

// No cap at maxhealth and no test for a living unit: callers that need either must see to it
// first.
void heal(hero& u, float amount) {
    u.health += amount;
    shape::healthbar(u);
}

}  // namespace

// Many branches leave with return, so code added after the chain would be skipped for those units.
void passive::afterattack() {
    if (!hero) return;
    gm::hero& u = *hero;
    const std::string& name = u.heroname;
    const bool awake = form >= 2;

    if (name == "King Arthur") {
        // No test of his own health: the heal lands even at 0 health or less.
        if (!awake) return;
        const float h = 0.15f * u.maxhealth;
        heal(u, h);
        shape::text(u, u, "heal", shape::plus(h));
    } else if (name == "Leah") {
        if (!awake) return;
        // Leah is in her own list. Crit grows by flat points while speed compounds: 100 becomes
        // 105, then 110.25.
        for (const Ref<gm::hero>& a : ownliving(u)) {
            a->crit += 5;
            a->speed *= 1.05f;
        }
    } else if (name == "Charlotte") {
        if (awake) u.skillbar += 20;
    } else if (name == "Ninja Master") {
        if (awake) u.skillbar += 30;
    } else if (name == "Kronos") {
        if (!awake) return;
        u.invisible += 1;
        u.buffsanddebuffs();
        shape::text(u, u, "heal", "+1 invincibility");
    } else if (name == "Demeter") {
        if (!awake) return;
        // Taken once from Demeter's own speed, so each ally gets the same heal: speed 200 gives
        // 40.
        const float h = 0.2f * u.speed;
        for (const Ref<gm::hero>& a : ownliving(u)) {
            shape::text(u, *a, "heal", shape::plus(h));
            heal(*a, h);
        }
    } else if (name == "Athena") {
        // Her drain runs once a battle, at her second after-attack step.
        if (!awake) return;
        int* counter = passivescripts::athenacounter(u);
        // The first step counts 1, the second 2 and fires. The jump to 100 makes later steps count
        // 101, 102 and so on, past the test.
        if (counter && ++*counter == 2) {
            *counter = 100;
            passivescripts::athenamaster(u);
        }
    } else if (name == "Raid") {
        const Ref<gm::hero> t = u.target;
        if (!t) return;
        // Every action steals a fifth of the target's attack, defence and speed.
        u.dmg += 0.2f * t->dmg;
        // The gains must be read before the target's cuts below. A target with 100 defence gives
        // 20 and keeps 80, so the next theft gives 16.
        u.defence += 0.2f * t->defence;
        u.speed += 0.2f * t->speed;
        t->dmg *= 0.8f;
        t->defence *= 0.8f;
        t->speed *= 0.8f;
        // Maximum health is cut but not gained, and the target's current health stays as it is.
        t->maxhealth *= 0.8f;
        shape::text(u, u, "heal", "Attack, defense, and speed stolen");
        if (!awake) return;
        heal(u, 0.1f * u.maxhealth);
        invoke("delpoxcd", 0.4, [this] { delpoxcd(); });
    } else if (name == "Ares") {
        // Unlike King Arthur, Ares gets nothing at 0 health or less.
        if (!awake || u.health <= 0) return;
        const float h = 0.2f * u.maxhealth;
        u.health += h;
        // Tested after the heal: at 850 of 1000 the heal of 200 gives 1050, which earns the crit
        // bonus, and the surplus health stays.
        if (u.health >= u.maxhealth) {
            u.crit += 10;
            u.critdmg += 0.1f;
        }
        shape::healthbar(u);
        shape::text(u, u, "heal", shape::plus(h));
    } else if (name == "Fairy King") {
        if (!awake) return;
        u.dmg *= 1.15f;
        u.crit += 15;
        shape::text(u, u, "heal", "+15% attack and crit");
    } else if (name == "Merlin") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : ownliving(u, &u)) a->skillbar += 5;
    }
}

// The amount is worked out again from maxhealth at this moment, not carried over from the heal.
// The unit may be gone by then, hence the test.
void passive::delpoxcd() {
    if (!hero) return;
    shape::text(*hero, *hero, "heal", "+" + general(0.1f * hero->maxhealth));
}

}  // namespace gm
