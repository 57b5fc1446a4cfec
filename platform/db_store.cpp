/*
 * Keeps the tree's leaves as SQLite rows and turns each change into the deletes and inserts that
 * bring the rows in line with it. commit wraps a batch of ops in one transaction and store
 * translates each op, trusting its flags for what stood there before instead of reading the rows.
 * Reading goes the other way: rows are parsed and written into a DbTree, from which the value is
 * taken. open prepares the writing statements up front, while a reader has none of them and
 * prepares its queries on first use. Statements and text buffers are shared by the calls on one
 * store, so calls must not overlap.
 */
#include "platform/db_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm {

namespace {

void bindText(sqlite3_stmt* st, int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may change or go once this
    // returns.
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<DbStore> DbStore::open(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<DbStore> s(new DbStore());
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that carries the message, and the destructor
        // closes it; it is null only when memory ran out.
        if (error) *error = "cannot open " + file.string() + ": " + (s->db_ ? sqlite3_errmsg(s->db_) : "out of memory");
        return nullptr;
    }
    // FULL: a commit is on disk before it returns, in WAL mode as well.
    if (!s->exec("PRAGMA journal_mode=WAL", error) || !s->exec("PRAGMA synchronous=FULL", error) ||
        !s->exec("CREATE TABLE IF NOT EXISTS leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
                 error) ||
        !s->exec("CREATE TABLE IF NOT EXISTS tx_ids(owner TEXT NOT NULL, tx TEXT NOT NULL, seq INTEGER NOT NULL, "
                 "PRIMARY KEY(owner, tx)) WITHOUT ROWID",
                 error) ||
        !s->exec("CREATE INDEX IF NOT EXISTS tx_ids_seq ON tx_ids(owner, seq)", error))
        return nullptr;
    // Prepared after the tables exist, since preparing resolves their names. The tree delete spans
    // from path/ up to path0, '0' being the character after '/', and so leaves a sibling like "ab"
    // alone when "a" goes. Adding a known transaction id is ignored and keeps its old seq. Pruning
    // counts back from the owner's highest seq: at 1500 with 1024 kept, rows up to 476 go.
    const struct {
        sqlite3_stmt** st;
        const char* sql;
    } statements[] = {
        {&s->begin_, "BEGIN IMMEDIATE"},
        {&s->commit_, "COMMIT"},
        {&s->rollback_, "ROLLBACK"},
        {&s->delAll_, "DELETE FROM leaves"},
        {&s->delTree_, "DELETE FROM leaves WHERE path = ?1 OR (path > ?1 || '/' AND path < ?1 || '0')"},
        {&s->delOne_, "DELETE FROM leaves WHERE path = ?1"},
        {&s->insert_, "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)"},
        {&s->txAdd_, "INSERT OR IGNORE INTO tx_ids(owner, tx, seq) "
                     "SELECT ?1, ?2, IFNULL(MAX(seq), 0) + 1 FROM tx_ids WHERE owner = ?1"},
        {&s->txPrune_, "DELETE FROM tx_ids WHERE owner = ?1 AND seq <= (SELECT MAX(seq) FROM tx_ids WHERE owner = ?1) - ?2"},
        {&s->txFind_, "SELECT 1 FROM tx_ids WHERE owner = ?1 AND tx = ?2"},
    };
    for (const auto& [st, sql] : statements) {
        if (sqlite3_prepare_v2(s->db_, sql, -1, st, nullptr) != SQLITE_OK) {
            if (error) *error = std::string("cannot prepare the store: ") + sqlite3_errmsg(s->db_);
            return nullptr;
        }
    }
    return s;
}

std::unique_ptr<DbStore> DbStore::openReader(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<DbStore> s(new DbStore());
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open " + file.string() + ": " + (s->db_ ? sqlite3_errmsg(s->db_) : "out of memory");
        return nullptr;
    }
    // A read that meets a lock is tried again for up to two seconds before it fails.
    sqlite3_busy_timeout(s->db_, 2000);
    return s;
}

