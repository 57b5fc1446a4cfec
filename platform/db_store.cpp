#include "platform/db_store.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm {

namespace {

void bindText(sqlite3_stmt* st, int i, const std::string& s) {
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<DbStore> DbStore::open(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<DbStore> s(new DbStore());
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string() + ": " + (s->db_ ? sqlite3_errmsg(s->db_) : "out of memory");
        return nullptr;
    }
    // FULL: a commit is on disk before it returns, in WAL mode as well.
    if (!s->exec("PRAGMA journal_mode=WAL", error) || !s->exec("PRAGMA synchronous=FULL", error) ||
        !s->exec("CREATE TABLE IF NOT EXISTS leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
                 error))
        return nullptr;
    const char* delTree = "DELETE FROM leaves WHERE path = ?1 OR (path > ?1 || '/' AND path < ?1 || '0')";
    if (sqlite3_prepare_v2(s->db_, delTree, -1, &s->delTree_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s->db_, "DELETE FROM leaves WHERE path = ?1", -1, &s->delOne_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s->db_, "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)", -1, &s->insert_,
                           nullptr) != SQLITE_OK) {
        if (error) *error = std::string("cannot prepare the store: ") + sqlite3_errmsg(s->db_);
        return nullptr;
    }
    return s;
}

std::unique_ptr<DbStore> DbStore::openReader(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<DbStore> s(new DbStore());
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string() + ": " + (s->db_ ? sqlite3_errmsg(s->db_) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(s->db_, 2000);
    return s;
}

bool DbStore::readNode(const std::vector<std::string>& path, Json& out, std::string* error) {
    out = Json();
    const std::string joined = joinPath(path);
    const char* sql = path.empty() ? "SELECT path, value FROM leaves"
                                   : "SELECT path, value FROM leaves WHERE path = ?1 OR "
                                     "(path > ?1 || '/' AND path < ?1 || '0')";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
        return false;
    }
    if (!path.empty()) bindText(st, 1, joined);
    DbTree tree;
    std::vector<std::string> leaf;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string ps(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        Json value = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), nullptr, false);
        if (!splitPath(ps, leaf) && !value.is_discarded() && !value.is_null() && !value.is_object())
            tree.write(leaf, value);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
        return false;
    }
    out = DbTree::toJson(tree.find(path));
    return true;
}

int64_t DbStore::dataVersion() {
    sqlite3_stmt* st = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

DbStore::~DbStore() {
    sqlite3_finalize(delTree_);
    sqlite3_finalize(delOne_);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

bool DbStore::exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = std::string("database store: ") + (msg ? msg : sqlite3_errmsg(db_));
    sqlite3_free(msg);
    return false;
}

bool DbStore::load(DbTree& tree, std::string* error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT path, value FROM leaves", -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    std::vector<std::string> path;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string ps(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        Json value = Json::parse(v ? v : "", nullptr, false);
        if (splitPath(ps, path) || value.is_discarded() || value.is_object() || value.is_null()) {
            if (error) *error = "the store holds a damaged entry at \"" + ps + "\"";
            sqlite3_finalize(st);
            return false;
        }
        tree.write(path, value);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void DbStore::insertLeaves(const std::string& path, const Json& v) {
    if (v.is_null()) return;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            insertLeaves(path.empty() ? it.key() : path + "/" + it.key(), *it);
        return;
    }
    bindText(insert_, 1, path);
    bindText(insert_, 2, v.dump());
    if (sqlite3_step(insert_) != SQLITE_DONE) stepFailed_ = true;
    sqlite3_reset(insert_);
}

bool DbStore::commit(const std::vector<Op>& ops, size_t count, std::string* error) {
    count = std::min(count, ops.size());
    if (count == 0) return true;
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    stepFailed_ = false;
    for (size_t i = 0; i < count; ++i) {
        const Op& op = ops[i];
        const std::string joined = joinPath(op.path);
        if (op.path.empty()) {
            if (!exec("DELETE FROM leaves", error)) stepFailed_ = true;
        } else {
            bindText(delTree_, 1, joined);
            if (sqlite3_step(delTree_) != SQLITE_DONE) stepFailed_ = true;
            sqlite3_reset(delTree_);
        }
        // A value that had been a leaf above the written path is now a tree.
        std::string prefix;
        for (size_t i = 0; i + 1 < op.path.size(); ++i) {
            if (i) prefix += '/';
            prefix += op.path[i];
            bindText(delOne_, 1, prefix);
            if (sqlite3_step(delOne_) != SQLITE_DONE) stepFailed_ = true;
            sqlite3_reset(delOne_);
        }
        if (!op.path.empty()) {
            bindText(delOne_, 1, "");
            if (sqlite3_step(delOne_) != SQLITE_DONE) stepFailed_ = true;
            sqlite3_reset(delOne_);
        }
        insertLeaves(joined, op.value);
        if (stepFailed_) break;
    }
    if (stepFailed_) {
        if (error) *error = std::string("cannot store the change: ") + sqlite3_errmsg(db_);
        exec("ROLLBACK", nullptr);
        return false;
    }
    if (!exec("COMMIT", error)) {
        exec("ROLLBACK", nullptr);
        return false;
    }
    return true;
}

}  // namespace gm
