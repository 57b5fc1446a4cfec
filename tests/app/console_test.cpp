/*
 * Tests the console in layers: caption text, command lines and scripts are parsed on their own,
 * then a screen is read from a scene, then a Console drives a TestWorld, and finally the built
 * program runs script files. Several in-process tests share buildGame, whose menu opens two
 * seconds after a tap, so that waiting has something to wait for. script() turns text into the
 * ScriptLine list that runScript takes, and the Console writes to string streams. Screens are
 * compared as literal text, so a change to indentation, numbering or captions shows up here.
 * Status 0 means a script passed, 1 that a command failed while running, and 2 that the program
 * could not read or parse the script.
 */
#include "app/console.h"
#include "programrun.h"
#include "testpaths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/testworld.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// Recognised tags vanish and <br> becomes a newline, but other angle brackets are ordinary text:
// "<3 <unknown>" is kept as written, and so is "<color=red", which never closes.
TEST(ConsoleScreen, VisibleTextDropsStyleTagsAndBreaksLines) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"<color=#FF0000>+12.5%</color> atk", "+12.5% atk"},
        {"Level<br>5", "Level\n5"},
        {"<b>bold</b> <size=40>big</size>", "bold big"},
        {"a < b and <3 <unknown>", "a < b and <3 <unknown>"},
        {"<color=red", "<color=red"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(visibleText(in), out) << in;
}

TEST(ConsoleCommands, ParseTheLanguage) {
    using V = Command::Verb;
    using K = ControlName::Kind;
    // The expect rows fill kind and number with K::Number and 0 only to complete the struct; those
    // two fields are compared only for verbs that name a control.
    struct Case {
        const char* line;
        V verb;
        K kind;
        int number;
        const char* text;       // caption, path, typed or expected text
    };
    for (const Case& c : {
             // A bare number is short for tap, so "3" gives the same verb and kind as "tap 3"
             // would.
             Case{"3", V::Tap, K::Number, 3, ""},
             Case{"tap 12", V::Tap, K::Number, 12, ""},
             Case{"tap \"TAP TO START\"", V::Tap, K::Caption, 0, "TAP TO START"},
             Case{"press start/hold", V::Press, K::Path, 0, "start/hold"},
             Case{"  release   \"x\"  ", V::Release, K::Caption, 0, "x"},
             Case{"expect \"say \\\"hi\\\" \\\\o/\"", V::Expect, K::Number, 0, "say \"hi\" \\o/"},
             Case{"expect-not \"Maintenance\"", V::ExpectNot, K::Number, 0, "Maintenance"},
         }) {
        std::string error;
        auto cmd = parseCommand(c.line, &error);
        ASSERT_TRUE(cmd) << c.line << ": " << error;
        EXPECT_EQ(cmd->verb, c.verb) << c.line;
        // These verbs carry the text to look for in cmd->text and name no control, so the control
        // checks below do not apply to them.
        if (c.verb == V::Expect || c.verb == V::ExpectNot) {
            EXPECT_EQ(cmd->text, c.text) << c.line;
            continue;
        }
        EXPECT_EQ(cmd->control.kind, c.kind) << c.line;
        EXPECT_EQ(cmd->control.number, c.number) << c.line;
        EXPECT_EQ(cmd->control.text, c.text) << c.line;
    }
    std::string error;
    // type takes two arguments that land in different places: the field's name goes to
    // control.text and what is typed goes to text.
    auto typed = parseCommand("type \"e-mail\" \"ana@example.org\"", &error);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->control.text, "e-mail");
    EXPECT_EQ(typed->text, "ana@example.org");
    auto wait = parseCommand("wait 0.5", &error);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->seconds, 0.5);
    // Blank lines and comments parse successfully as Verb::None, so a caller must tell "nothing to
    // do" apart from a failed parse.
    for (const char* blank : {"", "   ", "# a comment", "  # indented"})
        EXPECT_EQ(parseCommand(blank, &error)->verb, V::None) << blank;
}

