/*
 * Turns the text of a rule's condition into a tree, then works that tree out for one request.
 * Expr::parse runs a recursive-descent Parser, which goes from "||" down to single terms, and
 * Expr::holds walks the finished tree with Eval over a Scope that gives the path, its pattern, the
 * caller's uid and the readers for the data before and after the write. A step of the walk gives a
 * Val: a failure, a plain value, or a node whose value is not read yet. Failures are not
 * exceptions; they travel up through the operators and count as "does not hold" at the top.
 */
#include "server/rules_expr.h"

#include <cctype>
#include <cmath>

namespace gm::rules {

enum class Op {
    Lit, AuthUid, Auth, Data, NewData, Root, NewRoot, Var,
    Or, And, Not, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Neg, Call,
};

// Trees are const once built and held by shared pointers, so one definition's tree can hang under
// several expressions. Eval indexes `kids` without checking: two for a binary operator, one for
// Not and Neg, at least the target for Call. A new Op must keep to that.
struct Ast {
    // A fresh Ast is the literal null. prim() relies on this default when it makes null, texts,
    // numbers and booleans without setting `op`.
    Op op = Op::Lit;
    Json lit;                 // Lit
    std::string name;         // Var: the segment; Call: the method
    std::vector<std::shared_ptr<const Ast>> kids;   // operands; Call: target, then arguments
};

namespace {

using AstP = std::shared_ptr<const Ast>;

// Counts parentheses, method arguments, "!" and unary "-" together. The outermost expr() already
// takes one level, so 63 nested parentheses parse and the 64th is refused.
constexpr int kMaxNesting = 64;
constexpr size_t kMaxSegments = 32;

// ---- parsing ----

struct Parser {
    const std::string& t;
    const std::map<std::string, std::shared_ptr<const Expr>>& defs;
    size_t i = 0;
    int depth = 0;
    std::string error;
    // True once newData or newRoot is used, directly or through a definition.
    bool readsNew = false;
    // The "$" names used, with the "$"; a name used twice is listed twice.
    std::vector<std::string> vars;

    // Keeps the first error only, since that is the one nearest to the wrong spot. Characters are
    // counted in bytes from 1. The false it returns is thrown away in "return fail(...), nullptr".
    bool fail(const std::string& why) {
        if (error.empty()) error = "at character " + std::to_string(i + 1) + ": " + why;
        return false;
    }
    void space() {
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    }
    // On a mismatch only blanks are consumed, so callers can try one token after another from the
    // same place.
    bool eat(const char* s) {
        space();
        const size_t n = std::char_traits<char>::length(s);
        if (t.compare(i, n, s) != 0) return false;
        // "<" is not the start of "<=", "!" not of "!=", "=" never alone.
        if (n == 1 && i + 1 < t.size() && t[i + 1] == '=' && (s[0] == '<' || s[0] == '>' || s[0] == '!')) return false;
        i += n;
        return true;
    }
    static bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    // Empty when no name starts here; `i` then stands at the offending character.
    std::string ident() {
        space();
        size_t j = i;
        if (j >= t.size() || !identStart(t[j])) return {};
        while (j < t.size() && identChar(t[j])) ++j;
        std::string s = t.substr(i, j - i);
        i = j;
        return s;
    }

    static AstP node(Op op, std::vector<AstP> kids = {}) {
        auto a = std::make_shared<Ast>();
        a->op = op;
        a->kids = std::move(kids);
        return a;
    }

