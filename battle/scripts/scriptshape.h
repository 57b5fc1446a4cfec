#pragma once
// The steps, target rules and screen touches every hero script shares. A script is its
// own component; it calls these and schedules its own steps by name on itself.
#include <string>
#include <type_traits>
#include <vector>

#include "battle/hero.h"
#include "platform/media.h"
#include "platform/scene.h"

namespace gm::shape {

using units = std::vector<Ref<hero>>;

// The acting unit's foes and allies by its side: side 0 fights the enemies; a unit of
// neither side has none.
const units& foes(const hero& u);
const units& allies(const hero& u);

// Target rules, in list order from the first slot, living units only.
Ref<hero> lastliving(const units& list);
// Every living unit, leaving `except` out when given.
units everyliving(const units& list, const hero* except = nullptr);
units firstliving(const units& list, size_t n);
// The living unit with the lowest health fraction; equal fractions keep list order.
Ref<hero> weakest(const units& list);
// Chooses the last living foe into `target`; with none living the last choice stays.
void chooselast(const hero& u, Ref<hero>& target);

// Steps 1 to 6 of the standard normal attack: false when the action stops (the unit is
// not alive, or it has no target). Adds `turntime`, places `par` at the target when
// `placepar`, and plays "attack" from the start; the caller schedules its hit step.
bool beginattack(hero& u, const ObjRef& par, float turntime = 1, bool placepar = true);
// Steps 1 to 4 of the standard ultimate: false when the unit has no target.
bool beginultimate(hero& u, float turntime = 1.5f);
// The same on a foe the script chose itself, which may have fallen since: false without
// one. `fx` waits at that foe's hit point.
bool beginultimate(hero& u, const Ref<hero>& on, const ObjRef& fx, float turntime = 1.5f);

// Moves an effect to a unit's hit point and plays it.
void place(const ObjRef& fx, const hero& on);
// Moves an effect to a unit's hit point without playing it; nothing when the unit is gone.
void moveto(const ObjRef& fx, const hero& on);
void moveto(const ObjRef& fx, const Ref<hero>& on);
void play(const ObjRef& fx);
void play(const Ref<AudioSource>& sound);
// A copy of `fx` at a unit's hit point, with the effect's own scale, shown and played.
Object* copyto(const ObjRef& fx, const hero& on);

// Schedules one of the script's own steps by name, `seconds` from now; the step may be one
// the script has from its base (`dpo`).
template <class S>
void later(S& s, const char* step, std::type_identity_t<void (S::*)()> f, double seconds) {
    s.invoke(step, seconds, [&s, f] { (s.*f)(); });
}

// One hit of k x the acting unit's attack now.
void hit(hero& u, const Ref<hero>& target, float k, int index);
// A strike on the last living foe, kept in `target` (none when no foe lives): `fx` played
// at it, `sound`, and one hit of k x attack.
void strikelast(hero& u, Ref<hero>& target, const ObjRef& fx, const Ref<AudioSource>& sound,
                float k, int index);
// A heal of `gain` by `actor`: the "+" text over `on`, its health and its bar.
void heal(hero& actor, hero& on, float gain);

// A floating text made by `actor`, shown over `on` in `state` ("heal" or "dmg").
void text(hero& actor, const hero& on, const std::string& state, const std::string& words);
// "+" and the amount in the "##" pattern: "+12"; below 0.5 just "+".
std::string plus(float amount);

// Health bar = health / maxhealth.
void healthbar(hero& u);
// Takes every charge away and refreshes both kinds of icon.
void strip(hero& u);
// Takes away the charges `u` holds (invincibility, stun immunity, damage to heal),
// refreshing the icons of each kind it held.
void takecharges(hero& u);

}  // namespace gm::shape
