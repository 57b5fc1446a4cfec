#include "app/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "platform/labeltext.h"

namespace gm {

namespace {

// How often a script's `wait` looks at the screen.
constexpr int64_t kLookMicros = 100'000;

constexpr const char* kHelp =
    "Type a number to tap it, or: tap|press|release C, type C \"TEXT\", wait SECONDS, screen, quit,\n"
    "expect \"TEXT\", expect-not \"TEXT\", screenshot FILE.png (with the window), # comment\n"
    "(C: a number, \"CAPTION\" or an object path)";

std::string controlLine(const Control& c) {
    return (c.number ? "[" + std::to_string(c.number) + "] " : std::string("[-] ")) + c.caption;
}

// What the window said about a command, as the console's outcome.
template <class Outcome>
Outcome fromFrontend(const std::string& why, const std::string& what) {
    return {why.empty(), why.empty() ? std::string() : what + ": " + why};
}

}  // namespace

Console::Console(Engine& engine, std::ostream& out, std::ostream& err) : engine_(engine), out_(out), err_(err) {}

void Console::step() {
    const int fps = engine_.loop().targetFrameRate() > 0 ? engine_.loop().targetFrameRate() : 60;
    frame(Loop::toMicros(1.0 / fps));
}

// A script runs in virtual time; on a server the other players and the server do not, so
// each frame gives their answers up to its own length of real time to arrive.
void Console::frame(int64_t us) {
    if (engine_.loop().hasThreadSources()) engine_.loop().waitForThreadPosts(static_cast<double>(us) / 1e6);
    engine_.frameMicros(us);
    // Pages shown in this frame go on top in the order they came. What they are follows
    // from the scene alone: while nothing shown changed, a look finds what the last did.
    if (pages_ && pagesAt_ != Scene::shownRevision()) {
        pagesAt_ = Scene::shownRevision();
        pages_->update(engine_.scene());
    }
}

bool Console::stopped() const { return quit_ || engine_.device().quitRequested(); }

const Screen& Console::screen() {
    const uint64_t at = Scene::shownRevision();
    const int language = captions_ && captions_->language ? captions_->language() : -1;
    if (!screen_ || at != screenAt_ || language != screenLanguage_ || !screen_->unitsAsRead()) {
        // Taken before: making a shown object's deferred children while reading counts as a
        // change, and the next look reads again.
        screen_ = readScreen(engine_.scene(), captions_, pages_);
        screenAt_ = at;
        screenLanguage_ = language;
    }
    return *screen_;
}

void Console::printScreen(const Screen& s) {
    out_ << s.text << std::flush;
    shown_ = s.text;
}

std::optional<Control> Console::resolve(const ControlName& name, bool mustBeUsable, std::string& message) {
    const Screen& s = screen();
    auto fits = [&](const Control& c) { return c.number > 0 || !mustBeUsable; };
    switch (name.kind) {
        case ControlName::Kind::Number:
            if (const Control* c = s.numbered(name.number)) return *c;
            message = "there is no control " + std::to_string(name.number) + " on the screen";
            return std::nullopt;
        case ControlName::Kind::Caption: {
            std::vector<const Control*> exact, partial;
            bool unusable = false;
            for (auto& c : s.controls) {
                // A field is named by its caption or as its line shows it ("e-mail: ____").
                const std::string line =
                    c.input ? c.caption + ": " + (c.input->text().empty() ? "____" : c.input->shown()) : c.caption;
                const bool match = c.caption == name.text || line == name.text,
                           contains = line.find(name.text) != std::string::npos;
                if (!contains) continue;
                if (!fits(c)) {
                    unusable = true;
                    continue;
                }
                (match ? exact : partial).push_back(&c);
            }
            if (exact.size() == 1) return *exact[0];
            if (exact.empty() && partial.size() == 1) return *partial[0];
            // A row and the controls inside it, which are named after it: the row.
            if (exact.empty())
                for (const Control* outer : partial)
                    if (std::all_of(partial.begin(), partial.end(), [&](const Control* c) {
                            return c == outer || c->caption.starts_with(outer->caption + ": ");
                        }))
                        return *outer;
            const auto& several = exact.empty() ? partial : exact;
            if (!several.empty()) {
                message = "\"" + name.text + "\" could be";
                for (auto* c : several) message += " " + controlLine(*c) + ";";
                message.back() = '.';
                message += " Name it by its number.";
            } else {
                message = unusable ? "the control \"" + name.text + "\" cannot be used now"
                                   : "there is no control \"" + name.text + "\" on the screen";
            }
            return std::nullopt;
        }
        case ControlName::Kind::Path: {
            for (auto& c : s.controls)
                if (c.object->path() == name.text) {
                    if (fits(c)) return c;
                    message = "the control at " + name.text + " cannot be used now";
                    return std::nullopt;
                }
            const Object* o = engine_.scene().find(name.text);
            message = !o ? "there is no object " + name.text
                      : !o->get<Button>() && !o->get<InputField>() ? name.text + " is not a control"
                                                                   : "the control at " + name.text + " is not shown";
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Console::Outcome Console::useControl(const Command& cmd, const Control& c) {
    using V = Command::Verb;
    changed();
    const std::string what = controlLine(c);
    if (cmd.verb == V::Type) {
        if (!c.input) return {false, what + " is not an input field"};
        if (frontend_) return fromFrontend<Outcome>(frontend_->use(cmd, c), what);
        c.input->setText(cmd.text);
        for (auto handlers = c.input->onEndEdit; auto& h : handlers)
            if (h) h();
        return {};
    }
    if (!c.button) return {false, what + " is an input field: use type"};
    if (cmd.verb == V::Release && !c.button->held()) return {false, what + " is not held"};
    if (frontend_) return fromFrontend<Outcome>(frontend_->use(cmd, c), what);
    if (cmd.verb == V::Tap) c.button->tap();
    if (cmd.verb == V::Press) c.button->press();
    if (cmd.verb == V::Release) {
        if (!c.button->held()) return {false, what + " is not held"};
        c.button->release();
    }
    return {};
}

Console::Outcome Console::execute(const Command& cmd, bool script) {
    using V = Command::Verb;
    Loop& loop = engine_.loop();
    const int64_t deadline = loop.unscaledMicros() + Loop::toMicros(kWaitSeconds);
    switch (cmd.verb) {
        case V::None: return {};
        case V::Quit: quit_ = true; return {};
        case V::Screenshot:
            if (!frontend_) return {false, "screenshot needs the window: run with --window"};
            changed();   // the window draws frames for it
            return fromFrontend<Outcome>(frontend_->screenshot(cmd.text), "screenshot " + cmd.text);
        case V::Screen:   // at the keyboard every command redraws anyway
            if (script) printScreen(screen());
            return {};
        case V::Wait:
            if (script) {
                // Each screen shown during the wait is printed, looked at every tenth of a
                // second, so that a message shown for a share of it is not lost.
                const int64_t end = loop.unscaledMicros() + Loop::toMicros(cmd.seconds);
                const int fps = loop.targetFrameRate() > 0 ? loop.targetFrameRate() : 60;
                const int64_t frame = std::max<int64_t>(1, Loop::toMicros(1.0 / fps));
                int64_t look = loop.unscaledMicros();
                while (loop.unscaledMicros() < end && !stopped()) {
                    this->frame(std::min(frame, end - loop.unscaledMicros()));
                    if (loop.unscaledMicros() < look && loop.unscaledMicros() < end) continue;
                    look = loop.unscaledMicros() + kLookMicros;
                    if (const Screen& s = screen(); s.text != shown_) printScreen(s);
                }
            } else {
                busyUntil_ = loop.unscaledMicros() + Loop::toMicros(cmd.seconds);
            }
            return {};
        case V::Expect:
            for (;;) {
                if (screen().showsText(cmd.text)) return {true, "\"" + cmd.text + "\" is shown"};
                if (!script && !stopped()) {
                    // At the keyboard the game goes on; the answer comes when the text shows or
                    // the time is up, and no command runs meanwhile.
                    expecting_ = cmd.text;
                    busyUntil_ = deadline;
                    return {true, ""};
                }
                if (loop.unscaledMicros() >= deadline || stopped())
                    return {false, "\"" + cmd.text + "\" is not shown" +
                                       (script ? " after " + std::to_string(int(kWaitSeconds)) + " s" : "")};
                step();
            }
        case V::ExpectNot:
            if (screen().showsText(cmd.text)) return {false, "\"" + cmd.text + "\" is shown"};
            return {true, "\"" + cmd.text + "\" is not shown"};
        case V::Tap:
        case V::Press:
        case V::Release:
        case V::Type: {
            const bool usable = cmd.verb != V::Release;
            const bool waits = script && cmd.control.kind != ControlName::Kind::Number;
            std::string why;
            std::optional<Control> c;
            while (!(c = resolve(cmd.control, usable, why))) {
                if (!waits || loop.unscaledMicros() >= deadline || stopped()) return {false, why};
                step();
            }
            Outcome o = useControl(cmd, *c);
            // A finger acts once a frame: let the game answer before the next command.
            if (o.ok && script) step();
            return o;
        }
    }
    return {};
}

int Console::runScript(const std::vector<ScriptLine>& lines, const std::string& name) {
    auto answered = [&] {
        const int64_t deadline = engine_.loop().unscaledMicros() + Loop::toMicros(kWaitSeconds);
        while (unanswered_ && unanswered_() && engine_.loop().unscaledMicros() < deadline && !engine_.device().quitRequested())
            step();
    };
    for (const ScriptLine& l : lines) {
        if (stopped()) break;
        if (const Screen& s = screen(); s.text != shown_) printScreen(s);
        // What was typed is echoed without its control characters, as every text shown.
        out_ << "> " << withoutControls(l.command.source) << "\n" << std::flush;
        const Outcome o = execute(l.command, true);
        if (!o.ok) {
            err_ << name << ":" << l.line << ": " << withoutControls(l.command.source) << ": "
                 << withoutControls(o.message) << "\n" << std::flush;
            printScreen(screen());
            answered();
            return 1;
        }
    }
    answered();
    if (engine_.device().quitRequested()) out_ << "(the game quit)\n";
    if (!quit_ && screen().text != shown_) printScreen(screen());
    return 0;
}

int Console::runInteractive(int fd, bool tty, Engine::FramePacer pacer) {
    // Kept as it is shown: what came from outside is stripped of control bytes when it is
    // set, so that the help's own line breaks stay.
    std::string input, message = kHelp;
    bool eof = false, dirty = true;
    auto draw = [&](const Screen& s) {
        if (tty) out_ << "\x1b[H\x1b[2J";
        out_ << s.text;
        if (!message.empty()) out_ << "\n" << message << "\n";
        if (tty) out_ << "> ";
        out_ << std::flush;
        shown_ = s.text;
        dirty = false;
    };
    auto perFrame = [&] {
        while (!eof) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) break;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) {
                eof = true;
                if (!input.empty() && input.back() != '\n') input += '\n';
                break;
            }
            input.append(buf, static_cast<size_t>(n));
        }
        bool answered = false;   // an `expect` answered this frame: its line is shown first
        if (expecting_) {
            const bool seen = screen().showsText(*expecting_);
            if (seen || engine_.loop().unscaledMicros() >= busyUntil_) {
                message = withoutControls("\"" + *expecting_ + "\" is " +
                                          (seen ? "shown" : "not shown after " + std::to_string(int(kWaitSeconds)) + " s"));
                expecting_.reset();
                busyUntil_ = 0;
                dirty = answered = true;
            }
        }
        // One command a frame, none while a `wait` or an `expect` runs.
        const size_t nl = input.find('\n');
        if (nl != std::string::npos && !answered && !expecting_ && engine_.loop().unscaledMicros() >= busyUntil_) {
            const std::string line = input.substr(0, nl);
            input.erase(0, nl + 1);
            std::string why;
            auto cmd = parseCommand(line, &why);
            if (!cmd) {
                message = withoutControls(why) + "\n" + kHelp;
            } else if (cmd->verb != Command::Verb::None) {
                const Outcome o = execute(*cmd, false);
                message = withoutControls(o.message);
            }
            dirty = true;
        }
        if (const Screen& s = screen(); dirty || s.text != shown_) draw(s);
    };
    draw(screen());
    auto done = [&] {
        return stopped() ||
               (eof && input.empty() && !expecting_ && engine_.loop().unscaledMicros() >= busyUntil_);
    };
    engine_.runRealtime(done, perFrame, std::move(pacer));
    if (tty) out_ << "\n";
    return 0;
}

}  // namespace gm
