#pragma once
// The hub's modes menu ("EXPLORE") and the panels of the dungeon, the mines and the dark
// rift, each over the hub while open. Scene objects (under mainob):
//   explore: open (control), menu (panel): dungeon, mine, darkrift, journey, hire, close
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

// The modes menu; `add` puts an entry into it that opens `panel` (closing the menu) and
// runs `opened`; the panel's close control brings the menu back.
class exploremenu {
public:
    exploremenu(Object& hub);
    void add(const std::string& name, const std::string& caption, Object& panel, std::function<void()> opened = {});
    // Makes `panel` a panel of the menu: over the hub, closed by `close`.
    void closes(Object& panel, Object& close);
    Object& menu() const { return *menu_; }

private:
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
