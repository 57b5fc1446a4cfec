#pragma once
// The VIP panel under the hub's "mainob/vip" object.
//
// Scene objects (paths below mainob/vip):
//   enter: opens the panel; notobf (hidden): the red dot of a claimable pack
//   screen (hidden): the panel; children close, claim1..claim10 (claim controls, hidden),
//     claimed1..claimed10 (claimed marks, hidden), showcrowns (VIP points), claimaud
#include "platform/scene.h"

namespace gm {

class vip;
class database;
class inventory;
class Purchaser;
class herochoice;

void buildVip(vip& v, database& data, inventory& inv, Purchaser& purch, herochoice& heroc);

}  // namespace gm
