#pragma once
// The realtime JSON database as the game sees it: references by path, read once,
// set / set JSON / remove, value listeners on nodes and queries. Every answer arrives as a
// continuation on the requesting game instance's loop, never inside the request.
//
// The client side (DbRef, Query, Snapshot) is the same for every backend; a backend
// implements DbClient for one game instance (embedded: platform/db_embedded.h).
//
// Behaviour every backend keeps:
// - A client's writes apply in the order issued and are seen at once by its own reads and
//   listeners; a write is answered Completed only once the store has it durably.
// - Listeners fire once on a later frame with the current data (absent too), then once
//   per change of what they see; a query listener gets its whole window each time. After
//   unlisten, no event arrives, not even one already queued.
// - A refused request (bad path, bad value, bad query) fails on a later frame like any
//   other; nothing is written. A DbRef without a client does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace gm {

using Json = nlohmann::json;

enum class Outcome { Completed, Failed, Unfinished };

struct DbResult {
    Outcome outcome = Outcome::Completed;
    std::string reason;     // set for Failed
    bool completed() const { return outcome == Outcome::Completed; }
    bool failed() const { return outcome == Outcome::Failed; }
    bool unfinished() const { return outcome == Outcome::Unfinished; }
    static DbResult ok() { return {}; }
    static DbResult fail(std::string why) { return {Outcome::Failed, std::move(why)}; }
    static DbResult cancelled() { return {Outcome::Unfinished, {}}; }
};

// Key order of the database: keys that are 32-bit integers in decimal form first, in
// numeric order, then all other keys by bytes.
bool keyLess(std::string_view a, std::string_view b);
// Value order for order-by-child / order-by-value: absent or null, false, true, numbers,
// texts, objects; ties broken by key with keyLess.
int compareValues(const Json& a, const Json& b);   // <0, 0, >0 (ignores keys)

// Path checks shared by every backend: a segment is non-empty, at most 768 bytes, holds
// none of . $ # [ ] or ASCII control characters; a path has at most 32 segments.
std::optional<std::string> segmentError(std::string_view segment);   // nullopt when valid
// Splits "a/b/c" into segments and checks them; the error names the bad segment.
std::optional<std::string> splitPath(std::string_view path, std::vector<std::string>& out);

// A read result that may be kept after its continuation.
class Snapshot {
public:
    Snapshot() = default;                                    // absent
    Snapshot(std::string key, Json value);                   // null value: absent
    // A query result: `order` lists the child keys in the query's order.
    Snapshot(std::string key, Json value, std::vector<std::string> order);
    // Shares a stored value (many listeners seeing one change share one copy).
    Snapshot(std::string key, std::shared_ptr<const Json> value,
             std::shared_ptr<const std::vector<std::string>> order = nullptr);

    const std::string& key() const { return key_; }
    bool exists() const { return !value_->is_null(); }
    const Json& value() const { return *value_; }
    Snapshot child(std::string_view nameOrPath) const;
    bool hasChild(std::string_view nameOrPath) const { return child(nameOrPath).exists(); }
    size_t childCount() const;
    std::vector<Snapshot> children() const;                  // in the database's (or query's) order

    // The value as text: texts as they are, whole numbers without a fraction ("3"), other
    // numbers in shortest form, booleans "true"/"false", trees as JSON, absent "".
    std::string text() const;
    int64_t toInt() const;           // numbers truncated; numeric texts parsed; else 0
    double toFloat() const;          // numbers; numeric texts parsed; else 0
    std::string json() const;        // members in the database's key order

private:
    std::string key_;
    std::shared_ptr<const Json> value_ = std::make_shared<const Json>();
    std::shared_ptr<const std::vector<std::string>> order_;
};

struct Bound {
    Json value;
    std::optional<std::string> key;   // breaks ties among equal values
};

struct QuerySpec {
    enum class Order { Key, Child, Value } order = Order::Key;
    std::string child;                // for Order::Child (may be a nested path)
    std::optional<int> limitFirst, limitLast;
    std::optional<Bound> start, end, equal;
};

using GetFn = std::function<void(const DbResult&, const Snapshot&)>;
using DoneFn = std::function<void(const DbResult&)>;
// A listener event: result.failed() is an error event (snapshot absent).
using ListenFn = std::function<void(const DbResult&, const Snapshot&)>;
using ListenerId = uint64_t;

// One game instance's connection. Paths handed to it are already split and checked.
class DbClient {
public:
    virtual ~DbClient() = default;
    virtual void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) = 0;
    // A null value removes the node.
    virtual void set(const std::vector<std::string>& path, Json value, DoneFn done) = 0;
    virtual ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) = 0;
    virtual void unlisten(ListenerId id) = 0;
    // Delivers a refused request's answer the same way as any other (on a later frame).
    virtual void post(std::function<void()> fn) = 0;
};

class Query;

class DbRef {
public:
    DbRef() = default;
    explicit DbRef(std::shared_ptr<DbClient> client) : client_(std::move(client)) {}

    // A name holding "/" means a nested path. A bad segment makes every request fail.
    DbRef child(std::string_view nameOrPath) const;
    DbRef parent() const;
    std::string key() const { return path_.empty() ? std::string() : path_.back(); }
    std::string path() const;
    bool valid() const { return client_ && !error_; }
    const std::optional<std::string>& error() const { return error_; }

    void get(GetFn done) const;
    void set(Json value, DoneFn done = {}) const;           // non-finite numbers fail
    void setJson(std::string_view text, DoneFn done = {}) const;
    void remove(DoneFn done = {}) const { set(Json(), std::move(done)); }
    ListenerId listen(ListenFn fn) const;
    void unlisten(ListenerId id) const;

    Query orderByKey() const;
    Query orderByChild(std::string_view child) const;
    Query orderByValue() const;

private:
    friend class Query;
    std::shared_ptr<DbClient> client_;
    std::vector<std::string> path_;
    std::optional<std::string> error_;
};

class Query {
public:
    Query(DbRef ref, QuerySpec qspec) : ref_(std::move(ref)), spec_(std::move(qspec)) {}
    Query limitToFirst(int n) const;
    Query limitToLast(int n) const;
    Query startAt(Json v, std::optional<std::string> key = std::nullopt) const;
    Query endAt(Json v, std::optional<std::string> key = std::nullopt) const;
    Query equalTo(Json v, std::optional<std::string> key = std::nullopt) const;
    const QuerySpec& qspec() const { return spec_; }
    const DbRef& ref() const { return ref_; }

    void get(GetFn done) const;
    ListenerId listen(ListenFn fn) const;
    void unlisten(ListenerId id) const { ref_.unlisten(id); }

private:
    DbRef ref_;
    QuerySpec spec_;
};

}  // namespace gm
