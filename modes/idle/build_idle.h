#pragma once
// The idle campaign's screens and links, from idle.json. Scene objects:
//   mainob/herochoice/idles/idlerewards: the opener of the idle-rewards panel
//   mainob/idlestuff (idlestuff), with the hidden panel "panel": title, rows/0..16 (each a
//     name label and its amount "x<n>"), claim, ratesopen, help, close, the idle advertisement
//     "idlead" (events/build_ads.h); and the hidden panel
//     "rates": rows/0..16 (a name label and the rate), close
#include "platform/scene.h"

namespace gm {

class database;
struct StartScene;

// Throws DataError naming idle.json and the entry when the file is malformed.
void buildIdle(const StartScene& start, database& db);

}  // namespace gm
