/*
 * Turns typed lines and whole scripts into Command values without touching the game. A line is
 * split into tokens, the first token selects the form, and the arguments are checked before a
 * command is returned. Whether a token was quoted is kept, since it tells a caption from a path
 * and a text from a number. Scripts go through the same parser line by line and stop at the first
 * line that fails.
 */
#include "app/console_commands.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace gm {

namespace {

// An unquoted token is never empty, but "" gives an empty quoted one that still counts as an
// argument.
struct Token {
    std::string text;
    bool quoted = false;
};

// Appends to `out`. A quote also ends a word, so tap"OK" splits like tap "OK".
bool tokenize(std::string_view line, std::vector<Token>& out, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                    continue;
                }
                t.text += d;
            }
            if (!closed) {
                *error = "a text has no closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

// The whole token must be a positive int: "0", "-3", "+3", "12a" and a number too large for int
// are refused. `n` may have been changed even when the result is false.
bool asNumber(const Token& t, int& n) {
    if (t.quoted || t.text.empty()) return false;
    const char* end = t.text.data() + t.text.size();
    auto [p, ec] = std::from_chars(t.text.data(), end, n);
    return ec == std::errc() && p == end && n > 0;
}

// Whatever is no control number becomes a caption or a path, so an unquoted 0 is taken as the path
// "0".
ControlName controlOf(const Token& t) {
    ControlName c;
    if (asNumber(t, c.number)) return c;
    c.kind = t.quoted ? ControlName::Kind::Caption : ControlName::Kind::Path;
    c.text = t.text;
    return c;
}

}  // namespace

std::string ControlName::describe() const {
    switch (kind) {
        case Kind::Number: return "control " + std::to_string(number);
        case Kind::Caption: return "control \"" + text + "\"";
        case Kind::Path: return "control at " + text;
    }
    return {};
}

std::optional<Command> parseCommand(std::string_view line, std::string* error) {
    std::string dummy;
    // Lets the code below write a reason without testing for null.
    if (!error) error = &dummy;
    std::vector<Token> tok;
    if (!tokenize(line, tok, error)) return std::nullopt;
    Command cmd;
    cmd.source = std::string(line);
    while (!cmd.source.empty() && (cmd.source.back() == '\r' || cmd.source.back() == ' ')) cmd.source.pop_back();
    // A blank or comment line succeeds with the verb untouched, which parseScript drops as None. A
    // "#" after the first word does not start a comment.
    if (tok.empty() || (!tok[0].quoted && tok[0].text.starts_with("#"))) return cmd;

    const std::string& verb = tok[0].text;
    using V = Command::Verb;
    // The count must be exact, so a caption with spaces needs quotes: tap Buy now has two
    // arguments and fails.
    auto want = [&](size_t n, const char* usage) {
        if (tok.size() == n + 1) return true;
        *error = std::string("usage: ") + usage;
        return false;
    };
    int n = 0;
    // A number alone is short for tap: "7" means "tap 7", while "7 8" ends as an unknown command.
    if (asNumber(tok[0], n) && tok.size() == 1) {
        cmd.verb = V::Tap;
        cmd.control.number = n;
        return cmd;
    }
    if (tok[0].quoted) {
        *error = "a line starts with a command, not a text";
        return std::nullopt;
    }
    if (verb == "tap" || verb == "press" || verb == "release") {
        if (!want(1, (verb + " N | \"CAPTION\" | PATH").c_str())) return std::nullopt;
        cmd.verb = verb == "tap" ? V::Tap : verb == "press" ? V::Press : V::Release;
        cmd.control = controlOf(tok[1]);
    } else if (verb == "type") {
        if (!want(2, "type N | \"CAPTION\" | PATH \"TEXT\"")) return std::nullopt;
        cmd.verb = V::Type;
        cmd.control = controlOf(tok[1]);
        cmd.text = tok[2].text;
    } else if (verb == "wait") {
        if (!want(1, "wait SECONDS")) return std::nullopt;
        char* end = nullptr;
        const std::string& s = tok[1].text;
        // Counts only if the checks below pass: "0.5" does, but ".5", "5." and "1.2.3" do not. The
        // test of `end` refuses a text that strtod read only in part.
        cmd.seconds = std::strtod(s.c_str(), &end);
        // Plain decimals only ("0.5"): a hexadecimal or exponent form reads as another number
        // than a player means.
        const bool decimal = !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos &&
                             std::isdigit(static_cast<unsigned char>(s.front())) &&
                             std::isdigit(static_cast<unsigned char>(s.back())) && s.find('.') == s.rfind('.');
        // A game day at most: waits are virtual in scripts, but still frame by frame.
        if (tok[1].quoted || !decimal || end != s.c_str() + s.size() || !std::isfinite(cmd.seconds) ||
            cmd.seconds < 0 || cmd.seconds > 86400) {
            *error = "wait takes a number of seconds from 0 to 86400, not '" + s + "'";
            return std::nullopt;
        }
        cmd.verb = V::Wait;
    } else if (verb == "expect" || verb == "expect-not") {
        if (!want(1, (verb + " \"TEXT\"").c_str())) return std::nullopt;
        // An empty text is contained in any screen, so looking for it would tell nothing.
        if (tok[1].text.empty()) {
            *error = verb + " needs a text that is not empty";
            return std::nullopt;
        }
        cmd.verb = verb == "expect" ? V::Expect : V::ExpectNot;
        cmd.text = tok[1].text;
    } else if (verb == "screenshot") {
        if (!want(1, "screenshot FILE.png")) return std::nullopt;
        // Five characters at least, so that a bare ".png" without a name is refused.
        if (tok[1].text.size() < 5 || !tok[1].text.ends_with(".png")) {
            *error = "screenshot takes a file name ending in .png, not '" + tok[1].text + "'";
            return std::nullopt;
        }
        cmd.verb = V::Screenshot;
        cmd.text = tok[1].text;
    } else if (verb == "screen" || verb == "quit") {
        if (!want(0, verb.c_str())) return std::nullopt;
        cmd.verb = verb == "screen" ? V::Screen : V::Quit;
    } else {
        *error = "unknown command '" + verb + "'";
        return std::nullopt;
    }
    return cmd;
}

// `error` must not be null here. On failure `out` keeps the commands of the lines before.
bool parseScript(std::string_view text, std::vector<ScriptLine>& out, std::string* error) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    size_t start = 0;
    // With <=, the piece after a last newline is parsed too; being empty, it yields no command.
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
        ++number;
        std::string why;
        auto cmd = parseCommand(line, &why);
        if (!cmd) {
            *error = std::to_string(number) + ": " + why;
            return false;
        }
        // Blank and comment lines are dropped but counted: a command after two comment lines
        // carries number 3.
        if (cmd->verb != Command::Verb::None) out.push_back({number, std::move(*cmd)});
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return true;
}

}  // namespace gm
