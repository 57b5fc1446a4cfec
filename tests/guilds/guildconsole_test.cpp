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

int run(TestWorld& w, const std::string& script, std::string& output) {
    return test::runConsole(w, script, "guild", output);
}

// "GUILDS" reaches the guild's screens in the terminal; refusals show their texts.
TEST(GuildConsole, TheGuildTabReachesEveryScreen) {
    TestWorld w;
    toHub(w);
    w.get<inventory>("mainob/inventory")->diamonds = 100;
    std::string out;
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
                  "tap mainob/guild/screen/guildpanel/infodialog/confirm\n"
                  "expect \"Howling\"\n"
                  "tap \"Guild Shop\"\n"
                  "tap mainob/guildshop/screen/guild/buy1\n"
                  "expect \"Not enough Guild stones\"\n"
                  "tap mainob/guildshop/screen/close\n"
                  "tap \"Guild War\"\n"
                  "expect \"Not enough opponents try again later\"\n"
                  "tap \"War log\"\n"
                  "tap mainob/guildwar/screen/log/close\n"
                  "tap mainob/guildwar/screen/board\n"
                  "expect \"??\"\n"
                  "tap mainob/guild/screen/ranking/board/close\n"
                  "tap mainob/guildwar/screen/close\n"
                  "tap \"Guild Boss\"\n"
                  "wait 1\n"
                  "tap \"Rankings\"\n"
                  "tap mainob/guild/screen/ranking/board/close\n"
                  "tap \"Chat\"\n"
                  "tap \"Guild chat\"\n"
                  "type \"Guild message\" \"hello guild\"\n"
                  "tap mainob/chats/mainz/guild/send\n"
                  "expect \"Tester: hello guild\"\n"
                  "tap mainob/chats/mainz/guild/close\n"
                  "tap mainob/chats/mainz/close\n"
                  "tap \"Leave guild\"\n"
                  "expect \"leave the guild?\"\n"
                  "tap mainob/guild/screen/guildpanel/leavedialog/confirm\n"
                  "wait 1\n"
                  "expect \"SEARCH\"\n"
                  "expect-not \"Howling\"\n",
                  out),
              0)
        << out;
    EXPECT_EQ(w.get<inventory>("mainob/inventory")->diamonds, 0);
}

}  // namespace
}  // namespace gm
