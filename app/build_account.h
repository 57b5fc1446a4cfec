#pragma once
// The hub's profile, the new player's first screens and the level gates, with their
// references. Objects named in the profile's fields carry the field's name; lists are a
// parent of that name with children 0, 1, ... Scene objects (paths from the root, all under
// mainob):
//   herochoice (herochoice), with children
//     idles (the idle screen), with
//       profile: shwowpic, showframe (images), name, lvlcap, lvl, exp (bar) / exp/text,
//         showvip, bookscap, showbooks, chestscap, showchests (labels), titleobs/0..11,
//         showqaz, lvlup (level-up animation and sound), card, customise, rename, settings
//         (buttons; settings opens the settings screen)
//       guide: opens the level guide; guide/notfi the notice dot
//     maintuts (tutorial frame)
//     card (profile card): allshows/0..5, showz, showz2, close
//     customise: showtxt, nexttrack, pics/pic0..24, frames/frame0..12, titles/title0..11,
//       close; locked entries carry a child "lock" (the overlay) that keeps them out of reach
//     namechange (rename panel): input2, freechanceob, paydias, ok, close
//     charchoice: choice0..4 (each with name and the highlight obs), skills/0..2 (icons),
//       showksills/0..2, shownama, skills12/health, attack, defence, speed (bars), ok
//     nameob: input, ok; tos: text, accept; tut: page0..3 (line0.., next; page3 closing0..2),
//       finish; rew; error / error/text; mainad
//   guide (guide): gate0..21 / locked, unlocked; panel: step0..15 / locked, unlocked;
//     extender/0..7, close
//   menus (menus)
// The character choice takes its skill texts from the hero catalogue (mainob/skillsdisc).
#include "platform/scene.h"

namespace gm {

class database;
class mainhero;
class power;
struct StartScene;

// `db` carries the references to the feature components (set before this runs).
void buildAccount(Scene& scene, const StartScene& start, database& db, mainhero& main, power& pw);

}  // namespace gm
