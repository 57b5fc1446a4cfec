// Deciding reads and writes by the rules.
#include "server/rules.h"

#include <algorithm>
#include <map>

#include "platform/db_values.h"

namespace gm {

namespace {

// A segment that begins with '$' stands for whatever key is at that position, so "$uid" matches
// "u7". An empty segment counts as a literal.
bool isVar(const std::string& seg) { return !seg.empty() && seg[0] == '$'; }

// The pattern covers the start of `path` (it may be shorter).
bool prefixMatch(const std::vector<std::string>& pattern, const std::vector<std::string>& path) {
    // Length is checked first so the loop can index `path` freely. "rooms/$r" covers "rooms/a" and
    // "rooms/a/name" but not "rooms"; an empty pattern covers every path.
    if (pattern.size() > path.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (!isVar(pattern[i]) && pattern[i] != path[i]) return false;
    return true;
}

// `deeper` runs on below `path`: it is longer and its first segments can match it.
bool extendsBelow(const std::vector<std::string>& deeper, const std::vector<std::string>& path) {
    // Equal length is refused too: a rule at `path` itself is found by best() or exact(), and the
    // walks in checkRead and checkWrites start one segment below it.
    if (deeper.size() <= path.size()) return false;
    for (size_t i = 0; i < path.size(); ++i)
        if (!isVar(deeper[i]) && deeper[i] != path[i]) return false;
    return true;
}

// Ranks patterns of the same length for best() and exact(): "users/admin" scores 2 and
// "users/$uid" scores 1, so the literal one wins.
size_t literals(const std::vector<std::string>& p) {
    size_t n = 0;
    for (const auto& s : p) n += !isVar(s);
    return n;
}

std::string quoted(const std::vector<std::string>& p) { return "\"" + joinPath(p) + "\""; }

// The value below `v` at `rel` (null when absent).
const Json& below(const Json& v, const std::vector<std::string>& rel, size_t from = 0) {
    // Static because the function returns a reference, which must still be valid when nothing was
    // found.
    static const Json kNull;
    const Json* j = &v;
    for (size_t i = from; i < rel.size(); ++i) {
        // Only objects are descended into, so a path through an array or a scalar gives null.
        if (!j->is_object()) return kNull;
        auto it = j->find(rel[i]);
        if (it == j->end()) return kNull;
        j = &*it;
    }
    return *j;
}

// The tree keeps no nulls and no empty objects.
void tidy(Json& v) {
    if (!v.is_object()) return;
    for (auto it = v.begin(); it != v.end();) {
        // Children are tidied before they are tested, so emptiness travels upwards: in
        // {"a":{"b":null}} b goes, a turns null and goes, and the whole value ends as null. Arrays
        // are left as they are, nulls inside them included.
        tidy(*it);
        if (it->is_null() || (it->is_object() && it->empty())) it = v.erase(it);
        else ++it;
    }
    if (v.empty()) v = Json();
}

// `v` with `value` put at `rel` below it, as the store would keep it.
void putBelow(Json& v, const std::vector<std::string>& rel, size_t from, Json value) {
    if (from == rel.size()) {
        tidy(value);
        v = std::move(value);
        return;
    }
    // Putting something below a scalar replaces the scalar with an object; removing something
    // below a scalar leaves it alone, since there is nothing there to remove.
    if (!v.is_object()) {
        if (value.is_null()) return;
        v = Json::object();
    }
    // operator[] adds a null child when the key is missing. The two lines after the recursion take
    // it out again if it stayed null, and turn an emptied parent to null for its own caller to
    // erase: removing "a/b" from {"a":{"b":1}} leaves null.
    Json& kid = v[rel[from]];
    putBelow(kid, rel, from + 1, std::move(value));
    if (kid.is_null()) v.erase(rel[from]);
    if (v.empty()) v = Json();
}

// The length of a value's compact JSON text, counted without writing it (a float is
// taken at its longest).
size_t quotedSize(const std::string& s) {
    size_t n = 2;
    for (unsigned char c : s) n += c == '"' || c == '\\' ? 2 : c < 0x20 ? 6 : 1;
    return n;
}

size_t textSize(const Json& v) {
    switch (v.type()) {
        case Json::value_t::object: {
            // Two braces and a comma between members; each member then adds its quoted key, a
            // colon and its value. {"a":1,"b":true} gives 3 + 5 + 8 = 16.
            size_t n = 2 + (v.empty() ? 0 : v.size() - 1);
            for (auto it = v.begin(); it != v.end(); ++it) n += quotedSize(it.key()) + 1 + textSize(*it);
            return n;
        }
        case Json::value_t::array: {
            size_t n = 2 + (v.empty() ? 0 : v.size() - 1);
            for (const auto& e : v) n += textSize(e);
            return n;
        }
        case Json::value_t::string: return quotedSize(v.get_ref<const std::string&>());
        case Json::value_t::number_integer: return std::to_string(v.get<int64_t>()).size();
        case Json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>()).size();
        case Json::value_t::number_float: return 24;
        case Json::value_t::boolean: return v.get<bool>() ? 4 : 5;
        default: return 4;
    }
}

// Compares concrete paths, so unlike prefixMatch a '$' has no special meaning here. Equal paths
// count as a match.
bool startsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    if (prefix.size() > path.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (path[i] != prefix[i]) return false;
    return true;
}

}  // namespace

// The stored tree and the tree after a request's writes, read once per node.
struct Rules::Eval {
    // These are references, so an Eval must not outlive the call that built it. checkRead and
    // checkWrites each make one on the stack and share its caches among all the checks of that
    // request.
    const Read& stored;
    const std::vector<DbWrite>& writes;
    const Caller& who;
    // before() and after() return references into these maps, and callers hold several at once
    // while asking for more nodes. That works because inserting into a std::map leaves existing
    // entries where they are.
    std::map<std::vector<std::string>, Json> beforeCache, afterCache;

