// The event pages as a new player reaches them in the terminal, through the built program.
#include "testpaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "programrun.h"

#include "platform/clock.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Takes a new player from login through hero choice, name and tutorial. It needs an empty data
// folder, because a returning player does not get these screens. The last expect holds the script
// until the hub is up.
const char* const kToHub =
    "expect \"Login successful...\"\n"
    "tap \"TAP TO START\"\n"
    "tap \"Leah\"\n"
    "tap \"Choose\"\n"
    "type \"Your name\" \"Ana\"\n"
    "tap \"Confirm\"\n"
    "tap \"Agree\"\n"
    "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\n"
    "expect \"VIP 0\"\n";

// Gives each test its own temporary folder, with the game's data in its app subfolder. The game
// and the operator tool both work on that subfolder, so what one run saves is there for the next.
// Each launch replaces the text in output, so read it before launching again.
class EventsInTheTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so it needs a writable string that
        // ends in them.
        std::string tmpl = (fs::temp_directory_path() / "gravenmoor-events-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "app");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs `argv`; its exit status, what it printed in `output`.
    int launch(std::vector<std::string> argv) { return test::runProgram({std::move(argv), {}, dir / "out.txt"}, output); }
    int run(const std::string& script, const std::vector<std::string>& options = {}, const char* start = kToHub) {
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before the program starts.
        std::ofstream(dir / "script.txt") << start << script;
        // The fixed seed keeps random results the same from run to run, which the expected texts
        // need.
        std::vector<std::string> argv{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "3"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), {"--script", (dir / "script.txt").string()});
        return launch(std::move(argv));
    }
    // The operator tool on the game's folder with `args`.
    int tool(std::vector<std::string> args) {
        args.insert(args.begin(), {test::binDir() + "/gravenmoor-db", "--data", (dir / "app").string()});
        return launch(std::move(args));
    }
    // The new player comes back at `level` (the race page opens from 40, the recharge event
    // from 30), past the update packs' offer; then `script`.
    int runAtLevel(int level, const std::string& script, const std::vector<std::string>& options = {}) {
        // This first run goes through the tutorial and quits, leaving a saved player for the tool
        // to edit. A failed step returns -1, which no caller takes for success, and leaves its
        // printed text in output.
        if (run("quit\n") != 0) return -1;
        if (tool({"query", "serverXs/server1/users"}) != 0) return -1;
        // The user id is the text before the first tab of the listing. This relies on the folder
        // holding a single player, the one just created.
        const std::string uid = output.substr(0, output.find('\t'));
        if (tool({"set", "serverXs/server1/playerdata/" + uid + "/forshow/level", std::to_string(level)}) != 0) return -1;
        // The returning player skips hero choice and tutorial, so a shorter opening replaces
        // kToHub. It has to close the update packs' offer before the hub can be tapped.
        return run(script, options,
                   "expect \"Login successful...\"\ntap \"TAP TO START\"\n"
                   "expect \"New update packs are on offer\"\ntap \"Close\"\n");
    }
    fs::path dir;
    std::string output;
};

// Level 40 is needed for the race page and also covers the recharge event's 30. The steps depend
// on their order, as the pages are opened one after another in one session. An advertisement
// watched to the end uses up a view, 3/3 to 2/3, while a skipped one leaves 5/5.
TEST_F(EventsInTheTerminal, EveryPageOpensFromTheHub) {
    EXPECT_EQ(runAtLevel(40, "tap \"Events\"\n"
                  "expect \"Event keys:\"\n"
                  "expect \"Collect Ice Kitsune, Fire Kitsune, Wind Kitsune:\"\n"
                  "tap \"Super packs\"\n"
                  "tap \"BUY 150000\"\n"
                  "expect \"Not enough diamonds\"\n"
                  "tap \"Super sign-in\"\n"
                  "expect \"Day 15: SS-Hero Ticket x1, the title Faithful\"\n"
                  "tap \"Claim today's reward\"\n"
                  "expect \"Today's reward: claimed\"\n"
                  "tap \"Key chests\"\n"
                  "expect \"Enter Dungeon 125 times\"\n"
                  "tap \"Closed chest 1: 3 keys\"\n"
                  "expect \"Not enough keys\"\n"
                  "tap \"Turn 5 keys into 5000 GEMS\"\n"
                  "tap \"Ads\"\n"
                  "tap \"Watch 3/3\"\n"
                  "expect \"Test advertisement\"\n"
                  "tap \"Watch to the end\"\n"
                  "expect \"Watch 2/3\"\n"
                  "tap \"Close\"\n"
                  "tap \"Idle rewards\"\n"
                  "expect \"Watch an advertisement to get 2 hours idle\"\n"
                  "tap \"Watch 5/5\"\n"
                  "tap \"Skip\"\n"
                  "expect \"Watch 5/5\"\n"
                  "tap \"Close\"\n"
                  "tap \"Race\"\n"
                  "expect \"Race is an event between all server players.\"\n"
                  "tap \"Close\"\n"
                  "tap \"Recharge\"\n"
                  "expect \"Recharge Madness Event\"\n"
                  "expect \"Recharge: 0\"\n"
                  "expect \"5: Legendary Scroll x3, GEMS x10000\"\n"),
              0)
        << output;
}

// With no-fill the tap must answer with a message and open no advertisement. This needs no raised
// level, so the new player's run is enough.
TEST_F(EventsInTheTerminal, WithNoAdvertisementToLoadAWatchButtonSaysSo) {
    EXPECT_EQ(run("tap \"Idle rewards\"\n"
                  "tap \"Watch 5/5\"\n"
                  "expect \"Ad isn't ready\"\n"
                  "expect-not \"Test advertisement\"\n",
                  {"--ads", "no-fill"}),
              0)
        << output;
    // An unknown value ends the program with status 2 and a message listing the accepted ones. No
    // script is passed, so the program has to stop at its options.
    EXPECT_EQ(launch({test::binDir() + "/gravenmoor", "--ads", "some"}), 2);
    EXPECT_NE(output.find("--ads takes fill or no-fill"), std::string::npos) << output;
}

// The end date is today's, so the page must show the countdown in hours. The script expects just
// the fixed words of that label, since the numbers depend on the time of the run.
TEST_F(EventsInTheTerminal, TheOperatorsEndDateOpensTheRacePage) {
    using namespace std::chrono;
    // The program runs on the real clock here, so the date is taken from it, in UTC, instead of
    // being fixed.
    const UtcTime now = fromEpoch(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    // The date goes under server1, where runAtLevel() also finds the player, and is stored before
    // the game first starts.
    ASSERT_EQ(tool({"set", "serverXs/server1/race/data",
                    "{\"month\": " + std::to_string(now.month) + ", \"day\": " + std::to_string(now.day) + "}"}),
              0)
        << output;
    EXPECT_EQ(runAtLevel(40, "tap \"Race\"\n"
                  "expect \"Hours left and \"\n"
                  "expect \"Level: 40\"\n"
                  "tap \"Top 50: Level race\"\n"
                  "expect \"??\"\n"),
              0)
        << output;
}

}  // namespace
}  // namespace gm