TEST(ConsoleCommands, RefuseWhatIsNotACommand) {
    struct Case {
        const char* line;
        const char* error;
    };
    // wait accepts plain decimals such as 0.5 only. A sign, nan, hex, an exponent, or a missing
    // digit on either side of the point is refused, although strtod would take them. Zero is no
    // command either, since controls are numbered from 1.
    for (const Case& c : {Case{"jump", "unknown command 'jump'"}, Case{"tap", "usage: tap N"},
                          Case{"tap 1 2", "usage: tap N"}, Case{"expect \"open", "no closing quote"},
                          Case{"wait soon", "wait takes a number"}, Case{"wait -1", "wait takes a number"},
                          Case{"wait nan", "wait takes a number"}, Case{"wait 0x10", "wait takes a number"},
                          Case{"wait 1e3", "wait takes a number"}, Case{"wait .5", "wait takes a number"},
                          Case{"wait 2.", "wait takes a number"}, Case{"expect \"\"", "not empty"},
                          Case{"\"TAP\"", "starts with a command"}, Case{"0", "unknown command '0'"},
                          Case{"type 1", "usage: type"}, Case{"quit now", "usage: quit"}}) {
        std::string error;
        EXPECT_FALSE(parseCommand(c.line, &error)) << c.line;
        // The table holds only the telling part of each message, which may stand anywhere in the
        // error, so wording around it can change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    }
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript("# start\ntap 1\n\nfly away\n", lines, &error));
    EXPECT_EQ(error, "4: unknown command 'fly'");
    // Emptied so that the size check below counts the second script's commands alone, whatever the
    // failed parse left behind.
    lines.clear();
    // With CRLF endings the carriage return must not reach the command: source is "tap 1" exactly,
    // and the line holding only "\r" counts as blank.
    ASSERT_TRUE(parseScript("# start\r\ntap 1\r\n\r\nwait 2", lines, &error)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(lines[0].command.source, "tap 1");
}

TEST(ConsoleCommands, ScriptsParseLineByLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> lines;     // the line number of each command
        const char* error;          // null: parses
    };
    const std::vector<Case> cases = {
        {"plain", "tap 1\nwait 2\n", {1, 2}, nullptr},
        {"no_last_newline", "tap 1\nwait 2", {1, 2}, nullptr},
        {"crlf", "# start\r\ntap 1\r\n\r\nwait 2\r\n", {2, 4}, nullptr},
        {"byte_order_mark", "\xEF\xBB\xBFtap 1\nquit\n", {1, 2}, nullptr},
        {"byte_order_mark_then_comment", "\xEF\xBB\xBF# hello\ntap 1\n", {2}, nullptr},
        {"mark_only_at_the_start", "tap 1\n\xEF\xBB\xBFquit\n", {}, "2: unknown command"},
        {"empty", "", {}, nullptr},
        {"bad_line", "# start\ntap 1\n\nfly away\n", {}, "4: unknown command 'fly'"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptLine> lines;
        std::string error;
        const bool ok = parseScript(c.text, lines, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.name << ": " << error;
        if (c.error) {
            // Position 0 is required here, so the error has to begin with the line number and not
            // merely contain it.
            EXPECT_EQ(error.find(c.error), 0u) << c.name << ": " << error;
            continue;
        }
        std::vector<int> numbers;
        for (auto& l : lines) numbers.push_back(l.line);
        EXPECT_EQ(numbers, c.lines) << c.name;
    }
}

// A start screen and a menu that opens 2 s after the start button is tapped.
class menu : public Comp<menu> {
public:
    ObjRef start, main;
    Ref<Label> greeting;
    int holds = 0;
    // Hides the start panel at once and shows the menu two seconds later, so for a while nothing
    // is on the screen. The component sits on the very object it hides, so the delayed call has to
    // fire although that object is inactive by then.
    void go() {
        show(start, false);
        invoke("open", 2, [this] { show(main); });
    }
};

// The order in which children are added is the order they are listed and numbered: go is [1], the
// e-mail field [2], the password field [3]. Inserting a control earlier shifts the numbers that
// the tests below type.
void buildGame(Scene& s) {
    Object& start = s.create("start");
    auto& m = start.add<menu>();
    start.addChild("title").add<Label>("<color=#F84E05>GRAVENMOOR</color>");
    start.addChild("version").add<Label>("Version 1.0.0");
    // The callbacks copy this Ref because they run long after buildGame has returned and its
    // locals are gone.
    Ref<menu> rm(m);
    Object& go = start.addChild("go");
    go.add<Button>([rm] { rm->go(); });
    go.addChild("text").add<Label>("TAP TO START");
    Object& email = start.addChild("email");
    InputField& f = email.add<InputField>();
    email.addChild("hint").add<Label>("e-mail");
    Object& pass = start.addChild("password");
    InputField& p = pass.add<InputField>();
    p.password = true;
    pass.addChild("hint").add<Label>("password");
    // A control that is not interactable is still listed, but as [-] without a number, so it
    // cannot be named by one.
    start.addChild("store").add<Button>().interactable = false;
    start.find("store")->addChild("t").add<Label>("STORE");
    Object& main = s.create("main");
    main.setActive(false);
    main.sortingOrder = 1;
    m.greeting = main.addChild("hello").add<Label>("Welcome");
    Object& hold = main.addChild("upgrade");
    Button& hb = hold.add<Button>();
    // Counts releases, not presses: a press that is never released leaves holds at 0.
    hb.onRelease.push_back([rm] { rm->holds++; });
    hold.addChild("t").add<Label>("LEVEL UP");
    // add returns the component, and object() leads back to its owner so that the caption child
    // can be added in the same chain.
    main.addChild("back").add<Button>([rm] { rm->greeting->setText("bye"); }).object().addChild("t").add<Label>(
        "BACK");
    Ref<InputField> rf(f);
    // The greeting changes while the menu is still hidden; typing "ana" makes it "Welcome ana",
    // which is first seen when the menu opens.
    f.onEndEdit.push_back([rm, rf] { rm->greeting->setText("Welcome " + rf->text()); });
    // go() uses both references, so they have to be set before the first tap; main did not exist
    // yet when the component was added.
    m.start = start;
    m.main = main;
}

TestWorldOptions gameOptions() {
    TestWorldOptions o;
    o.scene = buildGame;
    return o;
}

TEST(ConsoleScreen, ShowsPanelsLabelsAndNumberedControls) {
    TestWorld w(gameOptions());
    // "hunter2" has seven characters, so the screen shows seven stars, while the empty e-mail
    // field shows four underscores.
    w.type("start/password", "hunter2");
    const Screen s = readScreen(w.scene());
    EXPECT_EQ(s.text,
              "== start ==\n"
              "  GRAVENMOOR\n"
              "  Version 1.0.0\n"
              "  [1] TAP TO START\n"
              "  [2] e-mail: ____\n"
              "  [3] password: *******\n"
              "  [-] STORE\n");
    ASSERT_NE(s.numbered(1), nullptr);
    EXPECT_EQ(s.numbered(1)->object, w.find("start/go"));
    // The disabled STORE button takes no number, so the numbering ends at 3 and asking for 4 gives
    // null.
    EXPECT_EQ(s.numbered(4), nullptr);
    // Any part of a visible text matches. "Welcome" is on the hidden menu and "color" occurs only
    // inside a style tag, so neither counts as shown.
    EXPECT_TRUE(s.showsText("GRAVEN"));
    EXPECT_TRUE(s.showsText("STORE"));
    EXPECT_FALSE(s.showsText("Welcome"));
    EXPECT_FALSE(s.showsText("color"));
}

// Declared ahead because the next test calls it before its definition.
std::vector<ScriptLine> script(const std::string& text);

TEST(ConsoleScreen, AControlInsideAControlIsListedOnItsOwn) {
    TestWorldOptions o;
    // The row's caption joins its own labels, "Ana" and "Lv. 3", even though another control
    // stands between them. Labels inside a nested control belong to that control, which is listed
    // separately with the row's caption and a colon in front.
    o.scene = [](Scene& s) {
        Object& tile = s.create("roster").addChild("tile");
        tile.add<Button>();
        tile.addChild("name").add<Label>("Ana");
        Object& mark = tile.addChild("marks").addChild("mark");
        mark.add<Button>();
        mark.addChild("text").add<Label>("Mark for break");
        tile.addChild("level").add<Label>("Lv. 3");
        Object& off = tile.addChild("remove");
        off.add<Button>().interactable = false;
        off.addChild("text").add<Label>("Remove");
    };
    TestWorld w(o);
    const Screen s = readScreen(w.scene());
    EXPECT_EQ(s.text,
              "== roster ==\n"
              "  [1] Ana Lv. 3\n"
              "  [2] Ana Lv. 3: Mark for break\n"
              "  [-] Ana Lv. 3: Remove\n");
    ASSERT_NE(s.numbered(2), nullptr);
    EXPECT_EQ(s.numbered(2)->object, w.find("roster/tile/marks/mark"));
    // A part of the row's caption names the row, not the controls named after it.
    for (const char* name : {"Ana", "Lv. 3"}) {
        // Each name gets its own Console and streams, so an error text printed on failure belongs
        // to that name alone.
        std::ostringstream out, err;
        Console c(w.engine(), out, err);
        EXPECT_EQ(c.runScript(script(std::string("tap \"") + name + "\"\n"), "row.txt"), 0) << err.str();
    }
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    EXPECT_EQ(c.runScript(script("tap \"Mark for break\"\n"), "mark.txt"), 0) << err.str();
}

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns one. After a parse error the test is marked failed but the lines gathered
// so far are still returned.
std::vector<ScriptLine> script(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_TRUE(parseScript(text, lines, &error)) << error;
    return lines;
}

TEST(ConsoleScript, RunsCommandsInVirtualTimeAndWaitsForWhatItNames) {
    TestWorld w(gameOptions());
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    // The tap hides the start panel, so the press has to wait about two seconds for the menu.
    // There the upgrade button is [1] and the back button [2], which is why a bare 2 ends with
    // "bye".
    const int status = c.runScript(script("expect \"TAP TO START\"\n"
                                          "type \"e-mail\" \"ana\"\n"
                                          "tap \"TAP TO\"\n"        // the only caption holding it
                                          "press \"LEVEL UP\"\n"     // waited for: shown 2 s later
                                          "wait 0.5\n"
                                          "release main/upgrade\n"
                                          "expect \"Welcome ana\"\n"
                                          "expect-not \"TAP TO START\"\n"
                                          "2\n"
                                          "expect \"bye\"\n"),
                                   "game.txt");
    EXPECT_EQ(status, 0) << err.str() << out.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(w.get<menu>("start")->holds, 1);
    // This is game time, not clock time: two seconds until the menu opens plus the half-second
    // hold come to roughly 2.5, and the margin up to 4 leaves room for frames between commands.
    EXPECT_LT(w.loop().unscaledTime(), 4);
    // Each changed screen is printed before the next command.
    EXPECT_NE(out.str().find("> tap \"TAP TO\"\n(nothing shown)\n> press \"LEVEL UP\"\n== main ==\n  Welcome ana\n"),
              std::string::npos)
        << out.str();
}

// A field is named as its line shows it too, its value included.
TEST(ConsoleScript, AFieldIsNamedAsTheScreenShowsIt) {
    TestWorld w(gameOptions());
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    // The name follows the current value: after "ana" is typed the line reads "e-mail: ana", so
    // the second command has to use that and no longer the underscores.
    EXPECT_EQ(c.runScript(script("type \"e-mail: ____\" \"ana\"\n"
                                 "type \"e-mail: ana\" \"bea\"\n"
                                 "type \"password: ____\" \"x\"\n"),
                          "fields.txt"),
              0)
        << err.str() << out.str();
    EXPECT_EQ(w.get<InputField>("start/email")->text(), "bea");
    // text() gives the real value; the stars exist only on the screen.
    EXPECT_EQ(w.get<InputField>("start/password")->text(), "x");
}

TEST(ConsoleScript, AFailingCommandStopsWithStatusOneAndTheScreen) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& k : {
             // The tap after the failing expect must not run: it would hide the start panel, and
             // the screen printed last would no longer match the one compared below.
             Case{"expect \"Welcome\"\ntap 1\n", "game.txt:1: expect \"Welcome\": \"Welcome\" is not shown after 10 s"},
             Case{"expect-not \"Version\"\n", "game.txt:1: expect-not \"Version\": \"Version\" is shown"},
             Case{"tap 9\n", "there is no control 9 on the screen"},
             Case{"tap \"STORE\"\n", "the control \"STORE\" cannot be used now"},
             Case{"tap \"NOWHERE\"\n", "there is no control \"NOWHERE\" on the screen"},
             Case{"tap main/back\n", "the control at main/back is not shown"},
             Case{"tap start/title\n", "start/title is not a control"},
             Case{"type 1 \"x\"\n", "[1] TAP TO START is not an input field"},
             Case{"release 1\n", "[1] TAP TO START is not held"},
         }) {
        // Each case gets a fresh world, since a failing expect lets ten seconds of game time pass
        // before it gives up.
        TestWorld w(gameOptions());
        std::ostringstream out, err;
        Console c(w.engine(), out, err);
        EXPECT_EQ(c.runScript(script(k.script), "game.txt"), 1) << k.script;
        EXPECT_NE(err.str().find(k.error), std::string::npos) << err.str();
        // The screen follows the failure.
        const std::string o = out.str();
        // Takes everything from the last printed start panel to the end, so the comparison also
        // fails if anything is printed after the screen.
        EXPECT_EQ(o.substr(o.rfind("== start ==")), readScreen(w.scene()).text) << k.script;
    }
}

