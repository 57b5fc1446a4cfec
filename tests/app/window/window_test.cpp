/*
 * Drives a game window on a driver that needs no display, checking its pixels, its scene objects
 * and the output of scripts played through it. MainWindow opens the real game with its loaded
 * layout, while SmallWindow builds a few controls whose callbacks only count, so a test can tell a
 * press from a tap. Positions are given on the canvas and turned into window pixels by the window
 * itself. The input helpers only put events in SDL's queue, and the window acts on them at the
 * next pump(). The later tests go through the script runner, the console and the built program,
 * and judge them by exit code and output.
 */
#include "app/window/window.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/console_screen.h"
#include "app/testworld.h"
#include "app/window/play.h"
#include "programrun.h"
#include "testpaths.h"

namespace gm::window {
namespace {

namespace fs = std::filesystem;

// Windows open on SDL's offscreen driver: no display needed.
struct Offscreen {
    // The 1 overwrites a driver already set in the environment. SDL reads the variable when its
    // video starts, so this has to run before a window is made. As a base class it is built ahead
    // of all members of the fixtures; tests without a fixture declare one first.
    Offscreen() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

// mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and the
// same string then holds the name of the new folder. On failure the path is empty.
fs::path tempDir(const std::string& name) {
    std::string tmpl = (fs::temp_directory_path() / ("gravenmoor-" + name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// Owns a screenshot read back from disk. If the file can't be loaded, `s` stays null: at() and
// bright() must not be called then, while the destructor is fine with it because SDL_FreeSurface
// ignores null.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const fs::path& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            // Conversion to one 32-bit format lets at() read four bytes per pixel whatever the PNG
            // held. On a little-endian machine ABGR8888 lies in memory as r, g, b, a, the order
            // at() returns.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    SDL_Color at(int x, int y) const {
        // Rows are stepped by pitch, which is in bytes and may exceed w * 4 when rows are padded.
        // Coordinates aren't checked here; bright() clips its rectangle first.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of a window rectangle that are near white: drawn text.
    int bright(SDL_Rect r) const {
        int n = 0;
        for (int y = std::max(0, r.y); y < std::min(s->h, r.y + r.h); ++y)
            for (int x = std::max(0, r.x); x < std::min(s->w, r.x + r.w); ++x) {
                SDL_Color c = at(x, y);
                // All three channels must pass 200, so coloured text does not count: pure red
                // (255, 0, 0) adds 0.
                n += c.r > 200 && c.g > 200 && c.b > 200;
            }
        return n;
    }
};

// Each channel may be off by up to 7, which leaves room for blending and rounding: for 59, the
// values 52 to 66 pass.
bool near(SDL_Color c, int r, int g, int b) { return std::abs(c.r - r) < 8 && std::abs(c.g - g) < 8 && std::abs(c.b - b) < 8; }

// The members' order matters: the layout is loaded from the world's engine, so `world` has to be
// declared before it. The layout is applied to the scene before the window is made.
struct MainWindow : Offscreen {
    TestWorld world;
    LayoutData layout;
    std::unique_ptr<GameWindow> window;
    fs::path dir = tempDir("window");
    MainWindow() : layout(LayoutData::load(world.engine().data())) {
        layout.apply(world.scene());
        window = std::make_unique<GameWindow>(world.engine(), layout);
    }
    ~MainWindow() {
        // The window goes first, while the engine and the layout it was built with still exist;
        // then the folder goes with every screenshot in it.
        window.reset();
        fs::remove_all(dir);
    }
    // Gives the window rectangle of the object at `path` in the current layout, or a zero
    // rectangle if the object has no place there. Both corners go through toWindow() and the size
    // is their difference, so the edges round as the window rounds them.
    SDL_Rect pixels(const std::string& path) {
        const Placed* p = window->layoutNow().find(world.scene().find(path));
        if (!p) return {};
        const SDL_Point a = window->toWindow(p->box.x, p->box.y), b = window->toWindow(p->box.x + p->box.w, p->box.y + p->box.h);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    fs::path shot(const std::string& name) {
        const fs::path f = dir / name;
        // EXPECT records a failed save but lets the test go on, so the path is returned even if no
        // file was written.
        EXPECT_EQ(window->saveScreenshot(f.string()), "");
        return f;
    }
};

// Queues one pointer event at a window pixel, not a canvas position. Motion and button events are
// different members of the SDL_Event union, so the id and the coordinates must go into the one
// that matches `type`.
void push(GameWindow& w, Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = w.id();
        e.motion.x = at.x;
        e.motion.y = at.y;
    } else {
        e.button.windowID = w.id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

void key(GameWindow& w, SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = w.id();
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
}

void text(GameWindow& w, const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w.id();
    // SDL's text buffer has a fixed size, so a longer string is cut to fit, with its closing zero
    // kept. The cut counts bytes, not characters.
    snprintf(e.text.text, sizeof e.text.text, "%s", t);
    SDL_PushEvent(&e);
}

SDL_Point centre(SDL_Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(GameWindow, StartScreenShowsTheTitleAndTheStartButtonWhereTheLayoutPutsThem) {
    MainWindow m;
    // The button can't be used from the first frame on, so the world runs until it can; the ASSERT
    // ends the test if that never happens.
    ASSERT_TRUE(m.world.advanceUntil([&] { return m.world.get<Button>("start/play")->usable(); }));
    const Placed* play = m.window->layoutNow().find(m.world.scene().find("start/play"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(visibleText(play->text), "TAP TO START");
    EXPECT_EQ(play->box.x, 220);   // data/layout.json
    EXPECT_EQ(play->box.y, 1240);

    Picture pic(m.shot("start.png"));
    ASSERT_NE(pic.s, nullptr);
    EXPECT_EQ(pic.s->w, 540);
    EXPECT_EQ(pic.s->h, 960);
    const SDL_Rect button = m.pixels("start/play");
    // The 540-pixel picture shows the canvas at half size: the box at 220, 1240 lands on pixel
    // 110, 620.
    EXPECT_EQ(button.x, 110);
    EXPECT_EQ(button.y, 620);
    // Sampled 10 pixels in from the left edge, at a spot clear of the caption, so the colour is
    // the face and not a letter.
    EXPECT_TRUE(near(pic.at(button.x + 10, button.y + button.h / 2), 59, 74, 122));   // the button's face
    EXPECT_TRUE(near(pic.at(button.x - 6, button.y + 6), 20, 22, 31));    // the canvas beside it
    EXPECT_GT(pic.bright(button), 300);                                   // its caption
    const SDL_Rect title = m.pixels("start/title");
    EXPECT_GT(pic.bright(title), 1000);
    // Between the title and the models nothing is drawn.
    EXPECT_EQ(pic.bright({0, title.y + title.h, 540, 20}), 0);
}

TEST(GameWindow, AClickOnTheStartButtonLeadsToTheNextPanel) {
    MainWindow m;
    ASSERT_TRUE(m.world.advanceUntil([&] { return m.world.get<Button>("start/play")->usable(); }));
    const SDL_Point at = centre(m.pixels("start/play"));
    push(*m.window, SDL_MOUSEBUTTONDOWN, at);
    push(*m.window, SDL_MOUSEBUTTONUP, at);
    // One pump takes both queued events, so press and lift make a whole tap before any game time
    // passes.
    EXPECT_TRUE(m.window->pump());
    ASSERT_TRUE(m.world.advanceUntil([&] { return m.world.shown("mainob"); }));
    m.world.advanceFrames(2);
    EXPECT_FALSE(m.world.shown("start"));
    m.window->draw();
    EXPECT_NE(m.window->layoutNow().find(m.world.scene().find("mainob/herochoice/charchoice/ok")), nullptr);
}

TEST(GameWindow, ALabelChangeShowsInTheNextFrame) {
    MainWindow m;
    // Past the device check, whose wait panel dims the start screen.
    ASSERT_TRUE(m.world.advanceUntil([&] { return !m.world.shown("start/blocker"); }));
    const SDL_Rect title = m.pixels("start/title");
    Picture before(m.shot("before.png"));
    m.world.get<Label>("start/title")->setText("<color=#FF0000>CHANGED</color>");
    Picture after(m.shot("after.png"));
    int differ = 0, red = 0;
    for (int y = title.y; y < title.y + title.h; ++y)
        for (int x = title.x; x < title.x + title.w; ++x) {
            const SDL_Color a = before.at(x, y), b = after.at(x, y);
            // A pixel counts once however many of its channels changed.
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
            red += b.r > 200 && b.g < 60 && b.b < 60;
        }
    EXPECT_GT(differ, 1000);
    EXPECT_GT(red, 500);   // its colour tag
    // The new text is red and so not bright; a count of 0 shows that nothing of the old white
    // title is left under it.
    EXPECT_EQ(after.bright(title), 0);
}

// A small scene for the finger and the keys.
struct Controls {
    // Raised by the callbacks of SmallWindow's scene. `clicks` is shared by the hold button, the
    // greyed one and all the list rows, so an unchanged count rules out a tap on any of them.
    int presses = 0, releases = 0, clicks = 0, ends = 0, closed = 0;
};

// The callbacks write to `c` through `this`, so `c` is declared before the world and outlives it.
// The layout is not loaded from data: the scene sets its own rectangles, and only the back name is
// filled in.
struct SmallWindow : Offscreen {
    Controls c;
    std::unique_ptr<TestWorld> world;
    LayoutData layout;
    std::unique_ptr<GameWindow> window;
    SmallWindow() {
        TestWorldOptions o;
        o.scene = [this](Scene& s) {
            Object& p = s.create("panel");
            Object& hold = p.addChild("hold");
            hold.rect = {100, 100, 300, 120};
            Button& b = hold.add<Button>([this] { ++c.clicks; });
            b.onPress.push_back([this] { ++c.presses; });
            b.onRelease.push_back([this] { ++c.releases; });
            hold.addChild("t").add<Label>("Level up");
            Object& off = p.addChild("off");
            off.rect = {500, 100, 300, 120};
            // It still has a click callback, so a tap that wrongly got through would show in the
            // count.
            off.add<Button>([this] { ++c.clicks; }).interactable = false;
            Object& field = p.addChild("name");
            field.rect = {100, 300, 700, 120};
            InputField& f = field.add<InputField>();
            f.characterLimit = 5;
            f.onEndEdit.push_back([this] { ++c.ends; });
            Object& list = p.addChild("list");
            list.rect = {100, 500, 800, 600};
            ScrollView& sv = list.add<ScrollView>();
            Object& rows = list.addChild("rows");
            sv.content = ObjRef(rows);
            // The scroll test needs content taller than the view's 600 units, or there would be
            // nothing to scroll.
            for (int i = 0; i < 30; ++i) {
                Object& r = rows.addChild("r" + std::to_string(i));
                r.add<Button>([this] { ++c.clicks; });
                r.addChild("t").add<Label>("row " + std::to_string(i));
            }
            Object& dialog = s.create("dialog");
            // The dialog is shown from the start, but its one control lies at 900, 1700, clear of
            // everything in the panel, so the other tests can use the panel with the dialog open.
            dialog.sortingOrder = 3;
            Object& close = dialog.addChild("close");
            close.rect = {900, 1700, 150, 150};
            // The callback outlives this function's local reference, so it keeps an ObjRef of its
            // own to the dialog.
            close.add<Button>([this, d = ObjRef(dialog)] {
                ++c.closed;
                show(d, false);
            });
        };
        world = std::make_unique<TestWorld>(o);
        layout.backNames = {"close"};
        window = std::make_unique<GameWindow>(world->engine(), layout);
    }
    SDL_Point at(float x, float y) { return window->toWindow(x, y); }
    // The path must exist in the scene, as the result of find() is used without a check.
    template <class T>
    T* get(const std::string& path) { return world->scene().find(path)->get<T>(); }
};

TEST(GameWindow, TheMouseButtonIsAFingerThatHoldsTapsAndSlidesOff) {
    SmallWindow w;
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(250, 160));
    w.window->pump();
    EXPECT_EQ(w.c.presses, 1);
    EXPECT_TRUE(w.get<Button>("panel/hold")->held());
    w.world->advanceSeconds(2);   // a hold, for the hold-to-repeat controls
    EXPECT_EQ(w.c.releases, 0);
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(250, 160));
    w.window->pump();
    EXPECT_EQ(w.c.releases, 1);
    EXPECT_EQ(w.c.clicks, 1);

    // Lifted elsewhere: released, no tap.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(250, 160));
    // This point lies inside the list, so the unchanged click count also shows that lifting over a
    // row the finger didn't press is no tap.
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(600, 1000));
    w.window->pump();
    EXPECT_EQ(w.c.presses, 2);
    EXPECT_EQ(w.c.releases, 2);
    EXPECT_EQ(w.c.clicks, 1);

    // A greyed control takes the finger and does nothing.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(650, 160));
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(650, 160));
    w.window->pump();
    EXPECT_EQ(w.c.clicks, 1);
}

TEST(GameWindow, DragAndWheelScrollAScrollViewWithoutTappingItsRows) {
    SmallWindow w;
    ScrollView* sv = w.get<ScrollView>("panel/list");
    EXPECT_EQ(sv->position, 1);
    // The finger goes down on a row and moves up 200 units, ending above the list's top edge at
    // 500. The position runs down from 1 at the top, so it must fall, and the row under the press
    // must not take a click.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(300, 560));
    push(*w.window, SDL_MOUSEMOTION, w.at(300, 500));
    push(*w.window, SDL_MOUSEMOTION, w.at(300, 360));
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(300, 360));
    w.window->pump();
    EXPECT_LT(sv->position, 1);
    EXPECT_EQ(w.c.clicks, 0);
    const float dragged = sv->position;

    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = w.window->id();
    e.wheel.y = -2;   // towards the bottom
    const SDL_Point p = w.at(300, 700);
    e.wheel.mouseX = p.x;
    e.wheel.mouseY = p.y;
    SDL_PushEvent(&e);
    w.window->pump();
    EXPECT_LT(sv->position, dragged);
    // SDL_PushEvent copies the event, so the same one can be changed and sent again. 100 notches
    // are far more than the list has left, which tests the stop at 1.
    e.wheel.y = 100;
    SDL_PushEvent(&e);
    w.window->pump();
    EXPECT_EQ(sv->position, 1);   // never past the top
}

TEST(GameWindow, TypingGoesIntoTheTappedFieldUntilEnter) {
    SmallWindow w;
    InputField* f = w.get<InputField>("panel/name");
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(400, 360));
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(400, 360));
    w.window->pump();
    EXPECT_EQ(w.window->editing(), f);
    text(*w.window, "Anaç");
    key(*w.window, SDLK_BACKSPACE);   // one code point, not one byte
    text(*w.window, "belle");         // the character limit holds
    w.window->pump();
    // "Anaç" loses its last letter, two bytes in UTF-8, leaving "Ana"; adding "belle" would make
    // "Anabelle", and the limit of 5 keeps "Anabe".
    EXPECT_EQ(f->text(), "Anabe");
    EXPECT_EQ(w.c.ends, 0);
    key(*w.window, SDLK_RETURN);
    w.window->pump();
    EXPECT_EQ(w.c.ends, 1);
    EXPECT_EQ(w.window->editing(), nullptr);

    // Escape drops an edit: the text as it was, no end of editing.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(400, 360));
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(400, 360));
    text(*w.window, "x");
    key(*w.window, SDLK_ESCAPE);
    w.window->pump();
    EXPECT_EQ(f->text(), "Anabe");
    EXPECT_EQ(w.c.ends, 1);
    EXPECT_EQ(w.c.closed, 0);   // Escape went to the field, not to the back control

