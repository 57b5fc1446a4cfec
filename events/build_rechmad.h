#pragma once
// The recharge page under the hub's "mainob/rechmad" object.
//
// Scene objects (paths below mainob/rechmad):
//   enter: opens the page
//   screen (hidden): close, title, showrecharge, help, tiers/tier0..tier9 with goods,
//     cl (claim button with a label, hidden) and cld (claimed mark with a label, hidden)
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class rechmad;
class database;
class data1;
class ygettconstant;

// Reads the recharge section of events.json; a malformed file throws DataError naming the entry.
void readrechmad(rechmad& r, DataFiles& files);

void buildRechmad(rechmad& r, database& db, const Ref<data1>& local, const Ref<ygettconstant>& yget);

}  // namespace gm
