/*
 * Holds the client side of the database tree: it checks paths, values and queries, orders keys and
 * values, and reads snapshots. DbRef and Query are built up by copying; a bad path is remembered
 * in error_ and a bad query is found when it is run. The operations then bring their arguments to
 * one normal form and hand them to the DbClient, or report the problem through the client's post()
 * instead of throwing. A reference without a client does nothing, and its callback is not called.
 */
#include "platform/db.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/db_local.h"
#include "platform/db_values.h"

namespace gm {

namespace {

// Order among values of different kinds: null, false, true, numbers, texts, then objects. The two
// booleans have ranks of their own, so compareValues needs no case for them.
int typeRank(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return 0;
        case Json::value_t::boolean: return v.get<bool>() ? 2 : 1;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return 3;
        case Json::value_t::string: return 4;
        default: return 5;
    }
}

long double numberOf(const Json& v) {
    // is_number_integer() also holds for unsigned numbers, which are read as uint64_t below so
    // that values past INT64_MAX do not turn negative. Going through double would merge 2^53 and
    // 2^53 + 1; a wider long double keeps them apart.
    if (v.is_number_integer() && !v.is_number_unsigned()) return static_cast<long double>(v.get<int64_t>());
    if (v.is_number_unsigned()) return static_cast<long double>(v.get<uint64_t>());
    return static_cast<long double>(v.get<double>());
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        // i + n is the index of the sequence's last byte, so a text cut off inside a character is
        // refused before the bytes are read.
        if (i + n >= s.size()) return false;
        for (size_t j = 1; j <= n; ++j) {
            const auto d = static_cast<unsigned char>(s[i + j]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses code points written longer than needed, those past the end of Unicode, and
        // surrogates. The bytes C0 80, for instance, decode to 0 with n == 1 and fail on cp <
        // 0x80.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// A segment quoted for an error message, cut short and with control characters escaped.
std::string quoted(std::string_view s) {
    // The cut counts bytes and may split a character; the replace handler keeps dump() from
    // throwing on the broken rest, or on a segment that was not valid UTF-8 to begin with.
    std::string cut(s.substr(0, 40));
    std::string out = Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace);
    // Goes in before the closing quote that dump() wrote.
    if (s.size() > 40) out.insert(out.size() - 1, "...");
    return out;
}

void writeJson(const Json& v, std::string& out);

void writeObject(const Json& v, std::string& out) {
    // Sorted with keyLess, as children() does without a given order, so the text lists the members
    // as a reader of the snapshot meets them. Pointers are sorted to spare copies of the keys.
    std::vector<const std::string*> keys;
    keys.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(&it.key());
    std::sort(keys.begin(), keys.end(), [](auto* a, auto* b) { return keyLess(*a, *b); });
    out += '{';
    bool first = true;
    for (auto* k : keys) {
        if (!first) out += ',';
        first = false;
        out += Json(*k).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
        writeJson(v.at(*k), out);
    }
    out += '}';
}

// Numbers go through numberText at each depth, because dump() would write a whole floating value
// as 5.0 where text() gives 5.
void writeJson(const Json& v, std::string& out) {
    if (v.is_object()) return writeObject(v, out);
    if (v.is_number()) { out += numberText(v); return; }
    out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Follows a path of one or more segments and returns a pointer into the tree of `v`, valid as long
// as that tree. Null when a segment is missing or when the path goes on below a value that is not
// an object.
const Json* descend(const Json* v, std::string_view nameOrPath) {
    size_t start = 0;
    for (;;) {
        const size_t slash = nameOrPath.find('/', start);
        const std::string seg(nameOrPath.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                       : slash - start));
        if (!v->is_object()) return nullptr;
        auto it = v->find(seg);
        if (it == v->end()) return nullptr;
        v = &*it;
        if (slash == std::string_view::npos) return v;
        start = slash + 1;
    }
}

std::optional<double> parseNumber(const std::string& s) {
    double d = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The whole text must be one finite number: "12abc" stops early, "1e999" is out of range and
    // "inf" is not finite, so all three give nothing.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

// Canonical decimal form only: "0", "-5", "42"; not "007" or "-0".
std::optional<int64_t> intKey(std::string_view k) {
    size_t i = k.size() > 0 && k[0] == '-' ? 1 : 0;
    const size_t digits = k.size() - i;
    // Ten digits are enough for a 32-bit number, and the limit keeps the sum below from
    // overflowing.
    if (digits == 0 || digits > 10) return std::nullopt;
    if (k[i] == '0' && (digits > 1 || i == 1)) return std::nullopt;
    int64_t v = 0;
    for (size_t j = i; j < k.size(); ++j) {
        if (k[j] < '0' || k[j] > '9') return std::nullopt;
        v = v * 10 + (k[j] - '0');
    }
    if (i == 1) v = -v;
    // "2147483647" is an integer key, "2147483648" is not.
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return v;
}

bool keyLess(std::string_view a, std::string_view b) { return keyLess(intKey(a), a, intKey(b), b); }

// Returns -1, 0 or 1. Values of different rank are settled by the rank alone, so the text "1"
// comes after the number 99.
int compareValues(const Json& a, const Json& b) {
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) {
        const long double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (ra == 4) {
        // Compares bytes as unsigned, which for UTF-8 is the order of the code points.
        const int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Two nulls, two equal booleans or two objects: the contents of objects are not compared.
    return 0;
}

// Returns the problem, or nothing when the segment is good. It also checks object keys and the
// keys of query bounds, which have not been split at '/', so that character is refused here too.
std::optional<std::string> segmentError(std::string_view s) {
    if (s.empty()) return "empty path segment";
    // Counts bytes, not characters: 256 characters of three bytes each just fit.
    if (s.size() > 768) return "path segment " + quoted(s) + " is longer than 768 bytes";
    for (char c : s) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass for
        // control characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "path segment " + quoted(s) + " holds a control character";
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return "path segment " + quoted(s) + " holds the character '" + std::string(1, c) + "'";
    }
    if (!validUtf8(s)) return "path segment " + quoted(s) + " is not valid UTF-8";
    return std::nullopt;
}

// Returns the problem, or nothing on success; `out` is empty after a failure, never half filled. A
// slash at either end makes an empty segment, so "/a" and "a/" are refused.
std::optional<std::string> splitPath(std::string_view path, std::vector<std::string>& out) {
    out.clear();
    if (path.empty()) return std::nullopt;   // the root
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const auto seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (auto err = segmentError(seg)) {
            out.clear();
            return err;
        }
        out.emplace_back(seg);
        if (out.size() > kDbMaxDepth) {
            out.clear();
            return "path deeper than " + std::to_string(kDbMaxDepth) + " levels";
        }
        if (slash == std::string_view::npos) return std::nullopt;
        start = slash + 1;
    }
}

// Undoes splitPath: checked segments hold no slash, so the text splits into the same segments
// again.
std::string joinPath(const std::vector<std::string>& path) {
    std::string out;
    for (const auto& s : path) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

std::string numberText(const Json& v) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Whole values are written without fraction or exponent: 1e20 becomes a 1 with twenty
        // zeros. Below 1e21 there are at most 21 digits and a sign, which fit the buffer.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e21) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f", d);
            return buf;
        }
    }
    return v.dump();
}

// Brings a value to its stored form in place: whole numbers as int64_t where they fit, arrays as
// objects, no nulls or empty objects inside. `depthLeft` is how many levels of objects may still
// open. [7, null, {}] becomes {"0": 7}. After an error the value may be partly changed, so it must
// not be used.
std::optional<std::string> normaliseValue(Json& v, size_t depthLeft) {
    switch (v.type()) {
        case Json::value_t::number_float: {
            const double d = v.get<double>();
            if (!std::isfinite(d)) return std::string("numbers must be finite");
            // Whole numbers read back as integers; beyond 64 bits they stay floating.
            if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                v = static_cast<int64_t>(d);
            return std::nullopt;
        }
        case Json::value_t::number_unsigned: {
            const uint64_t u = v.get<uint64_t>();
            // Past INT64_MAX the number becomes a double and may lose its last digits; wrapping to
            // a negative integer would be worse than rounding.
            if (u > static_cast<uint64_t>(INT64_MAX)) v = static_cast<double>(u);
            else v = static_cast<int64_t>(u);
            return std::nullopt;
        }
        case Json::value_t::string:
            if (!validUtf8(v.get_ref<const std::string&>())) return std::string("text is not valid UTF-8");
            return std::nullopt;
        case Json::value_t::binary: return std::string("binary values cannot be stored");
        case Json::value_t::discarded: return std::string("invalid value");
        case Json::value_t::array: {
            Json obj = Json::object();
            // The index becomes the key, so a null element leaves a gap and the later ones keep
            // their numbers.
            for (size_t i = 0; i < v.size(); ++i) obj[std::to_string(i)] = std::move(v[i]);
            v = std::move(obj);
            [[fallthrough]];
        }
        case Json::value_t::object: {
            // Plain values never come here, so they are still accepted where no level is left.
            if (depthLeft == 0) return "value deeper than " + std::to_string(kDbMaxDepth) + " levels";
            for (auto it = v.begin(); it != v.end();) {
                if (auto err = segmentError(it.key())) return "key in value: " + *err;
                if (auto err = normaliseValue(*it, depthLeft - 1)) return err;
                // A child that was emptied by the call above is null by now and goes too. erase()
                // returns the next member, so the iterator stays valid.
                it = it->is_null() ? v.erase(it) : std::next(it);
            }
            // Empties collapse upwards: in {"a": {"b": {}}} first b, then a, then the whole value
            // becomes null.
            if (v.empty()) v = nullptr;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

// Checks a query before it is sent and normalises its bounds in place, so callers pass a copy of
// their spec. `child` receives the segments of the order-by child and stays empty for the other
// orders.
std::optional<std::string> checkQuery(QuerySpec& q, std::vector<std::string>& child) {
    child.clear();
    if (q.order == QuerySpec::Order::Child) {
        if (q.child.empty()) return std::string("order-by child name is empty");
        if (auto err = splitPath(q.child, child)) return "order-by child: " + *err;
    }
    if (q.limitFirst && q.limitLast) return std::string("a query takes limit-to-first or limit-to-last, not both");
    if ((q.limitFirst && *q.limitFirst <= 0) || (q.limitLast && *q.limitLast <= 0))
        return std::string("a query limit must be a positive number");
    // equal-to already fixes both ends of the range.
    if (q.equal && (q.start || q.end)) return std::string("equal-to cannot be combined with start-at or end-at");
    for (auto* b : {&q.start, &q.end, &q.equal}) {
        if (!*b) continue;
        Json& v = (*b)->value;
        if (v.is_object() || v.is_array() || v.is_binary() || v.is_discarded())
            return std::string("a query bound must be null, a boolean, a number or a text");
        // Gives the bound the same form as stored values, 5.0 becoming 5. No depth is needed,
        // since containers were refused above.
        if (auto err = normaliseValue(v, 0)) return "query bound: " + *err;
        if (q.order == QuerySpec::Order::Key) {
            if (!v.is_string()) return std::string("a bound of a query ordered by key must be a text");
            // Keys are unique among siblings, so ordering by key leaves no ties to break.
            if ((*b)->key) return std::string("a query ordered by key takes no tie-breaking key");
        }
        if ((*b)->key) {
            if (auto err = segmentError(*(*b)->key)) return "query bound key: " + *err;
        }
    }
    return std::nullopt;
}

// --- Snapshot ---

Snapshot::Snapshot(std::string key, Json value)
    : key_(std::move(key)), value_(std::make_shared<const Json>(std::move(value))) {}

// `order` lists the child keys in the sequence children() must return, for a result whose order is
// not that of its keys.
Snapshot::Snapshot(std::string key, Json value, std::vector<std::string> order)
    : key_(std::move(key)),
      value_(std::make_shared<const Json>(std::move(value))),
      order_(std::make_shared<const std::vector<std::string>>(std::move(order))) {}

// A null pointer becomes a JSON null, so value_ always points to a value and the readers below
// need no check.
Snapshot::Snapshot(std::string key, std::shared_ptr<const Json> value,
                   std::shared_ptr<const std::vector<std::string>> order)
    : key_(std::move(key)), value_(value ? std::move(value) : std::make_shared<const Json>()), order_(std::move(order)) {}

// A missing path gives a snapshot of null under the last segment's name, not an error:
// child("a/b") has the key "b" either way. The query's order is not passed on, as it names the
// children of this node and not those of the child.
Snapshot Snapshot::child(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.rfind('/');
    std::string key(slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1));
    const Json* v = descend(value_.get(), nameOrPath);
    // Shares ownership with this snapshot's tree instead of copying the subtree.
    if (!v) return Snapshot(std::move(key), Json());
    return Snapshot(std::move(key), std::shared_ptr<const Json>(value_, v));
}

size_t Snapshot::childCount() const { return value_->is_object() ? value_->size() : 0; }

std::vector<Snapshot> Snapshot::children() const {
    std::vector<Snapshot> out;
    if (!value_->is_object()) return out;
    if (order_) {
        for (const auto& k : *order_) {
            // Keys in the order that the value does not hold are passed over.
            auto it = value_->find(k);
            if (it != value_->end()) out.emplace_back(k, std::shared_ptr<const Json>(value_, &*it));
        }
        return out;
    }
    std::vector<std::pair<const std::string*, const Json*>> kids;
    for (auto it = value_->begin(); it != value_->end(); ++it) kids.emplace_back(&it.key(), &*it);
    std::sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return keyLess(*a.first, *b.first); });
    out.reserve(kids.size());
    for (const auto& [k, v] : kids) out.emplace_back(*k, std::shared_ptr<const Json>(value_, v));
    return out;
}

// Null gives an empty text, and an object gives its JSON.
std::string Snapshot::text() const {
    const Json& v = *value_;
    if (v.is_null()) return {};
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number()) return numberText(v);
    return json();
}