TEST(ConsoleScript, AmbiguousCaptionsAskForANumber) {
    TestWorldOptions o;
    o.scene = [](Scene& s) {
        Object& p = s.create("shop");
        p.addChild("a").add<Button>().object().addChild("t").add<Label>("BUY 10");
        p.addChild("b").add<Button>().object().addChild("t").add<Label>("BUY 100");
        p.addChild("c").add<Button>().object().addChild("t").add<Label>("BUY");
    };
    TestWorld w(o);
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    EXPECT_EQ(c.runScript(script("tap \"BUY\"\n"), "s"), 0) << err.str();   // exact beats partial
    // "BUY 1" is part of both "BUY 10" and "BUY 100" and equals neither, so nothing is tapped and
    // the error lists the candidates with their numbers.
    EXPECT_EQ(c.runScript(script("tap \"BUY 1\"\n"), "s"), 1);
    EXPECT_NE(err.str().find("\"BUY 1\" could be [1] BUY 10; [2] BUY 100. Name it by its number."),
              std::string::npos)
        << err.str();
}

// A note shown for half a second, a second after the tap, is printed during the wait.
TEST(ConsoleScript, WaitPrintsTheScreensShownAndGoneDuringIt) {
    TestWorldOptions o;
    o.scene = [](Scene& s) {
        Object& p = s.create("game");
        Object& note = p.addChild("note");
        note.setActive(false);
        note.add<Label>("Saved!");
        Object& save = p.addChild("save");
        save.addChild("t").add<Label>("SAVE");
        Button& b = save.add<Button>();
        ObjRef n(note);
        // A Label without text prints no line, so this one does not disturb the expected "== game
        // ==" screen.
        Component& timer = p.add<Label>();   // something to schedule on
        // Capturing timer by reference binds to the component itself and not to the local name, so
        // the callback still works after the scene function has returned. The note is held through
        // an ObjRef copy.
        b.onClick.push_back([&timer, n] {
            // Both delays count from the tap, so the note is up from 1 to 1.5 seconds, well inside
            // the three-second wait.
            timer.invoke("show", 1, [n] { show(n); });
            timer.invoke("hide", 1.5, [n] { show(n, false); });
        });
    };
    TestWorld w(o);
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    EXPECT_EQ(c.runScript(script("tap \"SAVE\"\nwait 3\nexpect-not \"Saved!\"\n"), "s"), 0) << err.str();
    const std::string o2 = out.str();
    const size_t wait = o2.find("> wait 3\n");
    ASSERT_NE(wait, std::string::npos) << o2;
    // Searching from the echoed wait command proves that the note was printed during the wait.
    EXPECT_NE(o2.find("  Saved!\n", wait), std::string::npos) << o2;
    // Shown, then gone again before the next command.
    EXPECT_LT(o2.rfind("  Saved!\n"), o2.rfind("== game ==\n  [1] SAVE\n> expect-not")) << o2;
}

