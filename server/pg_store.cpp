#include "server/pg_store.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm::pgstore {

namespace {

// Revisions kept in the log; a process further behind reloads the whole tree.
constexpr int64_t kLogKept = 50000;
constexpr int64_t kPruneEvery = 1000;
// Transaction ids kept per account: far more than a client can have unanswered.
constexpr int64_t kTxKept = 1024;

bool fail(std::string* error, const std::string& what, const std::string& why) {
    if (error) *error = what + ": " + why;
    return false;
}

Json writesJson(const std::vector<DbWrite>& writes) {
    Json a = Json::array();
    for (const auto& w : writes) a.push_back(Json{{"path", joinPath(w.path)}, {"value", w.value}});
    return a;
}

bool writesFrom(const std::string& text, std::vector<DbWrite>& out) {
    Json a = Json::parse(text, nullptr, false);
    if (!a.is_array()) return false;
    for (auto& w : a) {
        if (!w.is_object() || !w.contains("path") || !w["path"].is_string()) return false;
        DbWrite d;
        const std::string p = w["path"].get<std::string>();
        if (!p.empty() && splitPath(p, d.path)) return false;
        d.value = std::move(w["value"]);
        out.push_back(std::move(d));
    }
    return true;
}

// A text[] parameter: every element quoted, so any text (and no NULL) goes in as it is.
std::string textArray(const std::vector<std::string>& items) {
    std::string a = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) a += ',';
        a += '"';
        for (char ch : items[i]) {
            if (ch == '"' || ch == '\\') a += '\\';
            a += ch;
        }
        a += '"';
    }
    return a + '}';
}

// The rows that a transaction's writes change, gathered so that each kind of statement goes
// out once (a multi-row statement) however many writes there are. Each write deletes the
// subtree it replaces and a leaf above it (which becomes a node), then inserts its leaves;
// applied in order, that equals deleting every such row first and then inserting (or
// updating) the leaves that no later write of the batch deleted.
class Rows {
public:
    void write(const DbWrite& w, const std::string& rev) {
        std::string path = joinPath(w.path);
        if (w.path.empty()) {
            wipe_ = true;
            exact_.clear();
            ranges_.clear();
            leaves_.clear();
        } else {
            exact_.push_back(path);
            ranges_.push_back(path);
            leaves_.erase(path);
            leaves_.erase(leaves_.lower_bound(path + "/"), leaves_.lower_bound(path + "0"));
        }
        if (w.value.is_null()) return;
        std::string above;
        for (size_t i = 0; i + 1 < w.path.size(); ++i) {
            if (i) above += '/';
            above += w.path[i];
            exact_.push_back(above);
            leaves_.erase(above);
        }
        add(path, w.value, rev);
    }
    void log(const std::string& rev, const std::string& seq, std::string writes) {
        logRevs_.push_back(rev);
        logSeqs_.push_back(seq);
        logWrites_.push_back(std::move(writes));
    }
    void txId(const std::string& owner, const std::string& tx, const std::string& rev) {
        txOwners_.push_back(owner);
        txIds_.push_back(tx);
        txRevs_.push_back(rev);
    }

