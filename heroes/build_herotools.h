#pragma once
// The reset panel and the break screen of the hero screen, under "mainob/mainhero".
//
// Scene objects (paths below mainob/mainhero):
//   showres/0..4: wallet labels (gold, upstar, upform, magma, awakenbooks) and error /
//     error/text: the error panel, each made here unless the hero screen has them already
//   resetaud, breakaud: sounds
//   openreset: opens the reset panel with its preview
//   reset (hidden): showreset/0..9 (preview), confirm (resets, closes), cancel
//   openbreak: enters break mode and opens the break panel
//   breakob (hidden): showbreak/0..11 (preview), confirm (breaks the marked heroes), close
//     (leaves break mode)
//   Each roster cell's breakhnadler (mainob/heroinv/heroparent/cell<N>/breakhnadler)
//   toggles that cell's mark and recomputes the preview.
namespace gm {

class database;
class heroinv;
class inventory;
class lineup;
class mainhero;
class power;
struct StartScene;

void buildHerotools(mainhero& main, const StartScene& start, database& data, inventory& inv, heroinv& roster,
                    lineup& lu, power& pw);

}  // namespace gm
