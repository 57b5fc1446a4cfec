// Reading the rules file: its checks name the line that is wrong.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/db_values.h"
#include "platform/json_text.h"
#include "server/rules.h"

namespace gm {

namespace {

// A bare "$" counts as a variable too; parse() then puts the name after the sign through
// segmentError.
bool isVar(const std::string& seg) { return !seg.empty() && seg[0] == '$'; }

// One pattern is an ancestor of another when they agree segment by segment.
bool patternAncestor(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Ancestry is strict: a pattern is no ancestor of itself, while the empty pattern of "/" is an
    // ancestor of every longer one.
    if (a.size() >= b.size()) return false;
    // Two variables agree whatever they are called, but a variable and a plain name do not:
    // users/$u is an ancestor of users/$id/name and not of users/bob/name.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(isVar(a[i]) && isVar(b[i]))) return false;
    return true;
}

// The line on which each element of the top-level list `member` starts, and the line of
// each key of the top-level object `member`.
struct Lines {
    std::vector<int> items;
    std::map<std::string, int> keys;
};

// Scans the raw text, following strings and bracket depth alone. It relies on readJsonText having
// accepted the text, so that quotes and brackets pair up. In {"rules": [{...}]} the outer brace
// leads to depth 1 and the list to depth 2, so a brace met at depth 2 starts a rule.
Lines linesOf(const std::string& text, const std::string& member) {
    Lines out;
    int line = 1, depth = 0;
    bool inString = false, escaped = false, inMember = false;
    std::string str, lastKey;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') {
                inString = false;
                // A text value at depth 1, such as that of "about", lands here as well, but the
                // next key replaces it before another bracket can open.
                if (depth == 1) lastKey = str;
                if (depth == 2 && inMember && !out.keys.count(str)) out.keys[str] = line;
            } else str += c;
            continue;
        }
        if (c == '"') {
            inString = true;
            str.clear();
        } else if (c == '{' || c == '[') {
            // Decided anew at each bracket opened at depth 1, so the member after the wanted one
            // turns it off again.
            if (depth == 1) inMember = lastKey == member;
            if (depth == 2 && inMember) out.items.push_back(line);
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return out;
}

// Gives the reason for a refusal, or nothing when `out` holds the roles as bits: ["owner",
// "operator"] gives kOwner | kOperator. "none" and an empty list give 0, which still counts as
// given; parse() takes only a negative value as left out.
std::optional<std::string> rolesFrom(const Json& j, int& out) {
    std::vector<Json> items;
    if (j.is_string()) items.push_back(j);
    else if (j.is_array()) items.assign(j.begin(), j.end());
    else return std::string("must be a role, a list of roles or a condition");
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

// The same four words as in rolesFrom; keep the two in step. In a read or write field these words
// win over a definition of the same name.
bool isRole(const std::string& s) { return s == "signed-in" || s == "owner" || s == "operator" || s == "none"; }

using Defs = std::map<std::string, std::shared_ptr<const rules::Expr>>;

// A condition whose `$` segments are all in `pattern`.
std::shared_ptr<const rules::Expr> condition(const std::string& text, const Defs& defs,
                                             const std::vector<std::string>& pattern, std::string& why) {
    auto e = rules::Expr::parse(text, defs, &why);
    if (!e) return nullptr;
    // vars() includes the segments that definitions name, so a definition with $id parses on its
    // own and is checked here, against the path of each rule that uses it. For users/$id a
    // condition on $id passes and one on $room is refused.
    for (const auto& v : e->vars()) {
        bool found = false;
        for (const auto& seg : pattern) found = found || seg == v;
        if (!found) {
            why = "it names " + v + ", which the path does not hold";
            return nullptr;
        }
    }
    return e;
}

}  // namespace

// Reads the whole file, then leaves the work to parse(), where the file's name becomes the start
// of each error message. `error` may be null.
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

// Works in a fixed order: the JSON, the definitions, each rule by itself, then what rules take
// from those above them. The last step waits for the whole list, since the rule above may stand
// further down in the file. The first error ends it with null and a message such as "rules:12: a
// rule needs "path"".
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
            // Counts the line ends before the first place where the quoted number stands; when it
            // is not found the line stays 1.
            for (size_t i = 0; byte != std::string::npos && i < byte; ++i) line += text[i] == '\n';
        }
        return fail(line > 0 ? line : 1, *e);
    }
    if (!doc.is_object() || !doc.contains("rules") || !doc["rules"].is_array())
        return fail(1, "the rules file is an object with a list \"rules\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "rules" && it.key() != "about" && it.key() != "define")
            return fail(1, "unknown member \"" + it.key() + "\" (about, define, rules)");

    // Named conditions, each may use the ones above it.
    Defs defs;
    if (doc.contains("define")) {
        const Lines dl = linesOf(text, "define");
        const Json& d = doc["define"];
        if (!d.is_object()) return fail(1, "\"define\" is an object of named conditions");
        // In the file's order, so that a definition uses only those above it.
        std::vector<std::pair<int, std::string>> order;
        for (auto it = d.begin(); it != d.end(); ++it) {
            auto l = dl.keys.find(it.key());
            order.push_back({l == dl.keys.end() ? 1 : l->second, it.key()});
        }
        std::sort(order.begin(), order.end());
        for (const auto& [line, key] : order) {
            const Json& v = d[key];
            if (!v.is_string()) return fail(line, "the definition \"" + key + "\" must be a text");
            // A letter or underscore, then letters, digits and underscores. The casts are needed
            // because isalpha and isalnum are undefined for negative char values.
            bool word = !key.empty() && (std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_');
            for (char c : key) word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
            // Words that already have a meaning in an expression; as definitions they would be
            // ambiguous.
            static const char* reserved[] = {"true", "false", "null", "data", "newData", "root", "newRoot", "auth"};
            for (const char* r : reserved) word = word && key != r;
            if (!word) return fail(line, "\"" + key + "\" cannot name a definition");
            std::string why;
            // `defs` holds just the definitions parsed so far, so one that names itself or a later
            // one fails here and no circle can arise.
            auto e = rules::Expr::parse(v.get<std::string>(), defs, &why);
            if (!e) return fail(line, "the definition \"" + key + "\": " + why);
            defs[key] = e;
        }
    }

    const Lines rl = linesOf(text, "rules");
    auto out = std::unique_ptr<Rules>(new Rules());
    const Json& list = doc["rules"];
    for (size_t i = 0; i < list.size(); ++i) {
        const int line = i < rl.items.size() ? rl.items[i] : 1;
        const Json& r = list[i];
        if (!r.is_object()) return fail(line, "a rule is an object");
        if (!r.contains("path")) return fail(line, "a rule needs \"path\"");
        Rule rule;
        rule.line = line;
        {
            const Json& jp = r["path"];
            if (!jp.is_string()) return fail(line, "\"path\" must be a text");
            const std::string p = jp.get<std::string>();
            // "/" leaves the pattern empty, which is the rule for the root.
            if (p != "/") {
                size_t start = 0;
                for (;;) {
                    const size_t slash = p.find('/', start);
                    // users/$id/name gives three segments. A leading, doubled or closing slash
                    // gives an empty segment, which goes through segmentError like the others.
                    std::string seg = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                    // Checked without the sign but stored with it: "$id" is tested as "id" and
                    // kept as "$id", by which isVar knows it later.
                    const std::string plain = isVar(seg) ? seg.substr(1) : seg;
                    if (auto e = segmentError(plain)) return fail(line, "bad path \"" + p + "\": " + *e);
                    rule.pattern.push_back(std::move(seg));
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                // The 32 in the message is written out by hand, so it has to change along with
                // kDbMaxDepth.
                if (rule.pattern.size() > kDbMaxDepth) return fail(line, "the path is deeper than 32 levels");
                // A variable must stand for one segment, or a condition naming it would have two
                // values to choose from. Plain names may repeat, as in a/b/a.
                for (size_t a = 0; a < rule.pattern.size(); ++a)
                    for (size_t b = a + 1; b < rule.pattern.size(); ++b)
                        if (isVar(rule.pattern[a]) && rule.pattern[a] == rule.pattern[b])
                            return fail(line, "the path names " + rule.pattern[a] + " twice");
            }
        }
        for (auto it = r.begin(); it != r.end(); ++it) {
            const std::string& k = it.key();
            if (k == "path" || k == "about") continue;
            if (k == "read" || k == "write") {
                Access& a = k == "read" ? rule.read : rule.write;
                // The node at which the field is decided: the rule's own, unless the field is
                // later taken from a rule above, which makes it shorter.
                a.at = rule.pattern;
                // One word is a role, or the name of a definition.
                bool word = it->is_string();
                for (char c : word ? it->get<std::string>() : std::string())
                    word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
                // "owner" is a role, a defined name such as isMember is a condition, and so is a
                // text with other characters, such as "auth.uid == $id". A single word that is
                // neither goes on to rolesFrom, so a misspelt "onwer" is reported as an unknown
                // role and not as a fault in an expression.
                if (it->is_string() && !isRole(it->get<std::string>()) && (!word || defs.count(it->get<std::string>()))) {
                    std::string why;
                    a.when = condition(it->get<std::string>(), defs, rule.pattern, why);
                    if (!a.when) return fail(line, "\"" + k + "\": " + why);
                    // Marks the field as given, so that the inheritance step below leaves it
                    // alone; the condition itself is in `when`.
                    a.roles = 0;
                } else if (auto e = rolesFrom(*it, a.roles)) {
                    return fail(line, "\"" + k + "\" " + *e);
                }
            } else if (k == "validate") {
                if (!it->is_string()) return fail(line, "\"validate\" must be a condition");
                std::string why;
                // Stays with this rule: the inheritance step below passes on read and write but
                // not validate, value or budget.
                rule.validate = condition(it->get<std::string>(), defs, rule.pattern, why);
                if (!rule.validate) return fail(line, "\"validate\": " + why);
            } else if (k == "budget") {
                if (!it->is_number_unsigned() || it->get<uint64_t>() == 0)
                    return fail(line, "\"budget\" must be a whole number of bytes above 0");
                rule.budget = it->get<size_t>();
            } else if (k == "value") {
                if (!it->is_object()) return fail(line, "\"value\" must be an object");
                Check c;
                for (auto v = it->begin(); v != it->end(); ++v) {
                    if (v.key() == "kind") {
                        // A kind that is not a text becomes empty and so fails the comparison
                        // below with the same message.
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
                    } else if (v.key() == "plain") {
                        if (!v->is_boolean()) return fail(line, "\"plain\" must be true or false");
                        c.plain = v->get<bool>();
                    } else {
                        return fail(line, "unknown value check \"" + v.key() + "\" (kind, min, max, maxLength, plain)");
                    }
                }
                // Tested after the loop because "kind" may stand after "min" or "maxLength" in the
                // object.
                if ((c.min || c.max) && c.kind != "number") return fail(line, "\"min\" and \"max\" need kind number");
                if ((c.maxLength || c.plain) && c.kind != "text")
                    return fail(line, "\"maxLength\" and \"plain\" need kind text");
                rule.check = c;
            } else {
                return fail(line, "unknown member \"" + k + "\" (path, read, write, validate, value, budget, about)");
            }
        }
        // Names of variables do not tell paths apart: users/$a repeats users/$b, while users/bob
        // is a path of its own. This also means that a rule has at most one ancestor of each
        // length, so the nearest one below is never a tie.
        for (const auto& other : out->rules_) {
            bool same = other.pattern.size() == rule.pattern.size();
            for (size_t s = 0; same && s < rule.pattern.size(); ++s)
                same = other.pattern[s] == rule.pattern[s] || (isVar(other.pattern[s]) && isVar(rule.pattern[s]));
            if (same) return fail(line, "the path repeats the rule on line " + std::to_string(other.line));
        }
        out->rules_.push_back(std::move(rule));
    }
    // A rule that leaves out read or write takes it from the nearest rule above it, and a
    // condition is then decided at that rule's node.
    for (auto& r : out->rules_) {
        for (Access* field : {&r.read, &r.write}) {
            // A negative value means the field was left out. Fields filled in earlier in this loop
            // already count as given and carry their own `at`, so the result does not depend on
            // the order of the rules.
            if (field->roles >= 0) continue;
            const Rule* parent = nullptr;
            for (const auto& p : out->rules_)
                if (patternAncestor(p.pattern, r.pattern) && (!parent || p.pattern.size() > parent->pattern.size()))
                    parent = &p;
            // Ancestors come first in the file or not: resolve up the chain.
            const Access* from = nullptr;
            // Climbs until a rule gives the field. With write given at a and left out at a/b, the
            // rule a/b/c passes over a/b and takes it from a.
            for (const Rule* q = parent; q;) {
                const Access& qa = field == &r.read ? q->read : q->write;
                if (qa.roles >= 0) {
                    from = &qa;
                    break;
                }
                const Rule* up = nullptr;
                for (const auto& p : out->rules_)
                    if (patternAncestor(p.pattern, q->pattern) && (!up || p.pattern.size() > up->pattern.size()))
                        up = &p;
                q = up;
            }
            if (from) {
                *field = *from;
                // Decided at the ancestor's node, named by this rule's segments.
                field->at.assign(r.pattern.begin(), r.pattern.begin() + static_cast<long>(from->at.size()));
                if (field->when)
                    for (const auto& v : field->when->vars()) {
                        // The condition knows its segments by the names in the rule above. Taken
                        // from users/$id by users/$u/name, $id would have no value, so the same
                        // position must carry the same name in both paths.
                        size_t k = 0;
                        while (k < from->at.size() && from->at[k] != v) ++k;
                        if (k == from->at.size() || !isVar(field->at[k]) || field->at[k] != v)
                            return fail(r.line, "the condition it takes from the rule above names " + v +
                                                    ": name that segment " + v + " here too");
                    }
            } else {
                // No rule above gives the field: it ends with no role and no condition, the same
                // as "none".
                field->roles = 0;
                field->at = r.pattern;
            }
        }
    }
    return out;
}

}  // namespace gm
