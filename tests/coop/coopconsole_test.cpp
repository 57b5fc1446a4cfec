#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_captions.h"
#include "app/console_commands.h"
#include "app/testworld.h"
#include "coop/worldboss.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

// A guest who has chosen a hero, named it and accepted the terms, on the hub.
void toHub(TestWorld& w) {
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<Button>("start/play")->usable(); }));
    w.tap("start/play");
    ASSERT_TRUE(w.advanceUntil([&] { return w.shown("mainob"); }));
    w.advanceSeconds(1);
    w.tap("mainob/herochoice/charchoice/ok");
    w.advanceSeconds(1);
    w.type("mainob/herochoice/nameob/input", "Tester");
    w.tap("mainob/herochoice/nameob/ok");
    w.advanceSeconds(2);
    w.tap("mainob/herochoice/tos/accept");
    w.advanceSeconds(2);
    if (w.shown("mainob/herochoice/tut/finish")) w.tap("mainob/herochoice/tut/finish");
    w.advanceSeconds(2);
    // Past the first idle stage, which holds every other mode's battles back until it is won.
    w.get<idlebattle>("mainob/idlebattle")->stage = 2;
}

int run(TestWorld& w, const std::string& script, std::string& output) {
    const Captions captions = Captions::forMainScene(w.engine());
    std::ostringstream out, err;
    Console console(w.engine(), out, err);
    console.setCaptions(&captions);
    std::vector<ScriptLine> lines;
    std::string error;
    if (!parseScript(script, lines, &error)) {
        output = error;
        return 2;
    }
    const int status = console.runScript(lines, "coop");
    output = err.str() + out.str();
    return status;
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
                  "tap mainob/klair/screen/close\n"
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
