#pragma once
// Each unit acts through the script its display name selects: one table for normal
// attacks (hero::attack), one for ultimates (skill::activeskill).
namespace gm {

class hero;

// Gives a unit template the script component (or components) its display name selects;
// a name in neither table gets none.
void addscript(hero& u);

}  // namespace gm
