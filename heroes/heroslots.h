#pragma once
// The roster's stored hero slots: read with the public profile, and the writes of the
// account's first hero and of the tutorial's hero.
#include "platform/db.h"

namespace gm {

class database;
class heroinv;

// Puts every stored hero slot of `profile` (playerdata/<uid>) into the roster; empty
// slots stay empty.
void loadslots(heroinv& roster, const Snapshot& profile);

// The starting hero of kind `kind` joins the first free slot, which is stored at once.
void addfirsthero(heroinv& roster, database* data, int kind);

// The tutorial's hero (slot 1), which the roster does not upload before the tutorial's
// end, is stored; then the roster refreshes.
void savetutorialhero(heroinv& roster, database* data);

}  // namespace gm
