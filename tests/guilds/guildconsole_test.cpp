#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_captions.h"
#include "app/console_commands.h"
#include "app/testworld.h"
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
    const int status = console.runScript(lines, "guild");
    output = err.str() + out.str();
    return status;
}

// "Guild" reaches the guild's screens in the terminal; refusals show their texts.
TEST(GuildConsole, TheGuildTabReachesEveryScreen) {
    TestWorld w;
    toHub(w);
    w.get<inventory>("mainob/inventory")->diamonds = 100;
    std::string out;
    EXPECT_EQ(run(w,
                  "tap \"Guild\"\n"
                  "expect \"Search\"\n"
                  "tap \"Create\"\n"
                  "type mainob/guild/screen/directory/createdialog/createname \"ab\"\n"
                  "type mainob/guild/screen/directory/createdialog/createdisc \"A fine guild\"\n"
                  "tap \"Create for 100 diamonds\"\n"
                  "expect \"Guild name must be more than 3 characters\"\n"
                  "type mainob/guild/screen/directory/createdialog/createname \"Wolves\"\n"
                  "tap \"Create for 100 diamonds\"\n"
                  "expect \"Guild created succesfully\"\n"
                  "wait 2\n"
                  "tap \"Members\"\n"
                  "expect \"Leader\"\n"
                  "tap \"Info\"\n"
                  "type mainob/guild/screen/guildpanel/infodialog/createdisc2 \"Howling\"\n"
                  "tap mainob/guild/screen/guildpanel/infodialog/typeup2\n"
                  "tap mainob/guild/screen/guildpanel/infodialog/typeup2\n"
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
                  "tap \"Season ranking\"\n"
                  "expect \"??\"\n"
                  "tap mainob/guild/screen/ranking/board/close\n"
                  "tap mainob/guildwar/screen/close\n"
                  "tap \"Guild Boss\"\n"
                  "wait 1\n"
                  "tap \"Rankings\"\n"
                  "tap mainob/guild/screen/ranking/board/close\n"
                  "tap \"Chat\"\n"
                  "tap \"Guild chat\"\n"
                  "type mainob/chats/mainz/guild/sendtochat \"hello guild\"\n"
                  "tap mainob/chats/mainz/guild/send\n"
                  "expect \"Tester: hello guild\"\n"
                  "tap mainob/chats/mainz/guild/close\n"
                  "tap mainob/chats/mainz/close\n"
                  "tap \"Leave\"\n"
                  "expect \"leave the guild?\"\n"
                  "tap mainob/guild/screen/guildpanel/leavedialog/confirm\n"
                  "wait 1\n"
                  "expect \"Search\"\n"
                  "expect-not \"Howling\"\n",
                  out),
              0)
        << out;
    EXPECT_EQ(w.get<inventory>("mainob/inventory")->diamonds, 0);
}

}  // namespace
}  // namespace gm
