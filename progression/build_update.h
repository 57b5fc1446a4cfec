#pragma once
// The post-update calendar, one section of the beginner panel.
//
// Scene objects (paths from the root):
//   mainob/update: update, AudioSource (the claim sound); children
//     bigboss (the hub's entry of the beginner panel: opens it) / notfi (red dot)
//     beginner (the beginner panel, hidden): close (button), calendartab / notfi2 (red dot),
//       calendar: day0..day14 / locked (claimed marks, hidden), claim (button), claimed
#include "platform/scene.h"

namespace gm {

class translation;

class DataFiles;
class database;
class mainhero;
class update;
class ygettconstant;

// Reads update.json (the 15 days) and builds the panel under the component.
void buildUpdate(update& u, database& db, mainhero& main, const Ref<ygettconstant>& yget,
                 translation* trans = nullptr);

// Reads update.json into the component; a malformed file throws DataError naming the entry.
void readupdate(update& u, DataFiles& files);

}  // namespace gm
