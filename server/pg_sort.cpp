/*
 * Turns ordered queries into range reads of gm_sort and keeps that table in step with gm_leaves.
 * window() finds the query's pair in the Registry, or has registerPair() create and fill it, then
 * reads the chosen children with their leaves in one statement and rebuilds them through a DbTree.
 * On the writing side a commit refreshes its Registry, reports every written path to
 * Touched::wrote(), and calls Touched::apply() once its leaves are stored. Both sides derive a row
 * through sortValue() and keySortForm(), so a change to either form makes the rows already stored
 * disagree with new bounds. SortPair pointers point into the Registry and last until it reads its
 * pairs again.
 */
#include "server/pg_sort.h"

#include <algorithm>
#include <cstdio>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm::pgsort {

const char* const kTables[] = {
    "ALTER TABLE gm_head ADD COLUMN IF NOT EXISTS sorts bigint NOT NULL DEFAULT 0",
    "CREATE TABLE IF NOT EXISTS gm_sort_pairs(id bigserial PRIMARY KEY, parent text COLLATE \"C\" NOT NULL, "
    "child text COLLATE \"C\" NOT NULL)",
    // rank: absent 0, false 1, true 2, number 3, text 4, object 5; num and txt hold the
    // number or the text (0 and empty otherwise); a text longer than the index keeps is
    // cut, `long` marking it.
    "CREATE TABLE IF NOT EXISTS gm_sort(pair bigint NOT NULL, ksort text COLLATE \"C\" NOT NULL, "
    "key text COLLATE \"C\" NOT NULL, rank smallint NOT NULL, num numeric NOT NULL, txt bytea NOT NULL, "
    "long boolean NOT NULL, PRIMARY KEY(pair, ksort))",
    "CREATE INDEX IF NOT EXISTS gm_sort_order ON gm_sort(pair, rank, num, txt, long, ksort)",
};
// Counted here because the header declares the array without a bound, so sizeof works only beside
// the definition.
const size_t kTableCount = sizeof kTables / sizeof kTables[0];

