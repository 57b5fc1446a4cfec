#pragma once
// The console front end: shows the screen (app/console_screen.h) and carries out the
// commands of app/console_commands.h, from the keyboard in real time or from a script in
// virtual time.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/console_commands.h"
#include "app/console_screen.h"
#include "platform/engine.h"

namespace gm {

// A front end that a script drives in place of direct calls: the window carries a finger
// to each control and takes screenshots.
class ScriptFrontend {
public:
    virtual ~ScriptFrontend() = default;
    // Uses the control as a player would; empty when it worked, else why not.
    virtual std::string use(const Command& cmd, const Control& c) = 0;
    virtual std::string screenshot(const std::string& file) = 0;
};

class Console {
public:
    // How long `expect` and a control named by caption or path are waited for in a script.
    static constexpr double kWaitSeconds = 10;

    Console(Engine& engine, std::ostream& out, std::ostream& err);
    // Captions of the scene's pictures and picture controls (kept by the caller).
    void setCaptions(const Captions* captions) { captions_ = captions; }
    void setFrontend(ScriptFrontend* f) { frontend_ = f; }
    // The pages and dialogs over the panels (kept by the caller): what they cover waits.
    void setPages(PageStack* pages) {
        pages_ = pages;
        pagesAt_ = 0;
    }
    // On a server: whether requests still wait for their answers. A script ends once they
    // have come (up to kWaitSeconds), so that its last writes are not lost with the game.
    void setUnanswered(std::function<bool()> f) { unanswered_ = std::move(f); }

    // Runs a parsed script in virtual time, printing the screen whenever it changed before
    // a command, and each command. 0 when every command succeeded (or the game quit); 1
    // when one failed, with the reason on `err` and the screen on `out`.
    int runScript(const std::vector<ScriptLine>& lines, const std::string& name);

    // Reads commands from `fd` (the keyboard) and runs the game in real time until `quit`,
    // the end of the input or the game quits; returns 0. On a terminal (`tty`) the screen
    // is redrawn in place. `pacer` as in Engine::runRealtime (tests pass their own).
    int runInteractive(int fd, bool tty, Engine::FramePacer pacer = {});

private:
    struct Outcome {
        bool ok = true;
        std::string message;   // why it failed, or what a keyboard command found
    };
    // Finds a control on the current screen; `message` says why none fits.
    std::optional<Control> resolve(const ControlName& name, bool mustBeUsable, std::string& message);
    // Runs one command. `script`: wait for captions, paths and expected texts, in virtual time.
    Outcome execute(const Command& cmd, bool script);
    Outcome useControl(const Command& cmd, const Control& c);
    void step();                       // one virtual frame at the frame-rate cap
    void frame(int64_t us);
    bool stopped() const;
    void printScreen(const Screen& s);
    // The screen as it is now: read again only once something it reads may have changed
    // (Scene::shownRevision, the captions' language), or a control was used.
    const Screen& screen();
    void changed() { screen_.reset(); }

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
    int64_t busyUntil_ = 0;            // keyboard `wait` and `expect`: unscaled microseconds
    std::optional<std::string> expecting_;   // keyboard `expect` waiting for its text
    std::string shown_;                // the screen text last printed
    std::optional<Screen> screen_;     // see screen()
    uint64_t screenAt_ = 0;            // the shown revision screen_ was read at
    int screenLanguage_ = -1;          // and the captions' language
    uint64_t pagesAt_ = 0;             // the shown revision the pages were last looked at
    const Captions* captions_ = nullptr;
    ScriptFrontend* frontend_ = nullptr;
    PageStack* pages_ = nullptr;
    std::function<bool()> unanswered_;
};

}  // namespace gm
