#pragma once
// The referral screen under the hub.
//
// Scene objects (paths below mainob/referral):
//   open (button "Referral"): shows the screen and the owner view
//   screen (hidden): close, ban (wait panel: while it is up the controls do nothing),
//     error / error/text (message panel), mine, friends (buttons: owner view, friend view)
//     owner (hidden): showonwcode, choosecode (hidden: enterowncode, confirm), obs0..obs2
//       (hidden friend panels: showname, showipic; a tap shows that friend's milestones),
//       fillz (progress bar), showporg, sm0..sm19 (milestone rows: ready, done marks),
//       claimz (button), cl (claim sound)
//     friend (hidden): choosen (hidden: showchoosen), notchoosen (hidden: referal, join)
#include "platform/scene.h"

namespace gm {

class database;
class referral;
struct StartScene;

void buildReferral(referral& ref, const StartScene& start, database& db);

}  // namespace gm
