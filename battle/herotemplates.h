#pragma once
// Builds the 55 hero templates (one per hero kind) from data/heroes.json under `parent`.
#include <vector>

#include "battle/hero.h"
#include "platform/datafiles.h"

namespace gm {

std::vector<Ref<hero>> buildHeroTemplates(Scene& scene, Object& parent, DataFiles& files);

}  // namespace gm
