/*
 * Holds the attacks and ultimates of seven strikers. Usually an entry point opens the action
 * through the shared begin functions and a step 0.2 seconds later applies it, then schedules the
 * inherited dpo. The knight differs: his attack schedules two hits and dpo at once, and his
 * ultimate, master, does its work in a single call. Changes to attack, defence, speed or critical
 * rate are written straight into the units, and no step here reverts them, so repeated use adds
 * up.
 */
#include "battle/scripts/strikers.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

// --- Charlotte -------------------------------------------------------------------------

void charlotte::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &charlotte::del, 0.2);
}

void charlotte::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    later(*this, "dpo", &charlotte::dpo, 0.5);
}

void charlotte::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &charlotte::finishskill, 0.2);
}

void charlotte::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        // Charlotte is among her own allies, so she shields herself when her health fraction is
        // the lowest.
        if (const Ref<gm::hero> w = shape::weakest(shape::allies(*hero))) {
            shape::text(*hero, *w, "heal", "+2 attacks invincibility");
            w->invisible += 2;
            moveto(skillpar, *w);
            w->buffsanddebuffs();
        }
    }
    later(*this, "dpo", &charlotte::dpo, 0.5);
}

// --- Darkness Knight -------------------------------------------------------------------

void darknessknight::attack() {
    // The longer turn time covers both hits and the dpo at 1.4 seconds.
    if (!hero || !shape::beginattack(*hero, par, 1.6f)) return;
    // Two hits on one after-attack; each hit looks at the target when it lands.
    later(*this, "del", &darknessknight::del, 0.2);
    later(*this, "del", &darknessknight::del, 0.9);
    // Scheduled here and not in del, which runs twice and would otherwise start dpo twice. It
    // comes 0.5 seconds after the second hit, the same gap the other strikers leave.
    later(*this, "dpo", &darknessknight::dpo, 1.4);
}

void darknessknight::del() {
    shape::play(par);
    shape::play(aud);
    // Bypasses the shared hit because that scales with attack. With 60 defence each blow passes
    // 120 to takedamage.
    if (hero && hero->target) hero->target->takedamage(2 * hero->defence, 0, Ref<gm::hero>(*hero));
}

// Calls rdyforatk first, so the target copied is the one the unit holds after it.
void darknessknight::settaarget() {
    if (!hero) return;
    hero->rdyforatk();
    target = hero->target;
}

// Opens the action by itself instead of through beginultimate, so the checks for a living target
// and the turn time are made here.
void darknessknight::master() {
    settaarget();
    if (!hero || !target || target->health <= 0) return;
    gm::hero& me = *hero;
    gm::hero& foe = *target;
    if (me.bm) me.bm->turntimer += 1;
    moveto(finish, foe);
    // Straight from health to health: nothing of a hit applies to the drain.
    const float drained = 0.7f * me.health;
    // The amount depends on the knight's health, not the foe's. At 1000 health he drains 700: a
    // foe with 500 falls to -200 and dies, and he still gains the full 700.
    foe.health -= drained;
    me.health += drained;
    shape::healthbar(foe);
    shape::healthbar(me);
    // takedamage is not involved in the drain, so the death has to be started here.
    if (foe.health <= 0) foe.die(Ref<gm::hero>(me));
    if (me.ani) me.ani->play("attack");
    shape::play(finish);
    shape::play(finishaud);
}

// --- Master Assassin -------------------------------------------------------------------

void masterassasin::attack() {
    // The unit's own target only decides whether it strikes at all.
    if (hero && shape::beginattack(*hero, par, 1, false)) later(*this, "del", &masterassasin::del, 0.2);
}

void masterassasin::del() {
    if (hero) {
        // Chosen at the moment of the hit, so a foe that fell during the 0.2 seconds is replaced
        // by the last one still living.
        shape::chooselast(*hero, target);
        if (target) moveto(par, *target);
    }
    shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, target, 2, 0);
    later(*this, "dpo", &masterassasin::dpo, 0.5);
}

void masterassasin::uskill() {
    if (!hero) return;
    // Chosen at the start, unlike in the normal attack, because the effect is moved to that foe
    // before the animation. finishskill strikes this same choice without choosing again.
    shape::chooselast(*hero, target);
    if (!shape::beginultimate(*hero, target, skillpar)) return;
    later(*this, "finishskill", &masterassasin::finishskill, 0.2);
}

void masterassasin::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) shape::hit(*hero, target, 2.8f, 5);
    later(*this, "dpo", &masterassasin::dpo, 0.5);
}

// --- Leah ------------------------------------------------------------------------------

void leah::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &leah::del, 0.2);
}

