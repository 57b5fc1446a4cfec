#pragma once
// A loaded hub past the tutorial and the first idle battle, with one hero in the attack
// lineup, for the resource modes, the journey and hiring.
#include <string>

#include "../../progression/trackerworld.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "modes/idle/darkrift.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/hiring.h"
#include "modes/idle/journey.h"
#include "modes/idle/mines.h"

namespace gm::test {

class ModeWorld : public TrackerWorld {
public:
    using TrackerWorld::TrackerWorld;

    // Loads `record` (idle stage 5, account level 120, which opens every mode of the modes
    // menu, and the idle stamp at the start time unless given, so that the load credits no
    // idle time) and puts hero kind 13 at lineup place 0.
    bool loadmodes(Json record = Json::object()) {
        if (!record.contains("stage")) record["stage"] = 5;
        put(player("forshow/level"), record.contains("level") ? record["level"] : Json(120));
        record.erase("level");
        const Json stamp = {{"yearenergy", 2026}, {"monthenergy", 3}, {"dayenergy", 7}, {"hourenergy", 9},
                            {"minuteenergy", 5}};
        for (const auto& [k, v] : stamp.items())
            if (!record.contains(k)) record[k] = v;
        if (!loadrecord(std::move(record))) return false;
        engine.advanceFrames(1);
        heroinv& r = comp<heroinv>("mainob/heroinv");
        lineup& l = comp<lineup>("mainob/lineup");
        for (int& p : l.lineupindex) p = -1;
        r.heroesindex[0] = 13;
        r.heroeslvl[0] = 1;
        r.heroesform[0] = 0;
        r.voidf[0] = -1;
        r.updtpic(0);   // the roster cell shows it, as after a load
        r.updattxt(0);
        l.lineupindex[0] = 0;
        return true;
    }

    battlesys& bm() const { return comp<battlesys>("battle"); }
    dungeon& dg() const { return comp<dungeon>("mainob/dungeon"); }
    mines& mn() const { return comp<mines>("mainob/mines"); }
    darkrift& dr() const { return comp<darkrift>("mainob/darkrift"); }
    journey& jr() const { return comp<journey>("mainob/journey"); }
    hiring& hr() const { return comp<hiring>("mainob/hiring"); }
    inventory& inv() const { return comp<inventory>("mainob/inventory"); }
    herochoice& heroc() const { return comp<herochoice>("mainob/herochoice"); }

    // Opens a mode from the modes menu (its opener reached past its level gate).
    void openmode(const std::string& entry) {
        if (!shown("mainob/explore")) tap("mainob/herochoice/idles/explore");
        tap("mainob/explore/" + entry + "/opener");
    }
    // A player's tap: nothing happens on a hidden, disabled or covered control.
    void touch(const std::string& path) {
        if (reachable(path)) tap(path);
    }
    bool usable(const std::string& path) const { return find(path) && comp<Button>(path).usable(); }
    // Runs frames until the battle counts as started (the dark rift waits 7 s).
    bool running(double seconds = 8) {
        for (double t = 0; t < seconds && !bm().started; t += 0.05) engine.advanceSeconds(0.05);
        return bm().started;
    }
    // The message the panel at `panel` shows, empty while it is hidden.
    std::string message(const std::string& panel) const {
        return shown(panel) ? comp<Label>(panel + "/text").text() : std::string();
    }
};

}  // namespace gm::test
