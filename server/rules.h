#pragma once
// Access rules of the server, read from a JSON file (data/rules.json): per path pattern,
// who may read and who may write, conditions over the caller and the data
// (server/rules_expr.h), checks of written values and a byte budget. A request that no
// rule allows is refused.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "server/rules_expr.h"

namespace gm {

struct Caller {
    std::string uid;         // empty: not signed in
    bool operatorKey = false;   // the operator tool: every rule lets it through
};

class Rules {
public:
    // The stored value of a node (null when absent).
    using Read = std::function<Json(const std::vector<std::string>&)>;

    // Reads the rules; on an error, null and `error` names the line that is wrong.
    static std::unique_ptr<Rules> parse(const std::string& text, const std::string& name, std::string* error);
    static std::unique_ptr<Rules> load(const std::string& file, std::string* error);

    // nullopt when allowed, else why not. `stored` is asked only by rules that look at
    // the data; none given: every node reads as absent.
    std::optional<std::string> checkRead(const std::vector<std::string>& path, const Caller& who,
                                         const Read& stored = {}) const;
    // The writes of one request, as one step: a rule sees the value after all of them.
    // Run where nothing else can write between the check and the commit.
    std::optional<std::string> checkWrites(const std::vector<DbWrite>& writes, const Read& stored,
                                           const Caller& who) const;
    std::optional<std::string> checkWrite(const std::vector<std::string>& path, const Json& value,
                                          const Read& stored, const Caller& who) const {
        return checkWrites({DbWrite{path, value}}, stored, who);
    }

    // The byte budget of the node at `path` (its own rule's), if any.
    std::optional<size_t> budgetOf(const std::vector<std::string>& path) const {
        const Rule* r = exact(path);
        return r ? r->budget : std::nullopt;
    }

    struct Check {
        std::string kind = "any";   // any, number, text, bool, object
        std::optional<double> min, max;
        std::optional<size_t> maxLength;   // characters of a text
        bool plain = false;                // text: no control characters
    };
    struct Access {
        int roles = -1;   // bit set of kSignedIn, kOwner, kOperator; -1 until inherited
        std::shared_ptr<const rules::Expr> when;   // a condition in place of roles
        std::vector<std::string> at;               // the pattern of the node it is decided at
    };
    struct Rule {
        std::vector<std::string> pattern;
        Access read, write;
        std::shared_ptr<const rules::Expr> validate;   // on every value the write leaves here
        std::optional<Check> check;
        std::optional<size_t> budget;                  // bytes of the node's JSON text
        int line = 0;
    };
    static constexpr int kSignedIn = 1, kOwner = 2, kOperator = 4;

private:
    const Rule* best(const std::vector<std::string>& path) const;
    const Rule* exact(const std::vector<std::string>& path) const;
    struct Eval;
    std::vector<Rule> rules_;
};

}  // namespace gm
