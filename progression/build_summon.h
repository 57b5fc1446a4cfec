#pragma once
// The summon screen under the hub's "mainob/summon" object.
//
// Scene objects (paths below mainob/summon):
//   enter: opens the summon screen
//   screen (hidden): showres/0..3 (book counts), the summon controls commmonsummonx1,
//     commmonsummonx10, raresummonx1, raresummonx10, premiumsummonx1, premiumsummonx10,
//     sunsummonx1, sunsummonx10, switch0..switch3 (auto-break of D, C, B, A) with their
//     markers autos/0..3 (on while shown), exit, help (opens sumhelp), sumhelp (the help
//     panel, hidden: sumhelp with children name, health, attack, defence, speed,
//     skill1..skill3 (labels), icon1..icon3, stand (the model's parent), showtlvl (form
//     label), next, back, nextt (form), multi0, multi5 .. multi40 (grade groups), close),
//     tut (tutorial pointer), error /
//     error/text (refusals), effect (reveal effect template, hidden), and ban (the reveal
//     panel, hidden) with children anis (animator), firs (highlight), showname, tier /
//     tier/showtier, effectparent, heroparent and close (shown when the reveal ends)
//   While the reveal panel is up the screen's controls do nothing; its close control
//   lowers it.
#include "platform/scene.h"

namespace gm {

class summon;
class database;
struct StartScene;

void buildSummon(summon& sum, const StartScene& start, database& db);

}  // namespace gm
