// The idle campaign tried as a new player would, through the console program on a fresh
// data folder: the tutorial's first battle, a restart, the next stage, the idle rewards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "programrun.h"
#include "testpaths.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, and every run inside one test uses the same "app" data
// folder below it. That is how the second script finds the account, stage and currency the first
// one left behind. The text of a run lands in `out`, where level() and the test's own searches
// read it.
class IdleCampaignScript : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the six X characters in place, so it needs a
        // writable string rather than a literal.
        std::string tmpl = (fs::temp_directory_path() / "gravenmoor-idle-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the game on the folder's data with a script; the exit status, the output in `out`.
    int run(const std::string& name, const std::string& script) {
        // The temporary stream is destroyed at the end of this statement, so the script is flushed
        // and closed before the program opens it.
        std::ofstream(dir / (name + ".txt")) << script;
        // The seed is the same for each run; only the script and output files vary with `name`, so
        // two runs in one test need different names to keep both outputs.
        return test::runProgram({{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "3",
                                  "--script", (dir / (name + ".txt")).string()},
                                 {},
                                 dir / (name + ".out")},
                                out);
    }
    // The account level the hub's profile bar shows last.
    int level() const {
        static const std::regex shown("\n  Level\n  ([0-9]+)\n");
        // Stays -1 when no profile bar was printed, so a minimum-level check fails instead of
        // passing on missing output.
        int last = -1;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), shown); it != std::sregex_iterator(); ++it)
            last = std::stoi((*it)[1]);
        return last;
    }
    fs::path dir;
    std::string out;
};

TEST_F(IdleCampaignScript, ANewPlayerFightsTheTutorialStageThenPlaysOnAndCollects) {
    // Fatal on failure, because the "again" script depends on the state this run saves: the
    // tutorial finished and stage 1 won.
    ASSERT_EQ(run("tutorial",
                  "expect \"Login successful...\"\n"
                  "tap \"Settings\"\n"
                  "expect \"Music: on\"\n"
                  "tap \"Close\"\n"
                  "tap \"TAP TO START\"\n"
                  "expect \"King Arthur\"\n"
                  "tap \"Choose\"\n"
                  "type \"Your name\" \"Ana\"\n"
                  "tap \"Confirm\"\n"
                  "tap \"Agree\"\n"
                  "expect \"STAGE 1\"\n"
                  "tap \"Lineup\"\n"
                  "tap \"King Arthur Lv. 1\"\n"
                  "tap \"Position 5: empty\"\n"
                  "tap \"Back\"\n"
                  "tap \"BATTLE\"\n"
                  "expect-not \"STAGE 1\"\n"
                  "expect \"Quit the battle\"\n"
                  "expect \"Continue\"\n"
                  "expect \"STAGE 2\"\n"
                  "screen\n"
                  "tap \"Continue\"\n"
                  "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\n"
                  "wait 2\n"),
              0)
        << out;
    // The whole panel is matched as one block, which ties the 20 and the 100 to their labels and
    // to the win screen.
    const std::string winpanel = "== battleend/win ==\n  GEMS\n  20\n  GOLD\n  100\n  [1] Continue\n";
    EXPECT_NE(out.find(winpanel), std::string::npos) << out;

    // The bag is read before and after the stage 2 battle, so the win's reward shows as a
    // difference: gems 4020 to 4040, gold 10140 to 10240. Then 700 seconds pass one ten-minute
    // unit (600) but not a second (1200), so the idle panel holds x20, the amount the rates panel
    // gives per unit. Once claimed, x20 must be gone.
    ASSERT_EQ(run("again",
                  "expect \"Login successful...\"\n"
                  "tap \"TAP TO START\"\n"
                  "expect \"STAGE 2\"\n"
                  "expect-not \"Finish tutorial\"\n"
                  "expect \"New update packs are on offer\"\n"
                  "tap \"Close\"\n"
                  "tap \"BAG\"\n"
                  "expect \"GEMS 4020\"\n"
                  "expect \"GOLD 10140\"\n"
                  "tap \"Close\"\n"
                  "tap \"BATTLE\"\n"
                  "expect \"Continue\"\n"
                  "expect \"STAGE 3\"\n"
                  "tap \"Continue\"\n"
                  "tap \"BAG\"\n"
                  "expect \"GEMS 4040\"\n"
                  "expect \"GOLD 10240\"\n"
                  "tap \"Close\"\n"
                  "wait 700\n"
                  "tap \"Idle rewards\"\n"
                  "expect \"x20\"\n"
                  "expect \"Watch 5/5\"\n"
                  "tap \"RATES/AMOUNT\"\n"
                  "expect \"20 /10 min\"\n"
                  "tap \"Close\"\n"
                  "tap \"CLAIM\"\n"
                  "expect-not \"x20\"\n"
                  "tap \"Close\"\n"
                  "tap \"Settings\"\n"
                  "expect \"Music: on\"\n"
                  "tap \"Close\"\n"
                  "expect \"STAGE 3\"\n"),
              0)
        << out;
    EXPECT_NE(out.find(winpanel), std::string::npos) << out;
    // 40 experience from stage 2 and at least 10 from one idle unit: level 4 or above.
    EXPECT_GE(level(), 4) << out;
}

}  // namespace
}  // namespace gm