namespace {

// Texts longer than this are ordered in the index by their first bytes; a window that
// holds one is worked out from the parent's leaves instead, so the order stays exact.
constexpr size_t kTextKept = 1024;
// Bounds the JSON parameter of one INSERT while fill() stores a parent with many children.
constexpr size_t kRowsPerInsert = 5000;

// Gives back false so that a caller can report and leave in one return; `error` may be null.
bool fail(std::string* error, const std::string& what, const std::string& why) {
    if (error) *error = what + ": " + why;
    return false;
}

// Two lower-case digits a byte, the form that decode(..., 'hex') and a "\x" bytea literal both
// read. The loop takes unsigned bytes, since a negative char would index outside `digits`.
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The value's place in the database's value order, as the columns rank, num, txt, long.
struct SortValue {
    int rank = 0;
    std::string num = "0";
    std::string txt;   // hex
    bool longText = false;
};

// Only the columns that the rank needs are set; the rest keep their defaults, so values such as
// two objects tie on all four columns and ksort decides between them.
SortValue sortValue(const Json& v) {
    SortValue s;
    switch (v.type()) {
        case Json::value_t::null: s.rank = 0; break;
        case Json::value_t::boolean: s.rank = v.get<bool>() ? 2 : 1; break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            s.rank = 3;
            s.num = numberText(v);
            break;
        case Json::value_t::string: {
            s.rank = 4;
            const auto& t = v.get_ref<const std::string&>();
            // Measured in bytes: a text of 1024 is kept whole, one of 1025 is cut and marked.
            s.longText = t.size() > kTextKept;
            s.txt = hex(std::string_view(t).substr(0, kTextKept));
            break;
        }
        default: s.rank = 5; break;
    }
    return s;
}

// The element order here is the one insertRows() picks apart by position (e->>0 to e->>6); change
// both together. Numbers travel as text, so numeric receives every digit that numberText() gave.
void addRow(Json& rows, int64_t pair, const std::string& key, const Json& value) {
    const SortValue s = sortValue(value);
    rows.push_back(Json::array({std::to_string(pair), keySortForm(key), key, s.rank, s.num, s.txt, s.longText}));
}

// A plain INSERT with no conflict clause: a row already there for the same pair and ksort makes it
// fail, so callers delete old rows first.
bool insertRows(PgConn& c, const Json& rows, std::string* error) {
    if (rows.empty()) return true;
    std::string why;
    if (!c.run("INSERT INTO gm_sort(pair, ksort, key, rank, num, txt, long) SELECT (e->>0)::bigint, e->>1, e->>2, "
               "(e->>3)::smallint, (e->>4)::numeric, decode(e->>5, 'hex'), (e->>6)::boolean "
               "FROM jsonb_array_elements($1::jsonb) e",
               {rows.dump()}, &why))
        return fail(error, "cannot store the sort rows", why);
    return true;
}

// The root's children carry no leading slash, hence the empty prefix for an empty parent.
std::string prefixOf(const std::string& parent) { return parent.empty() ? std::string() : parent + "/"; }

// "a/b" relative to a child: the value there, as an ordering index sees it, gathered from
// the leaves below the child.
struct Seen {
    Json leaf;           // the leaf at the ordered path
    bool below = false;  // leaves under it: an object
    // With neither a leaf nor anything below, this is null (rank 0): a child lacking the ordered
    // path still gets a row and sorts first.
    Json value() const { return below ? Json::object() : leaf; }
};

// Every child of the pair's parent with its order value, from the leaves now stored.
bool fill(PgConn& c, const SortPair& p, std::string* error) {
    // '0' is the byte right after '/', so under the column's "C" collation the range from "a/b/"
    // to "a/b0" holds exactly the paths below "a/b". The same bounds recur throughout these
    // queries.
    const std::string pre = prefixOf(p.parent);
    PgResult r = p.parent.empty() ? c.exec("SELECT path, value FROM gm_leaves")
                                  : c.exec("SELECT path, value FROM gm_leaves WHERE path > $1 AND path < $2",
                                           {pre, p.parent + "0"});
    if (!r.ok()) return fail(error, "cannot read the leaves to order", r.error());
    const std::string want = joinPath(p.child);
    std::map<std::string, Seen> kids;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string path = r.text(i, 0);
        // For parent "users" and path "users/ann/score": rel is "ann/score", key "ann", rest
        // "score". A child that is itself a leaf has no slash and an empty rest.
        const std::string rel = path.substr(pre.size());
        const size_t slash = rel.find('/');
        const std::string key = rel.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : rel.substr(slash + 1);
        // Creates the entry even when this leaf lies off the ordered path, so that no child is
        // left out of the rows.
        Seen& s = kids[key];
        // With want "score", rest "score" is the value itself, "score/x" makes it an object, and
        // "scores" counts for neither. With an empty want, any leaf deeper than the child makes
        // the child an object.
        if (rest == want) {
            s.leaf = Json::parse(r.text(i, 1), nullptr, false);
            if (s.leaf.is_discarded()) return fail(error, "the store holds a damaged entry", "\"" + path + "\"");
        } else if (want.empty() || (rest.size() > want.size() && rest.compare(0, want.size(), want) == 0 &&
                                    rest[want.size()] == '/')) {
            s.below = true;
        }
    }
    Json rows = Json::array();
    for (const auto& [key, s] : kids) {
        addRow(rows, p.id, key, s.value());
        if (rows.size() >= kRowsPerInsert) {
            if (!insertRows(c, rows, error)) return false;
            rows = Json::array();
        }
    }
    return insertRows(c, rows, error);
}

// splitPath() returns something true on failure, hence the negation. Empty text stands for the
// empty path and is accepted before splitPath() sees it.
bool splitJoined(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    return text.empty() || !splitPath(text, out);
}

