#pragma once
// The new-player chain's panel: the strip of 40 step markers with the progress bar, the
// two red dots and the hub icon. Steps, goals and rewards come from newuser.json.
//
// Scene objects (paths below the hub object "mainob/newuserchallenges"):
//   icon: the hub icon (button: shows the panel; panel/close hides it); notfi, notfi2: the red dots (hidden)
//   panel (hidden): fill (the bar), strip (scroll view) with child markers (made when first
//     shown or looked into: marker0..
//     marker39, each a picture with children label, done (hidden mark) and claim (hidden
//     button: claims the current step))
#include "platform/scene.h"

namespace gm {

class translation;

class database;
class newuserchallenges;
class power;

// Throws DataError naming the file and entry when newuser.json is malformed.
void buildNewuser(newuserchallenges& n, database& db, const Ref<power>& pw, translation* trans = nullptr);

}  // namespace gm
