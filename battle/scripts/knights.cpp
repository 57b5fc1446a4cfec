/*
 * Runs the turns of four knights who pair their strikes with a gain for themselves or a stun. Each
 * entry point opens the turn and schedules its strike 0.2 s later, and the strike schedules dpo
 * after another 0.5 s. A strike can cost the striker his own life, so code that touches him
 * afterwards first tests a local handle. Permanent gains multiply or add to the stats, while
 * critical bonuses are lent for one strike and taken back.
 */
#include "battle/scripts/knights.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;
using shape::moveto;

// King Arthur

void kingarthur::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &kingarthur::del, 0.2);
}

void kingarthur::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    later(*this, "dpo", &kingarthur::dpo, 0.5);
}

void kingarthur::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &kingarthur::finishskill, 0.2);
}

void kingarthur::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+10% defense");
        hero->defence *= 1.1f;
        shape::hit(*hero, hero->target, 1.5f, 3);
    }
    later(*this, "dpo", &kingarthur::dpo, 0.5);
}

// Lancelot

void lancelot::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &lancelot::del, 0.2);
}

void lancelot::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        // Every third hit stuns before it lands.
        if (++countstun >= 3) {
            // Cleared even when there is no target to stun, so the next stun is again three steps
            // away.
            countstun = 0;
            if (const Ref<gm::hero> t = hero->target) {
                t->stun += 1;
                t->buffsanddebuffsafteraettack();
            }
        }
        shape::hit(*hero, hero->target, 1.2f, 0);
    }
    later(*this, "dpo", &lancelot::dpo, 0.5);
}

void lancelot::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &lancelot::finishskill, 0.2);
}

void lancelot::finishskill() {
    shape::play(skillaud);
    shape::play(skillpar);
    if (hero) {
        constexpr float ceiling = 1.75f;
        // From 1 the uses give 1.15, 1.3, 1.45, 1.6 and 1.75, and the sixth takes the other
        // branch. A value of 1.7 still gets its step and is then cut back from 1.85.
        if (hero->dmgreduc < ceiling) {
            hero->dmgreduc += 0.15f;
            shape::text(*hero, *hero, "heal", "+15% damage reduction");
        } else {
            shape::text(*hero, *hero, "heal", "Max damage reduction");
        }
        // Five steps of 0.15 from 1 fall a float's hair short of the ceiling; they reach it.
        if (hero->dmgreduc > ceiling - 1e-4f) hero->dmgreduc = ceiling;
    }
    later(*this, "dpo", &lancelot::dpo, 0.5);
}

// Galahad

void galahad::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &galahad::del, 0.2);
}

void galahad::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        shape::hit(*hero, hero->target, 0.8f, 0);
        // The growth counts from his next action.
        if (self) {
            shape::text(*hero, *hero, "heal", "+10% attack");
            hero->dmg *= 1.1f;
        }
    }
    later(*this, "dpo", &galahad::dpo, 0.5);
}

void galahad::uskill() {
    if (!hero) return;
    // Chosen before the turn opens because beginultimate takes the foe, and kept in the member so
    // that finishskill strikes the same one.
    shape::chooselast(*hero, target);
    if (!shape::beginultimate(*hero, target, skillpar)) return;
    later(*this, "finishskill", &galahad::finishskill, 0.2);
}

void galahad::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        hero->crit += 30;
        shape::hit(*hero, target, 2, 1);
        // Subtracts the loan instead of restoring a saved value, so a change made to crit during
        // the hit survives.
        if (self) hero->crit -= 30;
    }
    later(*this, "dpo", &galahad::dpo, 0.5);
}

// Gawain

void gawain::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &gawain::del, 0.2);
}

void gawain::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        shape::hit(*hero, hero->target, 1.5f, 0);
        if (self) {
            // Taken from his maximum, not from the damage dealt: 1000 maximum health gives 300,
            // and only if he outlived the hit.
            const float gain = 0.3f * hero->maxhealth;
            shape::heal(*hero, *hero, gain);
        }
    }
    later(*this, "dpo", &gawain::dpo, 0.5);
}

void gawain::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &gawain::finishskill, 0.2);
}

// Must not rely on anything uskill prepares, since a revival runs it without that step.
void gawain::finishskill() {
    shape::play(skillaud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        // Sure crits for this strike only.
        hero->crit += 500;
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            // Leaves the loop, not the method, so dpo is still scheduled. The list was gathered
            // before the first strike, so a foe on it may be gone too.
            if (!self) break;
            if (!f) continue;
            shape::copyto(skillpar, *f);
            // Attack and defence are added, so 100 and 60 deal 160 to each foe, undivided.
            f->takedamage(hero->dmg + hero->defence, 1, self);
        }
        if (self) hero->crit -= 500;
    }
    later(*this, "dpo", &gawain::dpo, 0.5);
}

}  // namespace gm
