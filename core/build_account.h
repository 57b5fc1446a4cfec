#pragma once
// The hub's profile, the new player's first screens and the level gates, with their
// references. Scene objects (paths from the root, all under mainob):
//   herochoice (herochoice), with children
//     idles (the idle screen), with
//       profile: pic, frame (images), name, lvlcap, lvl, exp (bar) / exp/text, vip, books,
//         chests (labels), titles/title0..11, qaz, lvlup (level-up animation and sound),
//         card, customise, rename (buttons)
//       guide: opens the level guide; guide/notfi the notice dot
//     maintuts (tutorial frame)
//     card (profile card): line0..line5, pic, frame, close
//     customise: track, nexttrack, pics/pic0..24, frames/frame0..12, titles/title0..11,
//       close; locked entries carry a child "lock" (the overlay) that keeps them out of reach
//     namechange (rename panel): input, free (marker), paid (marker), ok, close
//     charchoice: choice0..4 (each with name and the highlight "chosen"), icon0..2, skill0..2,
//       heroname, health, attack, defence, speed (bars), ok
//     nameob: input, ok; tos: text, accept; tut: text, finish; rew; error / error/text
//   guide (guide): gate0..21 / locked, unlocked; panel: step0..15 / locked, unlocked;
//     extra0..7; close
//   menus (menus), skillsdisc (the skill texts)
#include "platform/scene.h"

namespace gm {

class database;
class mainhero;
class power;
struct StartScene;

// `db` carries the references to the feature components (set before this runs).
void buildAccount(Scene& scene, const StartScene& start, database& db, mainhero& main, power& pw);

}  // namespace gm
