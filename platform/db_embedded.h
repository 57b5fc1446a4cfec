#pragma once
// The embedded database: the subtrees in use held in memory for reads (platform/db_resident.h),
// every change stored durably in SQLite (WAL) in the app data folder. One EmbeddedDb per data folder and process; each
// game instance connects with its own loop, so several instances can share one database.
// Listener events carry only changes that are stored durably; a read sees what is applied.
// Single-threaded: every instance's loop runs on the thread that opened it. Files in the
// data folder: database.sqlite (+ -wal, -shm) and database.lock.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/db.h"

namespace gm {

class Loop;

// Fault injection for tests: the next `count` requests at or under the path `prefix`
// ("" for all; an update matches when one of its entries does). Fail refuses a write for
// good: the requesting client alone sees it until the answer on the next frame takes it
// back. Unfinished answers on the next frame without applying anything; Hang never
// answers and applies nothing; Delay applies a write at once (so later writes keep their
// order) and answers after `seconds` of the loop's game time. A transaction's function
// runs only when it is not refused; with Delay it runs after the delay, on the value read
// when it was requested. For a listener, Fail / Unfinished deliver one such event and
// nothing more, Hang attaches nothing, and Delay attaches it after the delay.
struct DbFault {
    enum class Kind { Fail, Hang, Unfinished, Delay } kind = Kind::Fail;
    double seconds = 0;      // Delay: answer after this much game time
    int count = 1;           // how many requests it applies to; -1: all until cleared
    std::string reason = "injected failure";
};

// Where a database in memory reads the nodes it does not hold, for a store kept elsewhere.
class DbSource {
public:
    virtual ~DbSource() = default;
    // The value at `path` as the writes applied to the database so far leave it. On the
    // thread of the database's loops; it may first apply further writes to it.
    virtual bool read(const std::vector<std::string>& path, Json& out, std::string* error) = 0;
};

class EmbeddedDb : public std::enable_shared_from_this<EmbeddedDb> {
public:
    // Opens (creating when missing) the database of a data folder, reading nothing yet.
    // Null with `error` set when the folder is held by another process or the store cannot
    // be opened. `budget`: bytes of memory for the subtrees nobody listens to.
    static std::shared_ptr<EmbeddedDb> open(const std::filesystem::path& dataDir, std::string* error,
                                            size_t budget = size_t{256} << 20);
    // A database kept only in memory (tests that need no durability); same behaviour otherwise.
    static std::shared_ptr<EmbeddedDb> openInMemory();
    // The subtrees of a tree kept in `source` that are in use; writes go in only where it holds
    // the node (the source stores them itself).
    static std::shared_ptr<EmbeddedDb> openCache(std::shared_ptr<DbSource> source, size_t budget);
    virtual ~EmbeddedDb() = default;

    // A connection for one game instance; its answers run on `loop`.
    virtual std::shared_ptr<DbClient> connect(Loop& loop) = 0;

    // The value at `path` as every connection sees it now, for a server that checks
    // requests against the stored tree (access rules, compare-and-set) before passing them on.
    // A node it does not hold is read from the store and held.
    virtual Json valueNow(const std::vector<std::string>& path) = 0;
    // The subtrees held in memory, and about how many bytes they take.
    virtual std::vector<std::vector<std::string>> heldPaths() const = 0;
    virtual size_t heldBytes() const = 0;

    // Compare-and-set ids of a server, per sending account: the next change applied (or
    // nothing, when it changes nothing) carries `tx`, stored in the same commit, so that
    // the same request sent again, even after a restart, is known to have committed.
    virtual void tagNextWrite(const std::string& owner, const std::string& tx) = 0;
    virtual bool txCommitted(const std::string& owner, const std::string& tx) const = 0;

    virtual void injectFault(const std::string& pathPrefix, DbFault fault) = 0;
    // Store failure for tests: the next `count` commits (-1: until cleared) that reach a
    // change touching `pathPrefix` store the changes before it and fail; that change and
    // every later one stay queued in order and are retried. clearFaults() ends it too.
    virtual void failStore(const std::string& pathPrefix, int count = -1,
                           std::string reason = "injected store failure") = 0;
    virtual void clearFaults() = 0;
    // Listeners attached by every connection, for tests that look for leftovers.
    virtual size_t listenerCount() const = 0;
    // Delivers an error event to every listener at or under `pathPrefix` ("" for all); the
    // listeners stay attached.
    virtual void failListeners(const std::string& pathPrefix, const std::string& reason) = 0;

    // A server's database: commits run on a thread of their own, each taking every change
    // applied since the last one began, while the loop's thread goes on applying and
    // answering; `post` hands a finished commit back to that thread, which must then run a
    // frame. Answers and events still wait until their changes are durable. Nothing
    // changes for a database kept only in memory.
    using PostFn = std::function<void(std::function<void()>)>;
    virtual void commitInBackground(PostFn post) = 0;
    // True while a commit runs on that thread.
    virtual bool committing() const = 0;

    // Called when storing starts failing (with the store's error) and again when a commit
    // succeeds after that (storing true, error empty); on the thread that runs the loops.
    using StoreStateFn = std::function<void(bool storing, const std::string& error)>;
    virtual void onStoreState(StoreStateFn fn) = 0;
};

}  // namespace gm
