// The battle screen covers the hub: what is drawn beneath it cannot be used, in the terminal
// and in the window, while what is drawn over it (its own controls, the chat, the siege boost
// choice, the settings) can.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <ostream>
#include <memory>
#include <string>

#include "app/console_captions.h"
#include "app/console_screen.h"
#include "app/testworld.h"
#include "app/window/window.h"
#include "consolehub.h"
#include "core/build_helpers.h"

namespace gm {
namespace {

// Windows open on SDL's offscreen driver: no display needed.
struct Offscreen {
    Offscreen() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

// The control at `path` as the terminal lists it; null when it is not listed.
const Control* listed(const Screen& s, const Scene& scene, const std::string& path) {
    const Object* o = scene.find(path);
    for (const Control& c : s.controls)
        if (c.object == o) return &c;
    return nullptr;
}

void push(window::GameWindow& w, Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = w.id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
}

// A finger lifted where it went down, at the middle of the control at `path`; false when
// the window does not draw the control.
bool click(window::GameWindow& w, const Scene& scene, const std::string& path) {
    const window::Placed* p = w.layoutNow().find(scene.find(path));
    if (!p) return false;
    const SDL_Point at = w.toWindow(p->box.x + p->box.w / 2, p->box.y + p->box.h / 2);
    push(w, SDL_MOUSEBUTTONDOWN, at);
    push(w, SDL_MOUSEBUTTONUP, at);
    w.pump();
    return true;
}

// A hub with a control and a chat drawn on its own, a battle screen over it and a settings
// screen over both; each control counts its taps.
struct Covered : Offscreen {
    std::map<std::string, int> taps;
    std::unique_ptr<TestWorld> world;
    window::LayoutData layout;
    std::unique_ptr<window::GameWindow> window;

