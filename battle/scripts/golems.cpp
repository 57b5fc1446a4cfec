/*
 * Drives two kinds of golem, both by a variant number that is read when the effect step runs, not
 * when the action starts. The first class keeps its index and has a separate ultimate. The second
 * uses its index as a state, counting actions and moving through the forms 0, 1, 2 and back to 0.
 * The form methods change the index, the visible animator and the counter together, and these must
 * stay in step.
 */
#include "battle/scripts/golems.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

void golems::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    invoke("del", 0.2, [this] { del(); });
}

void golems::del() {
    // Scheduled before any work because the method can return early when the hero is gone, and dpo
    // must still follow.
    invoke("dpo", 0.5, [this] { dpo(); });
    if (!hero) return;
    switch (index) {
    case 0:
        // Without a target the effect stays where it was, though the sound still plays.
        if (hero->target) shape::place(par, *hero->target);
        shape::play(aud);
        shape::hit(*hero, hero->target, 1, 0);
        break;
    case 1: {
        shape::play(par);
        shape::play(aud);
        // The golem may pick itself if the allies list includes it and it is the weakest.
        const Ref<gm::hero> on = shape::weakest(shape::allies(*hero));
        if (!on) break;
        const float gain = 2 * hero->dmg;
        shape::heal(*hero, *on, gain);
        break;
    }
    case 2:
        shape::play(aud);
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(par, *f);
            shape::hit(*hero, f, 1, 0);
        }
        break;
    default: break;
    }
}

void golems::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    invoke("finishskill", 0.2, [this] { finishskill(); });
}

void golems::finishskill() {
    shape::play(skillaud);
    if (hero) {
        switch (index) {
        case 0: {
            shape::play(skillpar);
            // A quarter of its own maximum health, so 1000 gives 250 however much is left.
            const float gain = 0.25f * hero->maxhealth;
            shape::heal(*hero, *hero, gain);
            break;
        }
        case 1:
            shape::play(skillpar);
            // The golem's own gain raises the heal of the allies after it in the list.
            for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
                shape::text(*hero, *a, "heal", "+10% attack and defense");
                a->dmg *= 1.1f;
                a->defence *= 1.1f;
                // Read inside the loop on purpose of the running value: with an attack of 100,
                // allies before the golem gain 200, while the golem itself and those after it gain
                // 220.
                a->health += 2 * hero->dmg;
                shape::healthbar(*a);
            }
            break;
        case 2:
            for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
                shape::copyto(skillpar, *f);
                shape::hit(*hero, f, 1.1f, 3);
            }
            break;
        default: break;
        }
    }
    invoke("dpo", 0.5, [this] { dpo(); });
}

void golemz::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    invoke("del", 0.2, [this] { del(); });
}

void golemz::del() {
    // Counted before the form acts, so the fifth action brings it to 5 and meets the test below in
    // that same call.
    ++counter;
    // The name and the method pointer are set as a pair by each form and used only when the change
    // is due.
    const char* next = nullptr;
    void (golemz::*change)() = nullptr;
    switch (index) {
    case 0:
        if (hero && hero->target) shape::place(par, *hero->target);
        shape::play(aud);
        if (hero) shape::hit(*hero, hero->target, 1.5f, 3);
        next = "shitft1";
        change = &golemz::shitft1;
        break;
    case 1:
        shape::play(aud);
        if (hero)
            for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
                // Stripped first, so no charge absorbs the hit.
                shape::takecharges(*f);
                shape::copyto(par, *f);
                shape::hit(*hero, f, 1, 3);
            }
        next = "shitft2";
        change = &golemz::shitft2;
        break;
    case 2:
        // No hit: while in this form its attackers are stunned by its passive.
        next = "shitft3";
        change = &golemz::shitft3;
        break;
    default:
        // An index outside the three forms has no successor, so it leaves before the change code
        // could use the empty name and pointer.
        invoke("dpo", 0.5, [this] { dpo(); });
        return;
    }
    // The fifth action is still carried out in the old form. The change itself waits 0.7, which
    // places it after the dpo queued at 0.5.
    if (counter >= 5) {
        shape::play(skillaud);
        // Lengthens the battle's turn timer by 1, on the turn with the delayed change.
        if (hero && hero->bm) hero->bm->turntimer += 1;
        shape::play(transformpar);
        invoke(next, 0.7, [this, change] { (this->*change)(); });
    }
    invoke("dpo", 0.5, [this] { dpo(); });
}

void golemz::swaplook(size_t from, size_t to) {
    if (!hero) return;
    std::vector<ObjRef>& looks = hero->anis();
    // Each index is checked against the list and for an empty entry, so a golem with fewer looks
    // keeps going without the swap.
    if (to < looks.size() && looks[to]) {
        looks[to]->setActive(true);
        // The hero must point at the animator now shown, or later animations would play on the
        // hidden one.
        hero->ani = looks[to]->get<Animator>();
    }
    if (from < looks.size() && looks[from]) looks[from]->setActive(false);
}

void golemz::shitft1() {
    // Set even if the hero is gone, as is the counter; only the look depends on a living
    // reference.
    index = 1;
    swaplook(0, 1);
    counter = 0;
}

void golemz::shitft2() {
    index = 2;
    swaplook(1, 2);
    counter = 0;
}

void golemz::shitft3() {
    index = 0;
    if (hero) {
        gm::hero& u = *hero;
        // The full maximum is added to what is left: 300 of 1000 becomes 1300 before the bar is
        // redrawn.
        u.health += u.maxhealth;
        shape::healthbar(u);
        // Applied once per full round of forms and compounding, so an attack of 100 is 150 after
        // one round and 225 after two.
        u.defence *= 1.5f;
        u.dmg *= 1.5f;
        shape::text(u, u, "heal", "+50% Attack and defense");
    }
    swaplook(2, 0);
    counter = 0;
}

}  // namespace gm