// The window read from every leaf of the parent, for the rare window the index cannot
// order exactly (texts longer than it keeps).
bool windowFromLeaves(PgConn& c, const std::vector<std::string>& path, const QuerySpec& q,
                      const std::vector<std::string>& child, Json& out, std::vector<std::string>& order,
                      std::string* error) {
    const std::string p = joinPath(path);
    PgResult r = path.empty() ? c.exec("SELECT path, value FROM gm_leaves")
                              : c.exec("SELECT path, value FROM gm_leaves WHERE path > $1 AND path < $2",
                                       {p + "/", p + "0"});
    if (!r.ok()) return fail(error, "cannot read the node", r.error());
    DbTree tree;
    std::vector<std::string> leaf;
    for (int i = 0; i < r.rows(); ++i) {
        Json v = Json::parse(r.text(i, 1), nullptr, false);
        if (!splitJoined(r.text(i, 0), leaf) || v.is_discarded())
            return fail(error, "the store holds a damaged entry", "\"" + r.text(i, 0) + "\"");
        tree.write(leaf, v);
    }
    // The leaves were written under their full paths, so the query runs at `path` and not at the
    // tree's root.
    tree.query(path, q, child, out, order);
    return true;
}

// Registers the pair holding every revision order's lock, so that no commit runs between reading the
// leaves and storing their rows.
bool registerPair(PgConn& c, Registry& registry, const std::string& parent, const std::vector<std::string>& child,
                  const SortPair*& found, std::string* error) {
    std::string why;
    // Reads `why` by reference, so each failing step must set it before calling. The rollback also
    // drops a half-filled pair and releases the locks.
    auto abort = [&](const std::string& what) {
        if (c.alive()) c.run("ROLLBACK");
        return fail(error, what, why);
    };
    if (!c.run("BEGIN", {}, &why)) return abort("cannot register the order");
    // The row lock makes registrations take turns: a second process asking for the same pair waits
    // here, then finds it after the refresh below and inserts nothing.
    PgResult h = c.exec("SELECT sorts FROM gm_head WHERE id = 1 FOR UPDATE");
    if (!h.ok() || h.rows() != 1) {
        why = h.error();
        return abort("cannot register the order");
    }
    // No commit runs meanwhile, of any order.
    PgResult all = c.exec("LOCK TABLE gm_orders IN EXCLUSIVE MODE");
    // EXCLUSIVE conflicts with the table lock that a commit's FOR UPDATE or UPDATE on gm_orders
    // takes, while plain reads go on.
    if (!all.ok()) {
        why = all.error();
        return abort("cannot register the order");
    }
    if (!registry.refresh(c, h.integer(0, 0), &why)) return abort("cannot register the order");
    found = registry.find(parent, child);
    // Another connection registered the pair since this registry was last read; there is nothing
    // to store, and the COMMIT just frees the locks.
    if (found) return c.run("COMMIT", {}, &why) || abort("cannot register the order");
    PgResult ins = c.exec("INSERT INTO gm_sort_pairs(parent, child) VALUES($1, $2) RETURNING id",
                          {parent, joinPath(child)});
    if (!ins.ok() || ins.rows() != 1) {
        why = ins.error();
        return abort("cannot register the order");
    }
    SortPair p{ins.integer(0, 0), parent, child};
    if (!fill(c, p, &why)) return abort("cannot register the order");
    // Moving the generation is what makes other connections read the pairs again at their next
    // commit; without it they would go on writing leaves and leave the new pair's rows stale.
    PgResult up = c.exec("UPDATE gm_head SET sorts = sorts + 1 WHERE id = 1 RETURNING sorts");
    if (!up.ok() || up.rows() != 1) {
        why = up.error();
        return abort("cannot register the order");
    }
    if (!c.run("COMMIT", {}, &why)) return abort("cannot register the order");
    // Read again only after the COMMIT, so the registry never holds a pair that was rolled back.
    // This also replaces the vectors that `found` must point into.
    if (!registry.refresh(c, up.integer(0, 0), &why)) return fail(error, "cannot read the orders", why);
    found = registry.find(parent, child);
    return found || fail(error, "cannot register the order", "the new order is missing");
}

}  // namespace