    Covered() {
        TestWorldOptions o;
        o.scene = [this](Scene& s) {
            auto control = [this](Object& parent, const std::string& name, Rect at) {
                Object& c = parent.addChild(name);
                c.rect = at;
                const std::string path = c.path();
                c.add<Button>([this, path] { ++taps[path]; });
                c.addChild("text").add<Label>(name);
            };
            Object& hub = s.create("hub");
            control(hub, "heroes", {40, 1700, 300, 120});
            Object& chat = hub.addChild("chat");
            overbattle(chat);
            control(chat, "send", {700, 1700, 300, 120});
            Object& dialog = hub.addChild("dialog");
            dialog.setBlocking(true);
            control(dialog, "ok", {40, 900, 300, 120});
            dialog.setActive(false);
            Object& battle = s.create("battle");
            battle.sortingOrder = kBattleScreen;
            battle.setCovering(true);
            control(battle, "quit", {40, 100, 300, 120});
            battle.setActive(false);
            Object& settings = s.create("settings");
            settings.sortingOrder = kSettingsScreen;
            control(settings, "close", {700, 100, 300, 120});
        };
        world = std::make_unique<TestWorld>(o);
        window = std::make_unique<window::GameWindow>(world->engine(), layout);
    }
    void battle(bool on) { world->scene().find("battle")->setActive(on); }
};

struct CoverCase {
    const char* name;
    const char* path;
    bool usableInBattle;
};

void PrintTo(const CoverCase& k, std::ostream* os) { *os << k.path; }

class BattleCoverControl : public ::testing::TestWithParam<CoverCase> {};

TEST_P(BattleCoverControl, ControlsBeneathTheBattleScreenWaitForItToClose) {
    const CoverCase& k = GetParam();
    Covered c;
    Scene& scene = c.world->scene();
    auto usable = [&] { return scene.find(k.path)->get<Button>()->usable(); };
    // The battle's own controls close with it; the others are there before and after.
    const bool outside = scene.find(k.path)->parent() != scene.find("battle");
    if (outside) {
        ASSERT_TRUE(usable());
    }

    c.battle(true);
    EXPECT_EQ(usable(), k.usableInBattle);
    const Screen s = readScreen(scene);
    const Control* row = listed(s, scene, k.path);
    ASSERT_NE(row, nullptr) << s.text;
    EXPECT_EQ(row->number > 0, k.usableInBattle) << s.text;
    ASSERT_TRUE(click(*c.window, scene, k.path));
    EXPECT_EQ(c.taps[k.path], k.usableInBattle ? 1 : 0);

    c.battle(false);
    if (!outside) return;
    EXPECT_TRUE(usable());
    ASSERT_TRUE(click(*c.window, scene, k.path));
    EXPECT_EQ(c.taps[k.path], k.usableInBattle ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(, BattleCoverControl,
                         ::testing::Values(CoverCase{"HubControl", "hub/heroes", false},
                                           CoverCase{"ChatDrawnOnItsOwn", "hub/chat/send", true},
                                           CoverCase{"BattleControl", "battle/quit", true},
                                           CoverCase{"ScreenDrawnOverTheBattle", "settings/close", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BattleCover, TheTerminalListsThePartDrawnOverTheBattleAfterIt) {
    Covered c;
    c.battle(true);
    const std::string text = readScreen(c.world->scene()).text;
    const size_t hub = text.find("== hub =="), battle = text.find("== battle =="), chat = text.find("== hub/chat ==");
    ASSERT_NE(chat, std::string::npos) << text;
    EXPECT_LT(hub, battle) << text;
    EXPECT_LT(battle, chat) << text;
}

TEST(BattleCover, ADialogLeftBeneathTheBattleHoldsOnlyWhatIsBeneathIt) {
    Covered c;
    Scene& scene = c.world->scene();
    auto usable = [&](const char* path) { return scene.find(path)->get<Button>()->usable(); };
    scene.find("hub/dialog")->setActive(true);
    c.battle(true);
    EXPECT_TRUE(usable("battle/quit"));
    EXPECT_TRUE(usable("hub/chat/send"));
    EXPECT_TRUE(usable("settings/close"));
    EXPECT_FALSE(usable("hub/dialog/ok"));
    EXPECT_FALSE(usable("hub/heroes"));
    c.battle(false);
    EXPECT_TRUE(usable("hub/dialog/ok"));
    EXPECT_FALSE(usable("hub/chat/send"));
    EXPECT_FALSE(usable("hub/heroes"));
}

// The game itself: a battle from the hub covers the hub's controls, its chat opener too,
// but not its own or the siege boost choice; the hub comes back when the battle ends.
TEST(BattleCover, TheHubWaitsBehindABattleWhileTheBattleAnswers) {
    Offscreen offscreen;
    TestWorld w;
    test::toHub(w);
    window::LayoutData layout = window::LayoutData::load(w.engine().data());
    layout.apply(w.scene());
    window::GameWindow win(w.engine(), layout);
    const Captions captions = Captions::forMainScene(w.engine());
    const std::string hub = "mainob/herochoice/idles/stage/battle", chat = "mainob/chats/open";
    auto number = [&](const std::string& path) {
        const Screen s = readScreen(w.scene(), &captions);
        const Control* c = listed(s, w.scene(), path);
        EXPECT_NE(c, nullptr) << path << "\n" << s.text;
        return c ? c->number : -1;
    };

    w.tap(hub);
    w.advanceSeconds(0.5);
    ASSERT_TRUE(w.shown("battle"));
    EXPECT_EQ(number("mainob/inventory/button"), 0);
    // The battlefield hides the hub: the window draws nothing of it to touch.
    EXPECT_FALSE(click(win, w.scene(), "mainob/inventory/button"));
    EXPECT_FALSE(w.shown("mainob/inventory/invob"));
    for (const char* open : {"battle/autoswitch", "battle/quit"}) EXPECT_GT(number(open), 0) << open;
    // The hub's chat opener, drawn on its own above the hub, waits with the hub.
    const Screen shown = readScreen(w.scene(), &captions, &win.pages());
    const Control* opener = listed(shown, w.scene(), chat);
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->number, 0);
    EXPECT_FALSE(click(win, w.scene(), chat));
    EXPECT_FALSE(w.shown("mainob/chats/mainz"));
    w.find("mainob/siege/buffani")->setActive(true);
    EXPECT_GT(number("mainob/siege/buffani/buff0"), 0);
    w.find("mainob/siege/buffani")->setActive(false);

    w.tap("battle/quit");
    ASSERT_TRUE(w.advanceUntil([&] { return !w.shown("battle"); }, 10));
    EXPECT_GT(number("mainob/inventory/button"), 0);
}

}  // namespace
}  // namespace gm
