// A walk through the game in the window by a player far enough on that every level gate is
// open: every control of the hub and of EXPLORE (each mode and ladder) is tapped in turn,
// and whatever opens must be a page or dialog of layout.json, with its controls on the
// canvas, none under another, no text cut and none reading an object path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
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
#include "core/herochoice.h"
#include "modes/idle/idlebattle.h"
#include "windowgame.h"

namespace gm::window {
namespace {

// A player far on: every level gate open (the account at its second band's cap, 250) and the
// idle campaign well past its first stages.
void farOn(TestWorld& w) {
    herochoice& h = *w.get<herochoice>("mainob/herochoice");
    while (h.level < 250) {
        h.exp = 1e12f;
        h.checklvlup2();
    }
    h.exp = 0;
    w.get<idlebattle>("mainob/idlebattle")->stage = 300;
    w.advanceSeconds(1);
}

struct Game : WindowGame {
    explicit Game(bool turkish)
        : WindowGame([turkish](TestWorld& w) {
              test::toHub(w, turkish);
              farOn(w);
          }) {}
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

// Something in it is drawn: a shown label, picture or control.
bool hasShownContent(const Object& o) {
    if (!o.activeInHierarchy()) return false;
    std::function<bool(const Object&)> any = [&](const Object& x) {
        if (!x.activeSelf()) return false;
        if (const Label* l = x.get<Label>(); l && l->enabled && !visibleText(l->text()).empty()) return true;
        if (const Image* i = x.get<Image>(); i && i->enabled) return true;
        if (x.get<Button>() || x.get<InputField>()) return true;
        for (auto& c : x.children())
            if (any(*c)) return true;
        return false;
    };
    return any(o);
}

// The panels shown now: the scene's top-level ones and those drawn on their own, and every
// shown panel that holds the controls beneath it back (a mode's screen over the hub).
std::vector<Object*> openPanels(Game& g) {
    std::vector<Object*> out;
    for (Object* p : g.world->scene().panels())
        if (hasShownContent(*p)) out.push_back(p);
    std::function<void(Object&)> visit = [&](Object& o) {
        if (!o.activeSelf()) return;
        if (o.blocking() && std::find(out.begin(), out.end(), &o) == out.end() && hasShownContent(o)) out.push_back(&o);
        for (auto& c : o.children()) visit(*c);
    };
    visit(g.world->scene().root());
    return out;
}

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
    // Every panel that came with them is the hub, a page or a dialog, or stands in one.
    for (Object* p : openPanels(g)) {
        if (p == g.world->find("mainob") || g.window->pages().holderOf(*p) || g.window->pages().inTab(*p)) continue;
        if (!before.count(p)) out.push_back(p->path() + " has no authored layout" + at);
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

// The usable controls and the panels shown now.
std::set<const Object*> shownControls(Game& g) {
    std::set<const Object*> s;
    for (const Control& c : g.screen().controls)
        if (c.number > 0) s.insert(c.object);
    for (Object* p : openPanels(g)) s.insert(p);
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
    int pages = 0, modes = 0;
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
        if (walks[k].size() == 2 && !game->atHub()) ++modes;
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
    // Every mode of EXPLORE is open to this player, the level-locked ones too.
    EXPECT_EQ(modes, 13);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(, WindowWalk, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Turkish" : "English"); });

}  // namespace
}  // namespace gm::window
