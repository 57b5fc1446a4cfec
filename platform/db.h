#pragma once
// The realtime JSON database as the game sees it: references by path, read once,
// set / set JSON / remove, value listeners on nodes and queries. Every answer arrives as a
// continuation on the requesting game instance's loop, never inside the request.
//
// The client side (DbRef, Query, Snapshot) is the same for every backend; a backend
// implements DbClient for one game instance (embedded: platform/db_embedded.h).
//
// Behaviour every backend keeps:
// - A client's writes (set, update) apply in the order issued and are seen at once by its
//   own reads and listeners; a write is answered Completed only once the store has it
//   durably.
// - An update applies all its entries as one step: listeners see one event for it and
//   never a state in between, and the store keeps all of them or none.
// - A transaction's function runs on a later frame with the node as it was read; when the
//   node changed before the commit, it runs again on the new value (at most 25 runs).
//   Listeners see only the value it commits.
// - Listeners fire once on a later frame with the current data (absent too), then once
//   per change of what they see; a query listener gets its whole window each time. Once
//   its handle is dropped, no event arrives, not even one already queued.
//
// What the game sees when a write does not go through:
// - Refused before it is sent (bad path, bad value, overlapping entries, bad query):
//   Failed on a later frame; nothing was written, nothing was seen.
// - Refused for good by the backend: Failed on a later frame. The client's own reads and
//   listeners, which saw the write at once, see the value from before it again (on a
//   later frame, at the latest with the answer); other clients never see it.
// - Not storable yet (store failure, no connection): no answer. The write stays queued
//   in issue order, later writes behind it, and is retried; it is answered Completed once
//   durable. Until then it lives only in memory and a crash loses it.
// - Cancelled by the backend: Unfinished; nothing was written.
// A transaction answers the same way once it has a value to write; besides: its function
// aborting is Completed with nothing committed (nothing written); a node changed under it
// before each of 25 runs is Failed, saying so (nothing written); a value it returns that
// a set would refuse is Failed (nothing written).
// A DbRef without a client does nothing.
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
// The key's place in the first group: its value when it is a 32-bit integer in decimal form.
std::optional<int64_t> intKey(std::string_view key);
// keyLess for keys whose intKey is known already.
inline bool keyLess(const std::optional<int64_t>& na, std::string_view a, const std::optional<int64_t>& nb,
                    std::string_view b) {
    if (na && nb) return *na < *nb;
    if (na || nb) return na.has_value();
    return a < b;
}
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

// The entries of a multi-path update: paths relative to the reference ("a/b" nests), each
// with its value (null removes). Their order carries no meaning for the database; it is
// kept so that logs read in the order the game gathered them.
using DbEntries = std::vector<std::pair<std::string, Json>>;
// Adds a write to an update's entries as if it ran after those already there: it replaces
// the entries at or under its path and lands inside an entry above it. A path that does not
// split is kept as it is, so that the update refuses it.
void mergeEntry(DbEntries& entries, const std::string& path, Json value);
// A transaction's function: gets the node's value (null when absent) and returns the new
// value (null removes) or std::nullopt to abort. It may run several times.
using TransactionFn = std::function<std::optional<Json>(const Json& current)>;
// A transaction's answer: Completed with committed true when it wrote, Completed with
// committed false when the function aborted, Failed (nothing written) otherwise; the
// snapshot is the node as the transaction last saw it (its new value once committed).
using TransactionDoneFn = std::function<void(const DbResult&, bool committed, const Snapshot&)>;

// Most runs of a transaction's function before it gives up.
constexpr int kTransactionRuns = 25;

// One checked write of an update: absolute path, normalised value.
struct DbWrite {
    std::vector<std::string> path;
    Json value;
};

// One game instance's connection. Paths handed to it are already split and checked.
class DbClient {
public:
    virtual ~DbClient() = default;
    virtual void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) = 0;
    // A null value removes the node.
    virtual void set(const std::vector<std::string>& path, Json value, DoneFn done) = 0;
    // All writes as one step; no path is another's ancestor or equal to it.
    virtual void update(std::vector<DbWrite> writes, DoneFn done) = 0;
    // Values the function returns still need normalising (they come from game code).
    virtual void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) = 0;
    virtual ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) = 0;
    virtual void unlisten(ListenerId id) = 0;
    // Delivers a refused request's answer the same way as any other (on a later frame).
    virtual void post(std::function<void()> fn) = 0;
};

class Query;

// A live listener, detached when its holder drops it (a component's member ends with the
// component, so a scene reload leaves none behind). A copy starts empty: a copied
// component does not share its original's listener.
class [[nodiscard]] DbListener {
public:
    DbListener() = default;
    DbListener(const std::shared_ptr<DbClient>& client, ListenerId id);
    DbListener(const DbListener&) : DbListener() {}
    DbListener& operator=(const DbListener&) = delete;
    DbListener(DbListener&& o) noexcept;
    DbListener& operator=(DbListener&& o) noexcept;
    ~DbListener() { reset(); }

    void reset();   // detaches now; no event arrives after it, not even one already queued
    bool active() const { return id_ != 0 && !client_.expired(); }

private:
    std::weak_ptr<DbClient> client_;
    ListenerId id_ = 0;
};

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
    // Writes every entry (paths relative to this reference) as one step, all or none.
    // A path that is another entry's ancestor, or equal to it, is refused with the rest.
    void update(const DbEntries& entries, DoneFn done = {}) const;
    // Read-modify-write of this node that no other client's change can slip into.
    void transaction(TransactionFn fn, TransactionDoneFn done = {}) const;
    // Adds `n` to the number here (absent counts as 0) in a transaction; a node that holds
    // something else is left alone and the answer is Failed.
    void increment(double n, TransactionDoneFn done = {}) const;
    // Listens until the returned handle is dropped or reset.
    DbListener listen(ListenFn fn) const;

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
    DbListener listen(ListenFn fn) const;

private:
    DbRef ref_;
    QuerySpec spec_;
};

}  // namespace gm
