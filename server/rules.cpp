#include "server/rules.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/db_values.h"
#include "platform/json_text.h"

namespace gm {

namespace {

bool isVar(const std::string& seg) { return !seg.empty() && seg[0] == '$'; }

// The pattern covers the start of `path` (it may be shorter).
bool prefixMatch(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
    if (pattern.size() > path.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (!isVar(pattern[i]) && pattern[i] != path[i]) return false;
    return true;
}

// `deeper` runs on below `path`: it is longer and its first segments can match it.
bool extendsBelow(const std::vector<std::string>& deeper, const std::vector<std::string>& path) {
    if (deeper.size() <= path.size()) return false;
    for (size_t i = 0; i < path.size(); ++i)
        if (!isVar(deeper[i]) && deeper[i] != path[i]) return false;
    return true;
}

// One pattern is an ancestor of another when they agree segment by segment.
bool patternAncestor(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() >= b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(isVar(a[i]) && isVar(b[i]))) return false;
    return true;
}

size_t literals(const std::vector<std::string>& p) {
    size_t n = 0;
    for (const auto& s : p) n += !isVar(s);
    return n;
}

// The line on which each element of the top-level "rules" list starts.
std::vector<int> ruleLines(const std::string& text) {
    std::vector<int> lines;
    int line = 1, depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (depth == 2) lines.push_back(line);
            ++depth;
        } else if (c == '}' || c == ']') --depth;
    }
    return lines;
}

