#pragma once
// The X-hero forge screen under the hub's "mainob/xhero" object.
//
// Scene objects (paths below mainob/xhero):
//   enter: opens the forge screen
//   screen (hidden): the forge screen; children close, sacrifice1..sacrifice8 (buttons),
//     showres/0..7 (counter labels), pars/0..7 (effects), aud, aud2 (sounds), barfill (fill
//     image), showbar (bar label), summonob (summon button), next, back, stand (the figure
//     on view), sumaud (result effect), error / error/text (refusals), ban (blocking
//     overlay), anip (result view) with children stand2 (result figure) and butz (close)
//   While the overlay is up the screen's controls do nothing; the result's close control
//   sits above it and lowers it.
#include "platform/scene.h"

namespace gm {

class xhero;
class database;
class heroinv;
class inventory;
struct StartScene;

void buildXhero(xhero& forge, const StartScene& start, database& data, inventory& inv, heroinv& roster);

}  // namespace gm
