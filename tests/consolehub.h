#pragma once
// A test world's guest brought to the hub, and console scripts run on it in virtual time.
#include <sstream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/console_captions.h"
#include "app/console_commands.h"
#include "app/pages.h"
#include "app/testworld.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "modes/idle/idlebattle.h"

namespace gm::test {

// A guest who has chosen a hero, named it and accepted the terms, on the hub as the guide
// starts to speak; in Turkish when `turkish`, chosen on the start screen.
inline void toGuide(TestWorld& w, bool turkish = false) {
    ASSERT_TRUE(w.advanceUntil([&] { return w.get<Button>("start/play")->usable(); }));
    if (turkish) w.tap("start/language/turkish");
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
}

// That guest past the guide, on the hub, past the first idle stage, which holds every other
// mode's battles back until it is won.
inline void toHub(TestWorld& w, bool turkish = false) {
    toGuide(w, turkish);
    if (::testing::Test::HasFatalFailure()) return;
    // The guide's pages, then its last control, which ends the tutorial.
    for (const char* c : {"page0/next", "page1/next", "page2/next", "finish"})
        if (w.shown(std::string("mainob/herochoice/tut/") + c)) w.tap(std::string("mainob/herochoice/tut/") + c);
    w.advanceSeconds(2);
    w.get<idlebattle>("mainob/idlebattle")->stage = 2;
}

// The account brought to `level` as a level-up does: the level gates open what it reaches.
inline void raiseLevel(TestWorld& w, float level) {
    w.get<herochoice>("mainob/herochoice")->level = level;
    w.get<guide>("mainob/guide")->checklvl();
}

// Runs `script` in the terminal front end; its output (errors first) lands in `output`.
inline int runConsole(TestWorld& w, const std::string& script, const std::string& name, std::string& output) {
    const Captions captions = Captions::forMainScene(w.engine());
    // Pages and dialogs cover what is beneath them, as in the game's own terminal.
    const PageModel model = PageModel::load(w.engine().data());
    PageStack pages(model);
    std::ostringstream out, err;
    Console console(w.engine(), out, err);
    console.setCaptions(&captions);
    console.setPages(&pages);
    std::vector<ScriptLine> lines;
    std::string error;
    if (!parseScript(script, lines, &error)) {
        output = error;
        return 2;
    }
    const int status = console.runScript(lines, name);
    output = err.str() + out.str();
    return status;
}

}  // namespace gm::test