// Never fails: what is not a number gives 0, numbers out of range stop at the nearest limit and
// fractions are cut towards zero. The text "12.9" gives 12.
int64_t Snapshot::toInt() const {
    const Json& v = *value_;
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    }
    double d;
    if (v.is_number_float()) d = v.get<double>();
    else if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        int64_t i = 0;
        // Tried before the floating form, which would round integers past 2^53. Text that is not
        // wholly an integer, or does not fit, goes on to parseNumber: "9223372036854775808" ends
        // as INT64_MAX.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec == std::errc() && p == s.data() + s.size()) return i;
        auto n = parseNumber(s);
        if (!n) return 0;
        d = *n;
    } else return 0;
    if (!std::isfinite(d)) return 0;
    // As a double this literal is 2^63, the first value that does not fit, so the cast at the end
    // stays in range.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Texts that are not wholly a number give 0, and so do booleans, null and objects.
double Snapshot::toFloat() const {
    const Json& v = *value_;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return parseNumber(v.get<std::string>()).value_or(0);
    return 0;
}

std::string Snapshot::json() const {
    std::string out;
    writeJson(*value_, out);
    return out;
}

// --- DbRef ---

DbRef DbRef::child(std::string_view nameOrPath) const {
    DbRef r = *this;
    // The first error stays: further steps return it unchanged, so the operation reports where the
    // path went wrong.
    if (r.error_) return r;
    std::vector<std::string> segs;
    // splitPath takes an empty path for the root, which would make child("") the node itself.
    if (nameOrPath.empty()) r.error_ = "empty path segment";
    else if (auto err = splitPath(nameOrPath, segs)) r.error_ = *err;
    else if (r.path_.size() + segs.size() > kDbMaxDepth)
        r.error_ = "path deeper than " + std::to_string(kDbMaxDepth) + " levels";
    else r.path_.insert(r.path_.end(), segs.begin(), segs.end());
    // A reference with an error keeps no path that could be taken for a usable one.
    if (r.error_) r.path_.clear();
    return r;
}

