#pragma once
// Who hears which notice of the notice board, and in which order; and what the bag's
// scrolls and magic book and the titles reach of other features. Set once the hub is
// assembled.
#include "platform/scene.h"

namespace gm {

class database;
class raidshow;
class awakenstuff;

void wireNotices(database& db, raidshow& pick, const Ref<awakenstuff>& titles);

}  // namespace gm
