// Pages and dialogs as both front ends show them: the last shown is on top and what it
// covers waits; the window draws nothing beneath a page and a dialog over a dimmed page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "app/console_screen.h"
#include "app/pages.h"
#include "app/testworld.h"
#include "app/window/play.h"
#include "app/window/window.h"
#include "consolehub.h"

namespace gm::window {
namespace {

struct Offscreen {
    Offscreen() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

void push(GameWindow& w, Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = w.id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
}

void escape(GameWindow& w) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = w.id();
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    w.pump();
}

// A hub with a control, a tab and two pages and a dialog of its own; each control counts
// its taps. The shop page keeps the tab row, the bag page does not.
struct Hub : Offscreen {
    std::map<std::string, int> taps;
    std::unique_ptr<TestWorld> world;
    LayoutData layout;
    std::unique_ptr<GameWindow> window;

    Hub() {
        TestWorldOptions o;
        o.scene = [this](Scene& s) {
            auto control = [this](Object& parent, const std::string& name, const std::string& caption) -> Object& {
                Object& c = parent.addChild(name);
                const std::string path = c.path();
                c.add<Button>([this, path] { ++taps[path]; });
                c.addChild("text").add<Label>(caption);
                return c;
            };
            Object& hub = s.create("hub");
            control(hub, "heroes", "Heroes");
            control(hub, "tab", "Shop");
            for (const char* name : {"shop", "bag"}) {
                Object& page = hub.addChild(name);
                page.addChild("title").add<Label>(std::string("The ") + name);
                Object& close = control(page, "close", "Close");
                close.get<Button>()->onClick.push_back([&page] { page.setActive(false); });
                control(page, "buy", std::string("Buy in the ") + name);
                Object& ask = page.addChild("ask");
                control(ask, "yes", "Yes");
                Object& no = control(ask, "close", "No");
                no.get<Button>()->onClick.push_back([&ask] { ask.setActive(false); });
                ask.setActive(false);
                page.setActive(false);
            }
        };
        world = std::make_unique<TestWorld>(o);
        layout.tabs = {"hub/tab"};
        layout.backNames = {"close"};
        layout.pages.entries = {{"hub/shop", false, "list", true, {}, {}},
                                {"hub/bag", false, "grid", false, {}, {}},
                                {"hub/shop/ask", true, "card", false, {}, {}},
                                {"hub/bag/ask", true, "card", false, {}, {}}};
        layout.apply(world->scene());
        window = std::make_unique<GameWindow>(world->engine(), layout);
    }
    // Shows or hides a panel; the front end looks at the frame after.
    void show(const std::string& path, bool on = true) {
        world->scene().find(path)->setActive(on);
        world->advanceFrames(1);
        window->layoutNow();
    }
    Screen screen() { return readScreen(world->scene(), nullptr, &window->pages()); }
    int number(const std::string& path) {
        const Screen s = screen();
        for (const Control& c : s.controls)
            if (c.object == world->scene().find(path)) return c.number;
        ADD_FAILURE() << path << " is not listed\n" << s.text;
        return -1;
    }
    // Taps the middle of where the window draws `path`; false when it draws nothing there.
    bool click(const std::string& path) {
        const Placed* p = window->layoutNow().find(world->scene().find(path));
        if (!p) return false;
        const SDL_Point at = window->toWindow(p->box.cx(), p->box.cy());
        push(*window, SDL_MOUSEBUTTONDOWN, at);
        push(*window, SDL_MOUSEBUTTONUP, at);
        window->pump();
        return true;
    }
};

TEST(Pages, TheLastShownIsOnTopAndWhatItCoversWaitsInTheTerminal) {
    Hub h;
    EXPECT_GT(h.number("hub/heroes"), 0);
    h.show("hub/bag");
    h.show("hub/shop");
    const Screen s = h.screen();
    const size_t hub = s.text.find("== hub =="), bag = s.text.find("== hub/bag =="), shop = s.text.find("== hub/shop ==");
    ASSERT_NE(shop, std::string::npos) << s.text;
    EXPECT_LT(hub, bag) << s.text;
    EXPECT_LT(bag, shop) << s.text;
    EXPECT_EQ(h.number("hub/heroes"), 0);
    EXPECT_EQ(h.number("hub/bag/buy"), 0);
    EXPECT_GT(h.number("hub/shop/buy"), 0);
    EXPECT_GT(h.number("hub/tab"), 0);   // the shop keeps the tab row

    h.show("hub/shop", false);
    EXPECT_GT(h.number("hub/bag/buy"), 0);
    EXPECT_EQ(h.number("hub/tab"), 0);   // the bag covers it
    h.show("hub/bag", false);
    EXPECT_GT(h.number("hub/heroes"), 0);
}

TEST(Pages, ADialogHoldsEverythingBeneathItTheTabRowToo) {
    Hub h;
    h.show("hub/shop");
    h.show("hub/shop/ask");
    EXPECT_GT(h.number("hub/shop/ask/yes"), 0);
    EXPECT_EQ(h.number("hub/shop/buy"), 0);
    EXPECT_EQ(h.number("hub/tab"), 0);
    // Shown again later, the page beneath comes back on top of nothing new: the dialog stays.
    const Screen s = h.screen();
    EXPECT_LT(s.text.find("== hub/shop =="), s.text.find("== hub/shop/ask ==")) << s.text;
}

TEST(Pages, TheWindowDrawsNothingBeneathAPageAndTheDimmedPageTakesNoTouch) {
    Hub h;
    h.show("hub/shop");
    const Frame& f = h.window->layoutNow();
    EXPECT_EQ(f.find(h.world->scene().find("hub/heroes")), nullptr);
    ASSERT_NE(f.find(h.world->scene().find("hub/tab")), nullptr);
    const Placed* buy = f.find(h.world->scene().find("hub/shop/buy"));
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->usable);
    // The title bar: the back control at its left, the title beside it.
    const Placed* close = f.find(h.world->scene().find("hub/shop/close"));
    ASSERT_NE(close, nullptr);
    EXPECT_LT(close->box.y, buy->box.y);
    EXPECT_LT(close->box.x, 100);

