/*
 * Answers a hit on the unit: first its transcend slots 2, 4 and 7, then the passive of its name.
 * The slots work at any form, while most name passives need form 2; the Water Slime and the Dark
 * Slime do not. Effects go to the unit itself or back to the attacker, by reflected damage, a stun
 * or a step of the unit's script. A reflection can kill, so the state of both units has to be
 * tested again after it.
 */
#include <string>

#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/passive_scripts.h"
#include "battle/scripts/scriptshape.h"
#include "platform/format.h"

namespace gm {

namespace {

// Stuns add up, so several hits leave several to be spent.
void stunattacker(hero& a) {
    a.stun += 1;
    a.buffsanddebuffsafteraettack();
}

}  // namespace

// A charge is spent before a damage-to-heal turn, so an attacker with both keeps the latter. A hit
// of 200 at k 0.2 sends back 40, whatever the attacker's defence.
void passive::reflect(const Ref<gm::hero>& attacker, float dmg, float k) {
    if (!hero || !attacker) return;
    gm::hero& u = *hero;
    gm::hero& a = *attacker;
    // Surplus health does not soak up a reflection: at 1200 of 1000, a reflection of 40 leaves
    // 960. The cut comes first, so it applies even when a charge takes the blow.
    if (a.health > a.maxhealth) a.health = a.maxhealth;
    const float r = k * dmg;
    if (a.invisible >= 1) {
        --a.invisible;
        shape::text(u, a, "heal", "-" + fmtWhole(0) + " Reflect");
        a.buffsanddebuffs();
    } else if (a.turndmgtoheal >= 1) {
        a.health += r;
        --a.turndmgtoheal;
        shape::text(u, a, "heal", "+" + fmtWhole(r) + " Reflect");
        a.buffsanddebuffs();
    } else {
        a.health -= r;
        shape::text(u, a, "dmg", "-" + fmtWhole(r) + " Reflect");
    }
    // Not a hit: the kill is the reflecting unit's, without its kill trigger.
    if (a.health <= 0) a.die(hero);
    // die() may have removed the attacker, so the handle is tested again and the reference a is no
    // longer used.
    if (attacker) shape::healthbar(*attacker);
}

// Slot 2 value 2 and a reflecting name passive act one after the other: Hephaistos at form 2
// returns 20% twice, and each can spend its own charge.
void passive::onattacked(const Ref<gm::hero>& attacker, float dmg) {
    if (!hero) return;
    // A local handle, since a reflection may end this unit and its component with it; the member
    // could then not be read.
    const Ref<gm::hero> self = hero;
    gm::hero& u = *hero;

    if (u.tskill2 == 1) {
        // A lethal hit is not undone by this heal.
        if (u.health > 0) {
            const float h = 0.4f * u.dmg;
            u.health += h;
            shape::healthbar(u);
            u.buffsanddebuffsafteraettack();
            shape::text(u, u, "heal", shape::plus(h));
        }
    } else if (u.tskill2 == 2) {
        reflect(attacker, dmg, 0.2f);
        if (!self) return;
    }

    // Counts 0 to 9 pass, which makes ten gains. The 5% steps compound to about 1.63 times the
    // stat, while the point gains add up to 100.
    if (u.tskill4 >= 1 && u.tskill4 <= 4 && t4counter <= 9) {
        ++t4counter;
        switch (u.tskill4) {
        case 1:
            u.dmg *= 1.05f;
            u.defence *= 1.05f;
            shape::text(u, u, "heal", "+5% attack and defense");
            break;
        case 2:
            u.speed *= 1.05f;
            u.skillbar += 5;
            shape::text(u, u, "heal", "+5% speed and skill bar");
            break;
        case 3:
            u.anticrit += 10;
            u.crit += 10;
            shape::text(u, u, "heal", "+10% crit and anti crit");
            break;
        case 4:
            u.ctr += 10;
            u.anticounter += 10;
            shape::text(u, u, "heal", "+10% counter and anti counter");
            break;
        }
    }

    if (u.tskill7 == 1) {
        u.skillbar += 20;
    } else if (u.tskill7 == 2 && !seventh && u.health > 0 && u.health / u.maxhealth <= 0.5f) {
        // Once a battle, the first hit that leaves the unit at half health or below.
        seventh = true;
        // The slot 2 heal has already counted: a hit that leaves 480 of 1000, healed by 40, stands
        // at 520 and does not trigger this. The text below shows the whole maximum, not the health
        // gained.
        u.health = u.maxhealth;
        shape::healthbar(u);
        shape::text(u, u, "heal", "+" + std::to_string(roundHalfEven(u.maxhealth)));
    }

    const std::string& name = u.heroname;
    const bool awake = form >= 2;
    if (name == "Hephaistos") {
        if (awake) reflect(attacker, dmg, 0.2f);
    } else if (name == "Water Slime") {
        reflect(attacker, dmg, 0.2f);
    } else if (name == "Aphrodite") {
        // The count is read before it is raised, so hits see 0, 1, 2 and the third one stuns;
        // later values no longer match. Hits before form 2 or from dead attackers are not counted.
        int* stunc = passivescripts::aphrostunc(u);
        if (!awake || !stunc || !living(attacker)) return;
        // Only the third such hit stuns, once a battle.
        if ((*stunc)++ == 2) attacker->stun += 1;
        // Runs on every counted hit, with or without a stun.
        attacker->buffsanddebuffsafteraettack();
    } else if (name == "Shield Warrior") {
        if (awake) passivescripts::shieldcounter(u);
    } else if (name == "Dark Slime") {
        if (living(attacker)) stunattacker(*attacker);
    } else if (name == "Dark Egg") {
        if (awake && living(attacker)) stunattacker(*attacker);
    } else if (name == "Mordred") {
        if (awake && living(attacker)) passivescripts::mordredcounter(u, attacker, dmg);
    } else if (name == "Star Wielder") {
        if (awake) reflect(attacker, dmg, 0.15f);
    } else if (name == "Nature Golem") {
        if (awake) u.skillbar += 20;
    } else if (name == "Ultimate Golem") {
        // Its third form stuns whoever hits it.
        if (passivescripts::golemform(u) == 2 && living(attacker)) stunattacker(*attacker);
    }
}

}  // namespace gm
