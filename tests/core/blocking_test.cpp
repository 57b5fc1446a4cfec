// The screens that stop play: each says what happened, keeps every control under it out of
// reach (the terminal shows them as [-]) and leaves the stored record and the stored
// account as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/console_screen.h"
#include "core/database.h"
#include "gear/inventory.h"
#include "hubworld.h"
#include "startworld.h"

namespace gm {
namespace {

using test::HubWorld;
using test::StartWorld;

// The screen line of the control at `path`: "[n] caption" when usable, "[-] caption" when not.
std::string controlline(const Scene& scene, const std::string& path) {
    const Screen s = readScreen(scene);
    for (const Control& c : s.controls)
        if (c.object->path() == path) return (c.number ? "[" + std::to_string(c.number) + "]" : "[-]") + " " + c.caption;
    return "(not on the screen)";
}

struct HubCase {
    const char* name;
    bool pasttutorial;                            // false: a new player at the character choice
    std::function<void(HubWorld&)> before;        // stored state before the load
    // What happens once the hub is up; `other` may take a second phone.
    std::function<void(HubWorld&, std::unique_ptr<HubWorld>& other)> after;
    const char* panel;
    const char* message;                          // shown on the panel
    const char* own;                              // a control of the panel that still works
    bool dropswrites;
};

void PrintTo(const HubCase& c, std::ostream* os) { *os << c.name; }

class BlockingStates : public ::testing::TestWithParam<HubCase> {};

TEST_P(BlockingStates, HubUnderAStopScreenCannotBeUsedAndNothingIsStored) {
    const HubCase& c = GetParam();
    HubWorld w;
    w.put(w.user("gold"), 500);
    if (c.pasttutorial) w.pasttutorial();
    if (c.before) c.before(w);
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1);
    // A screen that comes up later finds the hub in play.
    if (c.after) {
        ASSERT_TRUE(w.comp<Button>("mainob/shop/enter").usable());
    }
    std::unique_ptr<HubWorld> other;
    if (c.after) c.after(w, other);
    w.engine.advanceFrames(3);

