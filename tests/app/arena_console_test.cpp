// The arena, the chat rows and the board rows as a player reaches them on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "app/console_captions.h"
#include "app/console_screen.h"
#include "app/testworld.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "consolehub.h"

namespace gm {
namespace {

using test::toHub;

const Control* captioned(const Screen& s, const std::string& caption) {
    for (const Control& c : s.controls)
        if (c.caption == caption && c.number) return &c;
    return nullptr;
}

TEST(ArenaConsole, TheLadderAndTheProfileViewAreReachedFromTheHub) {
    TestWorld w;
    toHub(w);
    const std::string server = w.get<inventory>("mainob/inventory")->servername;
    const std::string group = server == "server100" ? server : "server1";
    auto put = [&](const std::string& path, Json v) {
        w.db().child(path).set(std::move(v));
        w.advanceFrames(2);
    };
    put("serverXs/" + group + "/sarena/1", Json{{"uid", "rival01"}, {"server", "server4"}, {"name", "Rival"}, {"prof", 0}});
    put("serverXs/server4/playerdata/rival01/forshow", Json{{"name", "Rival"}, {"level", 50}, {"power", 9000}, {"lineupdefense0", 0}});
    put("serverXs/server4/playerdata/rival01/hero/0", Json{{"heroesindex", 1}, {"heroeslvl", 3}});
    put("serverXs/" + server + "/playerdata/rival01/forshow", Json{{"name", "Rival"}, {"level", 50}, {"power", 9000}});
    // Above the new player, whose lineup counts 965.
    put("serverXs/" + server + "/power/rival01", Json{{"value", 9000}, {"name", "Rival"}, {"prof", 0}});
    const Captions captions = Captions::forMainScene(w.engine());
    // Past the first idle battle, which a new player starts by hand.
    w.get<idlebattle>("mainob/idlebattle")->stage = 2;

    Screen s = readScreen(w.scene(), &captions);
    ASSERT_TRUE(captioned(s, "Arena")) << s.text;
    w.tap("mainob/sarena/open");
    w.advanceSeconds(1);
    s = readScreen(w.scene(), &captions);
    EXPECT_TRUE(captioned(s, "Rank 1 Rival Light Fairy")) << s.text;
    const Control* own = nullptr;
    for (const Control& c : s.controls)
        if (c.caption.rfind("Rank 2 Tester", 0) == 0) own = &c;
    ASSERT_TRUE(own) << s.text;
    // The own row is refused with its text.
    w.tap("mainob/sarena/screen/rows/row2");
    w.advanceFrames(2);
    EXPECT_TRUE(readScreen(w.scene(), &captions).showsText("You can't fight yourself"));
    // The first place fights on the battle screen.
    w.tap("mainob/sarena/screen/rows/row1");
    w.advanceSeconds(0.5);
    EXPECT_TRUE(w.shown("battle"));
    ASSERT_TRUE(w.advanceUntil([&] { return !w.shown("battle"); }, 120));
    w.tap("mainob/sarena/screen/close");

    // A board row opens the profile view with its fight and report.
    w.tap("mainob/ranking/power");
    w.advanceSeconds(1);
    w.tap("mainob/ranking/edp/rows/row1");
    w.advanceSeconds(1);
    s = readScreen(w.scene(), &captions);
    EXPECT_TRUE(s.showsText("Power 9000")) << s.text;
    EXPECT_TRUE(s.showsText("Lv. 50")) << s.text;
    EXPECT_TRUE(captioned(s, "Fight")) << s.text;
    EXPECT_TRUE(captioned(s, "Report")) << s.text;
}

}  // namespace
}  // namespace gm