    AstP expr() {
        if (++depth > kMaxNesting) {
            fail("nested too deeply");
            return nullptr;
        }
        AstP a = orExpr();
        --depth;
        return a;
    }
    AstP orExpr() {
        AstP a = andExpr();
        // Loops rather than recurses, so the operators group to the left: "a || b || c" is (a ||
        // b) || c. "&&" binds tighter because its method is called for each side.
        while (a && eat("||")) {
            AstP b = andExpr();
            if (!b) return nullptr;
            a = node(Op::Or, {a, b});
        }
        return a;
    }
    AstP andExpr() {
        AstP a = notExpr();
        while (a && eat("&&")) {
            AstP b = notExpr();
            if (!b) return nullptr;
            a = node(Op::And, {a, b});
        }
        return a;
    }
    // "!" binds looser than a comparison: "!a == b" is !(a == b). On the right of a comparison it
    // needs parentheses, as in "a == (!b)", because sum() never comes back here without them.
    AstP notExpr() {
        if (eat("!")) {
            if (++depth > kMaxNesting) {
                fail("nested too deeply");
                return nullptr;
            }
            AstP a = notExpr();
            --depth;
            return a ? node(Op::Not, {a}) : nullptr;
        }
        return cmp();
    }
    // Takes one comparison at most. In "a < b < c" the second "<" is left over, and whoever called
    // expr() reports it as unexpected.
    AstP cmp() {
        AstP a = sum();
        if (!a) return nullptr;
        static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<=", Op::Le},
                                                         {">=", Op::Ge}, {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& [s, op] : ops)
            if (eat(s)) {
                AstP b = sum();
                return b ? node(op, {a, b}) : nullptr;
            }
        return a;
    }
    AstP sum() {
        AstP a = unary();
        for (;;) {
            if (!a) return nullptr;
            if (eat("+")) {
                AstP b = unary();
                a = b ? node(Op::Add, {a, b}) : nullptr;
            } else if (eat("-")) {
                AstP b = unary();
                a = b ? node(Op::Sub, {a, b}) : nullptr;
            } else {
                return a;
            }
        }
    }
    // The sign applies after the method calls: "-x.val()" negates the result of val().
    AstP unary() {
        if (eat("-")) {
            if (++depth > kMaxNesting) {
                fail("nested too deeply");
                return nullptr;
            }
            AstP a = unary();
            --depth;
            return a ? node(Op::Neg, {a}) : nullptr;
        }
        return post();
    }
    // Each call becomes the target of the next one, so "data.child('a').val()" is val over child
    // over data.
    AstP post() {
        AstP a = prim();
        while (a && eat(".")) {
            const std::string m = ident();
            if (m.empty()) return fail("a method name must follow \".\""), nullptr;
            // A method has to be listed here and handled in Eval::call. Names are checked now,
            // while the number and types of the arguments are checked when the call is run, where
            // a wrong one gives a failure.
            static const char* methods[] = {"child",  "parent", "key",    "exists", "val",    "count",
                                            "hasChildren", "hasOnly", "find", "isText", "isNumber",
                                            "isBool", "isWhole", "length", "plain",  "startsWith",
                                            "rest", "number", "equalsExcept"};
            bool known = false;
            for (const char* k : methods) known = known || m == k;
            if (!known) return fail("unknown method \"" + m + "\""), nullptr;
            auto call = std::make_shared<Ast>();
            call->op = Op::Call;
            call->name = m;
            call->kids.push_back(a);
            if (!eat("(")) return fail("\"" + m + "\" needs \"(\""), nullptr;
            if (!eat(")")) {
                do {
                    AstP arg = expr();
                    if (!arg) return nullptr;
                    call->kids.push_back(arg);
                } while (eat(","));
                if (!eat(")")) return fail("expected \",\" or \")\""), nullptr;
            }
            a = call;
        }
        return a;
    }
    AstP prim() {
        space();
        if (i >= t.size()) return fail("an expression ends too soon"), nullptr;
        const char c = t[i];
        if (c == '(') {
            ++i;
            AstP a = expr();
            if (a && !eat(")")) return fail("expected \")\""), nullptr;
            return a;
        }
        if (c == '\'' || c == '"') {
            ++i;
            std::string s;
            while (i < t.size() && t[i] != c) {
                // A backslash takes the next character as it is, quotes included: 'it\'s' is the
                // text it's, and \n is just the letter n.
                if (t[i] == '\\' && i + 1 < t.size()) ++i;
                s += t[i++];
            }
            if (i >= t.size()) return fail("a text is not closed"), nullptr;
            ++i;
            auto a = std::make_shared<Ast>();
            a->lit = s;
            return a;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.')) ++j;
            const std::string digits = t.substr(i, j - i);
            char* end = nullptr;
            const double d = std::strtod(digits.c_str(), &end);
            // The scan above takes any run of digits and dots, so "1.2.3" arrives here whole.
            // strtod stops after "1.2", `*end` is the second dot, and the number is refused.
            if (!end || *end || !std::isfinite(d)) return fail("bad number \"" + digits + "\""), nullptr;
            i = j;
            auto a = std::make_shared<Ast>();
            a->lit = d;
            return a;
        }
        if (c == '$') {
            ++i;
            // A "-" belongs to the name, so "$n-1" is one variable; a subtraction must be written
            // "$n - 1".
            size_t j = i;
            while (j < t.size() && (identChar(t[j]) || t[j] == '-')) ++j;
            if (j == i) return fail("a name must follow \"$\""), nullptr;
            auto a = std::make_shared<Ast>();
            a->op = Op::Var;
            a->name = "$" + t.substr(i, j - i);
            i = j;
            vars.push_back(a->name);
            return a;
        }
        const size_t at = i;
        const std::string w = ident();
        if (w.empty()) return fail(std::string("unexpected \"") + c + "\""), nullptr;
        // The built-in words are tried before the definitions, so a definition named like one of
        // them cannot be reached.
        if (w == "true" || w == "false") {
            auto a = std::make_shared<Ast>();
            a->lit = w == "true";
            return a;
        }
        if (w == "null") return std::make_shared<Ast>();
        if (w == "data") return node(Op::Data);
        if (w == "root") return node(Op::Root);
        if (w == "newData" || w == "newRoot") {
            readsNew = true;
            return node(w == "newData" ? Op::NewData : Op::NewRoot);
        }
        if (w == "auth") {
            // Only ".uid" is taken as part of auth. For any other name the position goes back to
            // before the dot, and post() reads it as a method call.
            const size_t back = i;
            if (eat(".")) {
                if (ident() == "uid") return node(Op::AuthUid);
                i = back;
            }
            return node(Op::Auth);
        }
        auto d = defs.find(w);
        if (d == defs.end()) {
            // Goes back so that the error names the start of the unknown word, not its end.
            i = at;
            return fail("unknown name \"" + w + "\""), nullptr;
        }
        // The definition's tree is shared, not copied, and its "$" names are looked up at run time
        // in the path of the rule that uses it. Its needs must therefore be passed on to this
        // expression. The entries of `defs` must not be null.
        readsNew = readsNew || d->second->readsNew();
        for (const auto& v : d->second->vars()) vars.push_back(v);
        return d->second->ast;
    }
};

// ---- evaluation ----

struct Val {
    enum Kind { Fail, Value, Node } kind = Value;
    Json own;                         // Value, unless `ref` names it
    bool after = false;               // Node: in the tree after the write
    std::vector<std::string> path;    // Node
    // Borrowed, so the value the reader handed out must stay in place as long as this Val is used.
    const Json* ref = nullptr;        // Value: a node's value as the write's trees hold it
    const Json& v() const { return ref ? *ref : own; }
};

Val failed() { return Val{Val::Fail, {}, false, {}}; }
Val value(Json j) { return Val{Val::Value, std::move(j), false, {}}; }
Val nodeAt(bool after, std::vector<std::string> p) { return Val{Val::Node, {}, after, std::move(p)}; }

struct Eval {
    const Scope& s;

