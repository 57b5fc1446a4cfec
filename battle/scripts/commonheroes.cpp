/*
 * Serves many kinds of hero from two classes, with index choosing the step that attack or uskill
 * schedules. Each step applies its effect to the target, the foes or the allies, and queues dpo
 * 0.5 later whether or not the hero still exists. An index outside the handled cases starts the
 * move but schedules no step, and therefore no dpo either. A new variant needs a case in attack
 * and, for the class with ultimates, one in uskill too.
 */
#include "battle/scripts/commonheroes.h"

#include "battle/scripts/scriptshape.h"
#include "platform/format.h"

namespace gm {

using shape::later;
using shape::moveto;

namespace {

// One hit of `amount` on `on` by `u`; nothing when the unit is gone.
void strike(hero& u, const Ref<hero>& on, float amount, int index) {
    // Goes straight to takedamage with a ready amount, for blows that are not a multiple of the
    // attack value.
    if (on) on->takedamage(amount, index, Ref<hero>(u));
}

}  // namespace

void cheroes::attack() {
    // Tested separately because the next line dereferences hero.
    if (!hero) return;
    // Variant 3 plays its effect where it stands.
    if (!shape::beginattack(*hero, par, 1, index != 3)) return;
    switch (index) {
    case 0: later(*this, "del1", &cheroes::del1, 0.2); break;
    case 1: later(*this, "del2", &cheroes::del2, 0.2); break;
    case 2: later(*this, "del3", &cheroes::del3, 0.2); break;
    case 3: later(*this, "del4", &cheroes::del4, 0.2); break;
    case 4: later(*this, "del5", &cheroes::del5, 0.2); break;
    default: break;
    }
}

void cheroes::del1() {
    shape::play(par);
    shape::play(aud);
    // This variant hits with its defence instead of its attack: 50 defence deals an amount of 70.
    if (hero) strike(*hero, hero->target, 1.4f * hero->defence, 0);
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::del2() {
    shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::del3() {
    // Hands over the target field together with the effect and the sound, so neither is played
    // here as in the sibling steps.
    if (hero) shape::strikelast(*hero, target, par, aud, 0.9f, 1);
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::del4() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        // Computed once before the loop, so every ally is healed by the same amount: an attack of
        // 200 gives 50 each.
        const float gain = 0.25f * hero->dmg;
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::heal(*hero, *a, gain);
        }
    }
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::del5() {
    shape::play(aud);
    if (hero) {
        hero->skillbar += 30;
        shape::text(*hero, *hero, "heal", "+30% skill bar");
    }
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    switch (index) {
    // Three variants share finishskill, which reads index again to tell them apart.
    case 0:
    case 1:
    case 2: later(*this, "finishskill", &cheroes::finishskill, 0.2); break;
    case 3: later(*this, "finishskill2", &cheroes::finishskill2, 0.2); break;
    case 4: later(*this, "finishskill3", &cheroes::finishskill3, 0.2); break;
    default: break;
    }
}

void cheroes::finishskill() {
    shape::play(skillaud);
    // A target can only be found through a hero, so a non-null on also proves that hero may be
    // dereferenced below.
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on) {
        shape::place(skillpar, *on);
        // The multiplier for variants 0 and 2; variant 1 raises it to 1.5.
        float k = 1.2f;
        if (index == 0) {
            // Copies a tenth of the target's defence without taking it away: 200 defence adds 20
            // to the hero, and the target keeps its 200.
            const float gain = 0.1f * on->defence;
            shape::text(*hero, *hero, "heal", "+" + fmtWhole(gain) + " defense");
            hero->defence += gain;
        } else if (index == 1) {
            // Lowered before the hit at the end of the branch, and it stacks with each use, since
            // nothing here puts it back.
            on->dmgreduc -= 0.05f;
            k = 1.5f;
        } else {
            // The text must come before the transfer, because the target's rate is zero
            // afterwards. With 30 on the target and 20 on the hero, it shows +30 and leaves the
            // hero with 50.
            shape::text(*hero, *hero, "heal", "+" + fmtWhole(on->crit) + " critical rate");
            hero->crit += on->crit;
            on->crit = 0;
        }
        shape::hit(*hero, on, k, 0);
    } else {
        // With no target there is nowhere to place the effect, so it plays where it already is.
        shape::play(skillpar);
    }
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::finishskill2() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+15% attack and defense");
            // Multiplies the current values, so a second use compounds: 100 becomes 115, then
            // 132.25.
            a->dmg *= 1.15f;
            a->defence *= 1.15f;
        }
    }
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void cheroes::finishskill3() {
    shape::play(skillaud);
    const Ref<gm::hero> on = hero ? hero->target : Ref<gm::hero>();
    if (on) {
        shape::place(skillpar, *on);
        // Counted before the refresh on the next line, which needs the new number. This ultimate
        // deals no damage.
        on->stun += 1;
        on->buffsanddebuffsafteraettack();
    } else {
        shape::play(skillpar);
    }
    later(*this, "dpo", &cheroes::dpo, 0.5);
}

void dheroes::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    switch (index) {
    // Variants 0 and 4 share one step and differ only in its multiplier, 0.7 against 0.9.
    case 0:
    case 4: later(*this, "del1", &dheroes::del1, 0.2); break;
    case 1: later(*this, "del2", &dheroes::del2, 0.2); break;
    case 2: later(*this, "del3", &dheroes::del3, 0.2); break;
    case 3: later(*this, "del4", &dheroes::del4, 0.2); break;
    default: break;
    }
}

void dheroes::del1() {
    shape::play(par);
    shape::play(aud);
    // The target is checked here as well as the hero, since moveto is given the dereferenced unit.
    if (hero && hero->target) {
        moveto(par, *hero->target);
        shape::hit(*hero, hero->target, index == 4 ? 0.9f : 0.7f, 0);
    }
    later(*this, "dpo", &dheroes::dpo, 0.5);
}

void dheroes::del2() {
    if (hero) shape::strikelast(*hero, target, par, aud, 0.8f, 1);
    later(*this, "dpo", &dheroes::dpo, 0.5);
}

void dheroes::del3() {
    shape::play(par);
    shape::play(aud);
    // The after-attack is due whatever the heal finds.
    later(*this, "dpo", &dheroes::dpo, 0.5);
    if (!hero) return;
    // The ally is chosen when the step runs, not when the attack began, so health changes in
    // between count.
    const Ref<gm::hero> on = shape::weakest(shape::allies(*hero));
    if (!on) return;
    const float gain = hero->dmg;
    moveto(par, *on);
    shape::heal(*hero, *on, gain);
}

void dheroes::del4() {
    shape::play(aud);
    if (hero)
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 2)) {
            shape::copyto(par, *f);
            shape::hit(*hero, f, 0.6f, 0);
        }
    later(*this, "dpo", &dheroes::dpo, 0.5);
}

}  // namespace gm
