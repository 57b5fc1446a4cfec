/*
 * Gives three supporting units their turns, each as a chain of delayed steps. An entry point opens
 * the turn and, only if that succeeds, schedules the step with the effect 0.2 s later; that step
 * asks for dpo another 0.5 s on. The hero can be gone between steps, so those that use it test it
 * again. Stat changes are written straight to the units and nothing here takes them back, so they
 * pile up.
 */
#include "battle/scripts/healers.h"

#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;

// --- Goddess of Heal ---

void healgoddes::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &healgoddes::del, 0.2);
}

void healgoddes::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        // With nobody left to heal the step only hits.
        if (const Ref<gm::hero> a = shape::weakest(shape::allies(*hero))) {
            shape::heal(*hero, *a, a->maxhealth);
        }
        shape::hit(*hero, hero->target, 1, 0);
    }
    // Outside the hero test, so the turn's closing step is scheduled even when nobody was healed
    // or hit.
    later(*this, "dpo", &healgoddes::dpo, 0.5);
}

void healgoddes::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &healgoddes::finishskill, 0.2);
}

void healgoddes::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    // Scheduled before the hero test, so the sound just started is ended after 1.5 s in either
    // case.
    later(*this, "stops", &healgoddes::stops, 1.5);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+28% attack, defense, and speed");
            // Multiplies the current value, so repeats compound: 100 attack becomes 128, then
            // about 164.
            a->dmg *= 1.28f;
            a->defence *= 1.28f;
            a->speed *= 1.28f;
        }
    }
    later(*this, "dpo", &healgoddes::dpo, 0.5);
}

void healgoddes::stops() {
    if (skillaud) skillaud->stop();
}

// --- Amphitrite ---

void waterninja::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &waterninja::del, 0.2);
}

void waterninja::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+10% speed");
        hero->speed *= 1.1f;
        shape::hit(*hero, hero->target, 1, 0);
    }
    later(*this, "dpo", &waterninja::dpo, 0.5);
}

void waterninja::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &waterninja::finishskill, 0.2);
}

void waterninja::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+2 stun immunity");
            a->stunimmunity += 2;
            // Each ally heals by its own attack.
            a->health += 2 * a->dmg;
            // Health was raised directly, with no cap at maxhealth, so the bar is refreshed here.
            shape::healthbar(*a);
            a->buffsanddebuffsafteraettack();
        }
    }
    later(*this, "dpo", &waterninja::dpo, 0.5);
}

// --- King of The Sea ---

void kingofsea::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    shape::moveto(skillpar, *hero->target);
    later(*this, "finishskill", &kingofsea::finishskill, 0.2);
}

void kingofsea::finishskill() {
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(skillpar, *f);
            shape::text(*hero, *f, "dmg", "-20% attack and defense");
            f->dmg *= 0.8f;
            f->defence *= 0.8f;
            // Zeroed rather than scaled, while attack and defence still keep 0.64 of their value
            // after two ultimates.
            f->crit = 0;
            f->anticrit = 0;
            f->ctr = 0;
            f->anticounter = 0;
        }
    }
    later(*this, "dpo", &kingofsea::dpo, 0.5);
}

}  // namespace gm