size_t utf8Chars(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::optional<std::string> whoFrom(const Json& j, int& out) {
    std::vector<Json> items;
    if (j.is_string()) items.push_back(j);
    else if (j.is_array()) items.assign(j.begin(), j.end());
    else return std::string("must be a role or a list of roles");
    out = 0;
    for (const Json& r : items) {
        if (!r.is_string()) return std::string("roles are texts");
        const std::string& s = r.get_ref<const std::string&>();
        if (s == "signed-in") out |= Rules::kSignedIn;
        else if (s == "owner") out |= Rules::kOwner;
        else if (s == "operator") out |= Rules::kOperator;
        else if (s != "none") return "unknown role \"" + s + "\" (signed-in, owner, operator or none)";
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Rules> Rules::load(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the rules file " + file;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, error);
}

std::unique_ptr<Rules> Rules::parse(const std::string& text, const std::string& name, std::string* error) {
    auto fail = [&](int line, const std::string& why) -> std::unique_ptr<Rules> {
        if (error) *error = name + ":" + std::to_string(line) + ": " + why;
        return nullptr;
    };
    Json doc;
    // Read within limits (no nesting that overflows the stack, no number out of range);
    // the library's message names the line.
    if (auto e = readJsonText(text, 64, doc)) {
        int line = 1;
        if (const size_t at = e->find("line "); at != std::string::npos) {
            line = std::atoi(e->c_str() + at + 5);
        } else if (const size_t q = e->find('\''), q2 = e->rfind('\''); q != std::string::npos && q2 > q) {
            // A number out of range is named but not placed: find it in the text.
            const size_t byte = text.find(e->substr(q + 1, q2 - q - 1));
            for (size_t i = 0; byte != std::string::npos && i < byte; ++i) line += text[i] == '\n';
        }
        return fail(line > 0 ? line : 1, *e);
    }
    if (!doc.is_object() || !doc.contains("rules") || !doc["rules"].is_array())
        return fail(1, "the rules file is an object with a list \"rules\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "rules" && it.key() != "about") return fail(1, "unknown member \"" + it.key() + "\"");
    const std::vector<int> lines = ruleLines(text);
    auto out = std::unique_ptr<Rules>(new Rules());
    const Json& list = doc["rules"];
    for (size_t i = 0; i < list.size(); ++i) {
        const int line = i < lines.size() ? lines[i] : 1;
        const Json& r = list[i];
        if (!r.is_object()) return fail(line, "a rule is an object");
        Rule rule;
        rule.line = line;
        for (auto it = r.begin(); it != r.end(); ++it) {
            const std::string& k = it.key();
            if (k == "path") {
                if (!it->is_string()) return fail(line, "\"path\" must be a text");
                const std::string p = it->get<std::string>();
                if (p != "/") {
                    size_t start = 0;
                    for (;;) {
                        const size_t slash = p.find('/', start);
                        std::string seg = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                        const std::string plain = isVar(seg) ? seg.substr(1) : seg;
                        if (auto e = segmentError(plain)) return fail(line, "bad path \"" + p + "\": " + *e);
                        rule.pattern.push_back(std::move(seg));
                        if (slash == std::string::npos) break;
                        start = slash + 1;
                    }
                    if (rule.pattern.size() > kDbMaxDepth) return fail(line, "the path is deeper than 32 levels");
                }
            } else if (k == "read" || k == "write") {
                int who = 0;
                if (auto e = whoFrom(*it, who)) return fail(line, "\"" + k + "\" " + *e);
                (k == "read" ? rule.read : rule.write) = who;
            } else if (k == "value") {
                if (!it->is_object()) return fail(line, "\"value\" must be an object");
                Check c;
                for (auto v = it->begin(); v != it->end(); ++v) {
                    if (v.key() == "kind") {
                        const std::string kind = v->is_string() ? v->get<std::string>() : "";
                        if (kind != "any" && kind != "number" && kind != "text" && kind != "bool" && kind != "object")
                            return fail(line, "\"kind\" must be any, number, text, bool or object");
                        c.kind = kind;
                    } else if (v.key() == "min" || v.key() == "max") {
                        if (!v->is_number()) return fail(line, "\"" + v.key() + "\" must be a number");
                        (v.key() == "min" ? c.min : c.max) = v->get<double>();
                    } else if (v.key() == "maxLength") {
                        if (!v->is_number_unsigned()) return fail(line, "\"maxLength\" must be a whole number");
                        c.maxLength = v->get<size_t>();
                    } else {
                        return fail(line, "unknown value check \"" + v.key() + "\"");
                    }
                }
                if ((c.min || c.max) && c.kind != "number") return fail(line, "\"min\" and \"max\" need kind number");
                if (c.maxLength && c.kind != "text") return fail(line, "\"maxLength\" needs kind text");
                rule.check = c;
            } else if (k != "about") {
                return fail(line, "unknown member \"" + k + "\" (path, read, write, value, about)");
            }
        }
        if (!r.contains("path")) return fail(line, "a rule needs \"path\"");
        for (const auto& other : out->rules_) {
            bool same = other.pattern.size() == rule.pattern.size();
            for (size_t s = 0; same && s < rule.pattern.size(); ++s)
                same = other.pattern[s] == rule.pattern[s] || (isVar(other.pattern[s]) && isVar(rule.pattern[s]));
            if (same) return fail(line, "the path repeats the rule on line " + std::to_string(other.line));
        }
        out->rules_.push_back(std::move(rule));
    }
    // A rule that leaves out read or write takes it from the nearest rule above it.
    for (auto& r : out->rules_) {
        for (int* field : {&r.read, &r.write}) {
            if (*field >= 0) continue;
            const Rule* parent = nullptr;
            for (const auto& p : out->rules_)
                if (patternAncestor(p.pattern, r.pattern) && (!parent || p.pattern.size() > parent->pattern.size()))
                    parent = &p;
            const int inherited = parent ? (field == &r.read ? parent->read : parent->write) : 0;
            *field = inherited < 0 ? 0 : inherited;
        }
    }
    return out;
}

const Rules::Rule* Rules::best(const std::vector<std::string>& path) const {
    const Rule* found = nullptr;
    for (const auto& r : rules_) {
        if (!prefixMatch(r.pattern, path)) continue;
        if (!found || r.pattern.size() > found->pattern.size() ||
            (r.pattern.size() == found->pattern.size() && literals(r.pattern) > literals(found->pattern)))
            found = &r;
    }
    return found;
}

bool Rules::allows(int who, const Rule& r, const std::vector<std::string>& path, const Caller& c) const {
    if (c.operatorKey) return true;
    if ((who & kSignedIn) && !c.uid.empty()) return true;
    if ((who & kOwner) && !c.uid.empty()) {
        for (size_t i = 0; i < r.pattern.size(); ++i)
            if (r.pattern[i] == "$uid") return i < path.size() && path[i] == c.uid;
    }
    return false;
}

std::optional<std::string> Rules::checkValue(const Rule& r, size_t depth, const Json& v) const {
    if (!r.check || v.is_null()) return std::nullopt;
    const Check& c = *r.check;
    const std::string at = "\"" + joinPath(r.pattern) + "\"";
    if (depth > r.pattern.size()) {
        if (c.kind != "any" && c.kind != "object") return "the value at " + at + " must be a " + c.kind;
        return std::nullopt;
    }
    if (c.kind == "number") {
        if (!v.is_number()) return "the value at " + at + " must be a number";
        const double d = v.get<double>();
        if ((c.min && d < *c.min) || (c.max && d > *c.max)) return "the number at " + at + " is out of range";
    } else if (c.kind == "text") {
        if (!v.is_string()) return "the value at " + at + " must be a text";
        if (c.maxLength && utf8Chars(v.get_ref<const std::string&>()) > *c.maxLength)
            return "the text at " + at + " is longer than " + std::to_string(*c.maxLength) + " characters";
    } else if (c.kind == "bool") {
        if (!v.is_boolean()) return "the value at " + at + " must be true or false";
    } else if (c.kind == "object") {
        if (!v.is_object()) return "the value at " + at + " must be an object";
    }
    return std::nullopt;
}

std::optional<std::string> Rules::checkRead(const std::vector<std::string>& path, const Caller& who) const {
    if (who.operatorKey) return std::nullopt;
    const std::string p = "\"" + joinPath(path) + "\"";
    const Rule* r = best(path);
    if (!r || !allows(r->read, *r, path, who)) return "reading " + p + " is not allowed";
    // What the read returns includes the nodes of rules further down.
    for (const auto& d : rules_) {
        if (!extendsBelow(d.pattern, path)) continue;
        if (!allows(d.read, d, path, who)) return "reading " + p + " is not allowed: it holds " +
                                                  "\"" + joinPath(d.pattern) + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> Rules::checkWrite(const std::vector<std::string>& path, const Json& value,
                                             const std::function<Json()>& existing, const Caller& who) const {
    if (who.operatorKey) return std::nullopt;
    const std::string p = "\"" + joinPath(path) + "\"";
    const Rule* r = best(path);
    if (!r || !allows(r->write, *r, path, who)) return "writing " + p + " is not allowed";
    if (auto e = checkValue(*r, path.size(), value)) return e;
    std::optional<Json> before;
    for (const auto& d : rules_) {
        if (!extendsBelow(d.pattern, path)) continue;
        if (!before) before = existing ? existing() : Json();
        // Every node of this rule that the write creates, changes or removes.
        struct Node {
            std::vector<std::string> path;
            const Json* now;
            const Json* then;
        };
        static const Json kNull;
        std::vector<Node> level{{path, &value, &*before}};
        for (size_t i = path.size(); i < d.pattern.size() && !level.empty(); ++i) {
            std::vector<Node> next;
            for (const Node& n : level) {
                auto kid = [&](const Json* j, const std::string& k) -> const Json* {
                    if (!j->is_object()) return &kNull;
                    auto it = j->find(k);
                    return it == j->end() ? &kNull : &*it;
                };
                std::vector<std::string> keys;
                if (!isVar(d.pattern[i])) keys.push_back(d.pattern[i]);
                else
                    for (const Json* j : {n.now, n.then})
                        if (j->is_object())
                            for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
                for (const auto& k : keys) {
                    const Json* a = kid(n.now, k);
                    const Json* b = kid(n.then, k);
                    if (a->is_null() && b->is_null()) continue;
                    Node m{n.path, a, b};
                    m.path.push_back(k);
                    next.push_back(std::move(m));
                }
            }
            level = std::move(next);
        }
        for (const Node& n : level) {
            if (*n.now == *n.then) continue;   // left as it was
            if (!allows(d.write, d, n.path, who)) return "writing \"" + joinPath(n.path) + "\" is not allowed";
            if (auto e = checkValue(d, n.path.size(), *n.now)) return e;
        }
    }
    return std::nullopt;
}

}  // namespace gm
