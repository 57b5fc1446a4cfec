#pragma once
// The medal shop inside the shop panel's screen, object "medals".
//
// Scene objects (paths below mainob/shop/screen/medals):
//   locked: the lock cover, shown until the shop opens
//   enter, caption, icon (hidden): shown by the unlock; enter shows the page
//   page (hidden): showmedals; item1..item6 with buy (button), bought (hidden mark) and
//     price; buyaud, error / error/text, close
// The unlock check also runs each time the shop panel is entered, so that a returning player
// who has already qualified finds it open after the record has loaded.
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

class medalshop;
class database;
class inventory;

void buildMedalshop(Object& screen, Object& enter, medalshop& m, database& data, inventory& inv,
                    const DataReader& cfg);

}  // namespace gm