TEST(ConsoleInteractive, ReadsTheKeyboardAndRedrawsWhenTheScreenChanges) {
    TestWorld w(gameOptions());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // All keys are in the pipe before the console starts, so a line may not run just because it
    // can be read: the 2 has to be held back until the wait is over. On the start screen it would
    // name the e-mail field instead of the back button.
    const std::string keys = "1\nwait 3\n2\nquit\nexpect \"never read\"\n";
    // The text is far smaller than a pipe's buffer, so the write does not block although nobody is
    // reading yet.
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    int frames = 0;
    // The callback returns the period it is given without sleeping, so game time passes as fast as
    // the frames can be computed.
    const int status = c.runInteractive(fds[0], false, [&](double period) {
        ++frames;
        return period;
    });
    // Both ends stay open until the console has returned, so it is quit that ends the session and
    // not the end of the input.
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(w.shown("main"));
    EXPECT_EQ(w.label("main/hello"), "bye");   // "2" came after the wait, on the menu
    EXPECT_GE(w.loop().unscaledTime(), 3.0);
    // Three seconds in fewer than 300 frames means an average step of more than 10 ms, which
    // guards against a loop that spins with tiny periods.
    EXPECT_LT(frames, 300);
    const std::string o = out.str();
    EXPECT_EQ(o.find("== start =="), 0u);
    EXPECT_NE(o.find("== main ==\n  bye\n"), std::string::npos) << o;
}

