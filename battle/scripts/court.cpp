/*
 * Plays three heroes whose moves change skill bars and charge counters as well as health. The
 * entry methods schedule an effect step 0.2 after a successful begin call, and the steps finish by
 * queuing dpo. The counterattack stands outside this chain: it runs at once when called and queues
 * nothing. Where a counter such as stun changes, the matching refresh call follows, so keep that
 * order when adding effects.
 */
#include "battle/scripts/court.h"

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"
#include "platform/format.h"
#include "platform/widgets.h"

namespace gm {

using shape::later;
using shape::moveto;

namespace {

void showbar(hero& u) {
    // A unit may have no bar widget. Dividing by 100 turns bar points into a fill fraction, so 100
    // points give 1.
    if (u.showskillbar) u.showskillbar->setFill(u.skillbar / 100);
}

}  // namespace

// Guinevere

void guinevere::attack() {
    if (hero && shape::beginattack(*hero, par, 1.4f)) later(*this, "del", &guinevere::del, 0.2);
}

void guinevere::del() {
    shape::play(par);
    // The first hit lands at once and the others 0.3, 0.9 and 1.2 later. Against one target that
    // adds up to 4 x 0.875 = 3.5 times her attack.
    shape::play(aud);
    // Four hits in all; each brings its own after-attack.
    dmgn();
    for (double at : {0.3, 0.9, 1.2}) later(*this, "dmgn", &guinevere::dmgn, at);
}

void guinevere::dmgn() {
    if (hero) {
        // The drain cancels the bar the hit gives back, so her hits never fill it.
        if (const Ref<gm::hero> t = hero->target) {
            t->skillbar -= 5;
            showbar(*hero);
            shape::hit(*hero, t, 0.875f, 0);
        }
    }
    later(*this, "dpo", &guinevere::dpo, 0.5);
}

void guinevere::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &guinevere::finishskill, 0.2);
}

void guinevere::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) {
            // Set to zero rather than lowered, so the size of the foe's bar makes no difference.
            // The widget is redrawn with the same value.
            f->skillbar = 0;
            if (f->showskillbar) f->showskillbar->setFill(0);
        }
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero)))
            if (a->heroname != "Merlin" && a->heroname != "Guinevere") a->skillbar += 50;
    }
    later(*this, "dpo", &guinevere::dpo, 0.5);
}

// Mordred

void mordred::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &mordred::del, 0.2);
}

void mordred::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        if (const Ref<gm::hero> t = hero->target) {
            // The stun is added and refreshed before the hit, while the target is still sure to be
            // there.
            t->stun += 1;
            t->buffsanddebuffsafteraettack();
            shape::hit(*hero, t, 1, 0);
        }
    }
    later(*this, "dpo", &mordred::dpo, 0.5);
}

void mordred::uskill() {
    if (hero && shape::beginultimate(*hero)) later(*this, "finishskill", &mordred::finishskill, 0.2);
}

void mordred::finishskill() {
    shape::play(skillaud);
    shape::play(skillpar);
    if (hero) {
        // Allies get their charge before the foes lose theirs; the two loops work on different
        // sides and neither deals damage.
        for (const Ref<gm::hero>& a : shape::everyliving(shape::allies(*hero))) {
            shape::text(*hero, *a, "heal", "+1 turn dmg to heal");
            a->turndmgtoheal += 1;
            a->buffsanddebuffs();
        }
        for (const Ref<gm::hero>& f : shape::everyliving(shape::foes(*hero))) shape::takecharges(*f);
    }
    later(*this, "dpo", &mordred::dpo, 0.5);
}

void mordred::counterattack(const Ref<gm::hero>& attacker, float /*dmg*/) {
    // An empty attacker is ignored, and units with these two display names are never struck back
    // at. The return comes before attkr is set, so the earlier value stays.
    if (!attacker || attacker->heroname == "Dark Rift" || attacker->heroname == "Ultimate Golem") return;
    attkr = attacker;
    // The effect is copied before ctz runs, while the attacker is still present to receive it.
    shape::copyto(counter, *attacker);
    ctz();
}

void mordred::ctz() {
    // An attacker already at zero health or below is left alone, so die is not called for it a
    // second time from here.
    if (!hero || !attkr || attkr->health <= 0) return;
    // Keep the unit: its death below may run revivals and other triggers.
    const Ref<gm::hero> a = attkr;
    const float amount = 2.5f * hero->dmg;
    shape::play(ctraud);
    // Subtracted directly instead of through a hit: an attack of 40 takes 100 off, whatever the
    // attacker's defence.
    a->health -= amount;
    shape::text(*hero, *a, "dmg", "-" + fmtWhole(amount) + " Counter");
    // Health may be below zero here, hence the <= test. The unit can vanish inside die, which is
    // why a is tested again before its bar is drawn.
    if (a->health <= 0) a->die(hero);
    if (a) shape::healthbar(*a);
}

// Ragnel

void ragnel::attack() {
    if (hero && shape::beginattack(*hero, par)) later(*this, "del", &ragnel::del, 0.2);
}

void ragnel::del() {
    shape::play(par);
    shape::play(aud);
    if (hero) {
        if (const Ref<gm::hero> t = hero->target) {
            // Stolen before the hit, so the target is no longer shielded by them.
            for (int gm::hero::*charge : {&gm::hero::invisible, &gm::hero::stunimmunity, &gm::hero::turndmgtoheal}) {
                // Skips empty counters, so a value below zero is not carried over and no needless
                // refresh runs. With 1 on the hero and 2 on the target, the hero ends with 3 and
                // the target with 0.
                if ((*t).*charge <= 0) continue;
                (*hero).*charge += (*t).*charge;
                (*t).*charge = 0;
                // Both sides are refreshed, because the charge has left one and joined the other.
                hero->buffsanddebuffs();
                t->buffsanddebuffs();
            }
            shape::hit(*hero, t, 1.2f, 0);
        }
    }
    later(*this, "dpo", &ragnel::dpo, 0.5);
}

void ragnel::uskill() {
    if (!hero || !shape::beginultimate(*hero)) return;
    moveto(skillpar, hero->target);
    later(*this, "finishskill", &ragnel::finishskill, 0.2);
}

void ragnel::finishskill() {
    shape::play(skillpar);
    shape::play(skillaud);
    if (hero) {
        if (const Ref<gm::hero> t = hero->target) {
            // Clears skilltimes along with the bar, then adds two stuns. No damage is dealt by
            // this ultimate.
            t->skilltimes = 0;
            t->skillbar = 0;
            if (t->showskillbar) t->showskillbar->setFill(0);
            t->stun += 2;
            t->buffsanddebuffsafteraettack();
        }
    }
    later(*this, "dpo", &ragnel::dpo, 0.5);
}

}  // namespace gm
