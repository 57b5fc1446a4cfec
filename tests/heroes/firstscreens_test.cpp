#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../consolehub.h"
#include "app/console_screen.h"

namespace gm {
namespace {

// A new player's first screens show the lineup's power, 0 while the lineup is empty.
TEST(FirstScreens, ShowThePowerOfTheLineup) {
    struct Step {
        std::string name;
        std::function<void(TestWorld&)> act;
    };
    const Step steps[] = {
        {"the hub opens", [](TestWorld& w) { w.advanceSeconds(1); }},
        {"a hero is chosen",
         [](TestWorld& w) {
             w.tap("mainob/herochoice/charchoice/ok");
             w.advanceSeconds(1);
         }},
        {"the hero is named",
         [](TestWorld& w) {
             w.type("mainob/herochoice/nameob/input", "Tester");
             w.tap("mainob/herochoice/nameob/ok");
             w.advanceSeconds(2);
         }},
        {"the terms are accepted",
         [](TestWorld& w) {
             w.tap("mainob/herochoice/tos/accept");
             w.advanceSeconds(2);
         }},
    };
    TestWorld w;
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<Button>("start/play")->usable(); }));
    w.tap("start/play");
    ASSERT_TRUE(w.advanceUntil([&] { return w.shown("mainob"); }));
    const Captions captions = Captions::forMainScene(w.engine());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(w);
        const Screen screen = readScreen(w.scene(), &captions);
        EXPECT_TRUE(screen.showsText("Power: 0")) << screen.text;
    }
}

// The transcend-skill rows belong to the hero screen: a hero tile tapped on the hub leaves
// them off the hub, and the hero screen still shows them.
TEST(FirstScreens, AHeroTileOnTheHubLeavesTheTranscendRowsOnTheHeroScreen) {
    TestWorld w;
    test::toHub(w);
    const Captions captions = Captions::forMainScene(w.engine());
    const struct {
        const char* tap;
        bool rows;
    } steps[] = {{"mainob/heroinv/heroparent/cell0", false}, {"mainob/openheroes", true},
                 {"mainob/mainhero/heroob/close", false}, {"mainob/heroinv/heroparent/cell0", false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tap);
        w.tap(s.tap);
        w.advanceSeconds(1);
        const Screen screen = readScreen(w.scene(), &captions);
        EXPECT_EQ(screen.text.find("Transcend skill") != std::string::npos, s.rows) << screen.text;
    }
}

}  // namespace
}  // namespace gm