bool DbStore::readNode(const std::vector<std::string>& path, Json& out, std::string* error) {
    out = Json();
    const std::string joined = joinPath(path);
    const char* sql = path.empty() ? "SELECT path, value FROM leaves"
                                   : "SELECT path, value FROM leaves WHERE path = ?1 OR "
                                     "(path > ?1 || '/' AND path < ?1 || '0')";
    // One cached statement for the whole table and one for a range, each prepared when first
    // needed, so that a reader works without the setup in open.
    sqlite3_stmt*& st = path.empty() ? readAll_ : readRange_;
    if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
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
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        Json value = Json::parse(v ? v : "", nullptr, false);
        if (splitPath(ps, leaf) || value.is_discarded() || value.is_null() || value.is_object()) {
            if (error) *error = "the store holds a damaged entry at \"" + ps + "\"";
            // Without the reset the cached statement would stay in the middle of its rows and keep
            // its read snapshot open.
            sqlite3_reset(st);
            return false;
        }
        tree.write(leaf, value);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) {
        if (error) *error = std::string("cannot read the store: ") + sqlite3_errmsg(db_);
        return false;
    }
    // The rows carry full paths, so the temporary tree starts at the root and the value is picked
    // out at path. No rows give null, which counts as success.
    out = DbTree::toJson(tree.find(path));
    return true;
}

