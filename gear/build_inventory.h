#pragma once
// The inventory screen and the hero catalogue of the hub.
//
// Scene objects (paths from the root):
//   mainob/inventory: inventory; children
//     button (the hub's inventory button: opens the panel), aud, aud2 (sounds)
//     invob (the inventory panel, hidden): cell0..cell30 (smallhero cells with children
//       showlevel, heroob, cancelo; a tap chooses the cell), pic (detail icon), count, name,
//       source, use (detail labels), openob (hidden) / open, openob/openall (buttons),
//       reward (pop-up animation) / icon, reward/amount, close (button)
//   mainob/skillsdisc: skillsdisc; children
//     shows (the catalogue panel, hidden): name, health, attack, defence, speed, skill1..skill3
//       (labels), icon1..icon3, stand (the model's parent), next, back, confirm (summon
//       confirm), switch (switch confirm, hidden), exit (back to the inventory)
//     firs (the reveal panel, hidden): anis (animator), showname, tier / tier/showtier,
//       heroparent, effectparent, close (hidden until the reveal ends)
//     ban (the blocking overlay, hidden), effect (effect template, hidden), switchaud
//   mainob/mainhero/error (the hero screen's error panel) / error/text, when the hero
//     screen has not built one
#include "platform/scene.h"

namespace gm {

struct StartScene;
class database;
class mainhero;
class power;

void buildInventory(Scene& scene, const StartScene& start, Object& mainob, database& db, mainhero& main, power& pw);

}  // namespace gm