    // With no reader set, each node of that tree reads as null. The null is static because a
    // reference to it is returned.
    const Json& load(const Val& n) const {
        static const Json kNull;
        const auto& read = n.after ? s.after : s.before;
        return read ? read(n.path) : kNull;
    }
    // A node stands for its value.
    Val deref(Val x) const {
        if (x.kind != Val::Node) return x;
        Val out;
        out.ref = &load(x);
        return out;
    }
    static bool isBool(const Val& x) { return x.kind == Val::Value && x.v().is_boolean(); }

    // Needs `path` and `pattern` of the scope to be set; they are dereferenced unchecked.
    Val run(const Ast& a) const {
        switch (a.op) {
            case Op::Lit: return value(a.lit);
            // Signed out there is no user id to compare: null would equal a missing node's.
            case Op::AuthUid: return s.uid ? value(Json(*s.uid)) : failed();
            case Op::Auth: return value(s.uid ? Json{{"uid", *s.uid}} : Json());
            case Op::Data: return nodeAt(false, *s.path);
            case Op::NewData: return nodeAt(true, *s.path);
            case Op::Root: return nodeAt(false, {});
            case Op::NewRoot: return nodeAt(true, {});
            case Op::Var: {
                // Pairs pattern and path by position: with the pattern rooms/$id and the path
                // rooms/a7, "$id" gives "a7". The result is always a text, so comparing it with a
                // number needs number() first. A name outside the pattern, or beyond the end of a
                // shorter path, fails.
                for (size_t k = 0; k < s.pattern->size() && k < s.path->size(); ++k)
                    if ((*s.pattern)[k] == a.name) return value((*s.path)[k]);
                return failed();
            }
            case Op::Or:
            case Op::And: {
                // Three-valued: a side that fails decides nothing, so "a || b" holds when b
                // does, and "a && b" fails unless the other side is false.
                const bool decisive = a.op == Op::Or;
                const Val l = deref(run(*a.kids[0]));
                // When the left side decides, the right one is not run and its nodes are not read.
                if (isBool(l) && l.v().get<bool>() == decisive) return l;
                const Val r = deref(run(*a.kids[1]));
                if (isBool(r) && r.v().get<bool>() == decisive) return r;
                // For "||", a failure next to false is a failure, and two plain false sides reach
                // the next line, where !decisive gives false.
                if (!isBool(l) || !isBool(r)) return failed();
                return value(!decisive);
            }
            // The negation of a failure is a failure, not true; otherwise "!" would turn a
            // condition that could not be worked out into one that holds. A null or a number fails
            // here too.
            case Op::Not: {
                const Val x = deref(run(*a.kids[0]));
                return isBool(x) ? value(!x.v().get<bool>()) : failed();
            }
            case Op::Neg: {
                const Val x = deref(run(*a.kids[0]));
                return x.kind == Val::Value && x.v().is_number() ? value(-x.v().get<double>()) : failed();
            }
            case Op::Eq:
            case Op::Ne: {
                const Val l = deref(run(*a.kids[0])), r = deref(run(*a.kids[1]));
                // A failed side makes "!=" fail as well as "==", so "auth.uid != 'x'" does not
                // hold for a caller who is signed out.
                if (l.kind == Val::Fail || r.kind == Val::Fail) return failed();
                bool same;
                // Numbers are compared as doubles since literals in a rule are doubles while the
                // data may hold integers: 1 equals 1.0. Values of different kinds are simply
                // unequal ("1" is not 1), and two absent nodes are equal, both being null.
                if (l.v().is_number() && r.v().is_number()) same = l.v().get<double>() == r.v().get<double>();
                else same = l.v() == r.v();
                return value(a.op == Op::Eq ? same : !same);
            }
            case Op::Lt:
            case Op::Le:
            case Op::Gt:
            case Op::Ge: {
                const Val l = deref(run(*a.kids[0])), r = deref(run(*a.kids[1]));
                if (l.kind == Val::Fail || r.kind == Val::Fail) return failed();
                int c;
                // Only two numbers or two texts have an order. Texts go byte by byte, so "10"
                // comes before "9". An absent node is null and fails, so "data < 5" does not hold
                // where there is no data.
                if (l.v().is_number() && r.v().is_number()) {
                    const double x = l.v().get<double>(), y = r.v().get<double>();
                    c = x < y ? -1 : x > y ? 1 : 0;
                } else if (l.v().is_string() && r.v().is_string()) {
                    c = l.v().get_ref<const std::string&>().compare(r.v().get_ref<const std::string&>());
                } else {
                    return failed();
                }
                const bool out = a.op == Op::Lt ? c < 0 : a.op == Op::Le ? c <= 0 : a.op == Op::Gt ? c > 0 : c >= 0;
                return value(out);
            }
            case Op::Add:
            case Op::Sub: {
                const Val l = deref(run(*a.kids[0])), r = deref(run(*a.kids[1]));
                if (l.kind == Val::Fail || r.kind == Val::Fail) return failed();
                if (l.v().is_number() && r.v().is_number()) {
                    const double x = l.v().get<double>(), y = r.v().get<double>();
                    return value(a.op == Op::Add ? x + y : x - y);
                }
                // Two texts are joined; a text and a number are not converted and fail.
                if (a.op == Op::Add && l.v().is_string() && r.v().is_string())
                    return value(l.v().get<std::string>() + r.v().get<std::string>());
                return failed();
            }
            case Op::Call: return call(a);
        }
        return failed();
    }

