#pragma once
// The panels of the dungeon, the mines and the dark rift, opened from the hub's modes menu
// ("EXPLORE", mainob/explore, whose openers the level gates show) and each over the hub
// while open. Scene objects (under mainob):
//   dungeon/panel: title, energy, dungeon1..dungeon9 (title, power, locked, open, battle,
//     energy), rewards/slot0..slot3, auto (toggle), autoon (shown while on), help, helptext,
//     close, error, ban
//   mines/panel and darkrift/panel: title, energy, battle, energy (the energy entry is
//     "energyentry"), reward, auto, autoon, help, helptext, close, error, ban
#include <functional>
#include <string>

#include "platform/scene.h"

namespace gm {

class database;
class mainhero;
struct StartScene;

// The modes menu as the mode panels use it: `add` makes the opener of entry `name` open
// `panel` (closing the menu) and run `opened`; a panel's close control brings the menu back.
// Throws DataError when the menu has no such entry.
class exploremenu {
public:
    explicit exploremenu(Object& hub);
    void add(const std::string& name, Object& panel, std::function<void()> opened = {});
    // Makes `panel` a panel of the menu: over the hub, closed by `close`.
    void closes(Object& panel, Object& close);

private:
    Object* hub_ = nullptr;
    Object* menu_ = nullptr;
};

void buildResourceModes(database& db, const StartScene& start, exploremenu& explore);

// The journey panel (mainob/journey/panel): title, energy, lengths/length0..3 (start with
// days and text, fixed), progress (showtime, bar, showperc), stand, rewards (current list
// opener) and current (slots/slot0..19, close), speedup, speedupenergy, rew (the result:
// slots, claim), help, helptext, floats, float, error, close.
void buildJourney(database& db, const StartScene& start, mainhero& main, exploremenu& explore);

// The hire panel (mainob/hiring/panel): title, help, offers/offer0..4 (stand, hire with
// name and text), hired (tenthpic, hirez with text), error, close.
void buildHiring(database& db, const StartScene& start, exploremenu& explore);

}  // namespace gm
