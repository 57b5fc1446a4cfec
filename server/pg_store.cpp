#include "server/pg_store.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm::pgstore {

namespace {

// Revisions kept in each order's log; a process further behind reads its subtrees again.
constexpr int64_t kLogKept = 5000;
constexpr int64_t kPruneEvery = 500;
// A commit that takes more orders than this is announced as taking them all.
constexpr size_t kNamedOrders = 400;
constexpr size_t kNamedBytes = 7000;   // PostgreSQL takes up to 8000 bytes of payload
// Transaction ids kept per account: far more than a client can have unanswered.
constexpr int64_t kTxKept = 1024;

bool fail(std::string* error, const std::string& what, const std::string& why) {
    if (error) *error = what + ": " + why;
    return false;
}

// `v` as JSON text on the end of `out`, as Json::dump() gives it, with no copy in between.
void dumpInto(std::string& out, const Json& v) {
    nlohmann::detail::serializer<Json> s(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                         nlohmann::detail::error_handler_t::strict);
    s.dump(v, false, false, 0);
}

// A change's writes as logged: [{"path":P,"value":V},...] (Json's order of keys), written
// straight into `out` rather than through a tree that copies every value.
void writesInto(std::string& out, const std::vector<DbWrite>& writes) {
    out += '[';
    for (size_t i = 0; i < writes.size(); ++i) {
        out += i ? ",{\"path\":" : "{\"path\":";
        const DbWrite& w = writes[i];
        const size_t from = out.size();
        out += '"';
        bool plain = true;
        for (size_t k = 0; k < w.path.size() && plain; ++k) {
            if (k) out += '/';
            for (char ch : w.path[k]) {
                const auto u = static_cast<unsigned char>(ch);
                if (u < 0x20 || u >= 0x80) {
                    plain = false;
                    break;
                }
                if (ch == '"' || ch == '\\') out += '\\';
                out += ch;
            }
        }
        // Control bytes and UTF-8 take Json's own escaping (and its check).
        if (!plain) {
            out.resize(from);
            dumpInto(out, Json(joinPath(w.path)));
        } else {
            out += '"';
        }
        out += ",\"value\":";
        dumpInto(out, w.value);
        out += '}';
    }
    out += ']';
}

bool writesFrom(Json& a, std::vector<DbWrite>& out) {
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

bool writesFrom(const std::string& text, std::vector<DbWrite>& out) {
    Json a = Json::parse(text, nullptr, false);
    return writesFrom(a, out);
}

// A text[] parameter: every element quoted, so any text (and no NULL) goes in as it is.
// Built element by element into one buffer.
class TextArray {
public:
    explicit TextArray(size_t reserve = 0) {
        a_.reserve(reserve);
        a_ += '{';
    }
    void add(std::string_view item) {
        if (a_.size() > 1) a_ += ',';
        a_ += '"';
        // A plain loop: find_first_of looks each byte up in the set with a call of its own.
        size_t from = 0;
        for (size_t at = 0; at < item.size(); ++at)
            if (item[at] == '"' || item[at] == '\\') {
                a_.append(item, from, at - from);
                a_ += '\\';
                from = at;
            }
        a_.append(item.substr(from));
        a_ += '"';
    }
    std::string done() {
        a_ += '}';
        return std::move(a_);
    }

private:
    std::string a_;
};

std::string textArray(const std::vector<std::string>& items) {
    size_t size = 2 + 3 * items.size();
    for (const auto& item : items) size += item.size();
    TextArray a(size + size / 8);
    for (const auto& item : items) a.add(item);
    return a.done();
}

std::string partsText(const std::vector<PgPart>& parts) {
    std::string t;
    for (const auto& p : parts) {
        if (!t.empty()) t += ' ';
        t += std::to_string(p.ord) + ':' + std::to_string(p.rev);
    }
    return t;
}

bool partsFrom(const std::string& text, std::vector<PgPart>& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string one = text.substr(at, end - at);
        const size_t colon = one.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == one.size()) return false;
        try {
            out.push_back(PgPart{std::stoi(one.substr(0, colon)), std::stoll(one.substr(colon + 1))});
        } catch (...) {
            return false;
        }
        if (out.back().ord < 0 || out.back().ord >= kPgOrderRows) return false;
        at = end + 1;
    }
    return true;
}

// The deletion of the rows that a commit's writes replace, after `head` (the upsert, named
// `up`, when there are leaves), with only the lookups it has: each one's set-up is paid at
// every run, rows or none. The rows named (`gone`), the subtrees under nodes replaced (`lo`
// to `hi`), and those under leaves written that the upsert inserted rather than updated
// (`leafLo` to `leafHi` under `leafAt`); `keep` the array of the paths written, which stay.
// Every row and range is looked up by the key's index (OFFSET 0 keeps the planner from
// joining them into a scan of the whole table, which it would pick for a long list), and
// the rows then taken by their place. The arrays go on the end of `params`. The text lives
// as long as the program, so a connection prepares each form once.
const char* removedSql(const char* head, const std::vector<std::string>& gone, const std::vector<std::string>& lo,
                       const std::vector<std::string>& hi, const std::vector<std::string>& leafLo,
                       const std::vector<std::string>& leafHi, const std::vector<std::string>& leafAt, const char* keep,
                       std::vector<std::string>& params) {
    // The text depends on the form alone: built once for each.
    const size_t first = params.size();
    if (!gone.empty()) params.push_back(textArray(gone));
    if (!lo.empty()) {
        params.push_back(textArray(lo));
        params.push_back(textArray(hi));
    }
    if (!leafLo.empty()) {
        params.push_back(textArray(leafLo));
        params.push_back(textArray(leafHi));
        params.push_back(textArray(leafAt));
    }
    using Form = std::tuple<const char*, const char*, size_t, bool, bool, bool>;
    const Form form{head, keep, first, !gone.empty(), !lo.empty(), !leafLo.empty()};
    static std::mutex mu;
    static std::map<Form, const char*> forms;
    static std::set<std::string> texts;
    std::lock_guard lk(mu);
    if (auto it = forms.find(form); it != forms.end()) return it->second;
    size_t n = first;
    auto arg = [&](const std::vector<std::string>&, const char* type) {
        return "$" + std::to_string(++n) + "::" + type;
    };
    auto range = [](const char* from) {
        return std::string(" CROSS JOIN LATERAL (SELECT ctid FROM gm_leaves WHERE path > ") + from +
               ".lo COLLATE \"C\" AND path < " + from + ".hi COLLATE \"C\" OFFSET 0) l";
    };
    std::string arms;
    auto arm = [&](const std::string& text) { arms += (arms.empty() ? "" : " UNION ALL ") + text; };
    if (!gone.empty())
        arm("SELECT l.ctid FROM unnest(" + arg(gone, "text[]") +
            ") AS d(p) CROSS JOIN LATERAL (SELECT ctid FROM gm_leaves WHERE path = d.p OFFSET 0) l");
    if (!lo.empty()) {
        const std::string l = arg(lo, "text[]"), h = arg(hi, "text[]");
        arm("SELECT l.ctid FROM unnest(" + l + ", " + h + ") AS d(lo, hi)" + range("d"));
    }
    if (!leafLo.empty()) {
        const std::string l = arg(leafLo, "text[]"), h = arg(leafHi, "text[]"), at = arg(leafAt, "text[]");
        arm("SELECT l.ctid FROM unnest(" + l + ", " + h + ", " + at + ") AS d(lo, hi, at) JOIN up ON up.path = d.at AND "
            "up.fresh" + range("d"));
    }
    std::string sql = std::string(head) + "DELETE FROM gm_leaves WHERE ctid = ANY(ARRAY(" + arms + "))";
    if (keep) sql += std::string(" AND path NOT IN (SELECT w FROM unnest(") + keep + "::text[]) AS w)";
    const char* text = texts.insert(std::move(sql)).first->c_str();
    forms.emplace(form, text);
    return text;
}