DbRef DbRef::parent() const {
    DbRef r = *this;
    if (r.error_) return r;
    if (r.path_.empty()) r.error_ = "the root has no parent";
    else r.path_.pop_back();
    return r;
}

std::string DbRef::path() const { return joinPath(path_); }

void DbRef::get(GetFn done) const {
    if (!client_) return;
    if (error_) {
        // Goes through post() so that `done` is not called from inside get() itself.
        client_->post([done = std::move(done), e = *error_] { if (done) done(DbResult::fail(e), Snapshot()); });
        return;
    }
    client_->get(path_, nullptr, std::move(done));
}

void DbRef::set(Json value, DoneFn done) const {
    if (!client_) return;
    std::optional<std::string> err = error_;
    // The path uses up part of the allowed depth, and the value gets what is left. An empty object
    // or array reaches the client as null.
    if (!err) err = normaliseValue(value, kDbMaxDepth - path_.size());
    if (err) {
        client_->post([done = std::move(done), e = *err] { if (done) done(DbResult::fail(e)); });
        return;
    }
    client_->set(path_, std::move(value), std::move(done));
}

void DbRef::setJson(std::string_view text, DoneFn done) const {
    // Parses without exceptions: malformed text comes back as a discarded value.
    Json v = Json::parse(text, nullptr, false);
    if (v.is_discarded()) {
        if (client_)
            client_->post([done = std::move(done)] { if (done) done(DbResult::fail("invalid JSON text")); });
        return;
    }
    set(std::move(v), std::move(done));
}

