#pragma once
// What the ladders share: spawning their units on the battle screen, the single-hero build
// of the pick-based ladders, wallet payments with their reward strips, floating pop-ups.
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class hero;
class heroinv;
class inventory;
class ygettconstant;

namespace ladder {

// A reward strip: its frame, its icon and its amount label.
struct strip {
    ObjRef ob;
    Ref<Image> frame, icon;
    Ref<Label> amount;
};
// Draws frame `frame` and the icon of counter `counter` with `amount`; shows the strip.
void draw(const strip& s, const inventory* inv, int frame, int counter, const std::string& amount);
// Builds a hidden strip `name` under `parent`.
strip makestrip(Object& parent, const std::string& name);

// Adds `amount` to counter `counter` (0..30) and saves its key.
void pay(inventory* inv, database* data, int counter, int amount);

// A copy of `tmpl` under the battle parent, in the enemy list, with its sorting order.
hero& spawnenemy(battlesys& bm, const hero& tmpl, int sorting);
// A copy of `tmpl` under the battle parent, in the player list, with its sorting order.
hero& spawnally(battlesys& bm, const hero& tmpl, int sorting);
void sorting(hero& u, int order);
// Moves `u` onto stand `i` of `points` when there is one.
void stand(hero& u, const std::vector<ObjRef>& points, size_t i);
// Multiplies the four base stats.
void scale(hero& u, float health, float rest);

// The hero of roster slot `slot` as one unit of the player's side, built like a lineup
// hero: levelled stats with its items, launched at its form and level, then its transcend
// choices and void artifact, and the runes' damage modifiers. Null when the slot holds no
// hero with a template.
hero* singlehero(battlesys& bm, const heroinv& inv, int slot, int sorting, size_t standat);

// A chosen hero of the pick ladders: a roster slot of 0 or more holding a kind of 1 or more.
bool chosen(const heroinv* inv, int slot);

// A floating text at `u`: state "dmg" and `words`.
void popup(hero& u, const std::string& words);

std::string text(const ygettconstant* yget, int n);

// Whether ladder entries are held: the first idle battle is ahead (said in the mode's
// message panel `error`), or a battle is on.
bool held(const battlesys* bm, const ObjRef& error);

}  // namespace ladder
}  // namespace gm
