#pragma once
// Writes that a client shows to its own reads and listeners before its backend holds them
// (or while the backend refuses them): each set or update in issue order. The client's
// later writes that the backend did take are folded in, so that taking one back leaves the
// view as if it had never been issued.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db.h"

namespace gm {

class LocalWrites {
public:
    using Id = uint64_t;

    bool empty() const { return entries_.empty(); }
    Id add(std::vector<DbWrite> writes);
    // Drops an entry; returns the paths it had written, whose listeners must look again.
    std::vector<std::vector<std::string>> takeBack(Id id);
    // A later write of the same client that its backend holds: it wins over these.
    void fold(const DbWrite& accepted);
    // The value at `path` as the client sees it, given the backend's value there.
    Json view(const std::vector<std::string>& path, Json base) const;

private:
    struct Entry {
        Id id;
        std::vector<DbWrite> writes;
        std::vector<std::vector<std::string>> paths;   // as issued
    };
    std::vector<Entry> entries_;
    Id next_ = 1;
};

// True when `a` is `b` or one of its ancestors.
bool pathCovers(const std::vector<std::string>& a, const std::vector<std::string>& b);

// What a node's value holds at the relative path `rel` (null when absent).
Json valueBelow(const Json& value, const std::vector<std::string>& rel, size_t from = 0);
// Writes `x` at the relative path in a node's value; null removes, and objects left empty
// vanish, as in the database.
void putBelow(Json& value, const std::vector<std::string>& rel, size_t from, const Json& x);

}  // namespace gm