// Adds a write to a list meant for update(), which refuses overlapping entries; the later write
// wins. With {"a/b": 1} in the list, adding "a" drops that entry and appends the new one. With
// {"a": {"b": 1}} in it, adding "a/b" puts the value inside the existing entry.
void mergeEntry(DbEntries& entries, const std::string& path, Json value) {
    std::vector<std::string> segs;
    // splitPath returns a problem, not success. A bad path is kept as it is, so that update() can
    // report it.
    if (path.empty() || splitPath(path, segs)) {
        entries.emplace_back(path, std::move(value));
        return;
    }
    for (auto it = entries.begin(); it != entries.end();) {
        std::vector<std::string> at;
        if (it->first.empty() || splitPath(it->first, at)) {
            ++it;
            continue;
        }
        if (pathCovers(segs, at)) {
            it = entries.erase(it);
            continue;
        }
        if (pathCovers(at, segs)) {
            putBelow(it->second, segs, at.size(), value);
            // Stopping here is enough while the list has no overlaps: no other entry can lie above
            // or below a path that this one covers.
            return;
        }
        ++it;
    }
    entries.emplace_back(joinPath(segs), std::move(value));
}

// Nothing is sent until all entries have passed, so one bad entry refuses the whole update.
void DbRef::update(const DbEntries& entries, DoneFn done) const {
    if (!client_) return;
    // Moves `done` away, so it may run once; each use returns at once.
    auto refuse = [&](std::string why) {
        client_->post([done = std::move(done), e = std::move(why)] { if (done) done(DbResult::fail(e)); });
    };
    if (error_) return refuse(*error_);
    std::vector<DbWrite> writes;
    writes.reserve(entries.size());
    for (const auto& [rel, value] : entries) {
        DbWrite w;
        std::vector<std::string> segs;
        if (rel.empty()) return refuse("update entry \"\": empty path segment");
        if (auto err = splitPath(rel, segs)) return refuse("update entry " + gm::quoted(rel) + ": " + *err);
        if (path_.size() + segs.size() > kDbMaxDepth)
            return refuse("update entry " + gm::quoted(rel) + ": path deeper than " + std::to_string(kDbMaxDepth) +
                          " levels");
        w.path = path_;
        w.path.insert(w.path.end(), segs.begin(), segs.end());
        w.value = value;
        // Works on the copy in the write, leaving the caller's entries as they were.
        if (auto err = normaliseValue(w.value, kDbMaxDepth - w.path.size()))
            return refuse("update entry " + gm::quoted(rel) + ": " + *err);
        writes.push_back(std::move(w));
    }
    // Sorted by segments, every node's descendants follow it directly.
    std::vector<size_t> order(writes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, so the writes themselves go out in the order given. Comparing segments
    // matters: as plain text "a-" would fall between "a" and "a/b" and hide their overlap from the
    // check of neighbours.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return writes[a].path < writes[b].path; });
    for (size_t i = 1; i < order.size(); ++i) {
        const auto& a = writes[order[i - 1]].path;
        const auto& b = writes[order[i]].path;
        // True when `a` is the same path as `b` or lies above it.
        if (a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()))
            return refuse("update entries " + gm::quoted(joinPath({a.begin() + static_cast<long>(path_.size()), a.end()})) +
                          " and " + gm::quoted(joinPath({b.begin() + static_cast<long>(path_.size()), b.end()})) +
                          " overlap");
    }
    client_->update(std::move(writes), std::move(done));
}