// At the keyboard `expect` waits as in a script, with the game going on and no command run
// meanwhile; the help names every command on its own lines, and a control byte typed into
// a command is not echoed.
TEST(ConsoleInteractive, ExpectWaitsForItsTextAndTheHelpNamesEveryCommand) {
    TestWorld w(gameOptions());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The two escape sequences would clear the screen and change its colour if a terminal received
    // them. They are sent once in a tap that finds no control and once in an expect that times
    // out, as both echo the typed text.
    const std::string keys =
        "1\nexpect \"Welcome\"\nexpect \"never shown\"\nfly\ntap \"\x1b[2Jred\"\nexpect \"\x1b[31mblue\"\nquit\n";
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::ostringstream out, err;
    Console c(w.engine(), out, err);
    const int status = c.runInteractive(fds[0], false, [&](double period) { return period; });
    close(fds[0]);
    close(fds[1]);
    // Unlike in a script, failed commands do not end the session or change its status: two expects
    // time out and "fly" is unknown, yet quit still gives 0.
    EXPECT_EQ(status, 0);
    const std::string o = out.str();
    const size_t shown = o.find("\"Welcome\" is shown");
    const size_t missing = o.find("\"never shown\" is not shown after 10 s");
    ASSERT_NE(shown, std::string::npos) << o;
    ASSERT_NE(missing, std::string::npos) << o;
    EXPECT_LT(shown, missing);
    EXPECT_GE(w.loop().unscaledTime(), 10.0);
    // The later searches start from this position, so a command name echoed earlier cannot pass
    // for its entry in the help.
    const size_t help = o.find("unknown command 'fly'");
    ASSERT_NE(help, std::string::npos) << o;
    for (const char* command : {"tap", "press", "release", "type", "wait", "screen", "quit", "expect", "expect-not",
                                "screenshot", "#"})
        EXPECT_NE(o.find(command, help), std::string::npos) << command;
    // Pins the line break in the help, so that expect begins a line of its own.
    EXPECT_NE(o.find("screen, quit,\nexpect", help), std::string::npos) << o;
    EXPECT_NE(o.find("red", help), std::string::npos) << o;
    EXPECT_NE(o.find("blue\" is not shown", help), std::string::npos) << o;
    EXPECT_EQ(o.find('\x1b'), std::string::npos) << o;
}

