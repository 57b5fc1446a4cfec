/*
 * Carries out ultimates as delayed steps: uskill starts one through beginultimate, a step 0.2
 * later plays the effect and changes the units, and dpo closes the action. State passes between
 * steps only through the script's fields and the units, so the steps test hero again and look up
 * whom they affect when they run. A step that changes a status counter such as stun or invisible
 * then calls buffsanddebuffs or buffsanddebuffsafteraettack on that unit. Stat changes are written
 * straight to the units, and nothing here takes them back.
 */
#include "battle/scripts/ultimateonly.h"

#include <utility>

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

namespace {

// The living ally with the highest attack; equal attacks keep list order.
Ref<hero> strongest(const shape::units& list) {
    shape::units order = shape::everyliving(list);
    // Swapping only on a strictly lower attack keeps ties in order: attacks 10, 30, 30 become 30,
    // 30, 10 with the first 30 in front. Writing i + 1 < size also keeps an empty list from
    // wrapping below zero.
    for (size_t pass = 0; pass < order.size(); ++pass)
        for (size_t i = 0; i + 1 < order.size(); ++i)
            if (order[i]->dmg < order[i + 1]->dmg) std::swap(order[i], order[i + 1]);
    return order.empty() ? Ref<hero>() : order.front();
}

}  // namespace

// --- Fairy King ------------------------------------------------------------------------

void fairyking::uskill() {
    if (!hero || !shape::beginultimate(*hero, 2)) return;
    moveto(skillpar, *hero->target);
    // Three strikes, each on the target of the moment it lands; the last ends the action.
    later(*this, "finishskill", &fairyking::finishskill, 0.2);
    // All three delays count from this moment, so the strikes land 0.4 apart and dpo follows at
    // 1.5.
    later(*this, "pez", &fairyking::pez, 0.6);
    later(*this, "pez2", &fairyking::pez2, 1.0);
}

void fairyking::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (!hero) return;
    if (const Ref<gm::hero> on = hero->target) {
        shape::strip(*on);
        shape::hit(*hero, on, 1.5f, 1);
    }
}

void fairyking::pez() {
    if (hero) shape::hit(*hero, hero->target, 1.5f, 3);
}

void fairyking::pez2() {
    if (hero) shape::hit(*hero, hero->target, 1.5f, 5);
    later(*this, "dpo", &fairyking::dpo, 0.5);
}

// --- Ninja Master ----------------------------------------------------------------------

void ninjamaster::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill3", &ninjamaster::finishskill3, 0.2);
}

void ninjamaster::finishskill3() {
    // A set on also proves that hero is set, so the last block may use hero untested.
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on) moveto(skillpar, *on);
    shape::play(skillpar);
    shape::play(skillaud);
    if (on) {
        on->stun += 2;
        // The cost compounds with each ultimate: defence 100 falls to 80, then to 64.
        hero->defence *= 0.8f;
        on->buffsanddebuffsafteraettack();
    }
    later(*this, "dpo", &ninjamaster::dpo, 0.5);
}

// --- Blade Master ----------------------------------------------------------------------

void blademasta::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &blademasta::finishskill, 0.2);
}

void blademasta::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            // The limit is checked before adding, so it can be overshot once: 1.4 becomes 1.6, and
            // from then on the ally is skipped.
            if (a->dmgreduc >= 1.5f) continue;
            shape::text(*hero, *a, "heal", "+20% damage reduction");
            a->dmgreduc += 0.2f;
        }
    }
    later(*this, "dpo", &blademasta::dpo, 0.5);
}

// --- Shield Warrior --------------------------------------------------------------------

void shieldwar::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &shieldwar::finishskill, 0.2);
}

void shieldwar::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        if (const Ref<gm::hero> s = strongest(shape::allies(*hero))) {
            shape::text(*hero, *s, "heal", "+30% attack and defense");
            s->invisible += 2;
            s->dmg *= 1.3f;
            s->defence *= 1.3f;
            moveto(skillpar, *s);
            s->buffsanddebuffs();
        }
    }
    later(*this, "dpo", &shieldwar::dpo, 0.5);
}

void shieldwar::counter() {
    // Every second call pays out: the first leaves ctz at 1 and returns, the second reaches 2,
    // rewards and resets.
    if (++ctz < 2) return;
    if (hero) {
        hero->invisible += 1;
        hero->skillbar += 20;
        hero->buffsanddebuffs();
    }
    ctz = 0;
}

// --- Berserker -------------------------------------------------------------------------

void berserk::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &berserk::finishskill, 0.2);
}

void berserk::finishskill() {
    shape::play(skillaud);
    if (hero) {
        // Runs at most once, and not at all when no foe lives; the heal below still happens then.
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 1)) {
            // The three charges are cleared before takedamage, so none of them is left to affect
            // the blow.
            if (f->invisible > 0) {
                f->invisible = 0;
                f->buffsanddebuffs();
            }
            if (f->stunimmunity > 0) {
                f->stunimmunity = 0;
                f->buffsanddebuffs();
            }
            if (f->turndmgtoheal > 0) {
                f->turndmgtoheal = 0;
                f->buffsanddebuffs();
            }
            shape::copyto(skillpar, *f);
            // Based on full health, not on current health or dmg: maxhealth 1000 gives 600.
            f->takedamage(0.6f * hero->maxhealth, 0, hero);
        }
        // Tested again after the blow, so a berserker that is dead by now is not brought back by
        // the heal.
        if (hero && hero->health > 0) {
            hero->health = hero->maxhealth;
            shape::healthbar(*hero);
        }
    }
    later(*this, "dpo", &berserk::dpo, 0.5);
}

// --- Puppeteer -------------------------------------------------------------------------

void puppeter::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, *hero->target);
    later(*this, "finishskill", &puppeter::finishskill, 0.2);
}

void puppeter::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on) {
        gm::hero& me = *hero;
        // Taken before the stun below, so no stun immunity is left to cancel it.
        for (int gm::hero::*charge : {&gm::hero::invisible, &gm::hero::stunimmunity, &gm::hero::turndmgtoheal}) {
            // charge selects one of the three counters, so one body moves them all: with own 1 and
            // target 2, the unit ends at 3 and the target at 0.
            if ((*on).*charge <= 0) continue;
            me.*charge += (*on).*charge;
            (*on).*charge = 0;
            me.buffsanddebuffs();
            on->buffsanddebuffs();
        }
        on->skilltimes = 0;
        on->skillbar = 0;
        // The drawn bar is optional, and is emptied here to match skillbar.
        if (on->showskillbar) on->showskillbar->setFill(0);
        on->stun += 2;
        on->buffsanddebuffsafteraettack();
    }
    later(*this, "dpo", &puppeter::dpo, 0.5);
}

// --- Slice of Death --------------------------------------------------------------------

void sliceofdeath::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, *hero->target);
    later(*this, "finishskill", &sliceofdeath::finishskill, 0.2);
}

void sliceofdeath::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on) {
        on->stun += 1;
        on->buffsanddebuffsafteraettack();
        // Zeroed before the hit so that the blow meets no defence; nothing here restores it.
        on->defence = 0;
        shape::hit(*hero, on, 2.7f, 1);
        // Only a foe that stands after the strike feeds it.
        if (hero && on && on->health > 0) {
            hero->skillbar += 50;
            hero->dmg *= 1.15f;
            // Scales crit, so 20 becomes 23 while 0 stays 0.
            hero->crit *= 1.15f;
            shape::text(*hero, *hero, "heal", "+15% attack and critical rate");
        }
    }
    later(*this, "dpo", &sliceofdeath::dpo, 0.5);
}

}  // namespace gm
