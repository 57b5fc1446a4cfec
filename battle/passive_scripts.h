#pragma once
// The steps of a unit's own script that its passive triggers hand over to.
#include "platform/scene.h"

namespace gm {

class hero;

namespace passivescripts {

// Athena fixes her target for the battle; her drain, run once by her after-attack trigger.
void athenatarget(hero& u);
void athenamaster(hero& u);
// The counts the triggers keep in a named unit's script: Athena's after-attack steps and the
// hits of living attackers Aphrodite has taken. Null when the unit carries no such script.
int* athenacounter(hero& u);
int* aphrostunc(hero& u);
// The Shield Warrior's hit counter.
void shieldcounter(hero& u);
// Mordred strikes back at `attacker`.
void mordredcounter(hero& u, const Ref<hero>& attacker, float dmg);
// The current form of the Ultimate Golem boss; -1 when the unit has no such script.
int golemform(const hero& u);

}  // namespace passivescripts
}  // namespace gm
