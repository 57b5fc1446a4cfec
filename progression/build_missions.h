#pragma once
// The missions panel: nine daily and nine weekly rows with their claim buttons, and the
// two pairs of red dots. Rewards, weekly targets and the token cap come from missions.json.
//
// Scene objects (paths below the hub object "mainob/missions"):
//   panel (hidden): daily/row0..row8 and weekly/row0..row8, each a row (background image)
//     with children claim (button, hidden), claimed (mark, hidden) and text (label);
//     daily row i is claimed by its claim button, weekly row i likewise
//   open (button: shows the panel), panel/close (hides it)
//   notf, notf1 (daily red dots), notf2, notf3 (weekly red dots), all hidden; claimaud
#include "platform/scene.h"

namespace gm {

class translation;

class database;
class missions;
class ygettconstant;

// Throws DataError naming the file and entry when missions.json is malformed.
void buildMissions(missions& m, database& db, const Ref<ygettconstant>& yget, translation* trans = nullptr);

}  // namespace gm
