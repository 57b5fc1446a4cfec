/*
 * Gives three heroes their attacks and ultimates, mostly support for their own side. An entry
 * method schedules its effect step only if the begin call agrees, and that step changes the stats
 * of living allies and redraws health bars where health moved. Athena differs twice: her normal
 * attack queues dpo itself, because its blow step runs two times, and master is a separate
 * immediate action that moves health without a normal hit.
 */
#include "battle/scripts/harvest.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;

// --- Athena ---

void athena::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1.6f)) return;
    later(*this, "del", &athena::del, 0.2);
    later(*this, "del", &athena::del, 0.9);
    // Queued here once, 0.5 after the second blow. Queuing it in del would run it for both blows.
    later(*this, "dpo", &athena::dpo, 1.4);
}

void athena::del() {
    shape::play(par);
    shape::play(aud);
    // Her blows are measured by her defence.
    if (hero && hero->target) hero->target->takedamage(1.5f * hero->defence, 0, hero);
}

void athena::settaarget() {
    if (!hero) return;
    // Must come before the copy below, so that the target read is the one in place after this
    // call.
    hero->rdyforatk();
    target = hero->target;
}

void athena::master() {
    settaarget();
    // The hero is tested again after settaarget, which returns nothing to show whether it found
    // one. An empty or dead target ends the action before the timer or any health is touched.
    if (!hero || !target || target->health <= 0) return;
    const Ref<gm::hero> on = target;
    if (hero->bm) hero->bm->turntimer += 1;
    shape::moveto(finish, *on);
    // Not a hit: nothing of the damage rules applies.
    const float half = 0.5f * hero->health;
    on->health -= half;
    hero->health += half;
    shape::healthbar(*on);
    shape::healthbar(*hero);
    // Kept because die may set off effects that remove her; the animation and sounds then have to
    // be skipped.
    const Ref<gm::hero> self = hero;
    if (on->health <= 0) on->die(self);
    if (!self) return;
    if (self->ani) self->ani->play("attack");
    shape::play(finish);
    shape::play(finishaud);
}

void athena::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &athena::finishskill, 0.2);
}

void athena::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero), hero.get())) {
            shape::text(*hero, *a, "heal", "+20% skill bar and defense");
            a->skillbar += 20;
            a->defence *= 1.2f;
        }
        // Her own share is health rather than bar or defence: a maximum of 1000 restores 200.
        hero->health += 0.2f * hero->maxhealth;
        shape::healthbar(*hero);
    }
    later(*this, "dpo", &athena::dpo, 0.5);
}

// --- Demeter ---

void demeter::attack() {
    // Passes an empty effect, since this attack has none to show.
    if (!hero || !shape::beginattack(*hero, {}, 1, false)) return;
    later(*this, "del", &demeter::del, 0.2);
}

void demeter::del() {
    shape::play(aud);
    if (hero) {
        // She counts herself, so she finds someone while she lives.
        if (const Ref<gm::hero> w = shape::weakest(shape::allies(*hero))) {
            // Taken from her attack, not from the ally's health: 100 attack heals 90.
            const float gain = 0.9f * hero->dmg;
            shape::heal(*hero, *w, gain);
        }
    }
    later(*this, "dpo", &demeter::dpo, 0.5);
}

void demeter::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &demeter::finishskill, 0.2);
}

void demeter::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        // The price: her own next turn.
        hero->stun += 1;
        // Needed after the stun count changes, so the refresh works from the new number.
        hero->buffsanddebuffsafteraettack();
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+50% Stats X");
            // Flat additions, so each use adds the same 50 points to the four stats whatever their
            // current level.
            a->crit += 50;
            a->anticrit += 50;
            a->anticounter += 50;
            a->ctr += 50;
        }
    }
    later(*this, "dpo", &demeter::dpo, 0.5);
}

// --- Dionysos ---

void dioynos::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &dioynos::del, 0.2);
}

void dioynos::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+1 stun immunity");
            a->stunimmunity += 1;
            // Based on each ally's own maximum, so sturdier allies regain more: 1000 gives 300,
            // 2000 gives 600.
            a->health += 0.3f * a->maxhealth;
            shape::healthbar(*a);
            a->buffsanddebuffsafteraettack();
        }
    }
    later(*this, "dpo", &dioynos::dpo, 0.5);
}

void dioynos::uskill() {
    if (!hero || !shape::beginultimate(*hero, 1.6f)) return;
    later(*this, "finishskill", &dioynos::finishskill, 0.2);
}

void dioynos::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+15% max health, attack, defence, and speed");
            // Raised before health is set from it below, so allies are filled to the new limit:
            // 300 of 1000 becomes 1150 of 1150. A second use multiplies again, to 1322.5.
            a->maxhealth *= 1.15f;
            a->dmg *= 1.15f;
            a->speed *= 1.15f;
            a->defence *= 1.15f;
            a->health = a->maxhealth;
            shape::healthbar(*a);
        }
    }
    later(*this, "dpo", &dioynos::dpo, 0.5);
}

}  // namespace gm
