#include "server/pg_store.h"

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

void leavesOf(std::string& path, const Json& v, Json& out) {
    if (v.is_null()) return;
    if (!v.is_object()) {
        out.push_back(Json::array({path, v.dump()}));
        return;
    }
    const size_t base = path.size();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (base) path += '/';
        path += it.key();
        leavesOf(path, *it, out);
        path.resize(base);
    }
}

// The rows of one write: the subtree it replaces goes, a leaf above it goes (it becomes
// a node), then its leaves go in.
void store(std::vector<PgConn::Queued>& q, const DbWrite& w, const std::string& rev) {
    std::string path = joinPath(w.path);
    if (w.path.empty()) q.push_back({"DELETE FROM gm_leaves", {}});
    else q.push_back({"DELETE FROM gm_leaves WHERE path = $1 OR (path > $2 AND path < $3)", {path, path + "/", path + "0"}});
    if (w.value.is_null()) return;
    // One primary-key lookup per ancestor (they travel together, so this costs no round trip).
    std::string above;
    for (size_t i = 0; i + 1 < w.path.size(); ++i) {
        if (i) above += '/';
        above += w.path[i];
        q.push_back({"DELETE FROM gm_leaves WHERE path = $1", {above}});
    }
    if (!w.value.is_object()) {
        q.push_back({"INSERT INTO gm_leaves(path, value, rev) VALUES($1, $2, $3)", {path, w.value.dump(), rev}});
        return;
    }
    Json rows = Json::array();
    leavesOf(path, w.value, rows);
    q.push_back({"INSERT INTO gm_leaves(path, value, rev) SELECT e->>0, e->>1, $2::bigint "
                 "FROM jsonb_array_elements($1::jsonb) e",
                 {rows.dump(), rev}});
}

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
                              : c.exec("SELECT path, value FROM gm_leaves WHERE path = $1 OR (path > $2 AND path < $3)",
                                       {p, p + "/", p + "0"});
    if (!r.ok()) return fail(error, "cannot read the store", r.error());
    DbTree tree;
    if (!readRows(r, tree, error)) return false;
    out = DbTree::toJson(tree.find(path));
    return true;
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
    if (!c.run("BEGIN", {}, &why)) return abort("cannot store the change");
    // Every commit takes this row first, so revisions commit one after another, in order.
    PgResult h = c.exec("SELECT rev, sorts FROM gm_head WHERE id = 1 FOR UPDATE");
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
    auto flush = [&] {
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
            PgResult d = c.exec("SELECT rev FROM gm_revisions WHERE origin = $1 AND seq = $2", {origin, seq});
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
                PgResult d = c.exec("SELECT rev FROM gm_tx_ids WHERE owner = $1 AND tx = $2", {ch->txOwner, ch->tx});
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
            store(q, w, r);
            touched.wrote(w.path);
        }
        q.push_back({"INSERT INTO gm_revisions(rev, origin, seq, writes) VALUES($1, $2, $3, $4)",
                     {r, origin, seq, writesJson(*writes).dump()}});
        if (ch->kind == PgChange::Kind::Cas && !ch->tx.empty()) {
            // Each account keeps its own latest ids, however much others commit meanwhile.
            q.push_back({"INSERT INTO gm_tx_ids(owner, tx, rev) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
                         {ch->txOwner, ch->tx, r}});
            q.push_back({"DELETE FROM gm_tx_ids WHERE owner = $1 AND rev <= (SELECT rev FROM gm_tx_ids "
                         "WHERE owner = $1 ORDER BY rev DESC OFFSET $2 LIMIT 1)",
                         {ch->txOwner, std::to_string(kTxKept)}});
        }
        ch->rev = rev;
        ch->committed = true;
    }
    if (!touched.empty() && (!flush() || !touched.apply(c, &why))) return abort("cannot store the change");
    if (rev != first) {
        const std::string r = std::to_string(rev);
        q.push_back({"UPDATE gm_head SET rev = $1 WHERE id = 1", {r}});
        q.push_back({"SELECT pg_notify($1, $2)", {kPgChannel, r + " " + origin}});
        if (rev / kPruneEvery != first / kPruneEvery) {
            const std::string keep = std::to_string(rev - kLogKept);
            q.push_back({"DELETE FROM gm_revisions WHERE rev <= $1", {keep}});
        }
    }
    if (!flush()) return abort("cannot store the change");
    if (!c.run("COMMIT", {}, &why)) return abort("cannot commit the change");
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
