#pragma once
// The durable side of the embedded database: every leaf of the tree as one row (path,
// JSON value) in SQLite, WAL mode, synchronous commits.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/db.h"

struct sqlite3;
struct sqlite3_stmt;

namespace gm {

class DbTree;

class DbStore {
public:
    struct Op {
        std::vector<std::string> path;
        Json value;   // normalised; null removes
        // What stood at `path` before, as the tree in memory saw it: the rows a commit
        // deletes besides those it writes.
        bool replacesLeaf = false;
        bool replacesTree = false;
        int leafAbove = -1;   // segments of the path to the ancestor that was a leaf
        // The tree in memory did not hold every ancestor: a leaf at any of them goes.
        bool clearAbove = false;
        // Set: not a tree change but a transaction id (of `txOwner`) committed with the
        // changes before it, kept with them so that a resend is known after a restart.
        std::string tx, txOwner;
    };
    // Transaction ids kept per owner, the latest first.
    static constexpr int kTxKept = 1024;

    static std::unique_ptr<DbStore> open(const std::filesystem::path& file, std::string* error);
    // A reader beside the open database of another program (WAL lets it see each commit).
    static std::unique_ptr<DbStore> openReader(const std::filesystem::path& file, std::string* error);
    ~DbStore();
    DbStore(const DbStore&) = delete;
    DbStore& operator=(const DbStore&) = delete;

    // Reads the stored tree (the operator's watch; a process reads what it needs with readNode).
    bool load(DbTree& tree, std::string* error);
    // Stores the first `count` changes in one transaction; true once they are durable.
    bool commit(const std::vector<Op>& ops, size_t count, std::string* error);
    // The same for ops held elsewhere (the caller keeps them until this returns).
    bool commit(const std::vector<const Op*>& ops, std::string* error);

    // Whether `owner` committed transaction id `tx` (among its latest kTxKept).
    bool txKnown(const std::string& owner, const std::string& tx);

    // The stored value at `path` (a damaged row is an error), and, for a reader, a number
    // that changes with every commit.
    bool readNode(const std::vector<std::string>& path, Json& out, std::string* error);
    int64_t dataVersion();

private:
    DbStore() = default;
    bool exec(const char* sql, std::string* error);
    bool run(sqlite3_stmt* st);
    bool run(sqlite3_stmt* st, const std::string& path);
    bool store(const Op& op);
    bool insertLeaves(std::string& path, const Json& value);
    // Reused by each row of a commit.
    std::string path_, text_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* delAll_ = nullptr;
    sqlite3_stmt* delTree_ = nullptr;
    sqlite3_stmt* delOne_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* txAdd_ = nullptr;
    sqlite3_stmt* txPrune_ = nullptr;
    sqlite3_stmt* txFind_ = nullptr;
    sqlite3_stmt* readAll_ = nullptr;
    sqlite3_stmt* readRange_ = nullptr;
};

}  // namespace gm
