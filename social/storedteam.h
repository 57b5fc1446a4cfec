#pragma once
// Another player's stored defence team rebuilt as enemy units of this phone's battle: the
// lineup (a roster slot or -1 per position 0..8) and the player's stored hero slots
// ("playerdata/<uid>/hero") give kind, form, level, items, runes, transcend choices and
// void artifact of each unit. The arena, the guild war and the friendly fights use it.
#include <vector>

#include "platform/db.h"

namespace gm {

class battlesys;

namespace storedteam {

// Appends one enemy unit per lineup position that names a slot, in position order, and
// returns how many were spawned. `readvoid` false leaves each unit its template's void
// artifact. A slot whose kind is not one of the hero kinds spawns nothing; a form below 0
// counts as 0. Nothing is written to the database.
int rebuild(battlesys& bm, const std::vector<int>& lineup, const Snapshot& heroes, bool readvoid);

}  // namespace storedteam

}  // namespace gm
