#pragma once
// The embedded database: the tree in memory for reads, every change stored durably in
// SQLite (WAL) in the app data folder. One EmbeddedDb per data folder and process; each
// game instance connects with its own loop, so several instances can share one database.
// Single-threaded: every instance's loop runs on the thread that opened it. Files in the
// data folder: database.sqlite (+ -wal, -shm) and database.lock.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/db.h"

namespace gm {

class Loop;

// Fault injection for tests: the next `count` requests at or under the path `prefix`
// ("" for all). Fail and Unfinished answer on the next frame without applying a write;
// Hang never answers and applies nothing; Delay applies a write at once (so later writes
// keep their order) and answers after `seconds` of the loop's game time. For a listener,
// Fail / Unfinished deliver one such event and nothing more, Hang attaches nothing, and
// Delay attaches it after the delay.
struct DbFault {
    enum class Kind { Fail, Hang, Unfinished, Delay } kind = Kind::Fail;
    double seconds = 0;      // Delay: answer after this much game time
    int count = 1;           // how many requests it applies to; -1: all until cleared
    std::string reason = "injected failure";
};

class EmbeddedDb : public std::enable_shared_from_this<EmbeddedDb> {
public:
    // Opens (creating when missing) the database of a data folder. Null with `error` set
    // when the folder is held by another process or the store cannot be opened.
    static std::shared_ptr<EmbeddedDb> open(const std::filesystem::path& dataDir, std::string* error);
    // A database kept only in memory (tests that need no durability); same behaviour otherwise.
    static std::shared_ptr<EmbeddedDb> openInMemory();
    virtual ~EmbeddedDb() = default;

    // A connection for one game instance; its answers run on `loop`.
    virtual std::shared_ptr<DbClient> connect(Loop& loop) = 0;

    virtual void injectFault(const std::string& pathPrefix, DbFault fault) = 0;
    virtual void clearFaults() = 0;
    // Delivers an error event to every listener at or under `pathPrefix` ("" for all); the
    // listeners stay attached.
    virtual void failListeners(const std::string& pathPrefix, const std::string& reason) = 0;
};

}  // namespace gm
