/*
 * Gives a unit its opening bonuses in two steps. ready() takes over the battle controller and has
 * to run first, because the side lists depend on the unit's and two branches of onstartbattle()
 * read this copy. onstartbattle() queues skillz() and applies the name passive at once; skillz()
 * then adds the transcend effects on top of the stats as they stand half a second later. Bonuses
 * are written into the live stats, so running either step twice would apply them twice.
 */
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/passive_scripts.h"
#include "battle/scripts/scriptshape.h"
#include "platform/widgets.h"

namespace gm {

namespace {

using units = std::vector<Ref<hero>>;

// A unit's own side and the opposing side; a unit of no side gets no list effect.
units livingof(const hero& u, bool own) {
    if (!u.bm || (u.extravalue != 0 && u.extravalue != 1)) return {};
    // With side 1 and own true this is false and picks the enemies; with own false it is true and
    // picks the heroes.
    const bool heroside = (u.extravalue == 0) == own;
    return shape::everyliving(heroside ? u.bm->heroes : u.bm->enemies);
}

// Charges are added to those already held, so this stacks with what allies or the transcend slots
// give.
void invincible(hero& u, int charges, const std::string& words) {
    u.invisible += charges;
    shape::text(u, u, "heal", words);
    u.buffsanddebuffs();
}

}  // namespace

void passive::ready() {
    bm = hero ? hero->bm : Ref<battlesys>();
}

void passive::onstartbattle() {
    // Queued before anything else, since most branches below return early; further down, a unit
    // under form 2 would lose its transcend effects.
    invoke("skillz", 0.5, [this] { skillz(); });
    if (!hero) return;
    gm::hero& u = *hero;
    const std::string& name = u.heroname;
    const bool awake = form >= 2;
    // The list is built at each call and holds the unit itself while it lives, so side-wide
    // bonuses reach their giver too.
    auto own = [&] { return livingof(u, true); };
    auto opposing = [&] { return livingof(u, false); };

    if (name == "Galahad") {
        if (!awake) return;
        u.skillbar += 15;
        shape::text(u, u, "heal", "+15 skill bar");
    } else if (name == "Blade Warrior") {
        if (!awake) return;
        u.ctr += 30;
        shape::text(u, u, "heal", "+30% counter");
    } else if (name == "Ice Golem") {
        if (!awake) return;
        u.crit += 100;
        shape::text(u, u, "heal", "+100% critical");
    } else if (name == "Dionysos") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : own()) a->phase = -1;
    } else if (name == "Igraine") {
        if (!awake) return;
        // Cuts compound: 200 defence becomes 170, and a second Igraine makes it 144.5.
        for (const Ref<gm::hero>& f : opposing()) f->defence *= 0.85f;
    } else if (name == "Vivian") {
        if (!awake) return;
        // Added rather than multiplied: the starting 1 becomes 1.1, and 1.2 with a second Vivian.
        for (const Ref<gm::hero>& a : own()) a->dmgreduc += 0.1f;
    } else if (name == "Poseidon") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : own()) {
            shape::text(u, *a, "heal", "+10% skill bar and defense");
            a->defence *= 1.1f;
            a->skillbar += 10;
        }
    } else if (name == "Lancelot") {
        if (!awake) return;
        invincible(u, 2, "+2 invincibility");
    } else if (name == "Light Slime") {
        invincible(u, 5, "+5 invincibility");
    } else if (name == "Athena") {
        if (!awake) return;
        // Only the target is chosen here; the drain waits for her after-attack steps.
        passivescripts::athenatarget(u);
    } else if (name == "Artemis") {
        if (!awake) return;
        u.defence *= 1.15f;
        u.speed *= 1.15f;
        shape::text(u, u, "heal", "+15% speed and defense");
    } else if (name == "Hermes") {
        if (!awake) return;
        u.crit += 100;
        shape::text(u, u, "heal", "+100% critical rate");
        u.buffsanddebuffs();
    } else if (name == "King of The Sea") {
        if (!awake) return;
        for (const Ref<gm::hero>& f : opposing()) f->speed *= 0.5f;
        // The acting order follows the halved speeds at once, whatever side the unit is on.
        if (bm) bm->orderspeed();
    } else if (name == "Kunoichi") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : own()) {
            shape::text(u, *a, "heal", "+15% attack");
            a->dmg *= 1.15f;
        }
    } else if (name == "K. Artemis") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : own()) {
            shape::text(u, *a, "heal", "+15% attack and defense");
            a->dmg *= 1.15f;
            a->defence *= 1.15f;
        }
    } else if (name == "Amphitrite") {
        if (!awake) return;
        for (const Ref<gm::hero>& a : own()) {
            shape::text(u, *a, "heal", "+15% Skill bar");
            a->skillbar += 15;
        }
    } else if (name == "Guinevere") {
        if (!awake) return;
        u.skillbar += 100;
        // Guinevere gets a charge as well, on top of her full 100 points of skill bar.
        for (const Ref<gm::hero>& a : own()) {
            shape::text(u, *a, "heal", "+1 invincibility");
            a->invisible += 1;
            a->buffsanddebuffs();
        }
    } else if (name == "Raid") {
        // The world raid's late phases open with the player's skill bars emptied.
        const battlemode* m = bm ? bm->mode() : nullptr;
        // m is set only when bm is, so bm can be read below without another test. The boss phase
        // decides here, not the form.
        if (!m || m->bossphase() < 10) return;
        // Goes to the heroes' list directly, whatever side the Raid unit stands on.
        for (const Ref<gm::hero>& p : shape::everyliving(bm->heroes)) {
            p->skillbar = 0;
            // The drawn bar is a separate value and has to be emptied too. A unit may have no bar
            // image.
            if (p->showskillbar) p->showskillbar->setFill(0);
            p->buffsanddebuffsafteraettack();
        }
    } else if (name == "Fire sten" || name == "Ice sten" || name == "Wind sten" || name == "Light sten" ||
               name == "Dark sten") {
        if (!awake) return;
        invincible(u, 2, "+2 invincibility");
    }
}