    const Json& before(const std::vector<std::string>& p) {
        auto it = beforeCache.find(p);
        if (it != beforeCache.end()) return it->second;
        // A node below one already read is a part of it.
        for (size_t n = p.size(); n-- > 0;) {
            // Looks from the nearest ancestor up to the root. Once "rooms/a" is cached,
            // "rooms/a/name" is cut out of it without calling `stored`, and a missing child is
            // cached as null.
            auto up = beforeCache.find(std::vector<std::string>(p.begin(), p.begin() + static_cast<long>(n)));
            if (up != beforeCache.end()) return beforeCache[p] = below(up->second, p, n);
        }
        // Without a `stored` function, nodes read as absent.
        return beforeCache[p] = stored ? stored(p) : Json();
    }
    const Json& after(const std::vector<std::string>& p) {
        auto it = afterCache.find(p);
        if (it != afterCache.end()) return it->second;
        Json v;
        size_t first = 0;
        // The last write at or above the node gives its start; later ones below change it.
        for (size_t i = writes.size(); i-- > 0;)
            if (startsWith(p, writes[i].path)) {
                // `first` is also 0 when no write covers the node, which is why `covered` is
                // worked out separately below.
                first = i;
                v = below(writes[i].value, p, writes[i].path.size());
                tidy(v);
                break;
            }
        bool covered = false;
        for (size_t i = 0; i < writes.size(); ++i) covered = covered || startsWith(p, writes[i].path);
        if (!covered) v = before(p);
        // Writes before the covering one are overwritten by it, so replay starts just after it;
        // with none covering, all writes are replayed over the stored value. For a={"x":1}
        // followed by a/y=2, after("a") starts as {"x":1} and becomes {"x":1,"y":2}.
        for (size_t i = covered ? first + 1 : 0; i < writes.size(); ++i) {
            const auto& w = writes[i];
            if (w.path.size() > p.size() && startsWith(w.path, p)) putBelow(v, w.path, p.size(), w.value);
        }
        return afterCache[p] = std::move(v);
    }

