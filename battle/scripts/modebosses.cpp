/*
 * Drives four special bosses whose turns differ from the ordinary attack and ultimate. The rift
 * boss chains del, a resumable series of random strikes and, after every third attack, a curse;
 * its phase changes rebuild its stats and finally schedule a wipe. The bomb only counts rounds
 * until its death hurts the killer. The raid and mines bosses use their ultimate only while their
 * passive has a form above 0, and attack otherwise. Steps that need longer add to the battle's
 * turntimer themselves.
 */
#include "battle/scripts/modebosses.h"

#include <cmath>
#include <string>

#include "battle/battlesys.h"
#include "battle/scripts/scriptshape.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/widgets.h"

namespace gm {

using shape::later;

namespace {

// These bosses always act on the player's team, whatever their own side.
shape::units playerteam(const hero& boss) {
    // The living units are listed once per call, and without a battle the list is empty, so
    // callers can loop without a test.
    return boss.bm ? shape::everyliving(boss.bm->heroes) : shape::units{};
}

void addtime(const hero& u, float seconds) {
    if (u.bm) u.bm->turntimer += seconds;
}

void restart(hero& u) {
    if (u.ani) u.ani->reset();
}

void playattack(hero& u) {
    if (u.ani) u.ani->play("attack");
}

// An announcement or warning of the screen, with the sound on its object.
void playscene(const std::vector<Ref<Animation>>& list, size_t i, bool withsound) {
    // The lists stay empty until addparts has run, so a scene that does not exist is skipped.
    if (i >= list.size() || !list[i]) return;
    list[i]->play();
    if (withsound)
        if (AudioSource* s = list[i]->object().get<AudioSource>()) s->play();
}

// Invincibility and damage-to-heal charges go before the raid boss's hits.
void tearcharges(hero& u) {
    // Each refresh runs only if a charge was really removed. Stun immunity is left alone here,
    // unlike in riftboss::del.
    if (u.invisible > 0) {
        u.invisible = 0;
        u.buffsanddebuffs();
    }
    if (u.turndmgtoheal > 0) {
        u.turndmgtoheal = 0;
        u.buffsanddebuffs();
    }
}

int formof(const hero& u) {
    // A unit without a passive counts as form 0, which leaves the bomb's blast at its single size.
    return u.passive ? u.passive->form : 0;
}

}  // namespace

// --- the dark rift's boss ---

void riftboss::addparts() {
    if (!hero) return;
    Object& u = hero->object();
    Object& fx = u.addChild("skillpar2");
    fx.add<Particles>();
    skillpar2 = fx;
    // Emptied first so the positions stay fixed: playscene picks scenes by index, in the order of
    // the names below.
    trials.clear();
    chats.clear();
    for (const char* name : {"trial0", "trial1"}) {
        Object& o = u.addChild(name);
        o.add<AudioSource>();
        trials.emplace_back(o.add<Animation>());
    }
    for (const char* name : {"chat0", "chat1"}) chats.emplace_back(u.addChild(name).add<Animation>());
}

void riftboss::attack() {
    if (!hero || hero->health <= 0) return;
    // It acts whether or not a foe stands.
    hero->rdyforatk();
    restart(*hero);
    // Covers del at 0.2 s and the first rand at 2.2 s; later strikes add their own time.
    addtime(*hero, 3);
    playattack(*hero);
    later(*this, "del", &riftboss::del, 0.2);
}

void riftboss::del() {
    shape::play(aud);
    if (!hero) return;
    for (const Ref<gm::hero>& u : playerteam(*hero)) {
        if (u->invisible > 0) {
            u->invisible = 0;
            u->buffsanddebuffs();
        }
        if (u->stunimmunity > 0) {
            u->stunimmunity = 0;
            u->buffsanddebuffsafteraettack();
        }
        if (u->turndmgtoheal > 0) {
            u->turndmgtoheal = 0;
            u->buffsanddebuffs();
        }
        // From here on the player's revivals by phase are over.
        if (hero->phase >= 6) u->phase = 5;
    }
    // Starts a new pass over the team; rand carries this position from one call to the next.
    indez = 0;
    if (hero->bm && !hero->bm->heroes.empty()) {
        ++ctr;
        later(*this, "rand", &riftboss::rand, 2);
    }
}

void riftboss::rand() {
    if (!hero || !hero->bm) return;
    const Ref<gm::hero> self = hero;
    const battlesys& bm = *hero->bm;
    // Skipped units cost no time; a strike waits a second for the next one.
    while (indez >= 0 && static_cast<size_t>(indez) < bm.heroes.size()) {
        const Ref<gm::hero> u = bm.heroes[static_cast<size_t>(indez)];
        const bool strike = living(u) && hero->bm->random().range(0, 2) == 0;
        // Moved on before the strike so that a resumed call begins with the next unit. With five
        // units, a strike at position 1 leaves 2 and resumes a second later; one at position 4
        // leaves 5 and ends the pass.
        ++indez;
        if (!strike) continue;
        shape::place(par, *u);
        shape::play(aud);
        shape::hit(*hero, u, 2.5f, 5);
        if (!self) return;
        if (static_cast<size_t>(indez) < bm.heroes.size()) {
            addtime(*hero, 1);
            later(*this, "rand", &riftboss::rand, 1);
            return;
        }
        break;
    }
    // Reached only when a pass is over, so the curse follows the strikes of the third attack.
    if (ctr >= 3) {
        indez = 0;
        ctr = 0;
        later(*this, "curse", &riftboss::curse, 1);
    }
}

void riftboss::curse() {
    playscene(trials, 0, true);
    if (!hero) return;
    addtime(*hero, 2);
    // The engine's generator only serves to bind the reference: without a battle the team is empty
    // and nothing is drawn.
    Random& rnd = hero->bm ? hero->bm->random() : engine().random();
    for (const Ref<gm::hero>& u : playerteam(*hero)) {
        switch (rnd.range(0, 3)) {
        // Each unit draws its own curse, which leaves a fifth of the current value: 1000 attack
        // falls to 200, and to 40 if drawn again.
        case 0: u->dmg *= 0.2f; break;
        case 1:
            u->defence *= 0.2f;
            u->speed *= 0.2f;
            break;
        default:
            u->maxhealth *= 0.2f;
            // With 5000 maximum and 3000 health, both end at 1000; a unit at 600 keeps its 600.
            if (u->health > u->maxhealth) u->health = u->maxhealth;
            shape::healthbar(*u);
            break;
        }
    }
}

void riftboss::revive() {
    if (!hero) return;
    gm::hero& b = *hero;
    const int p = b.phase;
    if (b.bm && b.bm->showwave) b.bm->showwave->setText("Phase " + std::to_string(p + 1));
    // Doubles with each phase: phase 3 gives 8, so 1,600,000 health and 80,000 attack, under the
    // label "Phase 4". The stats are set from fixed bases, so weakening from the phase before is
    // wiped out.
    const float grow = static_cast<float>(std::ldexp(1.0, p));
    b.maxhealth = 200000 * grow;
    b.dmg = 10000 * grow;
    b.defence = 6000 * grow;
    b.speed = 1e9f * grow;
    b.health = b.maxhealth;
    shape::healthbar(b);
    addtime(b, 1);
    shape::play(skillaud);
    const Ref<gm::hero> self = hero;
    for (const Ref<gm::hero>& u : playerteam(b)) {
        // Ultimate progress is cleared before the hit, so each unit starts the new phase with an
        // empty bar.
        u->skilltimes = 0;
        u->skillbar = 0;
        if (u->showskillbar) u->showskillbar->setFill(0);
        shape::copyto(skillpar, *u);
        shape::hit(b, u, 3, 5);
        if (!self) return;
    }
    // Equality, not a minimum, so the phases in between announce nothing.
    if (p == 5) {
        addtime(b, 3);
        playscene(chats, 0, false);
    }
    if (p == 10) {
        playscene(trials, 1, true);
        later(*this, "killall", &riftboss::killall, 8);
        addtime(b, 5);
        playscene(chats, 1, false);
    }
}

void riftboss::killall() {
    shape::play(skillaud);
    if (!hero) return;
    for (const Ref<gm::hero>& u : playerteam(*hero)) {
        if (!u) continue;
        shape::copyto(skillpar2, *u);
        // Written directly instead of through a hit, so defence and charges play no part.
        u->health = 0;
        // No death rule brings these back.
        u->phase = 99;
        u->tskill5 = 99;
        // Comes last because the death rules must find the values above already set.
        u->die(hero);
    }
}

// --- the lair's bomb ---

void bomb::attack() {
    if (!hero || hero->health <= 0) return;
    hero->rdyforatk();
    if (!hero->target) return;
    addtime(*hero, 0.5f);
    shape::play(aud);
    if (battlesys* bm = hero->bm.get()) {
        // The bomb's turn deals no damage; it moves the battle's round count on and shows it.
        ++bm->round;
        const std::string word = bm->yget ? bm->yget->gettext(1117) : std::string();
        if (bm->showrounds) bm->showrounds->setText(word + std::to_string(bm->round));
    }
    restart(*hero);
    playattack(*hero);
}

void bomb::explode(const Ref<gm::hero>& target) {
    if (!target || !hero) return;
    restart(*hero);
    shape::play(skillaud);
    shape::play(skillpar);
    playattack(*hero);
    gm::hero& k = *target;
    const battlemode* m = hero->bm ? hero->bm->mode() : nullptr;
    const float wave = m ? static_cast<float>(m->bossphase()) : 0;
    // Grows with the square of the wave: wave 3 and form 1 give 9 * 5000 * 2 = 90,000. Without a
    // mode it is 0, and only the share of maximum health is lost.
    const float blast = wave * wave * 5000 * static_cast<float>(formof(*hero) + 1);
    // Surplus health is cut first so it cannot soak up the blast: 1500 of 1000 becomes 1000, then
    // 850 before the blast.
    if (k.health > k.maxhealth) k.health = k.maxhealth;
    k.health -= 0.15f * k.maxhealth;
    k.health -= blast;
    shape::text(*hero, k, "dmg", "-" + fmtWhole(blast) + " Bomb Damage");
    if (k.health <= 0) k.die(hero);
    // The killer may be gone after die, so the handle is tested again and k is no longer used.
    if (target) shape::healthbar(*target);
}

// --- the world raid's boss ---

void raidas::update(float) {
    // Checked on each update, but the refresh runs only when there was a stun to clear.
    if (hero && hero->stun > 0) {
        hero->stun = 0;
        hero->buffsanddebuffsafteraettack();
    }
}

void raidas::attack() {
    if (!hero || !shape::beginattack(*hero, par)) return;
    later(*this, "del", &raidas::del, 0.2);
}

void raidas::del() {
    shape::play(par);
    shape::play(aud);
    if (hero && hero->target) {
        tearcharges(*hero->target);
        shape::hit(*hero, hero->target, 1, 4);
    }
    later(*this, "dpo", &raidas::dpo, 0.5);
}

void raidas::uskill() {
    if (!hero) return;
    // Without a form the turn is spent on a normal attack, which schedules its own steps.
    if (!pass || pass->form <= 0) {
        attack();
        return;
    }
    if (!shape::beginultimate(*hero)) return;
    // If the anchor is missing, the effect plays where it already stands.
    if (hero->bm && hero->bm->center.size() > 2 && hero->bm->center[2] && skillpar)
        skillpar->position = hero->bm->center[2]->position;
    shape::play(skillpar);
    later(*this, "finishskill", &raidas::finishskill, 0.2);
}

void raidas::finishskill() {
    shape::play(skillaud);
    if (hero) {
        const Ref<gm::hero> self = hero;
        for (const Ref<gm::hero>& u : playerteam(*hero)) {
            tearcharges(*u);
            shape::hit(*hero, u, 2, 4);
            // Once the boss is gone the remaining units are spared and no dpo is scheduled.
            if (!self) return;
        }
    }
    later(*this, "dpo", &raidas::dpo, 0.5);
}

// --- the mines boss ---

void mineb::attack() {
    if (!hero || !shape::beginattack(*hero, ObjRef(), 1, false)) return;
    later(*this, "del", &mineb::del, 0.2);
}

void mineb::del() {
    shape::play(aud);
    if (!hero) return;
    shape::text(*hero, *hero, "dmg", "-10% health and defense");
    // Takes a tenth of its current health, not of its maximum, so this alone shrinks it without
    // reaching zero: 1000, 900, 810.
    hero->health *= 0.9f;
    hero->defence *= 0.9f;
    shape::healthbar(*hero);
}

void mineb::uskill() {
    if (!hero) return;
    if (!pass || pass->form <= 0) {
        attack();
        return;
    }
    if (!shape::beginultimate(*hero)) return;
    later(*this, "finishskill", &mineb::finishskill, 0.2);
}

void mineb::finishskill() {
    shape::play(skillaud);
    shape::play(skillpar);
    if (!hero) return;
    shape::text(*hero, *hero, "heal", "+20% health and defense");
    // Also works on the current value, with no cap here: after two attacks 810 rises to 972, and
    // an ultimate at full health goes past the maximum.
    hero->health *= 1.2f;
    hero->defence *= 1.2f;
    shape::healthbar(*hero);
}

}  // namespace gm
