#pragma once
// The pages of the events, races and advertisements, with their hub entries: the events
// panel (events/build_newevents.h) with its key-chest and advertisement pages.
#include "platform/scene.h"

namespace gm {

class database;
struct StartScene;

// Builds on the feature objects mainob/newevents, chestcap, rechmad, ads and zeventz.
void buildEvents(Object& mainob, database& db, const StartScene& start);

}  // namespace gm