    // The statements, then nothing is held.
    void emit(std::vector<PgConn::Queued>& q, const std::string& origin) {
        if (wipe_) q.push_back({"DELETE FROM gm_leaves", {}});
        // A row that gets a new value is updated in place (it keeps its index entry), not
        // deleted and inserted again; each row is named once.
        std::vector<std::string> gone;
        std::sort(exact_.begin(), exact_.end());
        exact_.erase(std::unique(exact_.begin(), exact_.end()), exact_.end());
        for (auto& p : exact_)
            if (!leaves_.count(p)) gone.push_back(std::move(p));
        if (!gone.empty()) q.push_back({"DELETE FROM gm_leaves WHERE path = ANY($1::text[])", {textArray(gone)}});
        if (!ranges_.empty()) {
            std::vector<std::string> lo, hi;
            for (const auto& p : ranges_) {
                lo.push_back(p + "/");
                hi.push_back(p + "0");
            }
            // Each range looked up by the key's index, the rows then taken by their place
            // (a join would rather scan the table).
            q.push_back({"DELETE FROM gm_leaves WHERE ctid = ANY(ARRAY(SELECT l.ctid FROM unnest($1::text[], "
                         "$2::text[]) AS d(lo, hi) CROSS JOIN LATERAL (SELECT ctid FROM gm_leaves WHERE path > d.lo "
                         "COLLATE \"C\" AND path < d.hi COLLATE \"C\") l))",
                         {textArray(lo), textArray(hi)}});
        }
        if (!leaves_.empty()) {
            std::vector<std::string> paths, values, revs;
            for (auto& [p, v] : leaves_) {
                paths.push_back(p);
                values.push_back(std::move(v.first));
                revs.push_back(v.second);
            }
            q.push_back({"INSERT INTO gm_leaves(path, value, rev) SELECT * FROM "
                         "unnest($1::text[], $2::text[], $3::bigint[]) "
                         "ON CONFLICT (path) DO UPDATE SET value = excluded.value, rev = excluded.rev",
                         {textArray(paths), textArray(values), textArray(revs)}});
        }
        if (!logRevs_.empty())
            q.push_back({"INSERT INTO gm_revisions(rev, origin, seq, writes) SELECT r, $2::text, s, w FROM "
                         "unnest($1::bigint[], $3::bigint[], $4::text[]) AS t(r, s, w)",
                         {textArray(logRevs_), origin, textArray(logSeqs_), textArray(logWrites_)}});
        if (!txOwners_.empty()) {
            q.push_back({"INSERT INTO gm_tx_ids(owner, tx, rev) SELECT * FROM "
                         "unnest($1::text[], $2::text[], $3::bigint[]) ON CONFLICT DO NOTHING",
                         {textArray(txOwners_), textArray(txIds_), textArray(txRevs_)}});
            // Each account keeps its own latest ids, however much others commit meanwhile.
            for (const auto& o : txOwners_) pruned_.insert(o);
        }
        std::set<std::string> pruned = std::move(pruned_);
        *this = Rows();
        pruned_ = std::move(pruned);
    }

    // Each account that committed ids keeps its own latest, however much others commit
    // meanwhile; once per transaction, at its end.
    void prune(std::vector<PgConn::Queued>& q) {
        for (const auto& o : pruned_)
            q.push_back({"DELETE FROM gm_tx_ids WHERE owner = $1 AND rev <= (SELECT rev FROM gm_tx_ids "
                         "WHERE owner = $1 ORDER BY rev DESC OFFSET $2 LIMIT 1)",
                         {o, std::to_string(kTxKept)}});
        pruned_.clear();
    }

private:
    void add(std::string& path, const Json& v, const std::string& rev) {
        if (v.is_null()) return;
        if (!v.is_object()) {
            leaves_[path] = {v.dump(), rev};
            return;
        }
        const size_t base = path.size();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (base) path += '/';
            path += it.key();
            add(path, *it, rev);
            path.resize(base);
        }
    }

    bool wipe_ = false;
    std::vector<std::string> exact_, ranges_;   // deleted: these rows; the subtrees under these
    std::map<std::string, std::pair<std::string, std::string>> leaves_;   // path -> value text, revision
    std::vector<std::string> logRevs_, logSeqs_, logWrites_;
    std::vector<std::string> txOwners_, txIds_, txRevs_;
    std::set<std::string> pruned_;   // accounts whose ids are pruned at the end
};

bool readRows(PgResult& r, DbTree& tree, std::string* error) {
    std::vector<std::string> leaf;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string p = r.text(i, 0);
        Json value = Json::parse(r.text(i, 1), nullptr, false);
        if (splitPath(p, leaf) || value.is_discarded() || value.is_object() || value.is_null())
            return fail(error, "the store holds a damaged entry", "\"" + p + "\"");
        tree.write(leaf, value);
    }
    return true;
}