std::string keySortForm(const std::string& key) {
    if (auto n = intKey(key)) {
        char buf[32];
        // Adding 2^31 maps the 32-bit range onto 0 to 4294967295, which fits ten digits, so
        // fixed-width text sorts as the numbers do: 5 gives "02147483653" and 10 gives
        // "02147483658", where the bare keys would sort 10 first.
        std::snprintf(buf, sizeof buf, "0%010lld", static_cast<long long>(*n + 2147483648LL));
        return buf;
    }
    return "1" + key;
}

bool Registry::refresh(PgConn& c, int64_t generation, std::string* error) {
    if (generation == generation_) return true;
    PgResult r = c.exec("SELECT id, parent, child FROM gm_sort_pairs");
    if (!r.ok()) return fail(error, "cannot read the orders", r.error());
    // Invalidates every SortPair pointer handed out by find() or held by a Touched, so no refresh
    // may come between wrote() and apply().
    byParent_.clear();
    for (int i = 0; i < r.rows(); ++i) {
        SortPair p{r.integer(i, 0), r.text(i, 1), {}};
        if (!splitJoined(r.text(i, 2), p.child)) return fail(error, "a damaged order", r.text(i, 2));
        byParent_[p.parent].push_back(std::move(p));
    }
    // Set last: after a failed read the old generation stands, and the next call with the new one
    // reads again.
    generation_ = generation;
    return true;
}

const SortPair* Registry::find(const std::string& parent, const std::vector<std::string>& child) const {
    auto it = byParent_.find(parent);
    if (it == byParent_.end()) return nullptr;
    for (const auto& p : it->second)
        if (p.child == child) return &p;
    return nullptr;
}

// Only collects; nothing is read or stored until apply(). Both maps are keyed, so repeated writes
// to one place cost one update.
void Touched::wrote(const std::vector<std::string>& path) {
    const auto& all = registry_.byParent();
    if (all.empty()) return;
    // Pairs at or under the written node: their parent was replaced as a whole.
    const std::string joined = joinPath(path);
    auto mark = [&](const std::vector<SortPair>& pairs) {
        for (const auto& p : pairs) rebuild_[p.id] = &p;
    };
    if (path.empty()) {
        for (const auto& [parent, pairs] : all) mark(pairs);
        return;
    }
    if (auto it = all.find(joined); it != all.end()) mark(it->second);
    // Parents strictly below the written node: for "users" this takes "users/ann" but not
    // "users2", which sorts after "users0".
    for (auto it = all.upper_bound(joined + "/"); it != all.end() && it->first < joined + "0"; ++it) mark(it->second);
    // Pairs of every ancestor: the one child on the way down may have changed.
    std::string parent;
    // For a write at "a/b/c" this marks child "a" of the root, "b" of "a" and "c" of "a/b", for
    // whichever of those parents have pairs.
    for (size_t i = 0; i < path.size(); ++i) {
        if (auto it = all.find(parent); it != all.end())
            for (const auto& p : it->second) refresh_[{p.id, path[i]}] = &p;
        if (i) parent += '/';
        parent += path[i];
    }
}