    h.show("hub/shop/ask");
    const Frame& d = h.window->layoutNow();
    const Placed* yes = d.find(h.world->scene().find("hub/shop/ask/yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_GT(yes->box.y, 400);   // centred, not at the top
    // The page beneath is drawn dimmed: a touch on it reaches nothing.
    ASSERT_TRUE(h.click("hub/shop/buy"));
    EXPECT_EQ(h.taps["hub/shop/buy"], 0);
    ASSERT_TRUE(h.click("hub/shop/ask/yes"));
    EXPECT_EQ(h.taps["hub/shop/ask/yes"], 1);
}

TEST(Pages, EscapeClosesTheTopOneAndTheOneBeneathAnswersAgain) {
    Hub h;
    h.show("hub/bag");
    h.show("hub/shop");
    h.show("hub/shop/ask");
    escape(*h.window);
    EXPECT_FALSE(h.world->shown("hub/shop/ask"));
    EXPECT_TRUE(h.world->shown("hub/shop"));
    escape(*h.window);
    EXPECT_FALSE(h.world->shown("hub/shop"));
    h.world->advanceFrames(1);
    ASSERT_TRUE(h.click("hub/bag/buy"));
    EXPECT_EQ(h.taps["hub/bag/buy"], 1);
    escape(*h.window);
    EXPECT_FALSE(h.world->shown("hub/bag"));
    ASSERT_TRUE(h.click("hub/heroes"));
    EXPECT_EQ(h.taps["hub/heroes"], 1);
}

TEST(Pages, TheStartDataRefusesAPageThatNamesNoObject) {
    const nlohmann::json bad = {{"pages", {{"hub/shop", {{"look", "list"}}}, {"hub/none", {{"look", "grid"}}}}}};
    DataReader r("layout.json", bad);
    const PageModel m = PageModel::read(r);
    TestWorldOptions o;
    o.scene = [](Scene& s) { s.create("hub").addChild("shop"); };
    TestWorld w(o);
    EXPECT_EQ(m.missing(w.scene()), std::vector<std::string>{"pages: hub/none"});
    const nlohmann::json look = {{"pages", {{"hub/shop", {{"look", "table"}}}}}};
    EXPECT_THROW(PageModel::read(DataReader("layout.json", look)), DataError);
    const nlohmann::json twice = {{"pages", {{"hub/shop", {{"look", "list"}}}}}, {"dialogs", {"hub/shop"}}};
    EXPECT_THROW(PageModel::read(DataReader("layout.json", twice)), DataError);
}

// The first day of a new player, the same script through both front ends: the guide, a
// summon of ten, a purchase in the shop opened over the summon page from the tab row, a
// change of lineup and the idle battle.
const char* kFirstDay = R"(expect "TAP TO START"
tap "TAP TO START"
expect "King Arthur"
tap "Leah"
tap "Choose"
type "Your name" "Ana"
tap "Confirm"
tap "Agree"
tap "Next"
tap "Next"
tap "Next"
tap "Finish tutorial"
expect "VIP 0"
tap "SUMMON"
tap "Common Book: SUMMON x10"
wait 20
tap "Close"
expect "Common Book 11"
tap "BAG"
expect "GOLD 10040"
tap "SHOP"
tap "GOLD x400 Price: 150 GEMS BUY"
tap "Close"
tap "BAG"
expect "GOLD 10440"
tap "Close"
tap "Exit"
tap "Lineup"
tap "Leah Lv. 1 chosen"
tap "Position 1: empty"
expect "Position 1: Leah"
tap "Back"
tap "BATTLE"
expect "Round 1"
wait 30
tap "Continue"
expect "STAGE 2"
)";

TEST(FrontEnds, TheFirstDayPlaysTheSameInTheTerminalAndInTheWindow) {
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript(kFirstDay, lines, &error)) << error;
    {
        TestWorld w;
        const Captions captions = Captions::forMainScene(w.engine());
        const PageModel model = PageModel::load(w.engine().data());
        PageStack pages(model);
        std::ostringstream out, err;
        Console console(w.engine(), out, err);
        console.setCaptions(&captions);
        console.setPages(&pages);
        EXPECT_EQ(console.runScript(lines, "terminal"), 0) << err.str() << out.str();
    }
    {
        Offscreen offscreen;
        TestWorld w;
        LayoutData layout = LayoutData::load(w.engine().data());
        layout.apply(w.scene());
        useWindowLayout(w.engine(), layout);
        const Captions captions = Captions::forMainScene(w.engine());
        std::ostringstream out, err;
        EXPECT_EQ(runScriptInWindow(w.engine(), layout, &captions, lines, "window", out, err), 0) << err.str() << out.str();
    }
}

}  // namespace
}  // namespace gm::window