void DbRef::transaction(TransactionFn fn, TransactionDoneFn done) const {
    if (!client_) return;
    if (error_ || !fn) {
        const std::string why = error_ ? *error_ : "a transaction needs a function";
        client_->post([done = std::move(done), why] { if (done) done(DbResult::fail(why), false, Snapshot()); });
        return;
    }
    client_->transaction(path_, std::move(fn), std::move(done));
}

// Adds `n` through a transaction, so the sum is worked out from the value the transaction hands
// over. A node with no value starts at `n`.
void DbRef::increment(double n, TransactionDoneFn done) const {
    if (!std::isfinite(n)) {
        if (client_)
            client_->post([done = std::move(done)] {
                if (done) done(DbResult::fail("numbers must be finite"), false, Snapshot());
            });
        return;
    }
    // Set by the last run: the node held something other than a number.
    auto notNumber = std::make_shared<bool>(false);
    transaction(
        [n, notNumber](const Json& cur) -> std::optional<Json> {
            *notNumber = false;
            if (cur.is_null()) return Json(n);
            if (!cur.is_number()) {
                *notNumber = true;
                // Returning nothing gives up the transaction and writes no value; the completion
                // below turns that into an error.
                return std::nullopt;
            }
            // Counters past 2^53 stay exact while both sides are whole.
            if (cur.is_number_integer() && n == std::floor(n) && std::fabs(n) < 9007199254740992.0) {
                int64_t sum = 0;
                // A sum past 64 bits falls through to floating point: INT64_MAX plus 1 becomes
                // 2^63 as a double.
                if (!__builtin_add_overflow(cur.get<int64_t>(), static_cast<int64_t>(n), &sum)) return Json(sum);
            }
            return Json(cur.get<double>() + n);
        },
        [notNumber, done = std::move(done)](const DbResult& r, bool committed, const Snapshot& s) {
            if (!done) return;
            // Giving up is not a failure in itself, so the result is completed but not committed.
            // A real failure is passed on as it came.
            if (*notNumber && r.completed() && !committed) done(DbResult::fail("the node holds no number"), false, s);
            else done(r, committed, s);
        });
}

