#pragma once
// The lineup screen and the power display of the hub, and the references of `lineup` and
// `power`. Scene data: data/lineup.json.
//
// Scene objects (paths from the root):
//   mainob/lineup: lineup; children
//     openlineup (button: shows the screen on the attack lineup)
//     panel (hidden; the lineup screen, while shown roster taps pick heroes for it), with
//       sm/cell0..cell8 (smhero position cells, tap: place the picked hero; children pic,
//         choosenone, unequip (button, hidden: empties the position; shown while a hero stands there)),
//       attack, defense (buttons: the two views), back (button: leaves the screen),
//       syncob (hidden: shown with the defence view) / syncob/switch (button) and
//       syncob/syncon (sync mark), ban (blocker), showcount, error (message panel) / error/text,
//       equipaud, unequipaud
//   mainob/power: power; children showpower, ani (hidden; the change pop-up, hidden once played) with
//     ani/powertxt and ani/showf
#include "platform/scene.h"

namespace gm {

class awakenstuff;
class database;
class power;
struct StartScene;

// Takes the hub with its references already set (roster, lineup, account, funds) and the
// power titles that each power change checks.
void buildLineup(Scene& scene, database& hub, power& pw, const StartScene& start, const Ref<awakenstuff>& titles);

}  // namespace gm