// The built program, as the README runs it.
class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the path has to be a writable string, and dir is
        // set only once the folder exists.
        std::string tmpl = (fs::temp_directory_path() / "gravenmoor-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes the script, runs the program on it and returns its exit status, leaving what it
    // printed in output. The data folder stays the same within a test, so a second run starts from
    // what the first one saved. The fixed seed keeps runs alike.
    int run(const std::string& scriptText) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it.
        std::ofstream(dir / "script.txt") << scriptText;
        return test::runProgram({{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--seed", "3",
                                  "--script", (dir / "script.txt").string()},
                                 {},
                                 dir / "out.txt"},
                                output);
    }
    fs::path dir;
    std::string output;
};

TEST_F(ConsoleProgram, AScriptWithAFailingExpectExitsOne) {
    EXPECT_EQ(run("wait 1\nexpect \"a text no screen shows\"\n"), 1);
    EXPECT_NE(output.find("script.txt:2: expect \"a text no screen shows\": "), std::string::npos) << output;
    EXPECT_NE(output.find("== "), std::string::npos) << output;   // the screen
}

TEST_F(ConsoleProgram, AFolderOrAMissingFileIsNoScript) {
    struct Case {
        const char* name;
        fs::path script;
        const char* error;
    };
    fs::create_directories(dir / "folder");
    for (const Case& c : {Case{"folder", dir / "folder", "is a folder, not a file"},
                          Case{"missing", dir / "nothing.txt", "cannot read the script"}}) {
        std::string out;
        // Calls the program directly because run() would first write a valid script file.
        const int rc = test::runProgram(
            {{test::binDir() + "/gravenmoor", "--data", (dir / "app").string(), "--script", c.script.string()}, {},
             dir / "out.txt"},
            out);
        EXPECT_EQ(rc, 2) << c.name << ": " << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.name << ": " << out;
        // The script is checked before the game starts, so a refused one must not even create the
        // data folder.
        EXPECT_FALSE(fs::exists(dir / "app")) << c.name << ": the game started";
    }
}