// The node at `under` straight from its rows (no tree in between): each leaf set at its
// path below `under`.
bool rowsJson(PgResult& r, size_t under, Json& out, std::string* error) {
    out = Json();
    std::vector<std::string> leaf;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string p = r.text(i, 0);
        Json value = Json::parse(r.text(i, 1), nullptr, false);
        if (splitPath(p, leaf) || leaf.size() < under || value.is_discarded() || value.is_object() ||
            value.is_null())
            return fail(error, "the store holds a damaged entry", "\"" + p + "\"");
        Json* node = &out;
        for (size_t k = under; k < leaf.size(); ++k) {
            if (!node->is_object()) *node = Json::object();
            node = &(*node)[leaf[k]];
        }
        *node = std::move(value);
    }
    return true;
}

}  // namespace

bool prepare(PgConn& c, std::string* error) {
    // Two processes starting together must not both create the tables.
    const char* steps[] = {
        "BEGIN",
        "SELECT pg_advisory_xact_lock(7707)",
        "CREATE TABLE IF NOT EXISTS gm_leaves(path text COLLATE \"C\" PRIMARY KEY, value text NOT NULL, "
        "rev bigint NOT NULL)",
        "CREATE TABLE IF NOT EXISTS gm_head(id int PRIMARY KEY, rev bigint NOT NULL)",
        "INSERT INTO gm_head(id, rev) VALUES(1, 0) ON CONFLICT DO NOTHING",
        "CREATE TABLE IF NOT EXISTS gm_revisions(rev bigint PRIMARY KEY, origin text NOT NULL, seq bigint NOT NULL, "
        "writes text NOT NULL)",
        "CREATE INDEX IF NOT EXISTS gm_revisions_origin ON gm_revisions(origin, seq)",
        "CREATE TABLE IF NOT EXISTS gm_tx_ids(owner text NOT NULL, tx text NOT NULL, rev bigint NOT NULL, "
        "PRIMARY KEY(owner, tx))",
        "CREATE INDEX IF NOT EXISTS gm_tx_ids_rev ON gm_tx_ids(owner, rev)",
        "CREATE TABLE IF NOT EXISTS gm_accounts(uid text PRIMARY KEY, email text NOT NULL, "
        "email_key text NOT NULL UNIQUE, hash text NOT NULL)",
        "CREATE TABLE IF NOT EXISTS gm_sessions(token_hash text PRIMARY KEY, uid text NOT NULL, "
        "expires bigint NOT NULL)",
        "CREATE INDEX IF NOT EXISTS gm_sessions_uid ON gm_sessions(uid)",
        "CREATE INDEX IF NOT EXISTS gm_sessions_expires ON gm_sessions(expires)",
        "CREATE TABLE IF NOT EXISTS gm_signin_failures(email_key text NOT NULL, at bigint NOT NULL)",
        "CREATE INDEX IF NOT EXISTS gm_signin_failures_key ON gm_signin_failures(email_key, at)",
        "CREATE TABLE IF NOT EXISTS gm_devices(device_hash text PRIMARY KEY, uid text NOT NULL, seen bigint NOT NULL)",
    };
    std::vector<const char*> all(std::begin(steps), std::end(steps));
    all.insert(all.end(), pgsort::kTables, pgsort::kTables + pgsort::kTableCount);
    all.push_back("COMMIT");
    for (const char* s : all) {
        std::string why;
        if (!c.run(s, {}, &why)) {
            c.run("ROLLBACK");
            return fail(error, "cannot set up the PostgreSQL store", why);
        }
    }
    return true;
}

bool load(PgConn& c, DbTree& tree, int64_t& rev, std::string* error) {
    std::string why;
    if (!c.run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why))
        return fail(error, "cannot read the store", why);
    PgResult h = c.exec("SELECT rev FROM gm_head WHERE id = 1");
    PgResult r = c.exec("SELECT path, value FROM gm_leaves");
    c.run("COMMIT");
    if (!h.ok() || h.rows() != 1) return fail(error, "cannot read the store", h.error());
    if (!r.ok()) return fail(error, "cannot read the store", r.error());
    rev = h.integer(0, 0);
    return readRows(r, tree, error);
}

