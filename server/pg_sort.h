#pragma once
// Ordered windows of a node's children served from PostgreSQL: `gm_sort` holds one row per
// child of each registered (parent, order) pair, with the child's order value taken apart
// into columns a B-tree compares in the database's value order, and the key in a form whose
// byte order is the database's key order. A pair is registered on its first query and
// filled in one step; every commit then keeps the rows of the pairs it touches, in its own
// transaction holding the locks of its revision orders, so they never differ from the leaves.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db.h"
#include "server/pg_conn.h"

namespace gm::pgsort {

// Statements that create the tables (run by pgstore::prepare).
extern const char* const kTables[];
extern const size_t kTableCount;

struct SortPair {
    int64_t id = 0;
    std::string parent;               // joined path
    std::vector<std::string> child;   // empty: the child's own value (also serves order by key)
};

// The registered pairs as one connection last read them; `generation` follows gm_head.sorts.
class Registry {
public:
    // Reads the pairs again when `generation` moved on. Run inside the caller's transaction.
    bool refresh(PgConn& c, int64_t generation, std::string* error);
    const SortPair* find(const std::string& parent, const std::vector<std::string>& child) const;
    const std::map<std::string, std::vector<SortPair>>& byParent() const { return byParent_; }
    int64_t generation() const { return generation_; }   // -1: never read

private:
    int64_t generation_ = -1;
    std::map<std::string, std::vector<SortPair>> byParent_;
};

// The sort rows one commit must bring up to date, gathered while its writes are stored.
class Touched {
public:
    explicit Touched(const Registry& r) : registry_(r) {}
    void wrote(const std::vector<std::string>& path);
    bool empty() const { return rebuild_.empty() && refresh_.empty(); }
    // After the commit's writes are in: reads what the touched children now hold and
    // rewrites their rows. Inside the commit's transaction.
    bool apply(PgConn& c, std::string* error);

private:
    const Registry& registry_;
    std::map<int64_t, const SortPair*> rebuild_;                      // the whole parent was written
    std::map<std::pair<int64_t, std::string>, const SortPair*> refresh_;   // (pair, child key)
};

// The window of a checked query at `path`, as DbTree::query gives it, read through the
// sort rows (the pair registered first when new). False with `error` when PostgreSQL
// could not answer.
bool window(PgConn& c, Registry& registry, const std::vector<std::string>& path, const QuerySpec& q,
            const std::vector<std::string>& child, Json& out, std::vector<std::string>& order, std::string* error);

// The key's sort form: 32-bit integer keys first ("0" and the number offset to ten digits),
// then every other key ("1" and the key), so that byte order is the database's key order.
std::string keySortForm(const std::string& key);

}  // namespace gm::pgsort
