#pragma once
// Each unit acts through the script its display name selects: one table for normal
// attacks (hero::attack), one for ultimates (skill::activeskill).
#include <string_view>
#include <vector>

namespace gm {

class hero;

// Gives a unit template the script component (or components) its display name selects;
// a name in neither table gets none.
void addscript(hero& u);

// Every display name either table serves, each once, in table order.
std::vector<std::string_view> scriptednames();

}  // namespace gm
