#pragma once
// The battle-pass panel under the hub's "mainob/battlepass" object.
//
// Scene objects (paths below mainob/battlepass):
//   enter: opens the panel; notifiy (hidden): the red dot
//   screen (hidden): the panel; children close, buy1 and buy3 (the premium offers, which
//     open buydialog (hidden): title, text, worth, open (buys), close),
//     buytier (60 tokens), claimnormal and claimsuper (the rows' claims), showtokens,
//     showfill, showtimeleft, tickpic0..2, aud, error / error/text,
//     parent1 and parent2: the free and premium rows (scroll views), tiles tile0..tile49, each with the
//       children heroob (highlight) and cancelo (claimed mark);
//     parent5 and parent6: the rows' amount labels amount0..amount49; parent3, parent7
#include "platform/scene.h"

namespace gm {

class battlepass;
class database;
class inventory;
class Purchaser;
class herochoice;
class ygettconstant;

void buildBattlepass(battlepass& bp, database& data, inventory& inv, Purchaser& purch, herochoice& heroc,
                     const Ref<ygettconstant>& yget);

}  // namespace gm