bool Touched::apply(PgConn& c, std::string* error) {
    std::string why;
    for (const auto& [id, p] : rebuild_) {
        // The old rows go first, since fill() only inserts; this also removes the rows of children
        // that no longer exist.
        if (!c.run("DELETE FROM gm_sort WHERE pair = $1", {std::to_string(id)}, &why))
            return fail(error, "cannot store the sort rows", why);
        if (!fill(c, *p, error)) return false;
    }
    // What each touched child holds now: whether it exists, and its value at the ordered path.
    Json ask = Json::array();
    // Runs parallel to `ask`: answer row i belongs to asked[i], which the ORDER BY n in the query
    // guarantees. The key pointers refer into refresh_, which must not change meanwhile.
    std::vector<std::pair<const SortPair*, const std::string*>> asked;
    for (const auto& [at, p] : refresh_) {
        // fill() has just written all rows of this pair from the stored leaves.
        if (rebuild_.count(at.first)) continue;
        const std::string kid = prefixOf(p->parent) + at.second;
        const std::string sub = joinPath(p->child);
        ask.push_back(Json::array({kid, sub.empty() ? kid : kid + "/" + sub}));
        asked.emplace_back(p, &at.second);
    }
    if (asked.empty()) return true;
    PgResult r = c.exec(
        "SELECT (SELECT value FROM gm_leaves WHERE path = x->>1), "
        "EXISTS(SELECT 1 FROM gm_leaves WHERE path > (x->>1) || '/' AND path < (x->>1) || '0'), "
        "EXISTS(SELECT 1 FROM gm_leaves WHERE path = x->>0) OR "
        "EXISTS(SELECT 1 FROM gm_leaves WHERE path > (x->>0) || '/' AND path < (x->>0) || '0') "
        "FROM jsonb_array_elements($1::jsonb) WITH ORDINALITY AS a(x, n) ORDER BY n",
        {ask.dump()});
    if (!r.ok() || r.rows() != static_cast<int>(asked.size()))
        return fail(error, "cannot read the children to order", r.error());
    Json gone = Json::array(), rows = Json::array();
    for (size_t i = 0; i < asked.size(); ++i) {
        const int row = static_cast<int>(i);
        const auto& [p, key] = asked[i];
        // Every asked child's old row is deleted, whether it vanished or is about to be written
        // anew, so the insert at the end meets no duplicate.
        gone.push_back(Json::array({std::to_string(p->id), keySortForm(*key)}));
        if (r.text(row, 2) != "t") continue;   // the child is gone
        Seen s;
        s.below = r.text(row, 1) == "t";
        if (!r.null(row, 0)) {
            s.leaf = Json::parse(r.text(row, 0), nullptr, false);
            if (s.leaf.is_discarded()) return fail(error, "the store holds a damaged entry", *key);
        }
        addRow(rows, p->id, *key, s.value());
    }
    if (!c.run("DELETE FROM gm_sort s USING jsonb_array_elements($1::jsonb) e "
               "WHERE s.pair = (e->>0)::bigint AND s.ksort = e->>1",
               {gone.dump()}, &why))
        return fail(error, "cannot store the sort rows", why);
    return insertRows(c, rows, error);
}

