#pragma once
// The gear panels of the hero screen: items, runes and the void artifact, with the
// artifact stock screen. Their sprites and colours come from gear.json. The item panel,
// the rune panel and the artifact slot belong to the hero screen and start hidden: the
// hero screen shows them with itself.
//
// Scene objects (paths below the hub "mainob"):
//   items (hidden): items; children item0..item3 (item buttons: frame image, children
//     icon, level), details (hidden detail panel: frame, icon, stock, level, bonus, gain, cost,
//     costicon0, costicon1, upgrade, evolve, max, close), upaud, evolveaud, uppar, evpar
//   runes (hidden): runes; children rune1 and rune2 (each: locked marker, unlock control,
//     shown group (frame image, button; children icon, level), unpar), details (hidden
//     detail panel: frame, icon, stock, level, percent, cost, upgrade, max, close), upaud, uppar
//   voidz (the component object given): voidz; children slot (hidden), slot/equipped (the
//     worn artifact: frame image, button; children pic, star), slot/unequipped (button: opens the stock),
//     stock (hidden stock screen: tiles/tile0..tile31, each with havesome (button; child
//     count) and nosome (button); close), details (hidden details panel: frame, pic, star,
//     stats, actions (equip, back (sale), unequip), close), sell (hidden sale confirmation:
//     price, confirm, cancel), sellaud
//   mainhero/error (animation) / mainhero/error/text: the hero screen's error panel, where
//     the refusals of all three show
#include "platform/scene.h"

namespace gm {

class database;
class heroinv;
class herochoice;
class inventory;
class items;
class mainhero;
class power;
class runes;
class voidz;
class ygettconstant;

struct gearrefs {
    Ref<database> data;
    Ref<heroinv> roster;
    Ref<inventory> inv;
    Ref<mainhero> main;
    Ref<gm::power> power;
    Ref<herochoice> heroc;
    Ref<ygettconstant> yget;
    Ref<gm::voidz> voidz;     // built on its object
};

struct gearparts {
    Ref<gm::items> items;
    Ref<gm::runes> runes;
};

// Reads gear.json (throws DataError naming the file and entry when it is malformed).
gearparts buildGear(Object& mainob, const gearrefs& refs);

}  // namespace gm