// The rows that a transaction's writes change, gathered so that each kind of statement goes
// out once (a multi-row statement) however many writes there are. Each write deletes the
// subtree it replaces and a leaf above it (which becomes a node), then inserts its leaves;
// applied in order, that equals deleting every such row first and then inserting (or
// updating) the leaves that no later write of the batch deleted.
class Rows {
public:
    // Leaves written with revision `k` after the head of order `ord` as the statements
    // find it (a commit sent ahead).
    void writeAfter(const DbWrite& w, int ord, int64_t k) {
        relative_ = true;
        ord_ = std::to_string(ord);
        write(w, std::to_string(k));
    }
    void write(const DbWrite& w, const std::string& rev) {
        std::string path = joinPath(w.path);
        if (w.path.empty()) {
            wipe_ = true;
            known_ = false;
            exact_.clear();
            ranges_.clear();
            leaves_.clear();
        } else {
            exact_.push_back(path);
            ranges_.push_back(path);
            leaves_.erase(path);
            if (!leaves_.empty()) {
                // The leaves under `path`: from "path/" to "path0", in a buffer kept for it.
                bound_.assign(path);
                bound_ += '/';
                const auto from = leaves_.lower_bound(bound_);
                bound_.back() = '0';
                leaves_.erase(from, leaves_.lower_bound(bound_));
            }
        }
        if (w.value.is_null()) return;
        // Every node above becomes a node: the root's leaf, the row "", included. Those that
        // the last write of a value had above it too are done already: no leaf has been put
        // at them since (that write's leaves lie under its path, removals put none).
        size_t shared = 0;   // nodes above done: the root's and those of the first shared - 1 keys
        if (known_ && !w.path.empty() && !above_.empty()) {
            shared = 1;
            while (shared < above_.size() && shared < w.path.size() && above_[shared - 1] == w.path[shared - 1])
                ++shared;
        }
        if (shared == 0) {
            exact_.push_back(std::string());
            leaves_.erase(std::string());
        }
        std::string above;
        for (size_t i = 0; i + 1 < w.path.size(); ++i) {
            if (i) above += '/';
            above += w.path[i];
            if (i + 1 < shared) continue;
            exact_.push_back(above);
            leaves_.erase(above);
        }
        above_ = w.path;
        known_ = true;
        add(path, w.value, rev);
    }
    // A change's log entries: whole under its first order, a reference under the others.
    void log(const std::vector<PgPart>& parts, const std::string& seq, std::string writes, int64_t wide) {
        const std::string all = parts.size() > 1 ? partsText(parts) : std::string();
        logWide_.push_back(std::to_string(wide));
        logOrds_.push_back(std::to_string(parts[0].ord));
        logRevs_.push_back(std::to_string(parts[0].rev));
        logSeqs_.push_back(seq);
        logWrites_.push_back(std::move(writes));
        logParts_.push_back(all);
        if (parts.size() == 1) return;
        const std::string first = partsText({parts[0]});
        for (size_t i = 1; i < parts.size(); ++i) {
            refOrds_.push_back(std::to_string(parts[i].ord));
            refRevs_.push_back(std::to_string(parts[i].rev));
            refFirst_.push_back(first);
            refWide_.push_back(logWide_.back());
        }
    }
    void txId(const std::string& owner, const std::string& tx, const std::vector<PgPart>& parts) {
        txOwners_.push_back(owner);
        txIds_.push_back(tx);
        txParts_.push_back(partsText(parts));
    }

