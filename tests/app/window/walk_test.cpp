// A walk through the game in the window as a new player takes it: every control of the
// hub and of EXPLORE is tapped in turn, and whatever opens must be a page or dialog of
// layout.json, with its controls on the canvas, none under another, no text cut and none
// reading an object path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_screen.h"
#include "app/testworld.h"
#include "app/window/play.h"
#include "app/window/window.h"
#include "consolehub.h"

namespace gm::window {
namespace {

struct Game {
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<LayoutData> layout;
    std::unique_ptr<Captions> captions;
    std::unique_ptr<GameWindow> window;
    explicit Game(bool turkish) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = std::make_unique<TestWorld>();
        test::toHub(*world, turkish);
        layout = std::make_unique<LayoutData>(LayoutData::load(world->engine().data()));
        layout->apply(world->scene());
        useWindowLayout(world->engine(), *layout);
        captions = std::make_unique<Captions>(Captions::forMainScene(world->engine()));
        window = std::make_unique<GameWindow>(world->engine(), *layout);
        window->setCaptions(captions.get());
    }
    ~Game() { window.reset(); }
    Screen screen() { return readScreen(world->scene(), captions.get(), &window->pages()); }
    // Taps the control at `path` through the window, as the script command does.
    std::string tap(const std::string& path) {
        std::vector<ScriptLine> lines;
        std::string error;
        if (!parseScript("tap " + path + "\n", lines, &error)) return error;
        std::ostringstream out, err;
        Console console(world->engine(), out, err);
        console.setCaptions(captions.get());
        console.setPages(&window->pages());
        console.setFrontend(window.get());
        return console.runScript(lines, "walk") == 0 ? std::string() : err.str();
    }
    void escape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->id();
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
        window->pump();
        world->advanceSeconds(0.5);
    }
    bool atHub() { return window->pages().update(world->scene()).empty(); }
};

// A control inside another stands in its box by design.
bool inside(const Object& o, const Object& outer) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p == &outer) return true;
    return false;
}

bool overlap(const Box& a, const Box& b) {
    const Box i = a.intersect(b);
    return i.w > 2 && i.h > 2;
}

// What is wrong with the screen drawn now; `opened` names what the taps opened.
std::vector<std::string> faults(Game& g, const std::string& opened, const std::set<const Object*>& before) {
    std::vector<std::string> out;
    const std::string at = " (after " + opened + ")";
    // Every control that came with the taps stands in a page or dialog.
    for (const Control& c : g.screen().controls) {
        if (c.number == 0 || before.count(c.object) || g.window->pages().holderOf(*c.object)) continue;
        if (g.window->pages().inTab(*c.object)) continue;
        out.push_back(c.object->path() + " opened outside every page and dialog" + at);
    }
    const Frame& f = g.window->layoutNow();
    // The top layer: what is drawn after the last page or backdrop.
    size_t top = 0;
    for (size_t i = 0; i < f.items.size(); ++i)
        if (f.items[i].catches) top = i;
    std::vector<const Placed*> controls;
    for (size_t i = top; i < f.items.size(); ++i) {
        const Placed& p = f.items[i];
        const bool control = p.look == Look::Button || p.look == Look::Input;
        if ((control || p.look == Look::Label) && !p.box.intersect(p.clip).empty() && !g.window->textFits(p))
            out.push_back("the text of " + p.object->path() + " is cut: \"" + p.text + "\"" + at);
        if (!control) continue;
        if (p.box.x < -0.5f || p.box.x + p.box.w > kCanvasW + 0.5f || (p.scroll < 0 && (p.box.y < -0.5f || p.box.y + p.box.h > kCanvasH + 0.5f)))
            out.push_back(p.object->path() + " falls outside the canvas" + at);
        if (p.look == Look::Button && !p.text.empty() && (p.text == p.object->path() || p.text == p.object->name()))
            out.push_back(p.object->path() + " reads its object path" + at);
        const Box seen = p.box.intersect(p.clip);
        if (seen.empty()) continue;
        for (const Placed* q : controls)
            if (!inside(*p.object, *q->object) && overlap(seen, q->box.intersect(q->clip)))
                out.push_back(p.object->path() + " lies over " + q->object->path() + at);
        controls.push_back(&p);
    }
    return out;
}

std::set<const Object*> shownControls(Game& g) {
    std::set<const Object*> s;
    for (const Control& c : g.screen().controls)
        if (c.number > 0) s.insert(c.object);
    return s;
}

class WindowWalk : public ::testing::TestWithParam<bool> {};

TEST_P(WindowWalk, EveryPanelOpenedFromTheHubIsAnAuthoredPageOrDialogThatFits) {
    const bool turkish = GetParam();
    auto game = std::make_unique<Game>(turkish);
    std::vector<std::string> problems = faults(*game, "nothing", shownControls(*game));
    // The hub's controls, then (found on the way) EXPLORE's.
    std::vector<std::vector<std::string>> walks;
    for (const Control& c : game->screen().controls)
        if (c.number > 0) walks.push_back({c.object->path()});
    int pages = 0;
    for (size_t k = 0; k < walks.size(); ++k) {
        if (!game->atHub()) game = std::make_unique<Game>(turkish);
        std::set<const Object*> before = shownControls(*game);
        std::string opened;
        bool ok = true;
        for (const std::string& path : walks[k]) {
            before = shownControls(*game);
            opened += (opened.empty() ? "" : " > ") + path;
            if (std::string why = game->tap(path); !why.empty()) {
                problems.push_back("cannot tap " + opened + ": " + why);
                ok = false;
                break;
            }
            game->world->advanceSeconds(1);
        }
        if (!ok) continue;
        pages += game->atHub() ? 0 : 1;
        for (std::string& p : faults(*game, opened, before)) problems.push_back(std::move(p));
        // Every mode of EXPLORE is a walk of its own.
        if (walks[k].size() == 1 && walks[k][0] == "mainob/herochoice/idles/explore")
            for (const Control& c : game->screen().controls)
                if (c.number > 0 && game->window->pages().holderOf(*c.object) &&
                    c.object->path() != "mainob/explore/close")
                    walks.push_back({walks[k][0], c.object->path()});
        for (int i = 0; i < 4 && !game->atHub(); ++i) game->escape();
    }
    EXPECT_GT(pages, 20);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(, WindowWalk, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Turkish" : "English"); });

}  // namespace
}  // namespace gm::window
