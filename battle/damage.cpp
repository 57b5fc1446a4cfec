/*
 * Works out what one hit costs a unit and follows its results through to counters and death.
 * takedamage scales the damage, spends a protective charge or health, tells the watcher and the
 * passives, and hands a unit at zero health to die. A counter runs later in two timed steps,
 * ctrcalcs and then finishctr, which calls takedamage on the attacker with index 4; that index
 * starts no further counter, so two units cannot counter each other without end.
 */
#include <string>

#include "battle/battlesys.h"
#include "battle/effects.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "platform/widgets.h"

namespace gm {

namespace {

// Plays `state` on a floating text and writes its words; a scene without the text
// template gives no text, and the hit goes on without it.
void say(const Ref<Animator>& text, const std::string& state, const std::string& words) {
    if (!text) return;
    text->play(state);
    Object* top = &text->object();
    while (top->parent() && !top->get<destroy>()) top = top->parent();
    if (Label* l = top->getInChildren<Label>()) l->setText(words);
}

// From the battle's own stream; a unit on no battle screen draws from the game's.
int draw(hero& u) {
    // Both ends count, so a chance of 30 passes on draws 1 to 30, 0 never passes and 100 always
    // does.
    Random& r = u.bm ? u.bm->random() : u.engine().random();
    return r.rangeInclusive(1, 100);
}

}  // namespace

void hero::takedamage(float damage, int index, const Ref<hero>& attacker) {
    // A hit needs its source; a destroyed attacker deals nothing.
    if (!living() || !attacker) return;
    const Ref<hero> self(*this);
    const Ref<Animator> text = createmad();
    bool critical = false;
    // Health above the maximum is dropped before the hit: 1200 of 1000 hit for 300 ends at 700,
    // not 900.
    if (health > maxhealth) health = maxhealth;
    if (heroname == "Fire Golem" && passive && passive->form >= 2) damage *= 0.9f;
    if (index != 3) damage -= defence;
    if (heroname == "Ultimate Golem") damage *= 0.01f;
    if (damage > 0) {
        if (heroname != "Raid" && attacker->crit - anticrit >= static_cast<float>(draw(*this))) {
            critical = true;
            damage *= attacker->critdmg;
        }
        // dmgignore 0.3 against dmgreduc 0.1 gives a factor of 1.2, and the result is held between
        // 0.2 and 1.8.
        const float f = attacker->dmgignore - dmgreduc + 1;
        damage *= f >= 1.8f ? 1.8f : f <= 0.2f ? 0.2f : f;
    }
    if (tskill1 == 2) damage *= 0.9f;
    if (damage < 0) damage = 0;
    if (heroname == "Blade Master" && damage > 0.15f * maxhealth) damage = 0.15f * maxhealth;
    // Drawn on every hit, so the draws that follow do not depend on whether it counts.
    const int c = draw(*this);
    if (ctr - attacker->anticounter >= static_cast<float>(c) && index != 4 && index != 5 && stun <= 0) {
        ctrtarget = attacker;
        invoke("ctrcalcs", 0.3, [this] { ctrcalcs(); });
    }
    if (heroname.ends_with("Slime") && bm) damage *= bm->slimefactor();
    const float before = health;

    // Index 5 passes both kinds of charge. A heal charge is spent before invincibility, and damage
    // is zeroed in both branches so that onattacked below is told of no damage.
    if (turndmgtoheal >= 1 && index != 5) {
        --turndmgtoheal;
        if (damage > 1) {
            say(text, "heal", "+" + fmtWhole(damage));
            health += damage;
        } else {
            say(text, "heal", "+1");
            health += 1;
        }
        damage = 0;
    } else if (invisible >= 1 && index != 5) {
        say(text, "dmg", "-0 invincible");
        --invisible;
        damage = 0;
    } else {
        std::string words;
        if (damage > 1) {
            words = "-" + fmtWhole(damage);
            health -= damage;
            if (attacker->heroname == "Athena" || attacker->heroname == "Darkness Knight") {
                hero& a = *attacker;
                a.health += damage;
                if (a.showhealth) a.showhealth->setFill(a.health / a.maxhealth);
                say(a.createmad(), "heal", "+" + fmtWhole(damage));
            }
        } else {
            words = "-1";
            // Even a hit that defence swallows whole costs 1 health.
            health -= 1;
        }
        if (critical)
            say(text, "crit", words + " critical!");
        else
            say(text, "dmg", words);
    }
    // Reported before die runs, so the watcher hears of the hit first and of the death after it.
    if (bm && bm->watch) bm->watch->hit(*this, *attacker, before - health, index);
    buffsanddebuffs();
    if (showhealth) showhealth->setFill(health / maxhealth);
    if (index != 4) {
        skillbar += 5;
        if (passive) passive->onattacked(attacker, damage);
    }
    // The trigger may have removed this unit.
    if (!self) return;
    if (health <= 0) {
        // The attacker's reward is paid before die decides, so a defeat that ends in a revival
        // counts too.
        if (attacker && attacker->passive) attacker->passive->defeatanenemy();
        if (!self) return;
        health = 0;
        die(attacker);
    }
}

void hero::ctrcalcs() {
    // Time has passed since the hit, so both units are checked again; finishctr repeats the check
    // on the target.
    if (health <= 0 || !ctrtarget || ctrtarget->health <= 0 || heroname.ends_with("Slime")) return;
    if (AudioSource* s = object().getInChildren<AudioSource>()) s->play();
    skillbar += 15;
    if (ani) {
        ani->reset();
        ani->play("attack");
    }
    say(createmad(), "dmg", "Counter");
    invoke("finishctr", 0.2, [this] { finishctr(); });
}

void hero::finishctr() {
    if (ctrtarget && ctrtarget->health > 0) ctrtarget->takedamage(dmg, 4, Ref<hero>(*this));
}

}  // namespace gm
