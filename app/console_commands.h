#pragma once
// The console's command language (see README.md, "Commands"): one command a line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gm {

// How a command names a control.
struct ControlName {
    enum class Kind { Number, Caption, Path } kind = Kind::Number;
    int number = 0;
    std::string text;          // caption or path
    std::string describe() const;
};

struct Command {
    enum class Verb { None, Tap, Press, Release, Type, Wait, Screen, Quit, Expect, ExpectNot, Screenshot } verb = Verb::None;
    ControlName control;       // Tap, Press, Release, Type
    std::string text;          // Type, Expect, ExpectNot; Screenshot: the file
    double seconds = 0;        // Wait
    std::string source;        // the line as written
};

// Parses one line; Verb::None for a blank line or a comment. Null with `error` set when
// the line is not a command.
std::optional<Command> parseCommand(std::string_view line, std::string* error);

struct ScriptLine {
    int line = 0;
    Command command;
};
// Parses a whole script; false with `error` ("LINE: problem") on the first bad line.
bool parseScript(std::string_view text, std::vector<ScriptLine>& out, std::string* error);

}  // namespace gm
