#pragma once
// Builds the unit templates under `parent`: the 55 hero templates (one per hero kind, from
// data/heroes.json), then the monster and boss templates of data/monsters.json after them.
#include <vector>

#include "battle/hero.h"
#include "platform/datafiles.h"

namespace gm {

std::vector<Ref<hero>> buildHeroTemplates(Scene& scene, Object& parent, DataFiles& files);
// Appends the monster templates to `templates` (ids from templates.size() on). Throws
// DataError naming monsters.json and the entry, and then appends nothing.
void appendMonsterTemplates(Scene& scene, Object& parent, DataFiles& files, std::vector<Ref<hero>>& templates);

}  // namespace gm
