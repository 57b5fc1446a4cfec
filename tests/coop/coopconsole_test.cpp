/*
 * Drives the co-op screens through the text terminal, by control labels and shown text, and then
 * checks the ancient stone balance directly. Each world is taken to the hub and raised to level
 * 200 before a script runs, because the level gates decide which screens can be opened. The first
 * test is one long walk through the raid, lair, world boss and siege; the second reads the lair
 * shop in two languages and buys there in English only.
 */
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

// Returns 0 when every script line succeeds and 2 when the script does not parse; on a parse error
// the output holds only the parser's message.
int run(TestWorld& w, const std::string& script, std::string& output) {
    return test::runConsole(w, script, "coop", output);
}

// The four hub controls reach their screens in the terminal; refusals show their texts.
TEST(CoopConsole, TheHubControlsReachEveryCoopScreen) {
    TestWorld w;
    toHub(w);
    test::raiseLevel(w, 200);   // every co-op screen is open
    std::string out;
    // The order matters: an open page covers those beneath it, so each Close, Leave or BACK
    // uncovers the control tapped next. Ready is tapped twice, first to be refused without a hero,
    // then to succeed once one is chosen.
    EXPECT_EQ(run(w,
                  "tap \"Raid\"\n"
                  "expect \"No rooms found\"\n"
                  "expect \"free chances\"\n"
                  "tap \"Create\"\n"
                  "expect \"Choose hero\"\n"
                  "tap \"Ready\"\n"
                  "expect \"Choose your hero first\"\n"
                  "tap \"Choose hero\"\n"
                  "tap \"Igraine Lv. 150\"\n"
                  "wait 1\n"
                  "tap \"Ready\"\n"
                  "expect \"Not ready\"\n"
                  "tap \"Start\"\n"
                  "wait 1.5\n"
                  "expect \"Phase: \"\n"
                  "expect \"Raid  Health [##########] 100%\"\n"
                  "tap \"Quit the battle\"\n"
                  "expect \"Lava Bars\"\n"
                  "tap \"Close\"\n"
                  "tap \"Leave\"\n"
                  "tap \"Close\"\n"
                  "tap \"Lair\"\n"
                  "tap \"Lair Shop\"\n"
                  "expect \"1000 Ancient stones\"\n"
                  "tap \"Health artifact, level 0 1000 Ancient stones\"\n"
                  "expect \"Not enough Ancient stones\"\n"
                  "tap \"Close\"\n"
                  "tap \"BACK\"\n"
                  "tap \"World Boss\"\n"
                  "expect \"BATTLE \"\n"
                  "tap \"Close\"\n"
                  "tap \"Siege\"\n"
                  "expect \"Wave ??\"\n",
                  out),
              0)
        << out;
    // The refused purchase must leave the balance at 0, not take it to -1000.
    EXPECT_EQ(w.get<inventory>("mainob/inventory")->ancrunes, 0);
}

// The lair shop's artifacts read their level as the artifact tables count it, from 0:
// each page sells the four stats of one even level.
TEST(CoopConsole, LairShopRowsNameTheArtifactsLevelFromZero) {
    struct Case {
        bool turkish;
        std::vector<std::string> rows;
    };
    for (const Case& k : {
             Case{false,
                  {"Health artifact, level 0 1000 Ancient stones", "Speed artifact, level 0 1000 Ancient stones",
                   "Attack artifact, level 2 5000 Ancient stones", "Defense artifact, level 4 20000 Ancient stones",
                   "Health artifact, level 6 80000 Ancient stones"}},
             Case{true, {"seviye 0 1000", "seviye 2 5000", "seviye 4 20000", "seviye 6 80000"}},
         }) {
        SCOPED_TRACE(k.turkish ? "Turkish" : "English");
        // A fresh world for each case, since the language is picked on the start screen.
        TestWorld w;
        toHub(w, k.turkish);
        test::raiseLevel(w, 200);   // the lair opens from level 200
        // Exactly the price of one level 0 artifact, so the English purchase ends at 0 and the
        // Turkish run keeps 1000.
        w.get<inventory>("mainob/inventory")->ancrunes = 1000;
        std::string script = k.turkish ? "tap \"İn\"\ntap \"İn Mağazası\"\n" : "tap \"Lair\"\ntap \"Lair Shop\"\n";
        for (const std::string& row : k.rows) script += "expect \"" + row + "\"\n";
        // The space after 1 keeps a longer number, such as 10, from matching.
        script += "expect-not \"level 1 \"\nexpect-not \"level 8\"\n";
        if (!k.turkish) script += "tap \"Speed artifact, level 0 1000 Ancient stones\"\n";
        std::string out;
        ASSERT_EQ(run(w, script, out), 0) << out;
        EXPECT_EQ(w.get<inventory>("mainob/inventory")->ancrunes, k.turkish ? 1000 : 0);
    }
}

}  // namespace
}  // namespace gm