TEST_F(ConsoleProgram, AScriptStartingWithAByteOrderMarkRuns) {
    EXPECT_EQ(run("\xEF\xBB\xBF# saved by an editor that marks UTF-8\nwait 1\nquit\n"), 0) << output;
}

// The start screen of README.md is the one a new player sees.
TEST_F(ConsoleProgram, TheReadmeStartScreenIsTheScreen) {
    std::stringstream readme;
    // If the README cannot be opened, nothing is copied, text stays empty and the search for the
    // section below fails the test.
    readme << std::ifstream(fs::path(test::dataDir()).parent_path() / "README.md").rdbuf();
    const std::string text = readme.str();
    const size_t section = text.find("## Playing in the terminal");
    ASSERT_NE(section, std::string::npos);
    const size_t from = text.find("    == start ==\n", section);
    ASSERT_NE(from, std::string::npos);
    std::string shown;
    // Copies the indented code block without its four leading spaces and stops at the first line
    // that lacks them, so "    == start ==" becomes "== start ==". An empty line inside the block
    // would end it early.
    for (size_t at = from; text.compare(at, 4, "    ") == 0;) {
        const size_t nl = text.find('\n', at);
        shown += text.substr(at + 4, nl - at - 4) + "\n";
        at = nl + 1;
    }
    EXPECT_EQ(run("expect \"TAP TO START\"\nquit\n"), 0) << output;
    // The screen may be printed more than once before the text appears; the last one, up to the
    // echoed quit, is what the README has to match.
    const size_t last = output.rfind("== start ==");
    ASSERT_NE(last, std::string::npos) << output;
    EXPECT_EQ(output.substr(last, output.find("> quit", last) - last), shown) << output;
}

TEST_F(ConsoleProgram, ScriptsThatPassOrDoNotParse) {
    EXPECT_EQ(run("# nothing but time\nwait 2\nquit\n"), 0) << output;
    // The bad second line is a parse error, hence status 2 and not the 1 of a command that fails
    // while running.
    EXPECT_EQ(run("wait 2\nleap\n"), 2);
    EXPECT_NE(output.find("script.txt:2: unknown command 'leap'"), std::string::npos) << output;
    // The game keeps its database in the given folder.
    EXPECT_TRUE(fs::exists(dir / "app" / "database.sqlite"));
}

}  // namespace
}  // namespace gm