bool readNode(PgConn& c, const std::vector<std::string>& path, Json& out, std::string* error) {
    const std::string p = joinPath(path);
    PgResult r = path.empty() ? c.exec("SELECT path, value FROM gm_leaves")
                              : c.execPrepared("SELECT path, value FROM gm_leaves WHERE path = $1 OR (path > $2 AND path < $3)",
                                               {p, p + "/", p + "0"});
    if (!r.ok()) return fail(error, "cannot read the store", r.error());
    return rowsJson(r, path.size(), out, error);
}

bool commit(PgConn& c, const std::string& origin, std::vector<PgChange*>& changes, bool resent, std::string* error,
            pgsort::Registry* sorts) {
    pgsort::Registry own;
    if (!sorts) sorts = &own;
    for (auto* ch : changes) {
        ch->rev = 0;
        ch->committed = false;
        ch->current = Json();
        ch->refused.clear();
        ch->seen = 0;
    }
    std::string why;
    auto abort = [&](const std::string& what) {
        if (c.alive()) c.run("ROLLBACK");
        for (auto* ch : changes) ch->rev = 0;
        return fail(error, what, why);
    };
    // Every commit takes this row first, so revisions commit one after another, in order.
    // One round trip with the BEGIN (no parameters: the simple protocol takes both).
    PgResult h(PQexec(c.raw(), "BEGIN; SELECT rev, sorts FROM gm_head WHERE id = 1 FOR UPDATE"));
    if (!h.ok() || h.rows() != 1) {
        why = h.error();
        return abort("cannot store the change");
    }
    int64_t rev = h.integer(0, 0);
    // Orders registered by any process before this lock was taken are kept by this commit.
    if (!sorts->refresh(c, h.integer(0, 1), &why)) return abort("cannot store the change");
    pgsort::Touched touched(*sorts);
    const int64_t first = rev;
    // Statements that need no answer go out together, before anything is read.
    std::vector<PgConn::Queued> q;
    Rows rows;
    auto flush = [&] {
        rows.emit(q, origin);
        const bool ok = c.runAll(q, &why);
        q.clear();
        return ok;
    };
    // The rules see the rows as this transaction has them, earlier changes of it included.
    auto checked = [&](PgChange& ch) {
        if (!ch.check) return true;
        bool read = true;
        std::optional<std::string> no = ch.check([&](const std::vector<std::string>& path) {
            Json v;
            if (read && !readNode(c, path, v, &why)) read = false;
            return v;
        });
        if (read && no) {
            ch.refused = no->empty() ? std::string("refused") : *no;
            ch.seen = rev;
        }
        return read;
    };
    for (auto* ch : changes) {
        const std::string seq = std::to_string(ch->seq);
        if (resent) {
            PgResult d = c.execPrepared("SELECT rev FROM gm_revisions WHERE origin = $1 AND seq = $2", {origin, seq});
            if (!d.ok()) {
                why = d.error();
                return abort("cannot store the change");
            }
            if (d.rows() > 0) {   // in the log already
                ch->committed = true;
                ch->rev = d.integer(0, 0);
                continue;
            }
        }
        std::vector<DbWrite> one;
        const std::vector<DbWrite>* writes = &ch->writes;
        if (ch->kind == PgChange::Kind::Write) {
            if (ch->check && (!flush() || !checked(*ch))) return abort("cannot read the node");
            if (!ch->refused.empty()) continue;
        } else {
            if (!flush()) return abort("cannot store the change");
            if (!ch->tx.empty()) {
                PgResult d = c.execPrepared("SELECT rev FROM gm_tx_ids WHERE owner = $1 AND tx = $2", {ch->txOwner, ch->tx});
                if (!d.ok()) {
                    why = d.error();
                    return abort("cannot store the change");
                }
                if (d.rows() > 0) {   // a resend of a committed one
                    ch->committed = true;
                    ch->rev = d.integer(0, 0);
                    continue;
                }
            }
            if (!ch->compareFirst) {
                if (!checked(*ch)) return abort("cannot read the node");
                if (!ch->refused.empty()) continue;
            }
            Json now;
            if (!readNode(c, ch->path, now, &why)) return abort("cannot read the node");
            if (now != ch->expect) {
                ch->current = std::move(now);
                continue;
            }
            if (ch->compareFirst) {
                if (!checked(*ch)) return abort("cannot read the node");
                if (!ch->refused.empty()) continue;
            }
            one.push_back(DbWrite{ch->path, ch->value});
            writes = &one;
        }
        const std::string r = std::to_string(++rev);
        for (const auto& w : *writes) {
            rows.write(w, r);
            touched.wrote(w.path);
        }
        rows.log(r, seq, writesJson(*writes).dump());
        if (ch->kind == PgChange::Kind::Cas && !ch->tx.empty()) rows.txId(ch->txOwner, ch->tx, r);
        ch->rev = rev;
        ch->committed = true;
    }
    if (!touched.empty() && (!flush() || !touched.apply(c, &why))) return abort("cannot store the change");
    rows.emit(q, origin);
    rows.prune(q);
    if (rev != first) {
        const std::string r = std::to_string(rev);
        q.push_back({"UPDATE gm_head SET rev = $1 WHERE id = 1", {r}});
        q.push_back({"SELECT pg_notify($1, $2)", {kPgChannel, r + " " + origin}});
        if (rev / kPruneEvery != first / kPruneEvery) {
            // Only the revisions since the last pruning (a commit crossing the previous
            // thousand pruned what was before): a short range of the key, never the whole log.
            const std::string from = std::to_string(std::max<int64_t>(0, first - kLogKept - 2 * kPruneEvery));
            const std::string keep = std::to_string(rev - kLogKept);
            q.push_back({"DELETE FROM gm_revisions WHERE rev > $1 AND rev <= $2", {from, keep}});
        }
    }
    // The commit goes with the last statements: one round trip.
    q.push_back({"COMMIT", {}});
    if (!flush()) return abort("cannot commit the change");
    return true;
}

