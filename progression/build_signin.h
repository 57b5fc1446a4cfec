#pragma once
// The sign-in calendar panel.
//
// Scene objects (paths from the root):
//   mainob/signin: signin, AudioSource (the claim sound); children
//     button (the hub's entry: opens the panel) / notfi, notfi2 (calendar and VIP red dots)
//     panel (hidden): days / cell0..cell19 (smallhero; child claimed = heroob),
//       claim (button), claimed, cz (cover), close (button),
//       vipz (hidden): showvip (label), rew0..rew5 / amount (labels; rew3..rew5 hidden),
//         claim (button), claimed, cz
#include "platform/scene.h"

namespace gm {

class translation;

class DataFiles;
class database;
class signin;
class ygettconstant;

// Reads signin.json (rewards and VIP rows) and builds the panel under the component.
void buildSignin(signin& s, database& db, const Ref<ygettconstant>& yget, translation* trans = nullptr);

// Reads signin.json into the component; a malformed file throws DataError naming the entry.
void readsignin(signin& s, DataFiles& files);

}  // namespace gm
