/*
 * Works through the guild screens in the terminal version of the game by running scripts of taps,
 * typed texts and expected captions against a hub world. One long script follows a guild from its
 * founding to the player leaving it; the other test buys from the guild shop in English and
 * Turkish. Each script is a single session whose steps build on the ones before, and the diamonds
 * and stones left at the end confirm what was really paid.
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
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

using test::toHub;

// Returns 0 when the whole script went through. The terminal's text is collected in output, which
// the tests print on failure to show where the script stopped.
int run(TestWorld& w, const std::string& script, std::string& output) {
    return test::runConsole(w, script, "guild", output);
}

// "GUILDS" reaches the guild's screens in the terminal; refusals show their texts.
TEST(GuildConsole, TheGuildTabReachesEveryScreen) {
    TestWorld w;
    toHub(w);
    test::raiseLevel(w, 10);   // guilds open from level 10
    // Exactly the price of one guild. The first attempt, with the name "ab", must therefore be
    // refused without charge, or the second could not be paid.
    w.get<inventory>("mainob/inventory")->diamonds = 100;
    std::string out;
    // The literals join into one script, so moving a step changes what the later ones find. The
    // shop refusal relies on a new player having no guild stones, and the missing opponents on
    // this being the only guild. The return of "SEARCH" and the absence of "Howling" at the end
    // show that the guild is really left.
    EXPECT_EQ(run(w,
                  "tap \"GUILDS\"\n"
                  "expect \"SEARCH\"\n"
                  "tap \"CREATE GUILD\"\n"
                  "type \"Guild name\" \"ab\"\n"
                  "type \"Description\" \"A fine guild\"\n"
                  "tap \"Create x100\"\n"
                  "expect \"Guild name must be more than 3 characters\"\n"
                  "type \"Guild name\" \"Wolves\"\n"
                  "tap \"Create x100\"\n"
                  "expect \"Guild created succesfully\"\n"
                  "wait 2\n"
                  "tap \"Members\"\n"
                  "expect \"Leader\"\n"
                  "tap \"Change Info.\"\n"
                  "type \"Description\" \"Howling\"\n"
                  "tap \">\"\n"
                  "tap \">\"\n"
                  "tap \"Change\"\n"
                  "expect \"Howling\"\n"
                  "tap \"Guild Shop\"\n"
                  "tap \"Quartz x3000 Price: 1200 Guild stones BUY\"\n"
                  "expect \"Not enough Guild stones\"\n"
                  "tap \"Close\"\n"
                  "tap \"Guild War\"\n"
                  "expect \"Not enough opponents try again later\"\n"
                  "tap \"War log\"\n"
                  "tap \"War log: Close\"\n"
                  "tap \"Rankings\"\n"
                  "expect \"??\"\n"
                  "tap \"Close\"\n"
                  "tap \"Close\"\n"
                  "tap \"Guild Boss\"\n"
                  "wait 1\n"
                  "tap \"Rankings\"\n"
                  "tap \"Close\"\n"
                  "tap \"Chat\"\n"
                  "tap \"Guild chat\"\n"
                  "type \"Guild message\" \"hello guild\"\n"
                  "tap \"Guild chat: Send\"\n"
                  "expect \"Tester: hello guild\"\n"
                  "tap \"Guild chat: Close\"\n"
                  "tap \"Close\"\n"
                  "tap \"Leave guild\"\n"
                  "expect \"leave the guild?\"\n"
                  "tap \"Leave\"\n"
                  "wait 1\n"
                  "expect \"SEARCH\"\n"
                  "expect-not \"Howling\"\n",
                  out),
              0)
        << out;
    // The founding price was taken once, and leaving gives nothing back.
    EXPECT_EQ(w.get<inventory>("mainob/inventory")->diamonds, 0);
}

// The guild shop's rows say what they sell and for what, as the other shops' rows do, in
// the player's language; a row is tapped by what it says.
TEST(GuildConsole, ShopRowsSayWhatTheySellAndForWhat) {
    // Holds the captions of one language. The script taps by caption, so a wrong translation makes
    // it fail. An empty refusal leaves out the check of that message.
    struct Case {
        bool turkish;
        std::string guilds, create, confirm, shop, gold, quartz, switchbook, refusal;
    };
    for (const Case& k : {
             Case{false, "GUILDS", "CREATE GUILD", "Create x100", "Guild Shop", "Gold x10000 Price: 800 Guild stones BUY", "Quartz x3000 Price: 1200 Guild stones BUY",
                  "Magic Book x1 15000 Guild stones", "Not enough Guild stones"},
             Case{true, "LONCALAR", "LONCA KUR", "x100 Kur", "Lonca Mağazası", "Altın x10000 Fiyat: 800 Klan Taşı SATIN AL", "Kuvars x3000 Fiyat: 1200 Klan Taşı SATIN AL",
                  "sihir kitabı x1 15000 Klan Taşı", ""},
         }) {
        SCOPED_TRACE(k.turkish ? "Turkish" : "English");
        // A new world for each language, so the guild name is free again and no stones carry over.
        TestWorld w;
        toHub(w, k.turkish);
        test::raiseLevel(w, 10);
        w.get<inventory>("mainob/inventory")->diamonds = 100;
        // Enough for exactly one Quartz purchase at 1200. The Gold row at 800, tapped right after
        // it, must then be refused.
        w.get<inventory>("mainob/inventory")->guildstone = 1200;
        std::string out;
        // A failed script ends the test here, as the balance below would mean nothing after a
        // partial run. The choice about the refusal line stands in parentheses because + binds
        // tighter than the conditional operator.
        ASSERT_EQ(run(w,
                      "tap \"" + k.guilds + "\"\n"
                      "tap \"" + k.create + "\"\n"
                      "type \"" + std::string(k.turkish ? "Klan adı" : "Guild name") + "\" \"Wolves\"\n"
                      "type \"" + std::string(k.turkish ? "Açıklama" : "Description") + "\" \"A fine guild\"\n"
                      "tap \"" + k.confirm + "\"\n"
                      "wait 2\n"
                      "tap \"" + k.shop + "\"\n"
                      "expect \"" + k.gold + "\"\n"
                      "expect \"" + k.switchbook + "\"\n"
                      "tap \"" + k.quartz + "\"\n"
                      "tap \"" + k.gold + "\"\n" +
                      (k.refusal.empty() ? std::string() : "expect \"" + k.refusal + "\"\n"),
                      out),
                  0)
            << out;
        // Zero shows that Quartz was paid for and Gold was not. In the Turkish case, which checks
        // no refusal text, this is the only proof that the second purchase was turned down.
        EXPECT_EQ(w.get<inventory>("mainob/inventory")->guildstone, 0);
    }
}

}  // namespace
}  // namespace gm