bool window(PgConn& c, Registry& registry, const std::vector<std::string>& path, const QuerySpec& q,
            const std::vector<std::string>& child, Json& out, std::vector<std::string>& order, std::string* error) {
    out = Json();
    order.clear();
    const std::string parent = joinPath(path);
    // Order by key shares the rows of order by value: both hold every child.
    const std::vector<std::string> ordered = q.order == QuerySpec::Order::Child ? child : std::vector<std::string>{};
    const SortPair* pair = registry.find(parent, ordered);
    // Registration opens and commits a transaction of its own, so window() must not be called
    // inside one.
    if (!pair && !registerPair(c, registry, parent, ordered, pair, error)) return false;

    // An equality is a range with the same bound at both ends.
    const Bound* lo = q.equal ? &*q.equal : (q.start ? &*q.start : nullptr);
    const Bound* hi = q.equal ? &*q.equal : (q.end ? &*q.end : nullptr);
    const bool last = q.limitLast.has_value();
    // $1 and $2 are fixed, as the SQL below names them directly; param() numbers the rest from $3
    // in the order they are added. Since values stay out of the text, queries of the same shape
    // share one prepared statement.
    std::vector<std::string> params{std::to_string(pair->id), prefixOf(parent)};
    auto param = [&](std::string v) {
        params.push_back(std::move(v));
        return "$" + std::to_string(params.size());
    };
    std::string where, by;
    if (q.order == QuerySpec::Order::Key) {
        by = last ? "ksort DESC" : "ksort";
        if (lo) where += " AND ksort >= " + param(keySortForm(lo->value.get<std::string>())) + "::text";
        if (hi) where += " AND ksort <= " + param(keySortForm(hi->value.get<std::string>())) + "::text";
    } else {
        by = last ? "rank DESC, num DESC, txt DESC, long DESC, ksort DESC" : "rank, num, txt, long, ksort";
        for (const auto& [b, op] : {std::pair{lo, ">="}, std::pair{hi, "<="}}) {
            if (!b) continue;
            const SortValue s = sortValue(b->value);
            // A cut text equals every other text with the same first 1024 bytes, so the columns
            // cannot place this bound.
            if (s.longText) return windowFromLeaves(c, path, q, child, out, order, error);
            where += " AND (rank, num, txt, long";
            // Row comparison goes column by column, as the index is ordered. Without a key the
            // bound takes in all children of equal value; with one, ksort also splits the ties.
            if (b->key) where += ", ksort";
            where += std::string(") ") + op + " (" + param(std::to_string(s.rank)) + "::smallint, " + param(s.num) +
                     "::numeric, " + param("\\x" + s.txt) + "::bytea, " + param(s.longText ? "t" : "f") + "::boolean";
            if (b->key) where += ", " + param(keySortForm(*b->key)) + "::text";
            where += ")";
        }
    }
    std::string limit;
    if (q.limitFirst || q.limitLast) limit = " LIMIT " + param(std::to_string(last ? *q.limitLast : *q.limitFirst));
    // The window in order, then each of its children's leaves by their key range (a range
    // may reach siblings whose keys extend this one: they are left out below).
    const std::string sql =
        "WITH w AS MATERIALIZED (SELECT key, long, row_number() OVER (ORDER BY " + by +
        ") AS n FROM gm_sort WHERE pair = $1" + where + " ORDER BY " + by + limit +
        ") SELECT w.n, w.key, w.long, l.path, l.value FROM w LEFT JOIN LATERAL (SELECT path, value FROM gm_leaves "
        "WHERE path >= $2::text || w.key AND path < $2::text || w.key || '0') l ON true ORDER BY w.n";
    PgResult r = c.execPrepared(sql, params);
    if (!r.ok()) return fail(error, "cannot read the ordered children", r.error());

    const size_t pre = params[1].size();
    DbTree tree;
    std::vector<std::string> keys, leaf;
    for (int i = 0; i < r.rows(); ++i) {
        // A cut text inside the window may tie wrongly with its neighbours, so the work done so
        // far is dropped; `out` and `order` are still empty here.
        if (r.text(i, 2) == "t") return windowFromLeaves(c, path, q, child, out, order, error);
        const std::string key = r.text(i, 1);
        // Rows come ordered by w.n, so a child's leaves are adjacent and comparing with the last
        // key is enough.
        if (keys.empty() || keys.back() != key) keys.push_back(key);
        if (r.null(i, 3)) continue;
        const std::string full = r.text(i, 3);
        const std::string rel = full.substr(pre);
        // For key "ann" the range also reaches "ann-b", because '-' sorts before '/'; the byte
        // after the key tells them apart. A path that ends with the key is the child's own leaf.
        if (rel.size() > key.size() && rel[key.size()] != '/') continue;   // a sibling's
        Json v = Json::parse(r.text(i, 4), nullptr, false);
        if (!splitJoined(rel, leaf) || v.is_discarded())
            return fail(error, "the store holds a damaged entry", "\"" + full + "\"");
        tree.write(leaf, v);
    }
    // For the last N the statement walks the order backwards so that LIMIT keeps the end; callers
    // still get ascending order.
    if (last) std::reverse(keys.begin(), keys.end());
    Json all = DbTree::toJson(tree.find({}));
    if (!all.is_object()) return true;
    out = Json::object();
    for (const auto& k : keys) {
        auto it = all.find(k);
        if (it == all.end()) continue;
        out.emplace(k, std::move(*it));
        order.push_back(k);
    }
    // An empty window is null, not an empty object.
    if (order.empty()) out = Json();
    return true;
}

}  // namespace gm::pgsort
