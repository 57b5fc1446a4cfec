/*
 * Runs each hero's turn as a chain of timed steps: the attack or ultimate entry asks the shape
 * helpers whether the move may start, then schedules an effect step, which in turn schedules dpo
 * 0.5 later. If the begin call refuses, nothing is queued. Since time passes between steps, each
 * one tests hero again before touching it, yet still queues dpo when the hero is gone, so the
 * chain reaches its end. Loops that deal damage use Ref copies, because a hit can remove units the
 * loop still needs.
 */
#include "battle/scripts/avalon.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

namespace {

// Every living foe of `u` gets a copy of `fx` and a hit of k x u's attack now.
void strikeall(hero& u, const ObjRef& fx, float k, int index) {
    // Held apart from u, because a hit below may remove the caster, and a plain reference could
    // not be tested for that.
    const Ref<hero> self(u);
    for (const Ref<hero>& f : shape::everyliving(shape::foes(u))) {
        if (!self) return;
        // The list was taken before the first hit, so a foe in it can be gone by the time its
        // entry comes up.
        if (!f) continue;
        shape::copyto(fx, *f);
        shape::hit(u, f, k, index);
    }
}

// Picks by display name who gains bar from merlin::finishskill. The two named heroes are passed
// over there but still receive the invincibility charge.
bool fillsbars(const hero& u) {
    return u.heroname != "Merlin" && u.heroname != "Guinevere";
}

void showbar(hero& u) {
    // Units without a bar widget are skipped. The bar counts in points of 100 while the fill takes
    // a fraction, so 100 points give a fill of 1.
    if (u.showskillbar) u.showskillbar->setFill(u.skillbar / 100);
}

}  // namespace

// Merlin

void merlin::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &merlin::del, 0.2);
}

void merlin::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "-10% skill bar");
        // The cost is paid before the hit, so whatever the hit does to the bar starts from the
        // lowered value.
        hero->skillbar -= 10;
        shape::hit(*hero, hero->target, 1, 0);
    }
    later(*this, "dpo", &merlin::dpo, 0.5);
}

void merlin::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &merlin::finishskill, 0.2);
}

void merlin::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+1 invincibility");
            a->invisible += 1;
            if (fillsbars(*a)) a->skillbar += 50;
            // Called once the new charge is counted, so the refresh sees the raised number.
            a->buffsanddebuffs();
        }
    }
    later(*this, "dpo", &merlin::dpo, 0.5);
}

// Morgan

void morgan::attack() {
    if (hero && shape::beginattack(*hero, par, 1, false)) later(*this, "del", &morgan::del, 0.2);
}

void morgan::del() {
    shape::play(aud);
    if (hero) {
        // Multiplies the current attack, so repeated use compounds: 100 becomes 110, then 121. The
        // critical rate below grows by a flat 10 each time.
        hero->dmg *= 1.1f;
        hero->crit += 10;
        shape::text(*hero, *hero, "heal", "+10% attack and critical rate");
    }
    later(*this, "dpo", &morgan::dpo, 0.5);
}

void morgan::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &morgan::finishskill, 0.2);
}

void morgan::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        // Both Refs are kept for the test after the hit, which may remove either unit or change
        // hero->target.
        const Ref<gm::hero> self = hero;
        if (const Ref<gm::hero> t = hero->target) {
            t->stun += 1;
            t->buffsanddebuffsafteraettack();
            // Zeroed before the hit so that the 2.5x blow meets no defence. Nothing in this step
            // restores it afterwards.
            t->defence = 0;
            shape::hit(*hero, t, 2.5f, 1);
            // The 40 points of bar are granted only if both units are still there and the target
            // has health left, so a kill earns none.
            if (self && t && t->health > 0) hero->skillbar += 40;
        }
    }
    later(*this, "dpo", &morgan::dpo, 0.5);
}

// Igraine

void igraine::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &igraine::del, 0.2);
}

void igraine::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) strikeall(*hero, par, 0.7f, 0);
    later(*this, "dpo", &igraine::dpo, 0.5);
}

void igraine::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &igraine::finishskill, 0.2);
}

void igraine::finishskill() {
    shape::play(skillaud);
    if (hero) {
        // Raised before the hits, so they already use it.
        hero->critdmg += 0.1f;
        strikeall(*hero, skillpar, 1.1f, 1);
    }
    later(*this, "dpo", &igraine::dpo, 0.5);
}

// Vivian

void vivan::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &vivan::del, 0.2);
}

void vivan::del() {
    shape::play(aud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        // Takes at most two foes; with one left, only that one is hit.
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 2)) {
            if (!self) break;
            if (!f) continue;
            shape::copyto(par, *f);
            shape::hit(*hero, f, 0.8f, 0);
        }
    }
    later(*this, "dpo", &vivan::dpo, 0.5);
}

void vivan::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &vivan::finishskill, 0.2);
}

void vivan::finishskill() {
    shape::play(skillaud);
    shape::play(skillpar);
    if (hero) {
        hero->skillbar -= 20;
        showbar(*hero);
        hero->invisible += 3;
        shape::text(*hero, *hero, "heal", "+3 invincibility");
        hero->buffsanddebuffs();
    }
    later(*this, "dpo", &vivan::dpo, 0.5);
}

// Ganieda

void gani::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &gani::del, 0.2);
}

void gani::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        if (const Ref<gm::hero> t = hero->target) {
            // Drained and redrawn before the hit, while the target is certain to exist.
            t->skillbar -= 10;
            showbar(*t);
            shape::hit(*hero, t, 1, 0);
        }
    }
    later(*this, "dpo", &gani::dpo, 0.5);
}

void gani::uskill() {
    if (!hero || !shape::beginultimate(*hero, 2.4f)) return;
    // Three waves; each takes the foes alive when it runs.
    for (double at : {0.2, 0.8, 1.2}) later(*this, "finishskill", &gani::finishskill, at);
    // The effect and the sound are scheduled apart from the waves, so they run once and not three
    // times. A foe alive through all three waves takes 3 x 0.8 = 2.4 times the attack.
    later(*this, "effectzo", &gani::effectzo, 0.2);
    invoke("skillaud", 0.2, [this] { shape::play(skillaud); });
}

void gani::effectzo() {
    if (!hero) return;
    for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) shape::copyto(skillpar, *f);
}

void gani::finishskill() {
    if (hero) {
        const Ref<gm::hero> self = hero;
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            if (!self) break;
            shape::hit(*hero, f, 0.8f, 1);
        }
    }
    // Runs once per wave, so dpo is requested at 0.7, 1.3 and 1.7 after the ultimate starts.
    later(*this, "dpo", &gani::dpo, 0.5);
}

}  // namespace gm