    // The scope keeps pointers to `path` and `pattern` and its functions capture this Eval, so all
    // three must live until the condition has been decided. A caller who is not signed in shows up
    // as a null uid.
    rules::Scope scope(const std::vector<std::string>& path, const std::vector<std::string>& pattern) {
        rules::Scope s;
        s.path = &path;
        s.pattern = &pattern;
        s.uid = who.uid.empty() ? nullptr : &who.uid;
        s.before = [this](const std::vector<std::string>& p) -> const Json& { return before(p); };
        s.after = [this](const std::vector<std::string>& p) -> const Json& { return after(p); };
        return s;
    }

    bool allows(const Access& a, const std::vector<std::string>& path) {
        if (who.operatorKey) return true;
        if ((a.roles & kSignedIn) && !who.uid.empty()) return true;
        if ((a.roles & kOwner) && !who.uid.empty()) {
            // The position of "$uid" in `a.at` picks the path segment to compare: for
            // "users/$uid/name" it is the second. That comparison settles the answer; the
            // condition below is reached only when `a.at` has no "$uid". A path that ends before
            // that position is refused.
            for (size_t i = 0; i < a.at.size(); ++i)
                if (a.at[i] == "$uid") return i < path.size() && path[i] == who.uid;
        }
        // A condition grants only a signed-in caller.
        if (!a.when || who.uid.empty()) return false;
        // The condition is judged at the node its access was declared for, not at the deeper path
        // asked about: with `a.at` "rooms/$r" and path "rooms/a/msgs/5" the node is "rooms/a". The
        // min keeps the range inside a shorter path.
        const std::vector<std::string> node(path.begin(),
                                            path.begin() + static_cast<long>(std::min(a.at.size(), path.size())));
        return a.when->holds(scope(node, a.at));
    }