    // A text or whole number as path segments ("a/b" is two).
    static bool segments(const Json& v, std::vector<std::string>& out) {
        std::string text;
        if (v.is_string()) text = v.get<std::string>();
        else if (v.is_number_integer()) text = std::to_string(v.get<int64_t>());
        else if (v.is_number() && std::floor(v.get<double>()) == v.get<double>() && std::fabs(v.get<double>()) < 1e15)
            text = std::to_string(static_cast<int64_t>(v.get<double>()));
        else return false;
        size_t start = 0;
        for (;;) {
            const size_t slash = text.find('/', start);
            std::string seg = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (seg.empty() || segmentError(seg)) return false;
            out.push_back(std::move(seg));
            if (out.size() > kMaxSegments) return false;
            if (slash == std::string::npos) return true;
            start = slash + 1;
        }
    }

    Val call(const Ast& a) const {
        const std::string& m = a.name;
        // The target is not dereferenced yet because child, parent, key and find need its path.
        // Arguments are only ever used as values, so they are.
        const Val target = run(*a.kids[0]);
        if (target.kind == Val::Fail) return failed();
        std::vector<Val> args;
        for (size_t k = 1; k < a.kids.size(); ++k) {
            Val x = deref(run(*a.kids[k]));
            if (x.kind == Val::Fail) return failed();
            args.push_back(std::move(x));
        }
        if (m == "child" || m == "parent" || m == "key" || m == "find") {
            // What a lookup that found nothing gives stays nothing.
            if (target.kind == Val::Value && target.v().is_null()) return value(Json());
            if (target.kind != Val::Node) return failed();
            if (m == "child") {
                if (args.empty()) return failed();
                std::vector<std::string> p = target.path;
                // Each argument goes one or more levels deeper: child('a', 'b/c') on the root is
                // the node a/b/c. Nothing is read here, so the node need not exist.
                for (const Val& x : args)
                    if (!segments(x.v(), p)) return failed();
                if (p.size() > kMaxSegments) return failed();
                return nodeAt(target.after, std::move(p));
            }
            if (m == "parent") {
                if (!args.empty() || target.path.empty()) return failed();
                std::vector<std::string> p = target.path;
                p.pop_back();
                return nodeAt(target.after, std::move(p));
            }
            if (m == "key") return args.empty() && !target.path.empty() ? value(target.path.back()) : failed();
            // find(child, value): the first child whose `child` holds `value`, else null.
            if (args.size() != 2) return failed();
            std::vector<std::string> sub;
            if (!segments(args[0].v(), sub)) return failed();
            // `j` below points into this copy, so it must outlive the search.
            const Json here = load(target);
            if (here.is_object())
                for (auto it = here.begin(); it != here.end(); ++it) {
                    const Json* j = &*it;
                    for (const auto& seg : sub) {
                        if (!j->is_object() || !j->contains(seg)) {
                            j = nullptr;
                            break;
                        }
                        j = &(*j)[seg];
                    }
                    // With {"k1": {"name": "al"}, "k2": {"name": "bo"}}, find('name', 'bo') gives
                    // the node k2, on which child() and key() work as usual. A child that lacks
                    // the searched entry is skipped and not taken as null, so a search for null
                    // does not match it.
                    if (j && *j == args[1].v()) {
                        std::vector<std::string> p = target.path;
                        p.push_back(it.key());
                        return nodeAt(target.after, std::move(p));
                    }
                }
            return value(Json());
        }
        // The methods from here on work on the value, so they take nodes and plain values alike;
        // an absent node is null.
        const Val x = deref(target);
        const Json& v = x.v();
        if (m == "val") return args.empty() ? x : failed();
        if (m == "exists") return args.empty() ? value(!v.is_null()) : failed();
        // Children of an object; a text, a number or an absent node has 0.
        if (m == "count") return args.empty() ? value(v.is_object() ? static_cast<double>(v.size()) : 0.0) : failed();
        if (m == "hasChildren" || m == "hasOnly") {
            for (const Val& k : args)
                if (!k.v().is_string()) return failed();
            if (m == "hasChildren") {
                if (!v.is_object()) return value(false);
                for (const Val& k : args)
                    if (!v.contains(k.v().get<std::string>())) return value(false);
                return value(args.empty() ? !v.empty() : true);
            }
            // The reverse of hasChildren: no child may be missing from the list, but a listed one
            // may be absent. With hasOnly('a', 'b'), {"a": 1} passes and {"a": 1, "c": 2} does
            // not. An absent node passes, a plain text or number does not.
            if (!v.is_object()) return value(v.is_null());
            for (auto it = v.begin(); it != v.end(); ++it) {
                bool listed = false;
                for (const Val& k : args) listed = listed || k.v().get_ref<const std::string&>() == it.key();
                if (!listed) return value(false);
            }
            return value(true);
        }
        if (m == "equalsExcept") {
            // The two values are the same but for the children named.
            if (args.empty()) return failed();
            // Works on copies, as the named children are erased from both sides before comparing.
            // {"n": 1, "t": 5} and {"n": 1, "t": 9} are equal except 't'. Only direct children can
            // be named, and an object left empty is still not equal to an absent node.
            Json l = v, r = args[0].v();
            for (size_t k = 1; k < args.size(); ++k) {
                if (!args[k].v().is_string()) return failed();
                if (l.is_object()) l.erase(args[k].v().get<std::string>());
                if (r.is_object()) r.erase(args[k].v().get<std::string>());
            }
            return value(l == r);
        }
        // The remaining methods but these two take no argument; one given anyway fails.
        if (!args.empty() && m != "startsWith" && m != "rest") return failed();
        if (m == "isText") return value(v.is_string());
        if (m == "isNumber") return value(v.is_number());
        if (m == "isBool") return value(v.is_boolean());
        if (m == "isWhole")
            return value(v.is_number_integer() || v.is_number_unsigned() ||
                         (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()));
        // The text methods fail on anything else, so length() of an absent node is a failure and
        // not 0.
        if (!v.is_string()) return failed();
        const std::string& text = v.get_ref<const std::string&>();
        if (m == "number") {
            // A text of decimal digits as a number.
            if (text.empty() || text.size() > 15) return failed();
            for (char c : text)
                if (c < '0' || c > '9') return failed();
            return value(std::stod(text));
        }
        // The text after a prefix it must have: "abc" with rest('ab') is "c". A text equal to the
        // prefix gives an empty text, one without the prefix fails.
        if (m == "rest") {
            if (args.size() != 1 || !args[0].v().is_string()) return failed();
            const std::string& p = args[0].v().get_ref<const std::string&>();
            if (text.rfind(p, 0) != 0) return failed();
            return value(text.substr(p.size()));
        }
        if (m == "length") return value(static_cast<double>(utf8Chars(text)));
        if (m == "plain") return value(plainText(text));
        if (m == "startsWith") {
            if (args.size() != 1 || !args[0].v().is_string()) return failed();
            // rfind from position 0 can match only at the very start, so it does not search the
            // whole text.
            return value(text.rfind(args[0].v().get_ref<const std::string&>(), 0) == 0);
        }
        return failed();
    }
};

}  // namespace

// Null on failure, with the reason in `error` unless that pointer is null. The definitions used
// must be parsed already, which also means that an expression cannot refer to itself.
std::shared_ptr<const Expr> Expr::parse(const std::string& text,
                                        const std::map<std::string, std::shared_ptr<const Expr>>& defs,
                                        std::string* error) {
    Parser p{text, defs, 0, 0, {}, false, {}};
    AstP a = p.expr();
    if (a) {
        p.space();
        // expr() stops at the first thing it cannot use, so the rest of the text has to be checked
        // here; otherwise "true false" would pass as "true".
        if (p.i < text.size()) {
            p.fail("unexpected \"" + text.substr(p.i, 12) + "\"");
            a = nullptr;
        }
    }
    if (!a) {
        if (error) *error = p.error.empty() ? "bad expression" : p.error;
        return nullptr;
    }
    auto e = std::make_shared<Expr>();
    e->ast = a;
    e->readsNew_ = p.readsNew;
    e->vars_ = std::move(p.vars);
    return e;
}

// Only a real true counts. A failure, null, the number 1 and the text "true" all give false; a
// node that stores true holds, because it is dereferenced first.
bool Expr::holds(const Scope& s) const {
    const Eval ev{s};
    const Val r = ev.deref(ev.run(*ast));
    return r.kind == Val::Value && r.v().is_boolean() && r.v().get<bool>();
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "é", two bytes in UTF-8, is 1.
// It does not check that the text is valid UTF-8; plainText does.
size_t utf8Chars(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// True for well-formed UTF-8 without control characters, which rules out tabs and line breaks too.
// An empty text passes.
bool plainText(const std::string& s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t k = 0; k < n;) {
        const unsigned char c = b[k];
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++k;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The first byte gives the length and the top bits of the code point; a stray continuation
        // byte matches none of the forms and is refused. For E2 82 AC, `len` is 3 and `cp` goes
        // from 0x2 to 0x82 to 0x20AC.
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
        else return false;
        // Must come before the loop, which would otherwise read past the end of a text that is cut
        // off within a character.
        if (k + len > n) return false;
        for (size_t j = 1; j < len; ++j) {
            if ((b[k + j] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b[k + j] & 0x3F);
        }
        // The smallest code point that needs `len` bytes, indexed by `len`; a smaller one is an
        // overlong form. C0 AF decodes to 0x2F, below 0x80, and is refused. Surrogates and values
        // above 0x10FFFF are not characters either.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // These pass the byte test at the top because they take two bytes: C2 85 is 0x85.
        if (cp >= 0x80 && cp <= 0x9F) return false;   // C1 controls
        k += len;
    }
    return true;
}

}  // namespace gm::rules
