#pragma once
// The hero screen's transcend-skill panel and the awakening, grade-swap and title rules.
//
// Scene objects under the hub (mainob/):
//   transskills: the component, with
//     parent (hidden until a hero is shown): skill1..skill7, buttons opening the popup, each
//       with icon, state (label), choose (can be unlocked); skill2..skill7 also locked
//     ups (the popup, hidden): showbg, showicon, showname, showdisc, back, next, price
//       (showcost: magma, showcost2: books), upgs/unlock, choose (switch), close
//     effects/effect1..effect7 (unlock effects), unlockaud, error (animation, child text)
//   awakenstuff: the component, with par (effect, child anim), awakenaud, trsaud, error, and
//     awakenz (the grade-swap panel, hidden): title, showhero, text, choose (opens the
//     hero-pick dialog, bound by its builder), close, error / error/text
//   mainhero/heroob/dfs/openswap: the hero screen's control that opens the grade-swap panel
#include "platform/scene.h"

namespace gm {

class awakenstuff;
class database;
class mainhero;
class power;
class transskills;
class ygettconstant;

struct awakenparts {
    Ref<transskills> trans;
    Ref<awakenstuff> awaken;
};

// Needs the hub's references to the account, the wallet and the roster set. Binds the hero
// screen's awaken button when the screen has built it.
awakenparts buildAwaken(Object& mainob, database& db, mainhero& main, power& pw, const Ref<ygettconstant>& yget);

}  // namespace gm