    // The statements, then nothing is held.
    void emit(std::vector<PgConn::Queued>& q, const std::string& origin) {
        if (wipe_) q.push_back({"DELETE FROM gm_leaves", {}});
        // A row that gets a new value is updated in place (it keeps its index entry), not
        // deleted and inserted again; each row is named once.
        std::vector<std::string> gone, lo, hi, leafLo, leafHi, leafAt;
        std::sort(exact_.begin(), exact_.end());
        exact_.erase(std::unique(exact_.begin(), exact_.end()), exact_.end());
        for (auto& p : exact_)
            if (!leaves_.count(p)) gone.push_back(std::move(p));
        // A subtree inside another one deleted here is deleted with it. Nothing lies under a
        // leaf, so the subtree under a leaf written again (the common write) is looked up
        // only when the leaf was not there before.
        const std::set<std::string, std::less<>> whole(std::make_move_iterator(ranges_.begin()),
                                                       std::make_move_iterator(ranges_.end()));
        for (const auto& p : whole) {
            bool inside = false;
            for (size_t at = p.find('/'); at != std::string::npos && !inside; at = p.find('/', at + 1))
                inside = whole.count(std::string_view(p).substr(0, at)) > 0;
            if (inside) continue;
            const bool leaf = leaves_.count(p) > 0;
            (leaf ? leafLo : lo).push_back(p + "/");
            (leaf ? leafHi : hi).push_back(p + "0");
            if (leaf) leafAt.push_back(p);
        }
        size_t pathBytes = 0, valueBytes = 0;
        for (const auto& [p, v] : leaves_) {
            pathBytes += p.size() + 3;
            valueBytes += v.value.size() + 3;
        }
        TextArray pathArray(pathBytes + pathBytes / 8 + 2), valueArray(valueBytes + valueBytes / 4 + 2),
            revArray(leaves_.size() * 8 + 2), ordArray(leaves_.size() * 8 + 2);
        std::set<std::string> taken;
        for (const auto& [p, v] : leaves_) {
            pathArray.add(p);
            valueArray.add(v.value);
            revArray.add(v.rev);
            ordArray.add(v.ord);
            taken.insert(v.ord);
        }
        std::string paths = pathArray.done(), values = valueArray.done(), revs = revArray.done(),
                    ords = ordArray.done();
        // With leaves to write, the upsert runs first in the same statement as the deletion
        // and tells which leaves are new (xmax 0: inserted); the deletion sees the rows as
        // they stood before it and leaves alone those it writes.
        const bool removes = !gone.empty() || !lo.empty() || !leafLo.empty();
        if (leaves_.empty()) {
            if (removes) {
                std::vector<std::string> params;
                const char* sql = removedSql("", gone, lo, hi, {}, {}, {}, nullptr, params);
                q.push_back({sql, std::move(params)});
            }
        } else if (relative_) {
            static const char* upsert =
                "WITH b AS (SELECT ord, rev FROM gm_orders WHERE ord = ANY($5::int[])) "
                "INSERT INTO gm_leaves(path, value, rev) SELECT t.p, t.v, b.rev + t.k FROM "
                "unnest($1::text[], $2::text[], $3::int[], $4::bigint[]) AS t(p, v, o, k) JOIN b ON b.ord = t.o "
                "ON CONFLICT (path) DO UPDATE SET value = excluded.value, rev = excluded.rev";
            std::vector<std::string> params{std::move(paths), std::move(values), std::move(ords), std::move(revs),
                                            textArray(std::vector<std::string>(taken.begin(), taken.end()))};
            if (!removes) {
                q.push_back({upsert, std::move(params)});
            } else {
                const char* sql = removedSql("WITH b AS (SELECT ord, rev FROM gm_orders WHERE ord = ANY($5::int[])), up AS ("
                                             "INSERT INTO gm_leaves(path, value, rev) SELECT t.p, t.v, b.rev + t.k FROM "
                                             "unnest($1::text[], $2::text[], $3::int[], $4::bigint[]) AS t(p, v, o, k) "
                                             "JOIN b ON b.ord = t.o ON CONFLICT (path) DO UPDATE SET value = excluded.value, "
                                             "rev = excluded.rev RETURNING path, xmax = 0 AS fresh) ",
                                             gone, lo, hi, leafLo, leafHi, leafAt, "$1", params);
                q.push_back({sql, std::move(params)});
            }
        } else {
            std::vector<std::string> params{std::move(paths), std::move(values), std::move(revs)};
            if (!removes) {
                q.push_back({"INSERT INTO gm_leaves(path, value, rev) SELECT * FROM "
                             "unnest($1::text[], $2::text[], $3::bigint[]) "
                             "ON CONFLICT (path) DO UPDATE SET value = excluded.value, rev = excluded.rev",
                             std::move(params)});
            } else {
                const char* sql = removedSql("WITH up AS (INSERT INTO gm_leaves(path, value, rev) SELECT * FROM "
                                             "unnest($1::text[], $2::text[], $3::bigint[]) "
                                             "ON CONFLICT (path) DO UPDATE SET value = excluded.value, rev = excluded.rev "
                                             "RETURNING path, xmax = 0 AS fresh) ",
                                             gone, lo, hi, leafLo, leafHi, leafAt, "$1", params);
                q.push_back({sql, std::move(params)});
            }
        }
        if (!logRevs_.empty())
            q.push_back({"INSERT INTO gm_revisions(ord, rev, origin, seq, writes, parts, wide) SELECT o, r, $3::text, s, w, "
                         "p, x FROM unnest($1::int[], $2::bigint[], $4::bigint[], $5::text[], $6::text[], $7::bigint[]) "
                         "AS t(o, r, s, w, p, x)",
                         {textArray(logOrds_), textArray(logRevs_), origin, textArray(logSeqs_), textArray(logWrites_),
                          textArray(logParts_), textArray(logWide_)}});
        if (!refOrds_.empty())
            q.push_back({"INSERT INTO gm_revisions(ord, rev, parts, wide) SELECT * FROM "
                         "unnest($1::int[], $2::bigint[], $3::text[], $4::bigint[])",
                         {textArray(refOrds_), textArray(refRevs_), textArray(refFirst_), textArray(refWide_)}});
        if (!txOwners_.empty()) {
            // `rev` only orders an account's ids, newest last.
            q.push_back({"INSERT INTO gm_tx_ids(owner, tx, rev, parts) SELECT o, t, nextval('gm_tx_order'), p FROM "
                         "unnest($1::text[], $2::text[], $3::text[]) AS u(o, t, p) ON CONFLICT DO NOTHING",
                         {textArray(txOwners_), textArray(txIds_), textArray(txParts_)}});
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
            leaves_[path] = Leaf{v.dump(), rev, ord_};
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
    std::string bound_;
    std::vector<std::string> above_;            // the last write of a value's path, when `known_`
    bool known_ = false;
    struct Leaf {
        std::string value, rev, ord;   // ord: set when `rev` follows that order's head
    };
    std::map<std::string, Leaf> leaves_;
    bool relative_ = false;
    std::string ord_;
    std::vector<std::string> logOrds_, logRevs_, logSeqs_, logWrites_, logParts_, logWide_;
    std::vector<std::string> refOrds_, refRevs_, refFirst_, refWide_;
    std::vector<std::string> txOwners_, txIds_, txParts_;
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
        // Holds the generation of the sort orders (its revision is no longer used).
        "CREATE TABLE IF NOT EXISTS gm_head(id int PRIMARY KEY, rev bigint NOT NULL)",
        "INSERT INTO gm_head(id, rev) VALUES(1, 0) ON CONFLICT DO NOTHING",
        "CREATE TABLE IF NOT EXISTS gm_orders(ord int PRIMARY KEY, rev bigint NOT NULL)",
        // Filled once, in one transaction: a store that has the last order has them all (checked below).
        "INSERT INTO gm_orders(ord, rev) SELECT g, 0 FROM generate_series(0, 16384) AS g "
        "WHERE NOT EXISTS (SELECT 1 FROM gm_orders WHERE ord = 16384) ON CONFLICT DO NOTHING",
        // A log of one revision order for the whole world (as stores made before orders
        // have) goes: the processes that read it are gone once this one runs, and one still
        // running finds it gone and stores nothing. The tree itself stays as it is.
        "DO $$ BEGIN IF to_regclass('gm_revisions') IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_attribute WHERE "
        "attrelid = to_regclass('gm_revisions') AND attname = 'ord' AND NOT attisdropped) THEN DROP TABLE gm_revisions; "
        "END IF; END $$",
        "CREATE TABLE IF NOT EXISTS gm_revisions(ord int NOT NULL, rev bigint NOT NULL, origin text, seq bigint, "
        "writes text, parts text NOT NULL DEFAULT '', wide bigint NOT NULL DEFAULT 0, PRIMARY KEY(ord, rev))",
        "ALTER TABLE gm_revisions ADD COLUMN IF NOT EXISTS wide bigint NOT NULL DEFAULT 0",
        // A row of `span` revisions up to `rev` (changes of its order alone, sent together):
        // `writes` holds each one's writes, `seqs` their numbers, `seq` the last.
        "ALTER TABLE gm_revisions ADD COLUMN IF NOT EXISTS span int NOT NULL DEFAULT 1",
        "ALTER TABLE gm_revisions ADD COLUMN IF NOT EXISTS seqs text NOT NULL DEFAULT ''",
        "CREATE INDEX IF NOT EXISTS gm_revisions_origin ON gm_revisions(origin, seq)",
        "CREATE TABLE IF NOT EXISTS gm_tx_ids(owner text NOT NULL, tx text NOT NULL, rev bigint NOT NULL, "
        "PRIMARY KEY(owner, tx))",
        "ALTER TABLE gm_tx_ids ADD COLUMN IF NOT EXISTS parts text NOT NULL DEFAULT ''",
        "CREATE INDEX IF NOT EXISTS gm_tx_ids_rev ON gm_tx_ids(owner, rev)",
        "CREATE SEQUENCE IF NOT EXISTS gm_tx_order",
        // Ids kept from before orders were numbered by the one revision: later ones follow them.
        "SELECT setval('gm_tx_order', m + 1, false) FROM (SELECT max(rev) AS m FROM gm_tx_ids) AS t "
        "WHERE m >= (SELECT last_value FROM gm_tx_order)",
        "CREATE TABLE IF NOT EXISTS gm_accounts(uid text PRIMARY KEY, email text NOT NULL, "
        "email_key text NOT NULL UNIQUE, hash text NOT NULL)",
        "CREATE TABLE IF NOT EXISTS gm_sessions(token_hash text PRIMARY KEY, uid text NOT NULL, "
        "expires bigint NOT NULL)",
        "CREATE INDEX IF NOT EXISTS gm_sessions_uid ON gm_sessions(uid)",
        "CREATE INDEX IF NOT EXISTS gm_sessions_expires ON gm_sessions(expires)",
        "CREATE TABLE IF NOT EXISTS gm_signin_failures(email_key text NOT NULL, at bigint NOT NULL)",
        "CREATE INDEX IF NOT EXISTS gm_signin_failures_key ON gm_signin_failures(email_key, at)",
        "CREATE TABLE IF NOT EXISTS gm_devices(device_hash text PRIMARY KEY, uid text NOT NULL, seen bigint NOT NULL)",
        // Stops a transaction sent ahead whose premise does not hold.
        "CREATE OR REPLACE FUNCTION gm_expect(ok boolean, what text) RETURNS boolean LANGUAGE plpgsql AS "
        "$$ BEGIN IF ok IS NOT TRUE THEN RAISE EXCEPTION '%', what; END IF; RETURN true; END $$",
    };
    static_assert(kPgOrders == 16384, "the orders made above");
    std::vector<const char*> all(std::begin(steps), std::end(steps));
    all.insert(all.end(), pgsort::kTables, pgsort::kTables + pgsort::kTableCount);
    // A store these very statements made says so in a comment on gm_head, written in their
    // transaction: then a start reads it and runs none of them. Any change to them changes
    // the mark, and the first start of that program runs them all.
    uint64_t fnv = 14695981039346656037ull;
    for (const char* s : all)
        for (const char* ch = s;; ++ch) {
            fnv = (fnv ^ static_cast<unsigned char>(*ch)) * 1099511628211ull;
            if (!*ch) break;
        }
    char mark[32];
    std::snprintf(mark, sizeof mark, "gm-store %016llx", static_cast<unsigned long long>(fnv));
    if (PgResult m = c.exec("SELECT obj_description(to_regclass('gm_head'), 'pg_class')");
        m.ok() && m.rows() == 1 && m.text(0, 0) == mark)
        return true;
    for (const char* s : all) {
        std::string why;
        if (!c.run(s, {}, &why)) {
            c.run("ROLLBACK");
            return fail(error, "cannot set up the PostgreSQL store", why);
        }
    }
    PgResult n = c.exec("SELECT count(*), max(ord) FROM gm_orders");
    if (!n.ok() || n.integer(0, 0) != kPgOrderRows || n.integer(0, 1) != kPgOrderRows - 1) {
        c.run("ROLLBACK");
        return fail(error, "cannot set up the PostgreSQL store",
                    n.ok() ? "its revision orders are not the " + std::to_string(kPgOrders) + " this program uses"
                           : n.error());
    }
    std::string why;
    if (!c.run(("COMMENT ON TABLE gm_head IS '" + std::string(mark) + "'").c_str(), {}, &why) || !c.run("COMMIT", {}, &why)) {
        c.run("ROLLBACK");
        return fail(error, "cannot set up the PostgreSQL store", why);
    }
    return true;
}

bool heads(PgConn& c, PgHeads& out, std::string* error, const std::vector<int>* only) {
    // Of all orders only those written to are read: most of the sixteen thousand stay at 0.
    if (only)
        out.resize(kPgOrderRows, 0);
    else
        out.assign(kPgOrderRows, 0);
    std::vector<std::string> ords;
    if (only)
        for (int o : *only) ords.push_back(std::to_string(o));
    PgResult r = only ? c.execPrepared("SELECT ord, rev FROM gm_orders WHERE ord = ANY($1::int[])", {textArray(ords)})
                      : c.execPrepared("SELECT ord, rev FROM gm_orders WHERE rev > 0", {});
    if (!r.ok()) return fail(error, "cannot read the store", r.error());
    for (int i = 0; i < r.rows(); ++i) {
        const int64_t o = r.integer(i, 0);
        if (o < 0 || o >= kPgOrderRows) return fail(error, "cannot read the store", "an unknown revision order");
        out[static_cast<size_t>(o)] = r.integer(i, 1);
    }
    return true;
}

bool load(PgConn& c, DbTree& tree, PgHeads& heads, std::string* error) {
    std::string why;
    if (!c.run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why))
        return fail(error, "cannot read the store", why);
    const bool read = pgstore::heads(c, heads, &why);
    PgResult r = c.exec("SELECT path, value FROM gm_leaves");
    c.run("COMMIT");
    if (!read) return fail(error, "cannot read the store", why);
    if (!r.ok()) return fail(error, "cannot read the store", r.error());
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

std::vector<int> ordersRead(const std::vector<std::string>& path) {
    if (auto o = pgOrderOf(path)) return {*o, kPgWide};
    std::vector<int> all(kPgOrderRows);
    for (int i = 0; i < kPgOrderRows; ++i) all[static_cast<size_t>(i)] = i;
    return all;
}

namespace {

// The orders a change writes under, ascending: the wide one alone when it writes above
// the subtrees (an empty update takes order 0, so that it is answered in turn like any
// other).
std::vector<int> ordersOf(const PgChange& ch) {
    std::vector<int> ords;
    auto add = [&](const std::vector<std::string>& p) { ords.push_back(pgOrderOf(p).value_or(kPgWide)); };
    if (ch.kind == PgChange::Kind::Cas) {
        add(ch.path);
    } else {
        for (const auto& w : ch.writes) add(w.path);
        if (ch.writes.empty()) ords.push_back(0);
    }
    std::sort(ords.begin(), ords.end());
    ords.erase(std::unique(ords.begin(), ords.end()), ords.end());
    if (ords.back() == kPgWide) return {kPgWide};
    return ords;
}

}  // namespace

bool commit(PgConn& c, const std::string& origin, std::vector<PgChange*>& changes, bool resent, std::string* error,
            pgsort::Registry* sorts, std::string* announce) {
    if (announce) announce->clear();
    pgsort::Registry own;
    if (!sorts) sorts = &own;
    std::set<int> locked;
    std::vector<std::vector<int>> ordsOf;
    for (auto* ch : changes) {
        ch->clearOutcome();
        ordsOf.push_back(ordersOf(*ch));
        locked.insert(ordsOf.back().begin(), ordsOf.back().end());
    }
    std::string why;
    auto abort = [&](const std::string& what) {
        if (c.alive()) c.run("ROLLBACK");
        for (auto* ch : changes) {
            ch->rev = 0;
            ch->parts.clear();
        }
        return fail(error, what, why);
    };
    // The orders' rows are locked in ascending order, in one statement, so that two commits
    // sharing orders wait for each other and never deadlock; commits of other orders go on
    // beside. A change above the subtrees locks the whole table, so that it waits for the
    // commits running and every later one waits for it; under the table's lock that the
    // others hold meanwhile, the wide order's revision they follow stands still. One round
    // trip with the BEGIN and the sort orders' generation, read once the locks are held (the
    // simple protocol: the text holds only order numbers).
    const bool wide = locked.count(kPgWide) > 0;
    std::string sql = wide ? "BEGIN; LOCK TABLE gm_orders IN EXCLUSIVE MODE; " : "BEGIN; ";
    sql += "SELECT ord, rev FROM gm_orders WHERE ord IN (";
    bool firstOrd = true;
    for (int o : locked) {
        if (!firstOrd) sql += ',';
        firstOrd = false;
        sql += std::to_string(o);
    }
    sql += ") ORDER BY ord FOR UPDATE; SELECT sorts, (SELECT rev FROM gm_orders WHERE ord = " + std::to_string(kPgWide) +
           ") FROM gm_head WHERE id = 1";
    std::vector<PgResult> h = c.script(sql);
    for (const auto& r : h)
        if (!r.ok()) {
            why = r.error();
            return abort("cannot store the change");
        }
    const size_t at = wide ? 2 : 1;
    if (h.size() != at + 2 || h[at].rows() != static_cast<int>(locked.size()) || h[at + 1].rows() != 1) {
        why = h.empty() ? c.error() : "the revision orders are incomplete";
        return abort("cannot store the change");
    }
    std::map<int, int64_t> cur;
    for (int i = 0; i < h[at].rows(); ++i) cur[static_cast<int>(h[at].integer(i, 0))] = h[at].integer(i, 1);
    if (!wide) cur[kPgWide] = h[at + 1].integer(0, 1);   // read, not taken
    const std::map<int, int64_t> first = cur;
    // Orders registered by any process before these locks were taken are kept by this commit.
    if (!sorts->refresh(c, h[at + 1].integer(0, 0), &why)) return abort("cannot store the change");
    pgsort::Touched touched(*sorts);
    std::set<int> joint;   // orders that a change of several orders took a revision in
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
    // A refusal names the revisions of what it read: the orders this commit holds as they
    // stand, the others as they stood once read.
    auto checked = [&](PgChange& ch, const std::vector<int>& mine) {
        if (!ch.check) return true;
        bool read = true;
        std::set<int> looked(mine.begin(), mine.end());
        std::optional<std::string> no = ch.check([&](const std::vector<std::string>& path) {
            Json v;
            if (read && !readNode(c, path, v, &why)) read = false;
            for (int o : ordersRead(path)) looked.insert(o);
            return v;
        });
        if (!read || !no) return read;
        ch.refused = no->empty() ? std::string("refused") : *no;
        std::vector<int> others;
        for (int o : looked)
            if (!cur.count(o)) others.push_back(o);
        PgHeads now;
        if (!others.empty() && !heads(c, now, &why, &others)) return false;
        for (int o : looked) ch.seen.push_back(PgPart{o, cur.count(o) ? cur[o] : now[static_cast<size_t>(o)]});
        return true;
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        PgChange* ch = changes[k];
        const std::vector<int>& mine = ordsOf[k];
        const std::string seq = std::to_string(ch->seq);
        if (resent) {
            // Logged alone, or in a row of several that ends at most kPgSpanSeqs later.
            PgResult d = c.execPrepared("SELECT ord, rev, parts, span, seqs, seq FROM gm_revisions WHERE origin = $1 "
                                        "AND seq >= $2::bigint AND seq < $2::bigint + $3::bigint ORDER BY seq",
                                        {origin, seq, std::to_string(kPgSpanSeqs)});
            if (!d.ok()) {
                why = d.error();
                return abort("cannot store the change");
            }
            int row = -1;
            int64_t before = 0;   // revisions of its row after it
            for (int i = 0; i < d.rows() && row < 0; ++i) {
                if (d.integer(i, 3) <= 1) {
                    if (d.text(i, 5) == seq) row = i;
                    continue;
                }
                const std::string seqs = ' ' + d.text(i, 4) + ' ';
                const size_t at = seqs.find(' ' + seq + ' ');
                if (at == std::string::npos) continue;
                row = i;
                before = static_cast<int64_t>(std::count(seqs.begin() + static_cast<long>(at) + 1, seqs.end(), ' ')) - 1;
            }
            if (row >= 0) {   // in the log already
                ch->committed = true;
                ch->rev = d.integer(row, 1) - before;
                if (before > 0 || !partsFrom(d.text(row, 2), ch->parts)) ch->parts.clear();
                if (ch->parts.empty()) ch->parts = {PgPart{static_cast<int>(d.integer(row, 0)), ch->rev}};
                continue;
            }
        }
        std::vector<DbWrite> one;
        const std::vector<DbWrite>* writes = &ch->writes;
        if (ch->kind == PgChange::Kind::Write) {
            if (ch->check && (!flush() || !checked(*ch, mine))) return abort("cannot read the node");
            if (!ch->refused.empty()) continue;
        } else {
            if (!flush()) return abort("cannot store the change");
            if (!ch->tx.empty()) {
                PgResult d = c.execPrepared("SELECT rev, parts FROM gm_tx_ids WHERE owner = $1 AND tx = $2",
                                            {ch->txOwner, ch->tx});
                if (!d.ok()) {
                    why = d.error();
                    return abort("cannot store the change");
                }
                if (d.rows() > 0) {   // a resend of a committed one
                    ch->committed = true;
                    ch->rev = std::max<int64_t>(1, d.integer(0, 0));
                    if (!partsFrom(d.text(0, 1), ch->parts)) ch->parts.clear();
                    continue;
                }
            }
            if (!ch->compareFirst) {
                if (!checked(*ch, mine)) return abort("cannot read the node");
                if (!ch->refused.empty()) continue;
            }
            Json now;
            if (!readNode(c, ch->path, now, &why)) return abort("cannot read the node");
            if (now != ch->expect) {
                ch->current = std::move(now);
                continue;
            }
            if (ch->compareFirst) {
                if (!checked(*ch, mine)) return abort("cannot read the node");
                if (!ch->refused.empty()) continue;
            }
            one.push_back(DbWrite{ch->path, ch->value});
            writes = &one;
        }
        for (int o : mine) ch->parts.push_back(PgPart{o, ++cur[o]});
        if (mine.size() > 1) joint.insert(mine.begin(), mine.end());
        ch->wide = mine[0] == kPgWide ? 0 : cur[kPgWide];
        const std::string r = std::to_string(ch->parts[0].rev);
        for (const auto& w : *writes) {
            rows.write(w, r);
            touched.wrote(w.path);
        }
        std::string logged;
        writesInto(logged, *writes);
        rows.log(ch->parts, seq, std::move(logged), ch->wide);
        if (ch->kind == PgChange::Kind::Cas && !ch->tx.empty()) rows.txId(ch->txOwner, ch->tx, ch->parts);
        ch->rev = ch->parts[0].rev;
        ch->committed = true;
    }
    if (!touched.empty() && (!flush() || !touched.apply(c, &why))) return abort("cannot store the change");
    rows.emit(q, origin);
    rows.prune(q);
    std::vector<std::string> ords, revs, pruneOrds, pruneFrom, pruneTo;
    std::string told = origin;
    for (const auto& [o, rev] : cur) {
        const int64_t was = first.at(o);
        if (rev == was) continue;
        ords.push_back(std::to_string(o));
        revs.push_back(std::to_string(rev));
        told += ' ' + ords.back() + ':' + revs.back();
        // Every revision it took there is of that order alone: a process that holds nothing
        // of the order may take them as read.
        if (o != kPgWide && !joint.count(o)) told += ':' + std::to_string(was);
        if (rev / kPruneEvery != was / kPruneEvery) {
            // Only the revisions since the order's last pruning: a short range of its key.
            pruneOrds.push_back(ords.back());
            pruneFrom.push_back(std::to_string(std::max<int64_t>(0, was - kLogKept - 2 * kPruneEvery)));
            pruneTo.push_back(std::to_string(rev - kLogKept));
        }
    }
    if (!ords.empty()) {
        if (ords.size() > kNamedOrders || told.size() > kNamedBytes) told = origin + " *";
        q.push_back({"UPDATE gm_orders SET rev = t.r FROM unnest($1::int[], $2::bigint[]) AS t(o, r) WHERE ord = t.o",
                     {textArray(ords), textArray(revs)}});
        if (!pruneOrds.empty())
            q.push_back({"DELETE FROM gm_revisions d USING unnest($1::int[], $2::bigint[], $3::bigint[]) AS t(o, lo, hi) "
                         "WHERE d.ord = t.o AND d.rev > t.lo AND d.rev <= t.hi",
                         {textArray(pruneOrds), textArray(pruneFrom), textArray(pruneTo)}});
    }
    // The commit goes with the last statements: one round trip.
    q.push_back({"COMMIT", {}});
    if (!flush()) return abort("cannot commit the change");
    // Announced once committed, on its own: a NOTIFY inside the commit would hold
    // PostgreSQL's one lock of the notification queue through the commit's flush, so that
    // every notifying commit of the database would wait for the one before. Its answer is
    // not waited for, nor its flush; should it not go out, the others find the revisions at
    // their next catch-up.
    if (ords.empty()) return true;
    if (announce) *announce = told;
    else c.sendNotify(kPgChannel, told);
    return true;
}

bool canSendAhead(const std::vector<PgChange*>& changes, const pgsort::Registry& sorts) {
    if (sorts.generation() < 0) return false;
    pgsort::Touched touched(sorts);
    for (const auto* ch : changes) {
        if (ch->kind != PgChange::Kind::Write || ch->check) return false;
        const std::vector<int> ords = ordersOf(*ch);
        if (ords.size() != 1 || ords[0] == kPgWide) return false;
        for (const auto& w : ch->writes) touched.wrote(w.path);
    }
    return touched.empty();
}

bool sendAhead(PgConn& c, const std::string& origin, std::vector<PgChange*> changes, const pgsort::Registry& sorts,
               const PgChange* after, PgPrunes& prunes, PgAhead& out, std::string* error) {
    out = PgAhead();
    std::map<int, int64_t> taken;
    // Each order's changes in turn, logged as one row of them all (a row a change costs
    // as much as the leaves) unless their numbers lie too far apart to be looked up so.
    // The changes' writes go one after another into `all`, each from its offset in `at`,
    // so that a row of them all is the text as it stands.
    struct OrderLog {
        std::string all;
        std::vector<size_t> at;
        std::vector<uint64_t> seqs;
        uint64_t least = UINT64_MAX, most = 0;
    };
    std::map<int, OrderLog> logs;
    std::vector<int>& orderOf = out.orderOf;
    orderOf.reserve(changes.size());
    for (auto* ch : changes) {
        orderOf.push_back(ordersOf(*ch)[0]);
        ++taken[orderOf.back()];
    }
    // The leaves' revisions follow the heads as moved by this commit: its k-th change of an
    // order of n is the head's revision less n - k.
    Rows rows;
    std::map<int, int64_t> kth;
    for (size_t i = 0; i < changes.size(); ++i) {
        PgChange* ch = changes[i];
        ch->clearOutcome();
        const int o = orderOf[i];
        const int64_t k = ++kth[o];
        for (const auto& w : ch->writes) rows.writeAfter(w, o, k - taken[o]);
        OrderLog& l = logs[o];
        l.all += l.at.empty() ? '[' : ',';
        l.at.push_back(l.all.size());
        writesInto(l.all, ch->writes);
        l.seqs.push_back(ch->seq);
        l.least = std::min(l.least, ch->seq);
        l.most = std::max(l.most, ch->seq);
    }
    std::vector<std::string> logOrds, logKs, logSeqs, logWrites, logSpans, logSeqLists;
    auto logRow = [&](int o, size_t k, uint64_t seq, std::string writes, size_t span, std::string seqs) {
        logOrds.push_back(std::to_string(o));
        logKs.push_back(std::to_string(k));
        logSeqs.push_back(std::to_string(seq));
        logWrites.push_back(std::move(writes));
        logSpans.push_back(std::to_string(span));
        logSeqLists.push_back(std::move(seqs));
    };
    for (auto& [o, l] : logs) {
        const size_t n = l.at.size();
        if (n > 1 && l.most - l.least < kPgSpanSeqs && l.most == l.seqs.back()) {
            std::string seqs;
            for (size_t i = 0; i < n; ++i) {
                if (i) seqs += ' ';
                seqs += std::to_string(l.seqs[i]);
            }
            l.all += ']';
            logRow(o, n, l.seqs.back(), std::move(l.all), n, std::move(seqs));
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t end = i + 1 < n ? l.at[i + 1] - 1 : l.all.size();
            logRow(o, i + 1, l.seqs[i], l.all.substr(l.at[i], end - l.at[i]), 1, std::string());
        }
    }
    std::vector<std::string> ords, counts;
    for (const auto& [o, n] : taken) {
        out.ords.push_back(o);
        out.taken.push_back(n);
        ords.push_back(std::to_string(o));
        counts.push_back(std::to_string(n));
    }
    // The first statement moves the orders' heads, which locks their rows in ascending order
    // (the orders are given ascending, and every plan of the join takes them so), and logs
    // the changes under the revisions after the heads it found. Its snapshot follows the
    // table's lock, which a commit of the wide order and a registration of a sort order hold
    // whole, so the sort orders' generation it checks (else nothing of it is stored) and the
    // wide order's revision it reads stand still until this commit is in; the checks run
    // once (a subquery), not for each order. The leaves go in the next statement, whose
    // snapshot holds every commit before this one under these orders (the rows it deletes).
    std::vector<PgConn::Queued> q;
    static_assert(kPgWide == 16384, "the wide order named below");
    // The checks call gm_expect only to raise: a call of PL/pgSQL costs its set-up in every
    // transaction, whether or not it raises. With no commit before it out, nothing of the
    // log is looked up.
    auto text = [](const char* check) {
        return std::string("WITH h AS (UPDATE gm_orders SET rev = gm_orders.rev + t.n FROM unnest($6::int[], "
                           "$7::bigint[]) AS t(o, n) WHERE ord = t.o AND (SELECT CASE WHEN (SELECT sorts FROM gm_head "
                           "WHERE id = 1) = $10 THEN true ELSE gm_expect(false, 'the sort orders changed') END") +
               check +
               ") RETURNING ord, gm_orders.rev - t.n AS was), x AS (SELECT rev FROM gm_orders WHERE ord = 16384), "
               "g AS (INSERT INTO gm_revisions(ord, rev, origin, seq, writes, parts, wide, span, seqs) SELECT t.o, "
               "h.was + t.k, $1::text, t.s, t.w, '', (SELECT rev FROM x), t.n, t.q FROM unnest($2::int[], "
               "$3::bigint[], $4::bigint[], $5::text[], $8::int[], $9::text[]) AS t(o, k, s, w, n, q) JOIN h ON "
               "h.ord = t.o) SELECT h.ord, h.was, (SELECT rev FROM x) FROM h ORDER BY h.ord";
    };
    static const std::string first = text(""),
                             following = text(" AND CASE WHEN EXISTS(SELECT 1 FROM gm_revisions WHERE origin = $11 AND "
                                              "seq = $12::bigint) THEN true ELSE gm_expect(false, 'the commit before "
                                              "it is not in') END");
    std::vector<std::string> params{origin,           textArray(logOrds),    textArray(logKs),
                                    textArray(logSeqs), textArray(logWrites), textArray(ords),
                                    textArray(counts),  textArray(logSpans),  textArray(logSeqLists),
                                    std::to_string(sorts.generation())};
    if (after) {
        params.push_back(origin);
        params.push_back(std::to_string(after->seq));
    }
    q.push_back({(after ? following : first).c_str(), std::move(params)});
    rows.emit(q, origin);
    out.prunes = std::move(prunes);
    prunes = PgPrunes();
    if (!out.prunes.ords.empty())
        q.push_back({"DELETE FROM gm_revisions d USING unnest($1::int[], $2::bigint[], $3::bigint[]) AS t(o, lo, hi) "
                     "WHERE d.ord = t.o AND d.rev > t.lo AND d.rev <= t.hi",
                     {textArray(out.prunes.ords), textArray(out.prunes.from), textArray(out.prunes.to)}});
    out.changes = std::move(changes);
    if (!c.sendGroup(q, error)) {
        prunes = std::move(out.prunes);
        return false;
    }
    return true;
}

bool receiveAhead(PgConn& c, const std::string& origin, PgAhead& sent, PgPrunes& prunes, std::string* announce,
                  std::string* error) {
    announce->clear();
    std::vector<PgResult> r;
    std::string why;
    auto undone = [&] {
        // Its prunings go with a later commit.
        for (size_t i = 0; i < sent.prunes.ords.size(); ++i) {
            prunes.ords.push_back(sent.prunes.ords[i]);
            prunes.from.push_back(sent.prunes.from[i]);
            prunes.to.push_back(sent.prunes.to[i]);
        }
        return fail(error, "cannot store the change", why);
    };
    if (!c.readGroup(r, &why)) return undone();
    if (r.empty() || r[0].rows() != static_cast<int>(sent.ords.size()) || r[0].rows() == 0) {
        why = "the revision orders are incomplete";
        return undone();
    }
    std::map<int, int64_t> base;
    for (int i = 0; i < r[0].rows(); ++i) base[static_cast<int>(r[0].integer(i, 0))] = r[0].integer(i, 1);
    const int64_t wide = r[0].integer(0, 2);
    std::map<int, int64_t> next = base;
    for (size_t i = 0; i < sent.changes.size(); ++i) {
        PgChange* ch = sent.changes[i];
        const int o = sent.orderOf[i];
        ch->parts = {PgPart{o, ++next[o]}};
        ch->rev = ch->parts[0].rev;
        ch->wide = wide;
        ch->committed = true;
    }
    // Every revision it took is of one order alone.
    std::string told = origin;
    for (const auto& [o, was] : base) {
        const int64_t rev = next[o];
        told += ' ' + std::to_string(o) + ':' + std::to_string(rev) + ':' + std::to_string(was);
        if (rev / kPruneEvery != was / kPruneEvery) {
            prunes.ords.push_back(std::to_string(o));
            prunes.from.push_back(std::to_string(std::max<int64_t>(0, was - kLogKept - 2 * kPruneEvery)));
            prunes.to.push_back(std::to_string(rev - kLogKept));
        }
    }
    if (base.size() > kNamedOrders || told.size() > kNamedBytes) told = origin + " *";
    *announce = std::move(told);
    return true;
}

std::string joinAnnouncements(const std::string& earlier, const std::string& later) {
    if (earlier.empty()) return later;
    if (later.empty()) return earlier;
    const size_t at = earlier.find(' ');
    const std::string origin = earlier.substr(0, at);
    const std::string every = origin + " *";
    if (at == std::string::npos || later.compare(0, at + 1, origin + ' ') != 0) return every;
    auto entries = [](const std::string& t) {
        std::vector<std::string> e;
        for (size_t from = t.find(' '); from != std::string::npos;) {
            const size_t end = t.find(' ', from + 1);
            e.push_back(t.substr(from + 1, end == std::string::npos ? std::string::npos : end - from - 1));
            from = end;
        }
        return e;
    };
    std::vector<std::string> joined = entries(earlier);
    if (std::find(joined.begin(), joined.end(), "*") != joined.end()) return every;
    std::map<std::string, size_t> lastOf;   // order: its last entry in `joined`
    for (size_t i = 0; i < joined.size(); ++i) lastOf[joined[i].substr(0, joined[i].find(':'))] = i;
    std::set<std::string> ords;
    for (const auto& e : joined) ords.insert(e.substr(0, e.find(':')));
    for (const auto& e : entries(later)) {
        if (e == "*") return every;
        const std::string o = e.substr(0, e.find(':'));
        ords.insert(o);
        // "O:B:C" after "O:C:A" (revisions A+1..C then C+1..B of O alone) is "O:B:A".
        const size_t c1 = e.find(':'), c2 = e.find(':', c1 + 1);
        if (auto it = lastOf.find(o); it != lastOf.end() && c2 != std::string::npos) {
            std::string& prev = joined[it->second];
            const size_t p1 = prev.find(':'), p2 = prev.find(':', p1 + 1);
            if (p2 != std::string::npos && prev.substr(p1 + 1, p2 - p1 - 1) == e.substr(c2 + 1)) {
                prev = o + ':' + e.substr(c1 + 1, c2 - c1 - 1) + prev.substr(p2);
                continue;
            }
        }
        lastOf[o] = joined.size();
        joined.push_back(e);
    }
    std::string told = origin;
    for (const auto& e : joined) told += ' ' + e;
    if (ords.size() > kNamedOrders || told.size() > kNamedBytes) return every;
    return told;
}

bool since(PgConn& c, const PgHeads& after, const std::vector<int>& only, int limit, std::vector<PgRevision>& out,
           std::vector<int>& gaps, PgHeads& heads, std::string* error) {
    gaps.clear();
    heads.resize(kPgOrderRows, 0);
    auto from = [&](size_t u) { return std::to_string(u < after.size() ? after[u] : 0); };
    // One statement, so each order's head and log are seen at the same moment; only the
    // orders that moved on are looked up in the log.
    PgResult r;
    if (only.empty()) {
        // Only the orders this process is past 0 in travel: most of them never moved.
        std::vector<std::string> ords, afters;
        for (size_t u = 0; u < after.size() && u < static_cast<size_t>(kPgOrderRows); ++u)
            if (after[u] > 0) {
                ords.push_back(std::to_string(u));
                afters.push_back(std::to_string(after[u]));
            }
        r = c.execPrepared("SELECT o.ord, o.rev, l.rev, l.writes, l.parts, l.wide, l.span FROM gm_orders o LEFT JOIN "
                           "unnest($1::int[], $2::bigint[]) AS a(ord, after) ON a.ord = o.ord LEFT JOIN LATERAL "
                           "(SELECT rev, writes, parts, wide, span FROM gm_revisions WHERE ord = o.ord AND rev > "
                           "coalesce(a.after, 0) ORDER BY rev LIMIT $3) l ON true "
                           "WHERE o.rev > 0 AND o.rev > coalesce(a.after, 0) ORDER BY o.ord, l.rev",
                           {textArray(ords), textArray(afters), std::to_string(limit)});
    } else {
        std::vector<std::string> ords, afters;
        for (int o : only) {
            ords.push_back(std::to_string(o));
            afters.push_back(from(static_cast<size_t>(o)));
        }
        r = c.execPrepared("SELECT o.ord, o.rev, l.rev, l.writes, l.parts, l.wide, l.span FROM unnest($1::int[], $2::bigint[]) AS "
                           "a(ord, after) JOIN gm_orders o ON o.ord = a.ord AND o.rev > a.after LEFT JOIN LATERAL "
                           "(SELECT rev, writes, parts, wide, span FROM gm_revisions WHERE ord = o.ord AND rev > a.after "
                           "ORDER BY rev LIMIT $3) l ON true ORDER BY o.ord, l.rev",
                           {textArray(ords), textArray(afters), std::to_string(limit)});
    }
    if (!r.ok()) return fail(error, "cannot read the revision log", r.error());
    int last = -1;
    bool gapped = false;
    for (int i = 0; i < r.rows(); ++i) {
        const int o = static_cast<int>(r.integer(i, 0));
        if (o < 0 || o >= kPgOrderRows) return fail(error, "cannot read the revision log", "an unknown revision order");
        const size_t u = static_cast<size_t>(o);
        const int64_t from = u < after.size() ? after[u] : 0;
        const int64_t span = r.null(i, 6) ? 1 : r.integer(i, 6);
        if (o != last) {
            last = o;
            heads[u] = r.integer(i, 1);
            // The first row holds the revision after `from` (one of several may lie before it).
            gapped = r.null(i, 2) || span < 1 || r.integer(i, 2) - span + 1 > from + 1;
            if (gapped) gaps.push_back(o);
        }
        if (gapped) continue;
        const int64_t rev = r.integer(i, 2);
        auto damaged = [&] {
            return fail(error, "the revision log holds a damaged entry", std::to_string(o) + ":" + std::to_string(rev));
        };
        if (span > 1) {
            // Changes of this order alone, each its own revision.
            Json all = r.null(i, 3) ? Json() : Json::parse(r.text(i, 3), nullptr, false);
            if (!all.is_array() || all.size() != static_cast<size_t>(span)) return damaged();
            for (int64_t k = 0; k < span; ++k) {
                PgRevision rv;
                rv.ord = o;
                rv.rev = rev - span + 1 + k;
                rv.wide = r.integer(i, 5);
                rv.parts = {PgPart{o, rv.rev}};
                if (!writesFrom(all[static_cast<size_t>(k)], rv.writes)) return damaged();
                if (rv.rev > from) out.push_back(std::move(rv));
            }
            continue;
        }
        PgRevision rv;
        rv.ord = o;
        rv.rev = rev;
        rv.wide = r.integer(i, 5);
        bool ok = true;
        if (r.null(i, 3)) {
            rv.part = true;
            ok = partsFrom(r.text(i, 4), rv.parts) && rv.parts.size() == 1;
        } else {
            ok = writesFrom(r.text(i, 3), rv.writes) && partsFrom(r.text(i, 4), rv.parts);
            if (rv.parts.empty()) rv.parts = {PgPart{o, rv.rev}};
        }
        if (!ok) return damaged();
        out.push_back(std::move(rv));
    }
    return true;
}

}  // namespace gm::pgstore

