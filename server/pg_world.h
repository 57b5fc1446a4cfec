#pragma once
// One server process's share of a world kept in PostgreSQL. Writes go to PostgreSQL
// first (a writer thread, one transaction per batch, revisions in each order's commit
// order); every process, this one included, applies each order's committed revisions in
// order (a change of several orders once each of them is at it) to the subtrees it
// holds in memory (those its clients listen to or read recently, within a budget), from
// which plain reads and listeners are served; a node not held is read from PostgreSQL on
// first use, in a snapshot whose revisions the process applies first, so that it joins
// the held ones at the same revision. One-time ordered reads are answered by PostgreSQL's
// sort rows on a thread of their own; a plain read first learns PostgreSQL's last
// revisions of its orders, on the listener's connection while that is up. A reader
// thread LISTENs for the revisions other processes commit, and catches up from the
// revision log whenever it may have missed some (a reconnect, a gap, or once a second),
// reading the held subtrees again when the log no longer reaches back far enough.
//
// Owner thread: the one that runs `loop` and receives what `post` hands over; every
// member function but the constructor's helpers runs there.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/db_embedded.h"
#include "server/pg_store.h"

namespace gm {

class Loop;

class PgWorld : public std::enable_shared_from_this<PgWorld> {
public:
    using Post = std::function<void(std::function<void()>)>;   // runs a function on the owner thread
    using Log = std::function<void(const std::string&)>;
    // Answered on the owner thread once the change is in this process's tree (or was
    // refused: a Cas whose node held something else, or a change PostgreSQL rejected).
    // A committed Write's `writes` have gone into the tree by then.
    using Done = std::function<void(const PgChange&, const DbResult&)>;

    // Connects and creates the tables when missing; reads no node yet. `budget`: bytes of
    // memory for the subtrees nobody listens to. Null with `error`.
    static std::shared_ptr<PgWorld> open(const std::string& conninfo, Loop& loop, Post post, Log log,
                                         std::string* error, size_t budget = size_t{256} << 20);
    ~PgWorld();

    void submit(PgChange change, Done done);
    // A one-time ordered read (a checked query; `child` its split order-by child) answered
    // from PostgreSQL's sort rows on the owner thread; `ok` false when PostgreSQL could not.
    using Answer = std::function<void(bool ok, Json value, std::vector<std::string> order)>;
    void read(std::vector<std::string> path, QuerySpec query, std::vector<std::string> child, Answer done);
    // Runs `fn` on the owner thread once this tree holds every revision of the orders under
    // `path` that PostgreSQL had committed when it was called.
    void fresh(const std::vector<std::string>& path, std::function<void()> fn);
    // A database client over this world (reads from the tree in memory, writes through
    // PostgreSQL). Its reads do not wait for its own writes: callers order them.
    std::shared_ptr<DbClient> connect(Loop& loop);

    EmbeddedDb& cache() { return *cache_; }
    // Each order's revision that this tree holds.
    const PgHeads& applied() const { return applied_; }
    // No change or read submitted and unanswered.
    bool idle() const { return open_ == 0; }
    // Tests: idle, and the tree at each order's revision in `heads` or later.
    bool settled(const PgHeads& heads) const;
    const std::string& conninfo() const { return conninfo_; }
    // Run on the owner thread with the user id when any process of the world changed that
    // account's password or e-mail (its sessions ended).
    void onSessionsEnded(std::function<void(const std::string& uid)> fn) { sessionsEnded_ = std::move(fn); }

    struct Impl;

private:
    PgWorld() = default;
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<EmbeddedDb> cache_;
    std::string conninfo_;
    PgHeads applied_;
    size_t open_ = 0;
    std::function<void(const std::string&)> sessionsEnded_;
    friend struct Impl;
    struct CacheSource;
    friend struct CacheSource;
};

}  // namespace gm
