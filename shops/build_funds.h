#pragma once
// The growth-funds panel under the hub's "mainob/funds" object.
//
// Scene objects (paths below mainob/funds):
//   enter: opens the panel; notifiygeneral (hidden): the common red dot
//   screen (hidden): the panel; children close, aud, error / error/text,
//     notifiylvl, notifiypower, notifiyst (the funds' dots, hidden),
//     showfill, showfill2, showfill3 and showtokenslvl, showtokenspower, showtokenst,
//     buy1..buy6 (premium offers: 1 and 3 level, 2 and 4 power, 5 and 6 story), each
//     opening its fund's dialog levelconfirm, powerconfirm or storyconfirm (hidden: title,
//     text, worth, confirm (buys), close),
//     claimnormal, claimsuper, claimnormalpower, claimsuperpower, claimnormalstory,
//     claimsuperstory, parent1..parent6 (rows: level free, premium, power free, premium,
//     story free, premium; scroll views) with tiles tile0..tile39, each with children
//     heroob and cancelo
#include "platform/scene.h"

namespace gm {

class funds;
class database;
class inventory;
class herochoice;
class power;
class idlebattle;
class ygettconstant;

void buildFunds(funds& f, database& data, inventory& inv, herochoice& heroc, power& pw, idlebattle& idle,
                const Ref<ygettconstant>& yget);

}  // namespace gm