    // A click elsewhere ends editing too.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(400, 360));
    push(*w.window, SDL_MOUSEBUTTONUP, w.at(400, 360));
    // The point is left of every control, which start at x = 100. The press alone ends the edit;
    // no lift is sent.
    push(*w.window, SDL_MOUSEBUTTONDOWN, w.at(50, 1500));
    w.window->pump();
    EXPECT_EQ(w.c.ends, 2);
}

TEST(GameWindow, EscapeTapsTheShownPanelsBackControl) {
    SmallWindow w;
    key(*w.window, SDLK_ESCAPE);
    w.window->pump();
    EXPECT_EQ(w.c.closed, 1);
    EXPECT_FALSE(w.world->shown("dialog"));
    key(*w.window, SDLK_ESCAPE);   // no back control is shown now
    w.window->pump();
    EXPECT_EQ(w.c.closed, 1);
}

TEST(GameWindow, AScriptPlaysThroughTheWindowAndTakesScreenshots) {
    Offscreen off;
    TestWorld world;
    LayoutData layout = LayoutData::load(world.engine().data());
    layout.apply(world.scene());
    const fs::path dir = tempDir("winscript");
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript("expect \"TAP TO START\"\n"
                            "screenshot " + (dir / "start.png").string() + "\n"
                            "tap \"TAP TO START\"\n"
                            "expect \"King Arthur\"\n"
                            "tap \"Leah\"\n"
                            "expect \"Increase all allies speed\"\n"
                            "tap \"Choose\"\n"
                            "type \"Your name\" \"Ana\"\n"
                            "tap \"Confirm\"\n"
                            "tap \"Agree\"\n"
                            "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Next\"\n"
                            "expect \"VIP 0\"\n"
                            "screenshot " + (dir / "hub.png").string() + "\n",
                            lines, &error))
        << error;
    // The runner opens a window of its own from the engine and the layout, so no GameWindow is
    // made here. Its result is 0 when every line succeeded.
    std::ostringstream out, err;
    EXPECT_EQ(runScriptInWindow(world.engine(), layout, nullptr, lines, "s", out, err), 0) << err.str() << out.str();
    EXPECT_TRUE(fs::exists(dir / "start.png"));
    EXPECT_TRUE(fs::exists(dir / "hub.png"));

