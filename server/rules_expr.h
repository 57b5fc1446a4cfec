#pragma once
// Conditions of the access rules: small expressions over the caller, the node's stored
// value and its value after the write, other stored nodes and the `$` segments of the
// rule's path. Grammar (C-like, no assignment):
//   expr   := or;  or := and ("||" and)*;  and := not ("&&" not)*
//   not    := "!" not | cmp;  cmp := sum (("=="|"!="|"<"|"<="|">"|">=") sum)?
//   sum    := unary (("+"|"-") unary)*;  unary := "-" unary | post
//   post   := prim ("." name ("(" args ")")?)*
//   prim   := number | 'text' | "text" | true | false | null | auth | data | newData
//           | root | newRoot | $segment | name of a definition | "(" expr ")"
// Nodes (data, newData, root, newRoot and what their methods give) stand for their value
// wherever a value is needed. Methods of a node: child(segments...), parent(), key(),
// exists(), val(), count(), hasChildren(keys...), hasOnly(keys...), find(child, value).
// auth.uid fails for a caller not signed in (auth is then null). A lookup that finds nothing gives null, and child() of null is null. Methods of a value:
// isText(), isNumber(), isBool(), isWhole(), equalsExcept(other, keys...) (equal but for
// those children), and of a text: length() (characters), plain() (no control characters),
// startsWith(text), rest(prefix) (the text after it), number() (of a text of digits).
// "||" and "&&" are three-valued: a side that fails decides nothing; a condition that
// does not end in true does not hold.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"

namespace gm::rules {

struct Ast;

// What an expression is evaluated against: one node of a write or a read.
struct Scope {
    const std::vector<std::string>* path = nullptr;      // the node
    const std::vector<std::string>* pattern = nullptr;   // the rule's path, for the `$` segments
    const std::string* uid = nullptr;                     // null when not signed in
    // The stored value of a node and its value after the write; each stays put while the
    // expression runs.
    std::function<const Json&(const std::vector<std::string>&)> before;
    std::function<const Json&(const std::vector<std::string>&)> after;
};

class Expr {
public:
    // Parses `text`; other names stand for the definitions given (already parsed). On an
    // error, null and `error` says what and where in the text.
    static std::shared_ptr<const Expr> parse(const std::string& text,
                                             const std::map<std::string, std::shared_ptr<const Expr>>& defs,
                                             std::string* error);
    // True when the expression holds; an expression that does not give true or false, or
    // that fails (a method on the wrong kind of value), does not hold.
    bool holds(const Scope& s) const;
    // It reads newData or newRoot (a rule that needs the value after the write).
    bool readsNew() const { return readsNew_; }
    // $ segments it names, definitions' included (checked against the rule's path).
    const std::vector<std::string>& vars() const { return vars_; }

    std::shared_ptr<const Ast> ast;

private:
    bool readsNew_ = false;
    std::vector<std::string> vars_;
};

// Text has no control characters (C0, DEL, C1) and is whole UTF-8.
bool plainText(const std::string& s);
// Characters of UTF-8 text.
size_t utf8Chars(const std::string& s);

}  // namespace gm::rules
