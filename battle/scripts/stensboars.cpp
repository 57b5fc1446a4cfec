/*
 * Drives the sten variants, told apart by index, and the plain boar attack. For a sten, index
 * selects the delayed step twice: attack sends 0 to 2 to a common hit, 3 to a strike on the last
 * foe and 4 to a stun, while uskill gives each of the five its own finish. Every delayed step ends
 * by scheduling the inherited dpo, so a new variant's step must do so too.
 */
#include "battle/scripts/stensboars.h"

#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

namespace {

// What the sten's team heal gives each ally, per point of attack; its text shows the same.
constexpr float kStenHeal = 0.5f;

}  // namespace

void stens::attack() {
    // The effect is not placed here, because the variants aim at different units and their hit
    // steps move it themselves.
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    switch (index) {
    case 0:
    case 1:
    case 2: later(*this, "del2", &stens::del2, 0.2); break;
    case 3: later(*this, "del3", &stens::del3, 0.2); break;
    case 4: later(*this, "del4", &stens::del4, 0.2); break;
    default: break;
    }
}

void stens::del2() {
    shape::play(par);
    shape::play(aud);
    if (hero && hero->target) {
        moveto(par, *hero->target);
        shape::hit(*hero, hero->target, 1, 0);
    }
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::del3() {
    // Ignores the unit's own target: strikelast picks the foe at this moment and stores it in the
    // script's `target`.
    if (hero) shape::strikelast(*hero, target, par, aud, 0.9f, 1);
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::del4() {
    // Read once, so the effect and the stun go to the same unit. This variant's attack deals no
    // damage; without a target the effect plays where it stands.
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on)
        shape::place(par, *on);
    else
        shape::play(par);
    shape::play(aud);
    if (on) {
        on->stun += 1;
        on->buffsanddebuffsafteraettack();
    }
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    switch (index) {
    case 0: later(*this, "finishskill", &stens::finishskill, 0.2); break;
    case 1: later(*this, "finishskill2", &stens::finishskill2, 0.2); break;
    case 2: later(*this, "finishskill3", &stens::finishskill3, 0.2); break;
    case 3: later(*this, "finishskill4", &stens::finishskill4, 0.2); break;
    case 4: later(*this, "finishskill5", &stens::finishskill5, 0.2); break;
    default: break;
    }
}

void stens::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        // The text shows the whole maximum, however little is restored.
        shape::text(*hero, *hero, "heal", shape::plus(hero->maxhealth));
        // Set rather than added, so the result is exactly the maximum whatever the health was
        // before.
        hero->health = hero->maxhealth;
        shape::healthbar(*hero);
    }
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::finishskill2() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        const float gain = kStenHeal * hero->dmg;
        // The sten is not left out of the list, so it heals itself too. With 80 attack each living
        // ally gains 40.
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::heal(*hero, *a, gain);
        }
    }
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::finishskill3() {
    // The ultimate's effect goes to the unit's own target, while the hits go to the first three
    // living foes, each marked with a copy of the normal attack's effect. The target need not be
    // among those three.
    if (hero && hero->target) moveto(skillpar, *hero->target);
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero)
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 3)) {
            shape::copyto(par, *f);
            shape::hit(*hero, f, 1.2f, 0);
        }
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::finishskill4() {
    if (hero) {
        // Chosen when the step runs, not when the ultimate began, so a foe that fell in between is
        // passed over.
        target = shape::lastliving(shape::foes(*hero));
        if (target) {
            moveto(skillpar, *target);
            // Its stun immunity stays.
            target->invisible = 0;
            target->turndmgtoheal = 0;
            // The charges and their icons are cleared before the hit, so neither charge is there
            // when it lands.
            target->buffsanddebuffs();
            shape::hit(*hero, target, 1.3f, 1);
        }
    }
    shape::play(skillpar);
    shape::play(skillaud);
    later(*this, "dpo", &stens::dpo, 0.5);
}

void stens::finishskill5() {
    if (hero)
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            // Stun adds up: a foe already at 1 goes to 2. No damage is dealt.
            f->stun += 1;
            f->buffsanddebuffsafteraettack();
        }
    shape::play(skillpar);
    shape::play(skillaud);
    later(*this, "dpo", &stens::dpo, 0.5);
}

void boars::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    invoke("del", 0.2, [this] { del(); });
}

void boars::del() {
    shape::play(par);
    shape::play(aud);
    // Without a target the hit does nothing, but dpo is still scheduled.
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    invoke("dpo", 0.5, [this] { dpo(); });
}

}  // namespace gm
