/*
 * Runs Kronos, who fills his skill bar and then strikes one stripped target, and Poseidon, who
 * weakens several foes. The entry points open the action, and a step 0.2 seconds later applies it
 * and schedules the inherited dpo. A hit can remove units, so steps that go on using a unit after
 * one keep a reference and test it again.
 */
#include "battle/scripts/titans.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

// Kronos

void kronos::attack() {
    // A target is needed although nothing is placed on it.
    if (hero && shape::beginattack(*hero, par, 1, false)) later(*this, "del", &kronos::del, 0.2);
}

void kronos::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        hero->skillbar += 100;
        shape::text(*hero, *hero, "heal", "+100% skill bar");
    }
    later(*this, "dpo", &kronos::dpo, 0.5);
}

void kronos::uskill() {
    if (!hero || !shape::beginultimate(*hero, 1.8f)) return;
    // Only moved here; finishskill plays it when the blow lands.
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &kronos::finishskill, 0.2);
}

void kronos::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        if (const Ref<gm::hero> t = hero->target) {
            // Its icons keep showing the charges until they are next refreshed.
            t->invisible = 0;
            t->turndmgtoheal = 0;
            t->stunimmunity = 0;
            // Zeroed before the hit, so the blow of 4 times his attack meets no defence. It is not
            // restored afterwards.
            t->defence = 0;
            shape::hit(*hero, t, 4, 3);
            // Only a target that survives makes him stronger, and the gain compounds: 100 becomes
            // 115, then 132.25.
            if (self && t && t->health > 0) hero->dmg *= 1.15f;
        }
    }
    later(*this, "dpo", &kronos::dpo, 0.5);
}

// Poseidon

void posiedon::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &posiedon::del, 0.2);
}

void posiedon::del() {
    shape::play(aud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        // Only the player's Poseidon weakens the foes he strikes.
        const bool weakens = hero->extravalue == 0;
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 2)) {
            // The list was made before the first hit, which may have removed Poseidon or the next
            // foe, so both are tested before each strike.
            if (!self) break;
            if (!f) continue;
            shape::copyto(par, *f);
            shape::hit(*hero, f, 0.6f, 0);
            // Comes after the hit and only for a foe still there; two strikes take 100 attack to
            // 90, then 81.
            if (weakens && f) f->dmg *= 0.9f;
        }
    }
    later(*this, "dpo", &posiedon::dpo, 0.5);
}

void posiedon::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &posiedon::finishskill, 0.2);
}

void posiedon::finishskill() {
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::text(*hero, *f, "dmg", "-20% attack, defense, and speed");
            shape::copyto(skillpar, *f);
            // Deals no damage, only lowers the three values. A second use leaves 0.64 of the
            // original.
            f->dmg *= 0.8f;
            f->defence *= 0.8f;
            f->speed *= 0.8f;
        }
    }
    later(*this, "dpo", &posiedon::dpo, 0.5);
}

}  // namespace gm
