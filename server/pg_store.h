#pragma once
// The world's tree in PostgreSQL, shared by every server process on one database: one row
// per leaf, and revisions ordered per order: the world's subtrees (a player's, a guild's)
// are spread over a fixed number of orders, each with its own head row, lock and revision
// log, so commits of different orders never wait for each other. A change writing under
// several orders takes a revision in each, locking them in ascending order. Each function
// runs on the connection it is given; the caller keeps one connection per thread. Layout:
// platform/protocol.md.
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

// The channel on which every commit is announced: "ORIGIN ORDER:REVISION ...", or
// "ORIGIN *" when it took too many orders to name. "ORDER:REVISION:FROM" says that the
// revisions after FROM up to REVISION are changes of that order alone.
constexpr const char* kPgChannel = "gravenmoor_changes";

// Orders of a world's subtrees: fixed when its tables are made. One more order, the wide
// one, takes the changes that write above the subtrees (the root, a whole server's tree):
// such a change waits for every commit running and holds off every other until it is in.
constexpr int kPgOrders = 16384;
constexpr int kPgWide = kPgOrders;
constexpr int kPgOrderRows = kPgOrders + 1;
// The order that the leaves under `path` follow; none when `path` lies above the subtrees
// that orders are given by (the root, a whole server's tree), so that its writes touch
// every order. Stable across builds: every process of a world must agree.
std::optional<int> pgOrderOf(const std::vector<std::string>& path);

// Changes sent together are logged as one row an order when their numbers (PgChange::seq)
// lie within this many of the row's last, so that a change sent again is found by its own.
constexpr uint64_t kPgSpanSeqs = 4096;

// A revision of one order (the wide one included).
struct PgPart {
    int ord = 0;
    int64_t rev = 0;
    bool operator==(const PgPart&) const = default;
};
// Each order's last revision, indexed by order.
using PgHeads = std::vector<int64_t>;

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
    int64_t rev = 0;               // the revision of its first order; 0: nothing was written
    std::vector<PgPart> parts;     // written: its revision in each order it took, ascending
    int64_t wide = 0;              // written under subtrees' orders: the wide order's revision it follows
    bool committed = false;        // Cas: false when the node held something else
    Json current;                  // Cas not committed: the node's value
    std::string refused;           // why `check` refused it (nothing was written)
    std::vector<PgPart> seen;      // refused: revisions that the tree the check read holds

    // Forgets what an earlier try of commit() filled in.
    void clearOutcome() {
        rev = 0;
        parts.clear();
        committed = false;
        current = Json();
        refused.clear();
        seen.clear();
    }
};

// One order's revision from the log. A change of several orders is logged whole under its
// first one (`parts` naming all); the others' entries only name that one (`part`).
struct PgRevision {
    int ord = 0;
    int64_t rev = 0;
    bool part = false;
    std::vector<DbWrite> writes;
    std::vector<PgPart> parts;     // whole: every order's revision; part: the first one's
    int64_t wide = 0;              // of subtrees' orders: the wide order's revision it follows
};

// Pruning of the revision log that a commit sent ahead leaves to the next one (its
// revisions were not known when its statements went).
struct PgPrunes {
    std::vector<std::string> ords, from, to;
};
// A commit sent ahead (pgstore::sendAhead), its outcome not read yet.
struct PgAhead {
    std::vector<PgChange*> changes;
    std::vector<int> orderOf;    // each change's order
    std::vector<int> ords;       // the orders taken, ascending
    std::vector<int64_t> taken;  // revisions taken in each
    PgPrunes prunes;             // the earlier commits' prunings it carries
};

namespace pgstore {

// Creates the tables when missing (one process at a time).
bool prepare(PgConn& c, std::string* error);
// The whole tree and the orders' heads, read in one snapshot.
bool load(PgConn& c, DbTree& tree, PgHeads& heads, std::string* error);
// The value at `path` (null when absent), inside the caller's transaction if any.
bool readNode(PgConn& c, const std::vector<std::string>& path, Json& out, std::string* error);
// Commits the changes in order as one transaction; each takes the next revision of each
// order it writes under.
// `resent`: an earlier try's outcome is unknown, so changes already in the log are not
// applied again. On false nothing was committed (or the outcome is unknown when the
// connection broke: try again with `resent`). The sort rows of registered orders that the
// changes touch are kept in the same transaction; `sorts` caches the registered orders
// between commits on one connection (none given: read when there are any).
// `announce`: the notification of the commit is given back there (empty when it wrote
// nothing) instead of being sent.
bool commit(PgConn& c, const std::string& origin, std::vector<PgChange*>& changes, bool resent, std::string* error,
            pgsort::Registry* sorts = nullptr, std::string* announce = nullptr);

// A commit sent ahead of the outcomes of those before it (the connection's pipeline), so
// that the next one's statements are on their way while this one is flushed. Only plain
// writes go so, each under one subtree's order, touching no sort rows (by `sorts`), none
// resent: their revisions are worked out by the statements under the orders' locks.
// `after`: the last change of the commit sent just before, if any; should that one not be
// in, this one fails too, so that none overtakes another.
bool canSendAhead(const std::vector<PgChange*>& changes, const pgsort::Registry& sorts);
bool sendAhead(PgConn& c, const std::string& origin, std::vector<PgChange*> changes, const pgsort::Registry& sorts,
               const PgChange* after, PgPrunes& prunes, PgAhead& out, std::string* error);
// The outcome of the oldest commit sent ahead: the changes get their revisions, and
// `announce` the notification to send. False when it was not committed: refused (the
// connection alive, nothing of it stored) or unknown (the connection broke).
bool receiveAhead(PgConn& c, const std::string& origin, PgAhead& sent, PgPrunes& prunes, std::string* announce,
                  std::string* error);
// The notification of two commits of one origin, `later` committed after `earlier`, in
// one: an order's revisions that follow on are named as one range.
std::string joinAnnouncements(const std::string& earlier, const std::string& later);
// The revisions of each order after `after` (indexed by order), oldest first, at most
// `limit` an order, of the orders in `only` (none: all); `heads` gets the heads of the
// orders read, `gaps` the orders whose log no longer reaches back to after + 1.
bool since(PgConn& c, const PgHeads& after, const std::vector<int>& only, int limit, std::vector<PgRevision>& out,
           std::vector<int>& gaps, PgHeads& heads, std::string* error);
// Every order's head; with `only`, just those orders' (the others left as they are).
bool heads(PgConn& c, PgHeads& out, std::string* error, const std::vector<int>* only = nullptr);
// The orders whose revisions a read of `path` must hold, ascending: the subtree's and the
// wide one, or every order for a node above the subtrees.
std::vector<int> ordersRead(const std::vector<std::string>& path);

}  // namespace pgstore
}  // namespace gm
