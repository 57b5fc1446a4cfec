#pragma once
// Who hears which notice of the notice board, and in which order; and what the bag's
// scrolls and magic book reach of other features. Set once the hub is assembled.
namespace gm {

class database;
class raidshow;

void wireNotices(database& db, raidshow& pick);

}  // namespace gm