namespace gm {

namespace {

// Kinds of a server's tree that hold one child per player: a player's entries of all of
// them share the player's order, so one player's update takes one order.
bool perPlayer(const std::string& kind) {
    static const std::set<std::string> kinds{"users", "playerdata", "purchases", "level", "power", "idle", "tower"};
    return kinds.count(kind) > 0;
}

// Top-level nodes whose subtrees are given by their third segment (a guild, a room).
bool thirdLevel(const std::string& top) {
    static const std::set<std::string> tops{"guilds", "guildwar", "worldraid", "lair", "giftcodes"};
    return tops.count(top) > 0;
}

// Top-level nodes with one subtree per child (a player, a chat line, a season).
bool secondLevel(const std::string& top) {
    static const std::set<std::string> tops{"lang",     "emailpass", "chat",   "globalchat", "guildchat",
                                            "guildboss", "referral", "report", "worldboss",  "contentadd"};
    return tops.count(top) > 0;
}

}  // namespace

std::optional<int> pgOrderOf(const std::vector<std::string>& path) {
    if (path.empty()) return std::nullopt;
    // FNV-1a of the subtree's key: the same order for the same key in every build. The key
    // is hashed piece by piece as it reads, never put together.
    uint64_t h = 1469598103934665603ULL;
    auto hash = [&h](std::string_view piece) {
        for (unsigned char ch : piece) {
            h ^= ch;
            h *= 1099511628211ULL;
        }
    };
    // Any other top-level node is one subtree.
    size_t depth = secondLevel(path[0]) ? 2 : 1;
    if (path[0] == "serverXs") {
        if (path.size() < 3) return std::nullopt;
        if (perPlayer(path[2])) {
            if (path.size() < 4) return std::nullopt;
            // "serverXs/SERVER//PLAYER"
            hash(path[0]);
            hash("/");
            hash(path[1]);
            hash("//");
            hash(path[3]);
            return static_cast<int>(h % static_cast<uint64_t>(kPgOrders));
        }
        depth = 3;
    } else if (thirdLevel(path[0])) {
        depth = 3;
    }
    if (path.size() < depth) return std::nullopt;
    for (size_t i = 0; i < depth; ++i) {
        if (i) hash("/");
        hash(path[i]);
    }
    return static_cast<int>(h % static_cast<uint64_t>(kPgOrders));
}

}  // namespace gm
