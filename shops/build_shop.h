#pragma once
// The shop panel under the hub's "mainob/shop" object.
//
// Scene objects (paths below mainob/shop):
//   enter: opens the panel on its item page
//   screen (hidden): the panel; children
//     tab0..tab3: sub-menu tabs (item page, exchange, S-shop, hero tickets), each with a
//       mark child "on" shown for the page on view
//     items: the item page; offer<i> for each offer index i (press starts a hold, release
//       ends it, a tap buys once), each showing its goods (shops/itemlabels.h); buyaud
//     exchange: the exchange page (component exshop); exchange<i> for i 0..7 (held like
//       the offers; those with labels show their goods), ticketa, tickets, ticketss,
//       ticketsss, ticketu (one a tap),
//       showres/0..6, buyaud, error / error/text
//     sshop: the S-shop page (see shops/build_sshop.h)
//     tickets: the hero-ticket page (component ushop); buyticket1..buyticket4 showing
//       their goods, showlava,
//       buyaud, error / error/text
//     error / error/text: the item page's refusals
//     close
#include "platform/scene.h"

namespace gm {

class shop;
class database;
class inventory;
class sshop;
class translation;
class ygettconstant;

// `trans` (may be null) gets the item rows' labels of the shop's label list.
shop& buildShop(Object& mainob, database& data, inventory& inv, sshop& s, const Ref<ygettconstant>& yget,
                translation* trans);

}  // namespace gm