// The unit may have gone during the delay, so the handle is tested again. Slots 1 and 6 multiply
// the same stats: with value 4 in slot 1 and 2 in slot 6, 100 attack becomes 115, then 172.5.
void passive::skillz() {
    if (!hero) return;
    gm::hero& u = *hero;
    switch (u.tskill1) {
    case 1: invincible(u, 2, "+2 invincibility"); break;
    case 3:
        // Immunities go to the whole living side, while the other slot 1 effects stay with the
        // unit.
        for (const Ref<gm::hero>& a : livingof(u, true)) {
            a->stunimmunity += 2;
            a->buffsanddebuffsafteraettack();
        }
        break;
    case 4:
        u.dmg *= 1.15f;
        u.speed *= 1.15f;
        u.defence *= 1.15f;
        u.maxhealth *= 1.15f;
        // The share is taken from the maximum already raised: 1000 becomes 1150 and health grows
        // by 172.5, so a full unit stands at 1172.5.
        u.health += 0.15f * u.maxhealth;
        shape::healthbar(u);
        shape::text(u, u, "heal", "+15% all stats");
        break;
    }
    switch (u.tskill6) {
    case 1:
        u.maxhealth *= 1.5f;
        // Same order as above: a maximum of 1000 becomes 1500 and health grows by 750.
        u.health += 0.5f * u.maxhealth;
        shape::healthbar(u);
        break;
    case 2: u.dmg *= 1.5f; break;
    case 3: u.defence *= 1.5f; break;
    case 4: u.speed *= 1.5f; break;
    }
    // The extra life itself is granted by the death rules; this only announces it.
    if (u.tskill5 == 4) shape::text(u, u, "heal", "Extra Life");
    // Values 1 and 2 of this slot act on hits taken, in onattacked().
    if (u.tskill2 == 3) {
        u.skillbar += 50;
    } else if (u.tskill2 == 4) {
        u.crit += 100;
        // critdmg is a factor, so 1 adds a whole extra hit: 1.5 becomes 2.5. Crit is in percentage
        // points.
        u.critdmg += 1;
    }
}

}  // namespace gm