    // Emptied so that the next run holds just the one line that must fail: its folder doesn't
    // exist, so the picture can't be written.
    lines.clear();
    ASSERT_TRUE(parseScript("screenshot " + (dir / "no/such/folder.png").string() + "\n", lines, &error));
    std::ostringstream out2, err2;
    EXPECT_EQ(runScriptInWindow(world.engine(), layout, nullptr, lines, "s", out2, err2), 1);
    EXPECT_NE(err2.str().find("cannot write"), std::string::npos) << err2.str();
    fs::remove_all(dir);
}

TEST(GameWindow, AScriptedTapFailsWhereThePointerReachesAnotherControl) {
    Offscreen off;
    TestWorldOptions o;
    // Neither button is given a rectangle, and "over" comes to lie on "under". The script names
    // under/go by its path, so the control is found, yet the tap must fail because the pointer at
    // that place meets over/ok.
    o.scene = [](Scene& s) {
        Object& under = s.create("under");
        under.addChild("go").add<Button>();
        under.find("go")->addChild("t").add<Label>("Go");
        Object& over = s.create("over");
        over.addChild("ok").add<Button>();
        over.find("ok")->addChild("t").add<Label>("Ok, go on");
    };
    TestWorld world(o);
    LayoutData layout;
    std::vector<ScriptLine> lines;
    std::string error;
    ASSERT_TRUE(parseScript("tap under/go\n", lines, &error));
    std::ostringstream out, err;
    EXPECT_EQ(runScriptInWindow(world.engine(), layout, nullptr, lines, "s", out, err), 1);
    EXPECT_NE(err.str().find("the pointer reaches over/ok"), std::string::npos) << err.str();
}

TEST(GameWindow, TheTerminalRefusesScreenshots) {
    TestWorld world;
    std::vector<ScriptLine> lines;
    std::string error;
    // The file ending is checked while parsing, but the need for a window only shows when the line
    // runs. This console is given no frontend, so the accepted .png line fails there.
    ASSERT_TRUE(parseScript("screenshot a.png\n", lines, &error));
    EXPECT_FALSE(parseScript("screenshot a.bmp\n", lines, &error));
    EXPECT_NE(error.find("ending in .png"), std::string::npos);
    std::ostringstream out, err;
    Console console(world.engine(), out, err);
    EXPECT_EQ(console.runScript(lines, "s"), 1);
    EXPECT_NE(err.str().find("needs the window"), std::string::npos);
}

// Puts the program's path in front of the arguments, where argv[0] belongs, and returns the result
// of the run with its output in `out`.
int run(std::vector<std::string> env, std::vector<std::string> args, std::string& out) {
    args.insert(args.begin(), test::binDir() + "/gravenmoor");
    return test::runProgram({std::move(args), std::move(env)}, out);
}

TEST(GameWindowProgram, OpensTheWindowOnlyWhereADisplayIs) {
    const fs::path dir = tempDir("winprog");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the program reads it.
    std::ofstream(dir / "s.txt") << "expect \"TAP TO START\"\nscreenshot " << (dir / "start.png").string() << "\n";
    std::string out;
    const std::string data = (dir / "app").string(), script = (dir / "s.txt").string();
    EXPECT_EQ(run({"SDL_VIDEODRIVER=offscreen"}, {"--data", data, "--seed", "2", "--script", script, "--window"}, out), 0)
        << out;
    EXPECT_TRUE(fs::exists(dir / "start.png")) << out;
    EXPECT_EQ(run({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {"--data", data, "--seed", "2", "--window"}, out), 1);
    EXPECT_NE(out.find("cannot open the window: no display"), std::string::npos) << out;
    // Options that contradict each other give 2, apart from the 1 of a run that failed.
    EXPECT_EQ(run({}, {"--data", data, "--seed", "2", "--window", "--terminal"}, out), 2);
    // A script without --window stays in the terminal.
    EXPECT_EQ(run({"SDL_VIDEODRIVER=offscreen"}, {"--data", data, "--seed", "2", "--script", script}, out), 1);
    EXPECT_NE(out.find("needs the window"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm::window

namespace gm::window {
namespace {

// Play in real time: one frame for each pace, drawn, until the window closes.
TEST(GameWindow, PlaysFrameByFrameUntilClosed) {
    SmallWindow w;
    w.world->engine().loop().setTimeScale(0.5f);   // the game's time scale holds
    // The clock may already have moved while the world was set up, so only the difference is
    // compared.
    const double start = w.world->loop().time();
    int frames = 0;
    // Stands in for real waiting: it is called once a frame and hands the period straight back, so
    // the test doesn't sleep. The 30th call queues the quit event, and the window must stop before
    // asking for a 31st.
    auto pacer = [&](double period) {
        if (++frames == 30) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return period;
    };
    EXPECT_EQ(w.window->run(pacer), 0);
    EXPECT_EQ(frames, 30);
    // 30 frames of 1/60 s at half speed make 0.25 s, so the frame in which the quit was queued
    // counts too. Rounding each frame to a microsecond can add up to at most 30 of them, well
    // inside the tolerance of 100.
    EXPECT_NEAR(w.world->loop().time() - start, 30 * 0.5 / 60, 1e-4);   // frames in whole microseconds
}

}  // namespace
}  // namespace gm::window
