#include "battle/scripts/hunters.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;

namespace {

// The volley of Artemis and K. Artemis: 3 s of turn time, five shots half a second apart
// and the volley's effect with the first.
template <class S>
void startvolley(S& s) {
    if (!s.hero || !shape::beginultimate(*s.hero, 3)) return;
    for (double at : {0.2, 0.7, 1.2, 1.7, 2.2}) later(s, "finishskill", &S::finishskill, at);
    later(s, "effectzo", &S::effectzo, 0.2);
}

// The volley's effect stands at a screen anchor chosen by the layout and the shooter's side.
template <class S>
void showvolley(S& s) {
    shape::play(s.skillpar);
    shape::play(s.skillaud);
    if (!s.hero || !s.skillpar) return;
    const battlesys* bm = s.hero->bm.get();
    if (!bm) return;
    const bool normal = bm->showroundsob && bm->one && bm->showroundsob->position.x == bm->one->position.x;
    const bool player = s.hero->extravalue == 0;
    const size_t entry = normal ? (player ? 0 : 1) : (player ? 6 : 2);
    if (entry < bm->center.size() && bm->center[entry]) s.skillpar->position = bm->center[entry]->position;
}

// One shot on every living foe; each also wears the foe's defence down by `keep`.
template <class S>
void shot(S& s, float k, float keep) {
    const Ref<hero> u = s.hero;
    if (u) {
        for (const Ref<hero>& f : shape::everyliving(shape::foes(*u))) {
            f->takedamage(u->dmg * u->critdmg * k, 1, u);
            if (!u) return;
            if (f) f->defence *= keep;
        }
    }
    later(s, "dpo", &S::dpo, 0.5);
}

}  // namespace

// --- Artemis ---

void artemis::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    later(*this, "del", &artemis::del, 0.2);
}

void artemis::del() {
    shape::play(aud);
    if (const Ref<gm::hero> u = hero) {
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*u), 14)) {
            shape::copyto(par, *f);
            shape::hit(*u, f, 0.85f, 0);
            if (!u) return;
        }
    }
    later(*this, "dpo", &artemis::dpo, 0.5);
}

void artemis::uskill() {
    startvolley(*this);
}

void artemis::effectzo() {
    showvolley(*this);
}

void artemis::finishskill() {
    shot(*this, 0.5f, 0.9f);
}

// --- K. Artemis ---

void kartemis::uskill() {
    startvolley(*this);
}

void kartemis::effectzo() {
    showvolley(*this);
}

void kartemis::finishskill() {
    shot(*this, 0.6f, 0.8f);
}

// --- Hermes ---

void hermes::attack() {
    if (!hero || !shape::beginattack(*hero, par, 1, false)) return;
    later(*this, "del", &hermes::del, 0.2);
}

void hermes::del() {
    if (hero) {
        // He strikes the last foe of the list, not the unit's own target.
        shape::chooselast(*hero, target);
        if (target) shape::place(par, *target);
        shape::play(aud);
        shape::hit(*hero, target, 1.1f, 0);
    }
    later(*this, "dpo", &hermes::dpo, 0.5);
}

void hermes::uskill() {
    if (!hero) return;
    shape::chooselast(*hero, target);
    if (!shape::beginultimate(*hero, target, skillpar)) return;
    later(*this, "finishskill", &hermes::finishskill, 0.2);
}

void hermes::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (const Ref<gm::hero> u = hero) {
        // A sure critical for this one blow only.
        u->crit += 100;
        shape::hit(*u, target, 2.8f, 3);
        if (u) u->crit -= 100;
    }
    later(*this, "dpo", &hermes::dpo, 0.5);
}

// --- Hephaistos ---

void hephaistos::attack() {
    // No hit of his own, yet the turn still needs a foe to start.
    if (!hero || !shape::beginattack(*hero, {}, 1, false)) return;
    later(*this, "del", &hephaistos::del, 0.2);
}

void hephaistos::del() {
    shape::play(aud);
    if (hero) {
        shape::text(*hero, *hero, "heal", "+25% skill bar");
        hero->skillbar += 25;
    }
    later(*this, "dpo", &hephaistos::dpo, 0.5);
}

void hephaistos::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    shape::moveto(skillpar, hero->target);
    later(*this, "finishskill", &hephaistos::finishskill, 0.2);
}

void hephaistos::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero && hero->target) {
        const Ref<gm::hero> on = hero->target;
        // Broken for the rest of the battle.
        on->defence = 0;
        shape::hit(*hero, on, 2.5f, 1);
    }
    later(*this, "dpo", &hephaistos::dpo, 0.5);
}

}  // namespace gm
