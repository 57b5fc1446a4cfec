#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_captions.h"
#include "app/console_commands.h"
#include "app/testworld.h"
#include "consolehub.h"
#include "coop/worldboss.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

using test::toHub;

int run(TestWorld& w, const std::string& script, std::string& output) {
    return test::runConsole(w, script, "coop", output);
}

// The four hub controls reach their screens in the terminal; refusals show their texts.
TEST(CoopConsole, TheHubControlsReachEveryCoopScreen) {
    TestWorld w;
    toHub(w);
    std::string out;
    EXPECT_EQ(run(w,
                  "tap \"Raid\"\n"
                  "expect \"No rooms found\"\n"
                  "expect \"free chances\"\n"
                  "tap \"Create\"\n"
                  "expect \"Choose hero\"\n"
                  "tap \"Ready\"\n"
                  "expect \"Choose your hero first\"\n"
                  "tap \"Choose hero\"\n"
                  "tap mainob/raidshow/shows/tiles/tile0\n"
                  "wait 1\n"
                  "tap \"Ready\"\n"
                  "expect \"Not ready\"\n"
                  "tap \"Start\"\n"
                  "wait 1.5\n"
                  "expect \"Phase: \"\n"
                  "tap \"Leave\"\n"
                  "tap mainob/worldbattle/screen/close\n"
                  "tap \"Lair\"\n"
                  "tap \"Lair Shop\"\n"
                  "expect \"1000 Ancient stones\"\n"
                  "tap mainob/guildshop/screen/lair1/buy0\n"
                  "expect \"Not enough Ancient stones\"\n"
                  "tap mainob/guildshop/screen/close\n"
                  "tap \"BACK\"\n"
                  "tap \"World Boss\"\n"
                  "expect \"BATTLE \"\n"
                  "tap mainob/worldboss/screen/close\n"
                  "tap \"Siege\"\n"
                  "expect \"Wave ??\"\n",
                  out),
              0)
        << out;
    EXPECT_EQ(w.get<inventory>("mainob/inventory")->ancrunes, 0);
}

}  // namespace
}  // namespace gm
