#pragma once
// Access rules of the server, read from a JSON file (data/rules.json): per path pattern,
// who may read and who may write, and optional checks of written values. A request that no
// rule allows is refused.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"

namespace gm {

struct Caller {
    std::string uid;         // empty: not signed in
    bool operatorKey = false;   // the operator tool: every rule lets it through
};

class Rules {
public:
    // Reads the rules; on an error, null and `error` names the line that is wrong.
    static std::unique_ptr<Rules> parse(const std::string& text, const std::string& name, std::string* error);
    static std::unique_ptr<Rules> load(const std::string& file, std::string* error);

    // nullopt when allowed, else why not.
    std::optional<std::string> checkRead(const std::vector<std::string>& path, const Caller& who) const;
    // `existing` gives the stored value at `path`; asked only when rules below the path
    // have to look at the nodes the write replaces.
    std::optional<std::string> checkWrite(const std::vector<std::string>& path, const Json& value,
                                          const std::function<Json()>& existing, const Caller& who) const;

    struct Check {
        std::string kind = "any";   // any, number, text, bool, object
        std::optional<double> min, max;
        std::optional<size_t> maxLength;   // characters of a text
    };
    struct Rule {
        std::vector<std::string> pattern;
        int read = -1, write = -1;   // bit set of kSignedIn, kOwner; -1 until inherited
        std::optional<Check> check;
        int line = 0;
    };
    static constexpr int kSignedIn = 1, kOwner = 2, kOperator = 4;

private:
    const Rule* best(const std::vector<std::string>& path) const;
    bool allows(int who, const Rule& r, const std::vector<std::string>& path, const Caller& c) const;
    std::optional<std::string> checkValue(const Rule& r, size_t depth, const Json& v) const;
    std::vector<Rule> rules_;
};

}  // namespace gm
