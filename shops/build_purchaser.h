#pragma once
// The real-money offers in the scene: the shop's "Packs" and "Recharge" pages, the hub's
// update-pack entry with the free pack, the one-time update notice and the store's
// waiting overlay; the offers come from packs.json, the prices from the store.
//
// Scene objects:
//   bandupe (hidden, top level, blocking): the waiting overlay, label "text"
//   mainob/shop/screen/tab4, tab5: the tabs of the two pages; their pages
//     mainob/shop/screen/packs: first (the first-purchase entry) / first/ob (title, text,
//       claim (button), claimed / claimed/text); pack<n> for the 18 packs (buttons; title,
//       limit, price); code: showcode, enter (input, confirm), active / active/text;
//       error / error/text
//     mainob/shop/screen/recharge: gems<n> for the 8 bundles (buttons; title, price);
//       error / error/text
//   mainob/Purchaser: Purchaser, audo; updtpack: open (button, "Update"), screen (hidden):
//     title, free (title, buy (button), bought (hidden) / bought/text), tier0..tier4
//     (buttons; title, price), limit, bought (hidden) / bought/text, close, error / error/text
//   mainob/Purchaser/updt (hidden): the update notice: text, band1..band4 (the level
//     guide's pack panels), open, close
#include "platform/scene.h"

namespace gm {

class database;
class Purchaser;
struct StartScene;

void buildPurchaser(Purchaser& p, const StartScene& start, database& data);

}  // namespace gm
