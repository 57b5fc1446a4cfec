#pragma once
// A battle run to its end without hub, database, settings or front end: two lineups and a
// seed in, the course of the battle out. Time is virtual, so a battle takes no waiting;
// the same lineups, seed, speed and frame rate give the same log, in any process.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace gm {
class Engine;
class battlesys;
}  // namespace gm

namespace gm::headless {

// One lineup position. A kind below 0 leaves the position empty.
struct fighter {
    int kind = -1;                  // template id: hero kinds, then the monsters and bosses
    int level = 1;
    int form = 0;
    std::array<int, 7> tskills{};   // transcend choices of slots 1 to 7, 0 none
};
// Positions 0 to 8 of one side.
using lineup = std::vector<fighter>;

struct options {
    uint64_t seed = 1;
    int fps = 60;                   // frames per second of unscaled time
    int speed = 1;                  // the battle speed: time scale 1 or 2
    int battletype = 0;             // the mode row applied (round cap); no mode is plugged in
    bool autobattle = true;         // the player's full bars fire on their own
    double limit = 36000;           // battle seconds after which the run is given up
};

// A unit in the log: its side (0 the player's), its entry in that side's list, its name.
struct unitref {
    int side = 0;
    int index = -1;
    std::string name;
    bool operator==(const unitref&) const = default;
};

struct entry {
    enum class what { action, hit, death, revival };
    what kind = what::action;
    double time = 0;                // battle seconds since the start
    unitref unit;                   // the actor, the unit hit, dying or revived
    bool ultimate = false;          // action: a queued ultimate
    unitref by;                     // hit: the attacker
    float amount = 0;               // hit: health lost (negative: healed by a charge)
    int index = 0;                  // hit: its hit index
    bool operator==(const entry&) const = default;
};

struct result {
    std::vector<entry> log;
    bool won = false;
    int round = 0;
    double time = 0;                // battle seconds when the battle ended
    bool operator==(const result&) const = default;
};

// A lineup that cannot be fought; the message names the side and the position.
class badlineup : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Runs the battle of `player` (side 0) against `enemy` (side 1). Throws badlineup for an
// unknown kind, a value out of range or a side without units (nothing is run then),
// std::invalid_argument for bad options, and std::runtime_error when the battle has not
// ended within `options::limit`.
result run(const lineup& player, const lineup& enemy, const options& o = {});

// A battle screen of its own, for running many battles without loading the scene data
// each time; every run starts afresh and gives what run() gives.
class arena {
public:
    arena();
    ~arena();
    arena(const arena&) = delete;
    arena& operator=(const arena&) = delete;
    result run(const lineup& player, const lineup& enemy, const options& o = {});

private:
    std::unique_ptr<Engine> engine_;
    battlesys* bm_ = nullptr;   // lives in the engine's scene
};

// Runs the battle on a shown, idle battle screen of `engine`'s scene, such as the loaded
// hub's: the whole scene updates every frame, as in the game.
result runOn(Engine& engine, battlesys& screen, const lineup& player, const lineup& enemy, const options& o = {});

// The log as text, one line per entry, for comparing runs across processes.
std::string describe(const result& r);

}  // namespace gm::headless
