/*
 * Decides whether a unit at no health revives or dies, and applies what its death and its kills
 * set off. die tries the revivals in a fixed order, then marks the unit dead, runs
 * passive::ondeath and schedules the object's removal. ondeath can hurt the killer through
 * deathdamage, which may call die for the killer in turn, so calls can nest and a unit can vanish
 * inside them; that is why a Ref is held and tested after such calls. phase records the revivals
 * used, starting from -1 for a unit granted an extra one.
 */
#include <string>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/scripts/knights.h"
#include "battle/scripts/modebosses.h"
#include "battle/scripts/scriptshape.h"
#include "platform/format.h"

namespace gm {

namespace {

// The revive effect: a copy of the screen's template on the unit, at its hit point.
void reviveeffect(hero& u) {
    if (!u.bm || !u.bm->revpar) return;
    const Object& tmpl = *u.bm->revpar;
    Object& e = u.scene().instantiate(tmpl, &u.object());
    e.scale = tmpl.scale;
    if (u.hitob) e.position = u.hitob->position;
    e.setActive(true);
}

void told(hero& u, bool revived) {
    if (!u.bm || !u.bm->watch) return;
    if (revived)
        u.bm->watch->revived(u);
    else
        u.bm->watch->died(u);
}

void addtime(hero& u, float seconds) {
    if (u.bm) u.bm->turntimer += seconds;
}

int formof(const hero& u) {
    return u.passive ? u.passive->form : 0;
}

// A named revival: the rule of the unit's display name when its condition holds.
bool namedrevival(hero& u) {
    const bool awake = formof(u) >= 2;
    // Raising phase is what uses a revival up: Morgan revives at phase 0 alone, while Gawain does
    // so at 0 and 1 and has 1.5 * 1.5 = 2.25 times the defence and attack after the second.
    if (u.heroname == "Morgan" && u.phase == 0 && awake) {
        ++u.phase;
        u.health = 1;
        u.skillbar += 100;
    } else if (u.heroname == "Gawain" && u.phase <= 1 && awake) {
        ++u.phase;
        u.health = u.maxhealth;
        u.defence *= 1.5f;
        u.dmg *= 1.5f;
        const Ref<hero> self(u);
        if (gawain* s = u.object().get<gawain>()) s->finishskill();
        // True even though the unit is gone: die tests its own Ref before it looks at the unit
        // again.
        if (!self) return true;
    } else if (u.heroname == "Slice of Death" && u.phase <= 0 && awake) {
        ++u.phase;
        u.health = 0.3f * u.maxhealth;
        u.skillbar += 200;
    } else if (u.heroname == "Dark Rift") {
        ++u.phase;
        const Ref<hero> self(u);
        // The script alone sets the health here. If it leaves none, die goes on to the final death
        // in spite of the true result.
        if (riftboss* s = u.object().get<riftboss>()) s->revive();
        if (!self) return true;
        addtime(u, 1);
        reviveeffect(u);
        return true;
    } else {
        return false;
    }
    addtime(u, 1);
    reviveeffect(u);
    shape::healthbar(u);
    return true;
}

// Twice the dying unit's attack on its killer, past defence and counters; invincibility
// is spent before a damage-to-heal charge.
void deathdamage(hero& dying, hero& killer) {
    const float d = 2 * dying.dmg;
    if (killer.health > killer.maxhealth) killer.health = killer.maxhealth;
    if (killer.invisible >= 1) {
        --killer.invisible;
        shape::text(dying, killer, "heal", "-" + fmtWhole(0) + " Death Damage");
        killer.buffsanddebuffs();
    } else if (killer.turndmgtoheal >= 1) {
        --killer.turndmgtoheal;
        killer.health += d;
        shape::text(dying, killer, "heal", "+" + fmtWhole(d) + " Death Damage");
        killer.buffsanddebuffs();
    } else {
        killer.health -= d;
        shape::text(dying, killer, "dmg", "-" + fmtWhole(d) + " Death Damage");
    }
    // Taken before die, which can remove the killer; the bar is redrawn only if the killer is
    // still there.
    const Ref<hero> k(killer);
    // If the killer strikes back from its own ondeath, a unit on its final death is already marked
    // dead, so its die returns and the exchange stops.
    if (killer.health <= 0) killer.die(Ref<hero>(dying));
    if (k) shape::healthbar(killer);
}

}  // namespace

void hero::die(const Ref<hero>& killer) {
    // Comes first and skips ondeath, so this revival sets off no death effects.
    if (phase == -1) {
        phase = 0;
        health = 1;
        addtime(*this, 0.2f);
        reviveeffect(*this);
        shape::healthbar(*this);
        told(*this, true);
        return;
    }
    // Death effects run although the unit lives on. tskill5 is cleared before them so that a
    // nested death cannot use this revival twice. The raised phase also counts for the named
    // revivals: Morgan goes from 0 to 1 here and has none left, Gawain still has one.
    if (tskill5 == 4) {
        ++phase;
        health = 0.5f * maxhealth;
        tskill5 = 0;
        reviveeffect(*this);
        told(*this, true);
        const Ref<hero> self(*this);
        if (passive) passive->ondeath(killer);
        if (self) shape::healthbar(*this);
        return;
    }
    if (dead) return;
    if (phase >= 0) {
        const Ref<hero> self(*this);
        if (namedrevival(*this)) {
            if (!self) return;
            // A revival that leaves no health is the final death after all.
            if (health > 0) {
                told(*this, true);
                return;
            }
        }
    }
    // Marked first, so that a death being handled is never handled again.
    dead = true;
    told(*this, false);
    // Freezes the animation for the 1.5 seconds until the object is removed.
    if (ani) ani->speed = 0;
    const Ref<hero> self(*this);
    if (passive) passive->ondeath(killer);
    if (!self) return;
    scene().destroy(&object(), 1.5);
    d1();
}

void passive::ondeath(const Ref<gm::hero>& killer) {
    if (!hero) return;
    gm::hero& u = *hero;
    const Ref<gm::hero> self = hero;
    // Built afresh at each call, so units that died earlier in this function are no longer listed.
    auto allies = [&] { return shape::everyliving(shape::allies(u)); };
    auto foes = [&] { return shape::everyliving(shape::foes(u)); };

    // Entry n - 1 is the text for tskill3 n, so the order must match the switch below.
    static const char* const kAllyTexts[] = {"+30% skill bar", "+10% damage reduction", "+10% damage boost",
                                             "+1 invincibility"};
    if (u.tskill3 >= 1 && u.tskill3 <= 4) {
        for (const Ref<gm::hero>& a : allies()) {
            if (!a) continue;
            switch (u.tskill3) {
            case 1: a->skillbar += 30; break;
            case 2: a->dmgreduc += 0.1f; break;
            case 3: a->dmgignore += 0.1f; break;
            case 4:
                a->invisible += 1;
                a->buffsanddebuffs();
                break;
            }
            shape::text(u, *a, "heal", kAllyTexts[u.tskill3 - 1]);
        }
    }

    if (killer) {
        if (u.tskill7 == 3) {
            deathdamage(u, *killer);
            if (!self) return;
        } else if (u.tskill7 == 4) {
            killer->stun += 2;
            killer->buffsanddebuffsafteraettack();
        }
    }

    // Handled ahead of the form test, so a Bomb explodes in any form.
    if (u.heroname == "Bomb") {
        if (bomb* b = u.object().get<bomb>()) b->explode(killer);
        return;
    }
    if (form < 2) return;
    if (u.heroname == "Ganieda") {
        for (const Ref<gm::hero>& a : allies()) {
            if (!a) continue;
            a->dmg *= 1.15f;
            shape::text(u, *a, "heal", "+15% attack");
        }
        for (const Ref<gm::hero>& f : foes()) {
            if (!f) continue;
            f->defence *= 0.85f;
            shape::text(u, *f, "dmg", "-15% defense");
        }
    } else if (u.heroname == "Apollon") {
        for (const Ref<gm::hero>& a : allies()) {
            if (!a) continue;
            a->defence *= 1.35f;
            a->dmg *= 1.35f;
            shape::text(u, *a, "heal", "+35% attack and defense");
        }
    } else if (u.heroname == "Ragnel") {
        for (const Ref<gm::hero>& f : foes())
            if (f) f->skilltimes = 0;
    } else if (u.heroname == "Puppeteer") {
        for (const Ref<gm::hero>& f : foes()) {
            if (!f) continue;
            f->skilltimes = 0;
            f->skillbar = 0;
            if (f->showskillbar) f->showskillbar->setFill(0);
        }
    } else if (u.heroname == "Ninja Master") {
        for (const Ref<gm::hero>& f : foes()) {
            if (!f) continue;
            f->stun += 1;
            f->buffsanddebuffsafteraettack();
        }
    } else if (u.heroname == "O.M.") {
        for (const Ref<gm::hero>& a : allies()) {
            if (!a) continue;
            shape::text(u, *a, "heal", "+2 invincibility");
            a->invisible += 2;
            if (a->heroname != "Merlin" && a->heroname != "Guinevere") a->skillbar += 100;
            a->buffsanddebuffs();
        }
    }
}

// Adds 30 to the skill bar for each defeat, and a tskill5 bonus for the first ten: t5counter
// stands at 0 to 9 when one is granted. A tskill5 of 4 is the revival in die and earns no bonus
// here.
void passive::defeatanenemy() {
    if (!hero) return;
    gm::hero& u = *hero;
    u.skillbar += 30;
    if (t5counter > 9 || u.tskill5 < 1 || u.tskill5 > 3) return;
    ++t5counter;
    std::string words;
    switch (u.tskill5) {
    case 1:
        u.dmg *= 1.05f;
        u.maxhealth *= 1.05f;
        // Uses the maximum already raised: 1000 has become 1050, so 52.5 health is added.
        u.health += 0.05f * u.maxhealth;
        words = "+5% attack and health";
        break;
    case 2:
        u.crit += 5;
        u.anticounter += 5;
        u.ctr += 5;
        u.anticrit += 5;
        words = "+5% stats X";
        break;
    case 3:
        u.invisible += 1;
        u.buffsanddebuffs();
        words = "+1 attack invincibility";
        break;
    }
    shape::text(u, u, "heal", words);
}

}  // namespace gm