bool since(PgConn& c, int64_t after, int limit, std::vector<PgRevision>& out, bool& gap, std::string* error) {
    gap = false;
    // One statement, so the head and the log are seen at the same moment.
    PgResult r = c.exec("SELECT h.rev, l.rev, l.writes FROM gm_head h LEFT JOIN LATERAL "
                        "(SELECT rev, writes FROM gm_revisions WHERE rev > $1 ORDER BY rev LIMIT $2) l ON true "
                        "WHERE h.id = 1 ORDER BY l.rev",
                        {std::to_string(after), std::to_string(limit)});
    if (!r.ok() || r.rows() == 0) return fail(error, "cannot read the revision log", r.error());
    if (r.null(0, 1)) {   // nothing logged after `after`: a gap when the head is further on
        gap = r.integer(0, 0) > after;
        return true;
    }
    for (int i = 0; i < r.rows(); ++i) {
        PgRevision rv{r.integer(i, 1), {}};
        if (i == 0 && rv.rev != after + 1) {
            gap = true;
            return true;
        }
        if (!writesFrom(r.text(i, 2), rv.writes))
            return fail(error, "the revision log holds a damaged entry", std::to_string(rv.rev));
        out.push_back(std::move(rv));
    }
    return true;
}

bool head(PgConn& c, int64_t& rev, std::string* error) {
    PgResult r = c.exec("SELECT rev FROM gm_head WHERE id = 1");
    if (!r.ok() || r.rows() != 1) return fail(error, "cannot read the store", r.error());
    rev = r.integer(0, 0);
    return true;
}

}  // namespace gm::pgstore
