#pragma once
// The gift-code screen under the hub.
//
// Scene objects (paths below mainob/giftcodes):
//   open (button "Gift codes"): shows the screen
//   screen (hidden): input (the code), claim (button), close, shows / shows/text (message
//     panel), showrew (reward panel, animation) with row0..row4 (smallhero: showlevel the
//     amount, heroob the icon), cl (claim sound), ban (wait panel: while it is up the screen's
//     controls do nothing)
#include "platform/scene.h"

namespace gm {

class database;
struct StartScene;

void buildGiftcodes(Object& mainob, const StartScene& start, database& db);

}  // namespace gm
