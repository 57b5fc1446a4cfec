/*
 * Runs each guardian's action as a chain of delayed steps: attack or uskill asks the shape helpers
 * to begin, del or finishskill lands the effect 0.2 later, and dpo closes the action 0.5 after
 * that. The steps share only the script's fields, so each tests hero again instead of relying on
 * the step before. A landing step schedules dpo even when hero is empty, which keeps the chain
 * from stopping halfway. A refused start schedules nothing.
 */
#include "battle/scripts/towerguardians.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"
#include "platform/format.h"

namespace gm {

using shape::later;

namespace {

void sounds(const ObjRef& par, const Ref<AudioSource>& aud) {
    shape::play(par);
    shape::play(aud);
}

}  // namespace

// --- Tower1 ---

void tower1::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &tower1::del, 0.2);
}

void tower1::del() {
    sounds(par, aud);
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    later(*this, "dpo", &tower1::dpo, 0.5);
}

void tower1::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    // The dereference relies on beginultimate returning true only when hero has a target.
    shape::moveto(par, *hero->target);
    later(*this, "finishskill", &tower1::finishskill, 0.2);
}

void tower1::finishskill() {
    sounds(par, aud);
    if (hero) {
        // The drain is as large as the blow, whatever the blow did.
        const float gain = 2.5f * hero->dmg;
        // With dmg 40 the gain comes to 100.
        shape::text(*hero, *hero, "heal", fmtPlain(gain));
        shape::hit(*hero, hero->target, 2.5f, 3);
        hero->health += gain;
        shape::healthbar(*hero);
    }
    later(*this, "dpo", &tower1::dpo, 0.5);
}

// --- Tower2 ---

void tower2::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &tower2::del, 0.2);
}

void tower2::del() {
    sounds(par, aud);
    // The blow is based on the unit's own defence, so raising dmg leaves it unchanged.
    if (hero && hero->target) hero->target->takedamage(hero->defence, 0, hero);
    later(*this, "dpo", &tower2::dpo, 0.5);
}

void tower2::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    shape::moveto(par, *hero->target);
    later(*this, "finishskill", &tower2::finishskill, 0.2);
}

void tower2::finishskill() {
    sounds(par, aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+25% defense");
        // Raised first so that the blow uses the new value: defence 100 becomes 125 and the base
        // damage 281.25. Nothing here undoes the raise, so a second ultimate starts from 125.
        hero->defence *= 1.25f;
        if (hero->target) hero->target->takedamage(2.25f * hero->defence, 0, hero);
    }
    later(*this, "dpo", &tower2::dpo, 0.5);
}

// --- Tower3 ---

void tower3::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    later(*this, "del", &tower3::del, 0.2);
}

void tower3::del() {
    sounds(par, aud);
    if (hero) {
        // The list is made at landing time, so foes that fell during the delay are left out.
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(par, *f);
            shape::hit(*hero, f, 1, 0);
        }
    }
    later(*this, "dpo", &tower3::dpo, 0.5);
}

void tower3::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &tower3::finishskill, 0.2);
}

void tower3::finishskill() {
    sounds(par, aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+25% attack");
        // Raised before the loop so that each blow gains from it: dmg 100 becomes 125, and 1.8
        // times that gives a base of 225 per foe.
        hero->dmg *= 1.25f;
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(par, *f);
            shape::hit(*hero, f, 1.8f, 0);
        }
    }
    later(*this, "dpo", &tower3::dpo, 0.5);
}

// --- Tower4 ---

void tower4::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    later(*this, "del", &tower4::del, 0.2);
}

void tower4::del() {
    sounds(par, aud);
    if (hero) {
        // With nobody left to heal the step heals nothing.
        if (const Ref<gm::hero> a = shape::weakest(shape::allies(*hero))) {
            const float gain = 2 * hero->dmg;
            shape::moveto(par, *a);
            shape::heal(*hero, *a, gain);
        }
    }
    later(*this, "dpo", &tower4::dpo, 0.5);
}

void tower4::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    shape::moveto(par, *hero);
    later(*this, "finishskill", &tower4::finishskill, 0.2);
}

void tower4::finishskill() {
    sounds(par, aud);
    if (hero) {
        // One amount, taken from the healer's attack, serves every living ally: dmg 30 gives 120
        // each.
        const float gain = 4 * hero->dmg;
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", fmtWhole(gain));
            a->health += gain;
            shape::healthbar(*a);
        }
    }
    later(*this, "dpo", &tower4::dpo, 0.5);
}

// --- Tower5 ---

void tower5::attack() {
    // The engine's target only tells whether a foe stands.
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    later(*this, "del", &tower5::del, 0.2);
}

void tower5::del() {
    if (hero) shape::chooselast(*hero, target);
    if (target)
        shape::place(par, *target);
    else
        shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, target, 1, 0);
    later(*this, "dpo", &tower5::dpo, 0.5);
}

void tower5::uskill() {
    if (!hero) return;
    // Its own choice, even of a foe that has fallen since.
    shape::chooselast(*hero, target);
    if (!shape::beginultimate(*hero, target, par)) return;
    later(*this, "finishskill", &tower5::finishskill, 0.2);
}

// Strikes the target uskill picked, where del chooses afresh at landing.
void tower5::finishskill() {
    sounds(par, aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+25% critical rate");
        // Adds points instead of scaling, so a crit of 10 becomes 35 and a crit of 0 still rises.
        // It comes before the hit so that this blow already has it.
        hero->crit += 25;
        shape::hit(*hero, target, 1.4f, 0);
    }
    later(*this, "dpo", &tower5::dpo, 0.5);
}

}  // namespace gm