DbListener DbRef::listen(ListenFn fn) const {
    if (!client_) return {};
    if (error_) {
        // The error reaches the listener function once, and the returned handle is empty.
        client_->post([fn = std::move(fn), e = *error_] { if (fn) fn(DbResult::fail(e), Snapshot()); });
        return {};
    }
    return DbListener(client_, client_->listen(path_, nullptr, std::move(fn)));
}

Query DbRef::orderByKey() const { return Query(*this, QuerySpec{}); }

Query DbRef::orderByChild(std::string_view child) const {
    QuerySpec q;
    q.order = QuerySpec::Order::Child;
    // May be a path such as "stats/level"; it is checked when the query is run.
    q.child = std::string(child);
    return Query(*this, std::move(q));
}

Query DbRef::orderByValue() const {
    QuerySpec q;
    q.order = QuerySpec::Order::Value;
    return Query(*this, std::move(q));
}

// --- Query ---

Query Query::limitToFirst(int n) const {
    // Each refinement changes a copy, so one base query can be reused for several. Setting the
    // same limit or bound again replaces the earlier one.
    Query q = *this;
    q.spec_.limitFirst = n;
    return q;
}

Query Query::limitToLast(int n) const {
    Query q = *this;
    q.spec_.limitLast = n;
    return q;
}