    ASSERT_TRUE(w.shown(c.panel));
    EXPECT_TRUE(readScreen(w.engine.scene()).showsText(c.message)) << readScreen(w.engine.scene()).text;
    // The hub's controls are out of reach and shown so.
    for (const char* path : {"mainob/shop/enter", "mainob/openheroes"}) {
        EXPECT_FALSE(w.comp<Button>(path).usable()) << path;
        EXPECT_EQ(controlline(w.engine.scene(), path).substr(0, 3), "[-]") << path;
    }
    EXPECT_FALSE(w.reachable("mainob/shop/enter"));
    w.engine.advanceFrames(1);
    EXPECT_FALSE(w.shown("mainob/shop/screen"));
    if (c.own) {
        EXPECT_TRUE(w.comp<Button>(c.own).usable()) << c.own;
        EXPECT_NE(controlline(w.engine.scene(), c.own).substr(0, 3), "[-]");
    }
    // A change made under the screen is not stored.
    if (c.dropswrites) {
        w.comp<inventory>("mainob/inventory").gold = 9;
        w.hub().sendnormaldata("gold", 9);
        w.engine.advanceFrames(3);
    }
    EXPECT_EQ(w.get(w.user("gold")).toInt(), 500);
}

const HubCase kHubCases[] = {
    {"character choice", false, nullptr, nullptr, "mainob/herochoice/charchoice", "King Arthur",
     "mainob/herochoice/charchoice/ok", false},
    {"maintenance", true, nullptr, [](HubWorld& w, auto&) {
         w.put("appdata/state", 1);
         w.engine.advanceSeconds(16);
     },
     "maintenance", "The game is undergoing a maintenance", "maintenance/community", true},
    {"update required", true, nullptr, [](HubWorld& w, auto&) {
         w.put("appdata/versionz", w.watcher().version + 1);
         w.engine.advanceSeconds(16);
     },
     "update", "A new version of the game is available", "update/open", true},
    {"banned record", true, [](HubWorld& w) { w.put(w.user("ban"), 1); }, nullptr, "bannedob",
     "You have been banned for illegal activities.", nullptr, true},
    {"second session", true, nullptr,
     [](HubWorld& w, std::unique_ptr<HubWorld>& other) {
         // The same account starts a hub on another phone.
         other = std::make_unique<HubWorld>(w.db, UtcTime{2026, 3, 7, 9, 5, 2}, 2);
         ASSERT_TRUE(other->load());
     },
     "closer", "opened on another device", "closer/quit", true},
};

INSTANTIATE_TEST_SUITE_P(Screens, BlockingStates, ::testing::ValuesIn(kHubCases),
                         [](const ::testing::TestParamInfo<HubCase>& i) {
                             std::string n;
                             for (const char* p = i.param.name; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// The start screen: the play blocker, the system screens and the lock, each with its text;
// the stored account stays as it was.
TEST(BlockingStart, EachStopShowsItsTextAndKeepsPlayOutOfReach) {
    struct Case {
        const char* name;
        std::function<void(StartWorld&)> before;
        const char* message;
        const char* over;          // the panel that covers play
    };
    const Case cases[] = {
        {"banned device",
         [](StartWorld& w) { w.put("ban/" + w.engine().device().deviceId(), true); },
         "This device has been banned.", "start/blocker"},
        {"device check fails", [](StartWorld& w) { w.db->injectFault("ban", {DbFault::Kind::Fail, 0, -1}); },
         "This device could not be checked.", "start/blocker"},
        {"sign-in fails", [](StartWorld& w) { w.storedpassword("wrong-password"); }, "Please login first",
         "start/blocker"},
        {"update required", [](StartWorld& w) { w.put("appdata/versionz", w.sce().version + 1); },
         "A new version of the game is available", "update"},
        {"maintenance", [](StartWorld& w) { w.put("appdata/state", 1); }, "The game is undergoing a maintenance",
         "maintenance"},
        {"sign-in lock",
         [](StartWorld& w) {
             w.localfile(R"({"into":[0,0,0,7,1,0,0,0],"stringo":["player@mail.test",""]})");
         },
         "Due to multiple failed login attempts", "banlogin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWorld w;
        w.account("player@mail.test", "right-password");
        w.localfile(R"({"into":[0,0,0,0,1,0,0,0],"stringo":["player@mail.test",""]})");
        w.storedpassword("right-password");
        w.open();
        c.before(w);
        w.reopen(w.now, 2);

        EXPECT_TRUE(w.shown(c.over));
        const Screen s = readScreen(w.engine().scene());
        EXPECT_TRUE(s.showsText(c.message)) << s.text;
        EXPECT_FALSE(w.comp<Button>("start/play").usable());
        EXPECT_EQ(controlline(w.engine().scene(), "start/play").substr(0, 3), "[-]");
        EXPECT_FALSE(w.world->reachable("start/play"));
        w.run(0.5);
        EXPECT_TRUE(w.shown("start"));
        EXPECT_FALSE(w.shown("ban"));
        EXPECT_EQ(w.password(), std::string(c.name) == "sign-in fails" ? "wrong-password" : "right-password");
        EXPECT_EQ(w.stored().stringo.at(0), "player@mail.test");
    }
}

// A load that fails says so at once and offers a new start, which loads again.
TEST(BlockingStart, AFailedLoadShowsTheLoadErrorWithARestart) {
    HubWorld w;
    w.db->injectFault(w.user(), {DbFault::Kind::Fail});
    w.hub().getdata();
    w.engine.advanceFrames(5);
    EXPECT_TRUE(w.shown("error"));
    EXPECT_TRUE(readScreen(w.engine.scene()).showsText("Failed to connect")) << readScreen(w.engine.scene()).text;
    EXPECT_TRUE(w.comp<Button>("error/restart").usable());
    EXPECT_FALSE(w.shown("mainob"));
    w.tap("error/restart");
    w.engine.advanceFrames(2);
    EXPECT_FALSE(w.shown("error"));
    EXPECT_TRUE(w.shown("start"));
}

}  // namespace
}  // namespace gm
