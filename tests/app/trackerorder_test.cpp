// The progress trackers hear what the modes report in a fixed order: these sequences pin
// every value written, in the order written, so that a change in how the trackers are
// reached cannot reorder their saves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../modes/ladders/ladderworld.h"
#include "modes/idle/idlebattle.h"
#include "modes/ladders/tower.h"
#include "modes/ladders/trial.h"

namespace gm {
namespace {

using test::LadderWorld;
using strings = std::vector<std::string>;

struct Sequence {
    const char* name;
    Json record;
    std::function<void(LadderWorld&)> play;
    strings writes;   // paths below serverXs/server3, in order
};

// Returns the paths recorded from index `mark` on, in order and with repeats kept. The root is cut
// off, so "serverXs/server3/users/uid1/exp" becomes "users/uid1/exp"; a path outside the root
// stays whole, so a stray write still shows up in the comparison. Paths ending in "/checker" are
// left out.
strings writtensince(const LadderWorld& w, size_t mark) {
    strings out;
    const std::string root = "serverXs/server3/";
    for (size_t i = mark; i < w.sets.size(); ++i) {
        std::string p = w.sets[i];
        if (p.rfind(root, 0) == 0) p = p.substr(root.size());
        if (p.size() >= 8 && p.compare(p.size() - 8, 8, "/checker") == 0) continue;
        out.push_back(p);
    }
    return out;
}

// Sets the stage and reports the win directly, with no battle played. `stage` is the one being
// won: 24 gives the case named IntoStage25.
void idlewin(LadderWorld& w, int stage) {
    idlebattle& b = w.comp<idlebattle>("mainob/idlebattle");
    b.stage = stage;
    b.won();
}

// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

class TrackerOrder : public ::testing::TestWithParam<Sequence> {};

TEST_P(TrackerOrder, WritesInTheOrderTheTrackersHearIt) {
    const Sequence& s = GetParam();
    LadderWorld w;
    // The parameter is const and shared, so the season is added to a copy; it has to be in place
    // before the modes load.
    Json record = s.record;
    record["missionsseason"] = 260307;
    ASSERT_TRUE(w.loadmodes(record));
    // Taken after loading, so that writes made while the modes load do not count as part of the
    // sequence.
    const size_t mark = w.sets.size();
    s.play(w);
    // Leaves a few frames for writes that do not happen within the call itself. The whole lists
    // are then compared, so a missing, extra, repeated or swapped write fails the case.
    w.engine.advanceFrames(3);
    EXPECT_EQ(writtensince(w, mark), s.writes);
}

// Each record sets the stored fields the modes load before the action. The idle wins show how to
// read the lists: going into stages 25 and 26 writes the same paths, while going into 50 adds
// "condition" between the gold and the stage.
const Sequence kSequences[] = {
    {"IdleWinIntoStage25", {{"currentvalue", 5}}, [](LadderWorld& w) { idlewin(w, 24); },
     {"users/uid1/exp", "users/uid1/diamonds", "users/uid1/gold", "users/uid1/stage", "idle/uid1/value",
      "idle/uid1/name", "idle/uid1/prof"}},
    {"IdleWinIntoStage26", {{"currentvalue", 5}}, [](LadderWorld& w) { idlewin(w, 25); },
     {"users/uid1/exp", "users/uid1/diamonds", "users/uid1/gold", "users/uid1/stage", "idle/uid1/value",
      "idle/uid1/name", "idle/uid1/prof"}},
    {"IdleWinIntoStage50", {}, [](LadderWorld& w) { idlewin(w, 49); },
     {"users/uid1/exp", "users/uid1/diamonds", "users/uid1/gold", "users/uid1/condition", "users/uid1/stage",
      "idle/uid1/value", "idle/uid1/name", "idle/uid1/prof"}},
    {"TheDaysFirstIdleBattle", {}, [](LadderWorld& w) {
         idlebattle& b = w.comp<idlebattle>("mainob/idlebattle");
         // Starts the battle without finishing it, so no reward or stage write is expected, just
         // the mission's.
         b.battle();
     },
     {"users/uid1/mission0"}},
    {"DungeonStart", {{"dungchances", 1}, {"currentvalue", 16}, {"weekly7", 5}}, [](LadderWorld& w) {
         w.heroc().level = 60;
         w.openmode("dungeon");
         w.touch("mainob/dungeon/panel/dungeon3/battle");
     },
     {"users/uid1/dungchances", "users/uid1/mission4", "users/uid1/weekly7", "users/uid1/condition"}},
    {"MineStart", {{"minechances", 1}, {"currentvalue", 28}, {"weekly6", 3}}, [](LadderWorld& w) {
         w.openmode("mine");
         w.touch("mainob/mines/panel/battle");
     },
     {"users/uid1/minechances", "users/uid1/condition", "users/uid1/weekly6"}},
    {"JourneySpeedUp", {{"joruneystarted", 1}, {"daysmax", 3}, {"jtimeleft", 72}, {"freejchance", 1},
                        {"currentvalue", 33}, {"weekly8", 24}}, [](LadderWorld& w) {
         // This list names "jtime" and "jtimeleft" twice, before and after the tracker writes, so
         // the repeats must not be merged.
         w.openmode("journey");
         w.touch("mainob/journey/panel/speedup");
     },
     {"users/uid1/jtime", "users/uid1/jtimeleft", "users/uid1/condition", "users/uid1/weekly8",
      "users/uid1/freejchance", "users/uid1/jrews2", "users/uid1/jtime", "users/uid1/jtimeleft"}},
    {"TrialStart", {{"currentvalue", 36}}, [](LadderWorld& w) {
         w.openmode("trial");
         // Called on the component directly, where the dungeon, mine and journey cases go through
         // a touch on the screen.
         w.tl().battle(0);
     },
     {"users/uid1/condition"}},
    {"TowerFloorStart", {{"tower", 9}, {"currentvalue", 11}}, [](LadderWorld& w) {
         w.openmode("tower");
         w.tw().battle();
     },
     {"users/uid1/condition", "users/uid1/mission2"}},
    {"TowerWin", {{"tower", 9}, {"currentvalue", 11}}, [](LadderWorld& w) {
         w.openmode("tower");
         // Reports the win without starting a floor, so the "condition" and "mission2" writes of
         // TowerFloorStart, which has the same record, do not appear here.
         w.tw().won();
     },
     {"tower/uid1/value", "tower/uid1/name", "tower/uid1/prof", "users/uid1/upstar", "users/uid1/exp",
      "users/uid1/tower"}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, TrackerOrder, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gm