Query Query::startAt(Json v, std::optional<std::string> key) const {
    Query q = *this;
    // The key narrows the bound among children with equal values; checkQuery refuses it for a
    // query ordered by key.
    q.spec_.start = Bound{std::move(v), std::move(key)};
    return q;
}

Query Query::endAt(Json v, std::optional<std::string> key) const {
    Query q = *this;
    q.spec_.end = Bound{std::move(v), std::move(key)};
    return q;
}

Query Query::equalTo(Json v, std::optional<std::string> key) const {
    Query q = *this;
    q.spec_.equal = Bound{std::move(v), std::move(key)};
    return q;
}

void Query::get(GetFn done) const {
    if (!ref_.client_) return;
    // A copy, because checkQuery rewrites the bounds. The client gets a pointer to this local,
    // which is valid only during the call.
    QuerySpec qspec = spec_;
    std::vector<std::string> child;
    std::optional<std::string> err = ref_.error_;
    if (!err) err = checkQuery(qspec, child);
    if (err) {
        ref_.client_->post([done = std::move(done), e = *err] { if (done) done(DbResult::fail(e), Snapshot()); });
        return;
    }
    ref_.client_->get(ref_.path_, &qspec, std::move(done));
}

DbListener Query::listen(ListenFn fn) const {
    if (!ref_.client_) return {};
    QuerySpec qspec = spec_;
    std::vector<std::string> child;
    std::optional<std::string> err = ref_.error_;
    if (!err) err = checkQuery(qspec, child);
    if (err) {
        ref_.client_->post([fn = std::move(fn), e = *err] { if (fn) fn(DbResult::fail(e), Snapshot()); });
        return {};
    }
    return DbListener(ref_.client_, ref_.client_->listen(ref_.path_, &qspec, std::move(fn)));
}

// --- DbListener ---

DbListener::DbListener(const std::shared_ptr<DbClient>& client, ListenerId id) : client_(client), id_(id) {}

// The source gives up its id, so two handles never end the same listener.
DbListener::DbListener(DbListener&& o) noexcept : client_(std::move(o.client_)), id_(o.id_) { o.id_ = 0; }

DbListener& DbListener::operator=(DbListener&& o) noexcept {
    // Moving a handle onto itself must not end its own listener.
    if (this != &o) {
        reset();
        client_ = std::move(o.client_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// An id of 0 means no listener, so a second call does nothing. The client is held weakly: once it
// is gone there is nothing to take the listener from.
void DbListener::reset() {
    if (id_)
        if (auto c = client_.lock()) c->unlisten(id_);
    id_ = 0;
    client_.reset();
}

}  // namespace gm
