#pragma once
// The guild shop screen and its lair pages.
//
// Scene objects (paths from the root):
//   mainob/guildshop: guildshop; children buyaud, screen (hidden) with close, error /
//     error/text, stones (the ancient-stone label), lair1..lair4 (the lair pages, hidden)
//     / buy0..buy3 (a button per artifact: its picture and a child label price)
#include "platform/scene.h"

namespace gm {

class database;
class DataReader;
class guildshop;
class klair;

// `pages`: the four lair pages, each {"kinds": [four kinds], "price": stones}.
guildshop& buildGuildshop(Object& mainob, database& db, klair* kl, const DataReader& pages);
// Opens the screen on its lair pages.
void openlairpages(guildshop& shop);

}  // namespace gm