int64_t DbStore::dataVersion() {
    sqlite3_stmt* st = nullptr;
    int64_t v = -1;
    // SQLite changes this number when another connection commits, not for commits made through
    // this one. -1 means it could not be read.
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

DbStore::~DbStore() {
    // Open statements would make sqlite3_close refuse and leave the connection open, so they go
    // first. Finalizing a null one, as a reader has, does nothing.
    for (sqlite3_stmt* st : {begin_, commit_, rollback_, delAll_, delTree_, delOne_, insert_, txAdd_, txPrune_, txFind_,
                             readAll_, readRange_})
        sqlite3_finalize(st);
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
    // Rows are added to whatever the tree already holds, and those read before a damaged one stay
    // in it when this fails.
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

bool DbStore::run(sqlite3_stmt* st) {
    const bool done = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    // Drops the pointers bound with SQLITE_STATIC, whose buffers the callers reuse afterwards.
    sqlite3_clear_bindings(st);
    return done;
}

bool DbStore::run(sqlite3_stmt* st, const std::string& path) {
    // Bound without a copy: path outlives the step, and run clears the binding before it returns.
    sqlite3_bind_text(st, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
    return run(st);
}

// `path` is extended while the tree is walked and left as it was given.
bool DbStore::insertLeaves(std::string& path, const Json& v) {
    // Null has no row; removing the old ones is left to the deletes in store.
    if (v.is_null()) return true;
    if (v.is_object()) {
        // With path "x", the value {"a":{"b":1}} becomes the single row "x/a/b" with the text 1.
        // At the root base is 0 and no slash is put in front. The path is cut back before the
        // result is looked at, so it is restored on failure too.
        const size_t base = path.size();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (base) path += '/';
            path += it.key();
            const bool ok = insertLeaves(path, *it);
            path.resize(base);
            if (!ok) return false;
        }
        return true;
    }
    // Whole numbers, the most common leaf, are written without building a text.
    char digits[24];
    std::string_view text;
    // Unsigned numbers are read as such, since those above the int64_t maximum would come out
    // negative. Either kind needs at most 20 characters.
    if (v.is_number_integer()) {
        const auto end = v.is_number_unsigned() ? std::to_chars(digits, digits + sizeof digits, v.get<uint64_t>()).ptr
                                                : std::to_chars(digits, digits + sizeof digits, v.get<int64_t>()).ptr;
        text = std::string_view(digits, static_cast<size_t>(end - digits));
    } else {
        // The dumped text lives in the member because it is bound without a copy and must last
        // until the insert has run.
        text_ = v.dump();
        text = text_;
    }
    sqlite3_bind_text(insert_, 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return run(insert_);
}

// The rows of one change: a leaf over a leaf or over nothing is one insert; a replaced
// subtree is one range delete, a replaced leaf or a leaf above one more delete.
bool DbStore::store(const Op& op) {
    // Such an op carries only the id: its path and value are not looked at. Being in the same
    // transaction, the id is stored exactly when the changes beside it are.
    if (!op.tx.empty()) {
        bindText(txAdd_, 1, op.txOwner);
        bindText(txAdd_, 2, op.tx);
        if (!run(txAdd_)) return false;
        bindText(txPrune_, 1, op.txOwner);
        sqlite3_bind_int(txPrune_, 2, kTxKept);
        return run(txPrune_);
    }
    std::string& path = path_;
    path.clear();
    for (const auto& seg : op.path) {   // as joinPath, into the reused buffer
        if (!path.empty()) path += '/';
        path += seg;
    }
    // The deletes come before the inserts, as a range delete run later would take the new rows
    // with it. A leaf replaced by another leaf needs none, because the insert overwrites its row.
    if (op.path.empty()) {
        if (!run(delAll_)) return false;
    } else if (op.replacesTree) {
        if (!run(delTree_, path)) return false;
    } else if (op.replacesLeaf && (op.value.is_object() || op.value.is_null())) {
        if (!run(delOne_, path)) return false;
    }
    if (op.clearAbove && !op.path.empty()) {
        std::string above;   // the root's leaf is the row ""
        // For a/b/c this deletes the rows "", "a" and "a/b"; the target itself is not among them.
        for (size_t i = 0; i < op.path.size(); ++i) {
            if (!run(delOne_, above)) return false;
            if (i) above += '/';
            above += op.path[i];
        }
    } else if (op.leafAbove >= 0) {
        std::string above;
        // leafAbove is a count of segments: 2 for a/b/c gives "a/b", and 0 leaves the text empty,
        // which is the root's row.
        for (int i = 0; i < op.leafAbove; ++i) {
            if (i) above += '/';
            above += op.path[static_cast<size_t>(i)];
        }
        if (!run(delOne_, above)) return false;
    }
    return insertLeaves(path, op.value);
}

bool DbStore::txKnown(const std::string& owner, const std::string& tx) {
    // A reader never prepares this statement, so it knows no ids.
    if (!txFind_) return false;
    bindText(txFind_, 1, owner);
    bindText(txFind_, 2, tx);
    const bool found = sqlite3_step(txFind_) == SQLITE_ROW;
    sqlite3_reset(txFind_);
    sqlite3_clear_bindings(txFind_);
    return found;
}

bool DbStore::commit(const std::vector<Op>& ops, size_t count, std::string* error) {
    // A count beyond the end means all ops.
    count = std::min(count, ops.size());
    std::vector<const Op*> each;
    each.reserve(count);
    for (size_t i = 0; i < count; ++i) each.push_back(&ops[i]);
    return commit(each, error);
}

bool DbStore::commit(const std::vector<const Op*>& ops, std::string* error) {
    if (ops.empty()) return true;
    // BEGIN IMMEDIATE takes the write lock at once, so a competing writer shows up here and not
    // halfway through the ops. The first failure skips the rest, the commit included.
    bool ok = run(begin_);
    for (size_t i = 0; ok && i < ops.size(); ++i) ok = store(*ops[i]);
    if (ok) ok = run(commit_);
    if (!ok) {
        // The message is taken before the rollback, which would replace it.
        if (error) *error = std::string("cannot store the change: ") + sqlite3_errmsg(db_);
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite already rolled back; a ROLLBACK would then be an error itself.
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
    }
    return ok;
}

}  // namespace gm
