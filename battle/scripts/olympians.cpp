#include "battle/scripts/olympians.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"

namespace gm {

using shape::later;

namespace {

void addtime(hero& u, float seconds) {
    if (u.bm) u.bm->turntimer += seconds;
}

void swing(hero& u) {
    if (!u.ani) return;
    u.ani->reset();
    u.ani->play("attack");
}

// Apollon's and Sledge of Mercy's shared steps.

// The second strike looks for a target afresh, as the first may have killed it.
template <class S>
void strikeagain(S& s) {
    const Ref<hero> u = s.hero;
    if (!u) return;
    u->target = {};
    u->rdyforatk();
    if (!u->target || u->health <= 0) return;
    swing(*u);
    addtime(*u, 1);
    later(s, "del", &S::del, 0.2);
}

// The first four living foes, each struck once.
template <class S>
void fourstrikes(S& s) {
    shape::play(s.aud);
    const Ref<hero> u = s.hero;
    if (!u) return;
    for (const Ref<hero>& f : shape::firstliving(shape::foes(*u), 4)) {
        shape::copyto(s.par, *f);
        shape::hit(*u, f, 1, 0);
        if (!u) return;
    }
}

template <class S>
void volley(S& s) {
    const Ref<hero> u = s.hero;
    if (!u) return;
    u->target = {};
    u->rdyforatk();
    if (!u->target || u->health <= 0) return;
    // One after-attack step per wave, due before the wave's repeat.
    s.cancelInvoke("dpo");
    later(s, "dpo", &S::dpo, 1.2);
    if (u->ani) u->ani->reset();
    addtime(*u, 1.5f);
    if (u->ani) u->ani->play("attack");
    later(s, "finishskill", &S::finishskill, 0.2);
}

// A wave on the last `count` living foes; any kill brings the next wave 1 s later.
template <class S>
void wave(S& s, size_t count, int index) {
    shape::play(s.skillaud);
    const Ref<hero> u = s.hero;
    if (!u) return;
    shape::units chosen;
    const shape::units& list = shape::foes(*u);
    for (auto it = list.rbegin(); it != list.rend() && chosen.size() < count; ++it)
        if (living(*it)) chosen.push_back(*it);
    int kills = 0;
    for (const Ref<hero>& f : chosen) {
        shape::copyto(s.skillpar, *f);
        shape::hit(*u, f, 2.5f, index);
        if (!f || f->health <= 0) ++kills;
        if (!u) return;
    }
    if (kills > 0) later(s, "uskill", &S::uskill, 1);
}

}  // namespace

// --- Aphrodite ---

void aphro::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &aphro::del, 0.2);
}

void aphro::del() {
    shape::play(par);
    shape::play(aud);
    if (hero && hero->target) {
        const Ref<gm::hero> on = hero->target;
        // Stripped first, so no charge absorbs this hit.
        shape::strip(*on);
        shape::hit(*hero, on, 1.2f, 0);
    }
    later(*this, "dpo", &aphro::dpo, 0.5);
}

void aphro::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &aphro::finishskill, 0.2);
}

void aphro::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+25% attack and speed");
            a->dmg *= 1.25f;
            a->speed *= 1.25f;
        }
    }
    later(*this, "dpo", &aphro::dpo, 0.5);
}

// --- Ares ---

void ares::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &ares::del, 0.2);
}

void ares::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) shape::hit(*hero, hero->target, 1, 0);
    later(*this, "dpo", &ares::dpo, 0.5);
}

void ares::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &ares::finishskill, 0.2);
}

void ares::finishskill() {
    shape::play(skillaud);
    const Ref<gm::hero> u = hero;
    if (u) {
        for (const Ref<gm::hero>& f : shape::firstliving(shape::foes(*u), 2)) {
            shape::takecharges(*f);
            shape::copyto(skillpar, *f);
            // Measured by his own maximum health, not his attack.
            f->takedamage(0.5f * u->maxhealth, 0, u);
            if (!u) return;
        }
    }
    later(*this, "dpo", &ares::dpo, 0.5);
}

// --- Apollon ---

void apollon::attack() {
    if (!hero || hero->health <= 0) return;
    // The strike finds its own foes: no target is asked for.
    swing(*hero);
    addtime(*hero, 1);
    later(*this, "del", &apollon::del, 0.2);
    ++counterz;
    later(*this, "dpo", &apollon::dpo, 0.8);
    if (counterz >= 2) {
        counterz = 0;
        later(*this, "again", &apollon::again, 0.8);
    }
}

void apollon::again() {
    strikeagain(*this);
}

void apollon::del() {
    fourstrikes(*this);
}

void apollon::uskill() {
    volley(*this);
}

void apollon::finishskill() {
    wave(*this, 4, 0);
}

// --- Sledge of Mercy ---

void apollonsecond::attack() {
    if (!hero || hero->health <= 0) return;
    swing(*hero);
    addtime(*hero, 1);
    later(*this, "del", &apollonsecond::del, 0.2);
    later(*this, "dpo", &apollonsecond::dpo, 0.8);
    later(*this, "again", &apollonsecond::again, 0.8);
}

void apollonsecond::again() {
    strikeagain(*this);
}

void apollonsecond::del() {
    fourstrikes(*this);
}

void apollonsecond::uskill() {
    volley(*this);
}

void apollonsecond::finishskill() {
    wave(*this, 3, 5);
}

}  // namespace gm
