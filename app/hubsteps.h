#pragma once
// The order of the hub load's hooks and of the day and month rollover: the one place that
// says which feature runs when.
#include "platform/scene.h"

namespace gm {

class database;
class sarena;
class war2;

void setHubSteps(database& db, const Ref<sarena>& arena, const Ref<war2>& war);

}  // namespace gm
