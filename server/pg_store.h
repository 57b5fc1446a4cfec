#pragma once
// The world's tree in PostgreSQL, shared by every server process on one database: one row
// per leaf, a revision number that every committed change takes in turn, and the revision
// log from which a process catches up. Each function runs on the connection it is given;
// the caller keeps one connection per thread. Layout: platform/protocol.md.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "server/pg_conn.h"
#include "server/pg_sort.h"

namespace gm {

class DbTree;

// The channel on which every commit is announced: "REVISION ORIGIN".
constexpr const char* kPgChannel = "gravenmoor_changes";

struct PgChange {
    enum class Kind { Write, Cas } kind = Kind::Write;
    std::vector<DbWrite> writes;   // Write: all as one step
    // Cas: written only when the node at `path` still holds `expect`.
    std::vector<std::string> path;
    Json expect, value;
    // Cas: remembered once committed, per sending account, so a resend does not apply twice.
    std::string tx, txOwner;
    uint64_t seq = 0;              // unique within the origin
    // Access rules that look at what the change replaces: run inside the commit, on the
    // committed tree (`read` gives a node's value), so no other process's write slips in
    // between. A reason refuses the change.
    using Read = std::function<Json(const std::vector<std::string>&)>;
    std::function<std::optional<std::string>(const Read& read)> check;
    bool compareFirst = false;     // Cas: `check` runs only once the node holds `expect`

    // Filled by commit().
    int64_t rev = 0;               // the revision that holds it; 0: nothing was written
    bool committed = false;        // Cas: false when the node held something else
    Json current;                  // Cas not committed: the node's value
    std::string refused;           // why `check` refused it (nothing was written)
    int64_t seen = 0;              // refused: the revision whose tree the check read
};

struct PgRevision {
    int64_t rev;
    std::vector<DbWrite> writes;
};

namespace pgstore {

// Creates the tables when missing (one process at a time).
bool prepare(PgConn& c, std::string* error);
// The whole tree and the revision it is at, read in one snapshot.
bool load(PgConn& c, DbTree& tree, int64_t& rev, std::string* error);
// The value at `path` (null when absent), inside the caller's transaction if any.
bool readNode(PgConn& c, const std::vector<std::string>& path, Json& out, std::string* error);
// Commits the changes in order as one transaction; each takes the next revision.
// `resent`: an earlier try's outcome is unknown, so changes already in the log are not
// applied again. On false nothing was committed (or the outcome is unknown when the
// connection broke: try again with `resent`). The sort rows of registered orders that the
// changes touch are kept in the same transaction; `sorts` caches the registered orders
// between commits on one connection (none given: read when there are any).
bool commit(PgConn& c, const std::string& origin, std::vector<PgChange*>& changes, bool resent, std::string* error,
            pgsort::Registry* sorts = nullptr);
// Revisions after `after`, oldest first, at most `limit`; `gap` when the log no longer
// reaches back to after + 1.
bool since(PgConn& c, int64_t after, int limit, std::vector<PgRevision>& out, bool& gap, std::string* error);
bool head(PgConn& c, int64_t& rev, std::string* error);

}  // namespace pgstore
}  // namespace gm