void leah::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        if (const Ref<gm::hero> w = shape::weakest(shape::allies(*hero))) {
            // The heal follows Leah's attack, not the damage dealt: 100 attack gives 75, even when
            // she has no target to hit. She can be the weakest herself.
            const float gain = 0.75f * hero->dmg;
            shape::heal(*hero, *w, gain);
        }
        shape::hit(*hero, hero->target, 1, 0);
    }
    later(*this, "dpo", &leah::dpo, 0.5);
}

void leah::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &leah::finishskill, 0.2);
}

void leah::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    // Cuts the sound after 1.5 seconds, a second after dpo is due, so it relies on the script
    // still being there then.
    later(*this, "stops", &leah::stops, 1.5);
    if (hero) {
        // Allies after Leah are healed from her attack as already raised.
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+20% attack and defense");
            a->dmg *= 1.2f;
            a->defence *= 1.2f;
            // Reads Leah's attack anew for each ally. Starting from 100, an ally before her gains
            // 200; her own turn raises it to 120 first, so she and those after her gain 240.
            a->health += 2 * hero->dmg;
            shape::healthbar(*a);
        }
    }
    later(*this, "dpo", &leah::dpo, 0.5);
}

void leah::stops() {
    if (skillaud) skillaud->stop();
}

// --- Star Wielder ----------------------------------------------------------------------

void lightw::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &lightw::del, 0.2);
}

void lightw::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(par, *f);
            // Multiplies the current speed, so two attacks leave 0.9025 of it, not 0.9.
            f->speed *= 0.95f;
            shape::hit(*hero, f, 0.8f, 0);
        }
    }
    later(*this, "dpo", &lightw::dpo, 0.5);
}

void lightw::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &lightw::finishskill, 0.2);
}

void lightw::finishskill() {
    shape::play(skillaud);
    if (hero) {
        // The wielder is left out, so the skill bar and counter rate gains go to the others only.
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero), hero.get())) {
            shape::text(*hero, *a, "heal", "+15% skill bar and counter rate");
            // Adds 15 points, not a share of the present value: 40 becomes 55.
            a->skillbar += 15;
            a->ctr += 15;
        }
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            shape::copyto(skillpar, *f);
            shape::hit(*hero, f, 1, 1);
        }
    }
    later(*this, "dpo", &lightw::dpo, 0.5);
}

// --- Kunoichi --------------------------------------------------------------------------

void kunoichi::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &kunoichi::del, 0.2);
}

void kunoichi::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        // Raised first, so this very hit uses it.
        hero->crit += 15;
        shape::text(*hero, *hero, "heal", "+15% crit");
        shape::hit(*hero, hero->target, 1.1f, 0);
    }
    later(*this, "dpo", &kunoichi::dpo, 0.5);
}

void kunoichi::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &kunoichi::finishskill, 0.2);
}

void kunoichi::finishskill() {
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero), hero.get())) {
            shape::text(*hero, *a, "heal", "+30% critical rate");
            a->crit += 30;
        }
        // The enemy side's look of the strike is its ultimate effect, sized as the attack's.
        const ObjRef& look = hero->extravalue == 0 ? par : skillpar;
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*hero), 2)) {
            // copyto gives the copy its source's scale, which is replaced here by that of the
            // attack effect. It returns null when the effect or the foe's hit point is missing,
            // hence the check.
            if (Object* c = shape::copyto(look, *f); c && par) c->scale = par->scale;
            shape::hit(*hero, f, 1, 3);
        }
    }
    later(*this, "dpo", &kunoichi::dpo, 0.5);
}

// --- Blade Warrior ---------------------------------------------------------------------

void ewarrior::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &ewarrior::del, 0.2);
}

void ewarrior::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        // Held in a local, so the unit whose defence drops is the one that was hit, even if the
        // hit changes the hero's target.
        const Ref<gm::hero> on = hero->target;
        shape::hit(*hero, on, 0.8f, 0);
        // Lowered after the hit: it counts from the next hit on that unit.
        if (on) on->defence *= 0.8f;
    }
    later(*this, "dpo", &ewarrior::dpo, 0.5);
}

void ewarrior::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &ewarrior::finishskill, 0.2);
}

void ewarrior::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            // Tested before the step is added, so an ally at 1.45 still rises to 1.55 and is
            // skipped from then on, without a text.
            if (a->dmgreduc >= 1.5f) continue;
            shape::text(*hero, *a, "heal", "+10% damage reduction");
            a->dmgreduc += 0.1f;
        }
        // Restores the sum of his own attack and defence, 200 for 120 and 80, and shows no text
        // for it.
        hero->health += hero->dmg + hero->defence;
        shape::healthbar(*hero);
    }
    later(*this, "dpo", &ewarrior::dpo, 0.5);
}

}  // namespace gm
