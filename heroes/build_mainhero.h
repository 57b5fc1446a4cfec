#pragma once
// The hero screen, built into the hub.
//
// Scene objects (paths from the root):
//   mainob/openheroes: the hub's button that opens the hero screen
//   mainob/mainhero: mainhero; children showcount (label "<heroes>/50"), error (the error
//     panel of the hero screen area, shown over any screen) / error/text, and
//   mainob/mainhero/heroob (the hero screen, hidden until opened; the first selection runs
//     when it is first shown), with children back1, back2 (backgrounds), close (button),
//     showres/0..4 (wallet labels: gold, upstar, upform, magma, awakenbooks), nohero,
//     upstar (the upstar effect template, hidden), upstaraud, upformaud, lvlupaud (sounds),
//     dfs (shown while a hero is selected) with
//       showstats/<i> (labels i = 0..6 and 10..14: name, level, rank, health, attack,
//         defence, speed, skill texts 1..3, grade letter, power),
//       buttonso/0..3 (level-up, upstar, transcend, awaken) each with a child label text
//         (labels 7, 8 and 9 are those of buttons 0, 1 and 2); the level-up button levels on
//         a tap and repeats while pressed,
//       tier (grade picture), stand (parent of the model copy), lockedskills/0..1,
//       skillicon/0..5, stars/0..6, upstarparent, upform (transcend effect), banz
//   The awaken button's action is bound by the awakening builder (heroes/build_awaken.h).
#include "platform/scene.h"

namespace gm {

struct StartScene;
class database;
class herochoice;
class heroinv;
class inventory;
class lineup;
class mainhero;
class power;
class voidz;

struct heroscreenlinks {
    database& db;
    herochoice& heroc;
    inventory& inv;
    heroinv& roster;
    power& pw;
    lineup& lu;
    voidz& vz;
};

// Builds the screen's objects under `main`'s object and the opener under mainob.
void buildHeroScreen(const StartScene& start, Object& mainob, mainhero& main, const heroscreenlinks& links);

// Once the hub is assembled: the panels the screen asks to show a slot (items, runes,
// transcend skills) and the skill texts of the catalogue, found among the hub's features.
void linkHeroScreen(Object& mainob, mainhero& main);

}  // namespace gm