    // The checks of the value a write leaves at `node`, whose rule is `r`. `grows`: the
    // write may make the node larger (a budget is checked only then).
    std::optional<std::string> valueChecks(const Rule& r, const std::vector<std::string>& node, bool grows = true,
                                           const std::vector<std::string>* write = nullptr) {
        if (who.operatorKey) return std::nullopt;
        // Returns before before() or after() is called, so a rule with nothing to check costs no
        // read.
        if (!r.check && !r.validate && !(r.budget && grows)) return std::nullopt;
        if (!r.check && !r.validate && write && write->size() > node.size()) {
            // Only a budget, above the write: its size now, less what the write replaces,
            // plus what it puts there.
            const size_t key = quotedSize(write->back()) + 2;
            const Json& was = before(*write);
            const Json& will = after(*write);
            const size_t old = was.is_null() ? 0 : key + textSize(was);
            const size_t put = will.is_null() ? 0 : key + textSize(will);
            // A write that adds nothing passes even if the node is already over its budget, and
            // the node itself need not be read.
            if (put <= old) return std::nullopt;
            // With a budget of 100 and a node of 97 bytes, changing key "t" from "ab" to "abcdef"
            // gives key 5, old 9 and put 13, so 97 + 13 - 9 = 101 and the write is refused.
            const size_t now = textSize(before(node)) + put - old;
            if (now > *r.budget)
                return "the value at " + quoted(node) + " would pass its budget of " + std::to_string(*r.budget) + " bytes";
            return std::nullopt;
        }
        const Json& v = after(node);
        if (v.is_null()) return std::nullopt;   // removed: nothing to check
        const std::string at = quoted(node);
        if (r.check) {
            const Check& c = *r.check;
            if (c.kind == "number") {
                if (!v.is_number()) return "the value at " + at + " must be a number";
                const double d = v.get<double>();
                // Both bounds are inclusive, and an unset bound does not limit.
                if ((c.min && d < *c.min) || (c.max && d > *c.max)) return "the number at " + at + " is out of range";
            } else if (c.kind == "text") {
                if (!v.is_string()) return "the value at " + at + " must be a text";
                const std::string& s = v.get_ref<const std::string&>();
                if (c.maxLength && rules::utf8Chars(s) > *c.maxLength)
                    return "the text at " + at + " is longer than " + std::to_string(*c.maxLength) + " characters";
                if (c.plain && !rules::plainText(s)) return "the text at " + at + " holds control characters";
            } else if (c.kind == "bool") {
                if (!v.is_boolean()) return "the value at " + at + " must be true or false";
            } else if (c.kind == "object") {
                if (!v.is_object()) return "the value at " + at + " must be an object";
            }
        }
        if (r.budget && grows) {
            const size_t now = textSize(v);
            // Being over budget is refused only when the value also got larger, so an oversized
            // node can still be reduced in steps.
            if (now > *r.budget && now > textSize(before(node)))
                return "the value at " + at + " would pass its budget of " + std::to_string(*r.budget) + " bytes";
        }
        // Runs last, so the condition sees a value that has already passed the type and size
        // checks. It can look at the tree both before and after the writes.
        if (r.validate && !r.validate->holds(scope(node, r.pattern))) return "the value at " + at + " is not valid";
        return std::nullopt;
    }
};

// The longest covering pattern wins, then the one with more literals, then the earlier in
// `rules_`. A path without a rule of its own thus falls under the nearest rule above it. Null
// means no rule covers it, and both callers refuse then.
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

// Unlike best(), this inherits nothing from above: null only means that no rule sits at this very
// depth. With lengths equal, prefixMatch compares the whole path.
const Rules::Rule* Rules::exact(const std::vector<std::string>& path) const {
    const Rule* found = nullptr;
    for (const auto& r : rules_) {
        if (r.pattern.size() != path.size() || !prefixMatch(r.pattern, path)) continue;
        if (!found || literals(r.pattern) > literals(found->pattern)) found = &r;
    }
    return found;
}

std::optional<std::string> Rules::checkRead(const std::vector<std::string>& path, const Caller& who,
                                            const Read& stored) const {
    if (who.operatorKey) return std::nullopt;
    // A read changes nothing, so with an empty write list after() gives the same values as
    // before(). It is a named variable because Eval keeps a reference to it.
    const std::vector<DbWrite> none;
    Eval ev{stored, none, who, {}, {}};
    const std::string p = quoted(path);
    const Rule* r = best(path);
    if (!r || !ev.allows(r->read, path)) return "reading " + p + " is not allowed";
    // What the read returns includes the nodes of rules further down.
    for (const auto& d : rules_) {
        if (!extendsBelow(d.pattern, path)) continue;
        if (d.read.when) {
            // Decided for each node of it that the read would return.
            std::vector<std::vector<std::string>> level{path};
            // Each round goes one segment deeper and keeps the existing nodes that still fit the
            // pattern. For path "rooms" and pattern "rooms/$r/secret", `level` goes from "rooms"
            // to each room, then to those secrets that exist.
            for (size_t i = path.size(); i < d.pattern.size() && !level.empty(); ++i) {
                std::vector<std::vector<std::string>> next;
                for (const auto& n : level) {
                    const Json& v = ev.before(n);
                    if (!v.is_object()) continue;
                    for (auto it = v.begin(); it != v.end(); ++it)
                        if (isVar(d.pattern[i]) || d.pattern[i] == it.key()) {
                            next.push_back(n);
                            next.back().push_back(it.key());
                        }
                }
                level = std::move(next);
            }
            for (const auto& n : level)
                if (exact(n) == &d && !ev.allows(d.read, n)) return "reading " + p + " is not allowed: it holds " + quoted(n);
            continue;
        }
        // Without a condition the roles alone decide, once for the path and whether or not such
        // nodes exist. An owner-only "users/$uid" therefore refuses a read of "users", because the
        // path has no segment to compare with the uid.
        if (!ev.allows(d.read, path)) return "reading " + p + " is not allowed: it holds " + quoted(d.pattern);
    }
    return std::nullopt;
}

std::optional<std::string> Rules::checkWrites(const std::vector<DbWrite>& writes, const Read& stored,
                                              const Caller& who) const {
    if (who.operatorKey) return std::nullopt;
    // One Eval serves the whole request, so each write is judged against the tree as all the
    // writes together leave it, and the first refusal rejects the request.
    Eval ev{stored, writes, who, {}, {}};
    for (const auto& w : writes) {
        const std::vector<std::string>& path = w.path;
        const std::string p = quoted(path);
        const Rule* r = best(path);
        if (!r || !ev.allows(r->write, path)) return "writing " + p + " is not allowed";
        // The node's own rule and those of the nodes above it check what it will hold. A
        // write that makes its node no larger leaves the nodes above it within budget, and
        // they are then not read whole for it.
        std::optional<bool> grows;
        // Goes from the root (n = 0) down to the written node itself, since a write also changes
        // what its ancestors hold.
        for (size_t n = 0; n <= path.size(); ++n) {
            const std::vector<std::string> node(path.begin(), path.begin() + static_cast<long>(n));
            const Rule* x = exact(node);
            if (!x) continue;
            // Worked out at most once per write, and only if an ancestor has a budget. The written
            // node's own budget does not use it.
            if (x->budget && n < path.size() && !grows) {
                const Json& was = ev.before(path);
                const Json& will = ev.after(path);
                // A new value needs its own test because textSize(null) is 4: creating a 1 would
                // otherwise look like shrinking from 4 bytes to 1.
                grows = (was.is_null() && !will.is_null()) || textSize(will) > textSize(was);
            }
            if (auto e = ev.valueChecks(*x, node, n == path.size() || grows.value_or(true), &path)) return e;
        }
        // Every node of a rule further down that the write creates, changes or removes.
        for (const auto& d : rules_) {
            if (!extendsBelow(d.pattern, path)) continue;
            std::vector<std::vector<std::string>> level{path};
            for (size_t i = path.size(); i < d.pattern.size() && !level.empty(); ++i) {
                std::vector<std::vector<std::string>> next;
                for (const auto& n : level) {
                    std::vector<std::string> keys;
                    if (!isVar(d.pattern[i])) {
                        keys.push_back(d.pattern[i]);
                    } else {
                        // Keys from both trees are needed: those only in after() are created
                        // nodes, those only in before() are removed ones, and removal needs
                        // permission too.
                        for (const Json* j : {&ev.after(n), &ev.before(n)})
                            if (j->is_object())
                                for (auto it = j->begin(); it != j->end(); ++it) keys.push_back(it.key());
                    }
                    for (const auto& k : keys) {
                        std::vector<std::string> m = n;
                        m.push_back(k);
                        if (ev.after(m).is_null() && ev.before(m).is_null()) continue;
                        // Dropping an equal node drops everything below it as well. Rewriting
                        // "rooms" with only room b changed asks for permission and checks at b
                        // alone.
                        if (ev.after(m) == ev.before(m)) continue;   // left as it was
                        next.push_back(std::move(m));
                    }
                }
                // A changed key present in both trees was collected twice; sorting brings the
                // copies together so unique can remove them.
                std::sort(next.begin(), next.end());
                next.erase(std::unique(next.begin(), next.end()), next.end());
                level = std::move(next);
            }
            for (const auto& n : level) {
                if (exact(n) != &d) continue;   // a more literal rule decides this node
                // Permission at the written path is not enough: each changed node with a deeper
                // rule must pass that rule as well, for instance when a whole subtree is replaced
                // in one write.
                if (!ev.allows(d.write, n)) return "writing " + quoted(n) + " is not allowed";
                // No write path is passed, so the node's full new value is checked; a removed node
                // passes here because its value is null.
                if (auto e = ev.valueChecks(d, n)) return e;
            }
        }
    }
    return std::nullopt;
}

}  // namespace gm
