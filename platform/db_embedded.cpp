#include "platform/db_embedded.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/db_local.h"
#include "platform/db_lock.h"
#include "platform/db_resident.h"
#include "platform/db_store.h"
#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace gm {

namespace {

// The longest a commit waits for more writes to join it.
constexpr std::chrono::microseconds kMaxCommitWait{2000};
// While waiting does not pay, one commit in this many still waits.
constexpr size_t kProbeEvery = 64;

// Unscaled seconds between two tries of a store that failed.
constexpr double kStoreRetry = 0.25;

class Client;

// Runs `fn` on `loop` in a frame after the one in which it was requested, so that an
// answer never runs inside its request, not even in the same frame.
struct LaterFrame {
    Loop* loop;
    uint64_t frame;
    Fn fn;
    void operator()() const {
        if (loop->frameCount() == frame) loop->post(*this);
        else fn();
    }
};

// Runs `fn` in the first frame at or after the loop's unscaled time `due`; a frozen game
// (time scale 0) does not stop it.
struct AtTime {
    Loop* loop;
    double due;
    Fn fn;
    void operator()() const {
        if (loop->unscaledTime() < due) loop->post(*this);
        else fn();
    }
};

bool underPrefix(const std::string& path, const std::string& prefix) {
    if (prefix.empty() || path == prefix) return true;
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

struct Listener {
    ListenerId id = 0;
    Client* client = nullptr;
    std::vector<std::string> path;
    std::string joined;
    std::optional<QuerySpec> query;
    std::vector<std::string> child;
    ListenFn fn;
    std::shared_ptr<const Json> last;
    std::shared_ptr<const std::vector<std::string>> lastOrder;
    bool active = true;
    bool attached = false;
};

class Db;

class Client : public DbClient, public std::enable_shared_from_this<Client> {
public:
    Client(std::shared_ptr<Db> db, Loop& loop) : db_(std::move(db)), loop_(loop) {}
    ~Client() override;

    void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) override;
    void set(const std::vector<std::string>& path, Json value, DoneFn done) override;
    void update(std::vector<DbWrite> writes, DoneFn done) override;
    void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) override;
    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) override;
    void unlisten(ListenerId id) override;
    void post(Fn fn) override { later(std::move(fn)); }

    void later(Fn fn) { loop_.post(LaterFrame{&loop_, loop_.frameCount(), std::move(fn)}); }
    void after(double seconds, Fn fn) {
        LaterFrame call{&loop_, loop_.frameCount(), std::move(fn)};
        loop_.schedule(this, "db", seconds, [call] { call.loop->post(call); });
    }
    // Answers `done` once the change numbered `seq` is durable, trying the store again
    // while it fails.
    void answerDurable(uint64_t seq, DoneFn done, double delay);
    // Runs `fn` once the change numbered `seq` is durable, in order with the answers.
    void whenDurable(uint64_t seq, DoneFn fn);
    // The same for a change that a background commit will make durable: it waits in the
    // queue from now on, with no frame in between, and is never run before this returns.
    void queueDurable(uint64_t seq, DoneFn fn);
    void pump();
    // The store failed: pump again a little later.
    void retryLater();

private:
    friend class Db;
    void refuse(std::vector<DbWrite> writes, DoneFn done, std::string why);

    std::shared_ptr<Db> db_;
    Loop& loop_;
    std::unordered_map<ListenerId, std::shared_ptr<Listener>> listeners_;
    LocalWrites refused_;   // shown only here until their refusal is answered
    struct Waiting {
        uint64_t seq;
        DoneFn done;
    };
    std::deque<Waiting> waiting_;   // applied writes not answered yet, in issue order
    bool retrying_ = false;
    bool parked_ = false;   // waits for the commit running in the background
};

enum class Durable { Yes, Waiting, Failed };

class Db : public EmbeddedDb {
    struct StoreFault;

public:
    // Without a store or a source every node is held, for good.
    Db() : res_(SIZE_MAX) { res_.pin(res_.add({}, 0)); }
    Db(size_t budget, std::shared_ptr<DbSource> source) : source_(std::move(source)), res_(budget) {}
    ~Db() override {
        if (committer_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(jobMutex_);
                stopCommitter_ = true;
            }
            jobReady_.notify_all();
            committer_.join();
            committed();   // what it stored is not stored again below
        }
        std::string err;
        flush(&err);
    }

    bool init(const std::filesystem::path& dir, std::string* error) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        lock_ = FileLock::acquire(dir / "database.lock", "database", error);
        if (!lock_) return false;
        store_ = DbStore::open(dir / "database.sqlite", error);
        partial_ = keepWrites_ = store_ != nullptr;
        return store_ != nullptr;
    }
    void setPartial() { partial_ = true; }

    std::shared_ptr<DbClient> connect(Loop& loop) override {
        return std::make_shared<Client>(std::static_pointer_cast<Db>(shared_from_this()), loop);
    }

    Json valueNow(const std::vector<std::string>& path) override {
        Busy b(*this);
        return valueOf(path);
    }
    std::vector<std::vector<std::string>> heldPaths() const override { return res_.paths(); }
    size_t heldBytes() const override { return res_.bytes(); }
    void tagNextWrite(const std::string& owner, const std::string& tx) override { nextTx_ = {owner, tx}; }
    bool txCommitted(const std::string& owner, const std::string& tx) const override {
        if (tx.empty()) return false;
        if (pendingTx_.count(txKey(owner, tx))) return true;
        if (store_) {
            std::lock_guard<std::mutex> lock(storeMutex_);
            return store_->txKnown(owner, tx);
        }
        auto it = memTx_.find(owner);
        return it != memTx_.end() && std::find(it->second.begin(), it->second.end(), tx) != it->second.end();
    }
    void injectFault(const std::string& prefix, DbFault fault) override { faults_.emplace_back(prefix, fault); }
    void failStore(const std::string& prefix, int count, std::string reason) override {
        storeFaults_.push_back({prefix, count, std::move(reason)});
    }
    void clearFaults() override {
        faults_.clear();
        storeFaults_.clear();
    }
    size_t listenerCount() const override { return live_; }
    void onStoreState(StoreStateFn fn) override { storeState_ = std::move(fn); }

    void commitInBackground(PostFn post) override {
        if (!store_ || committer_.joinable()) return;
        post_ = std::move(post);
        self_ = std::static_pointer_cast<Db>(shared_from_this());
        committer_ = std::thread([this] { commitLoop(); });
    }
    bool committing() const override { return handed_ > 0; }
    // Whether the change numbered `seq` is left to a background commit.
    bool inBackground(uint64_t seq) const { return committer_.joinable() && durable_ < seq; }

    void failListeners(const std::string& prefix, const std::string& reason) override {
        for (auto& [path, list] : byPath_) {
            if (!underPrefix(path, prefix)) continue;
            for (auto& l : list) {
                auto rec = l;
                l->client->later([rec, reason] {
                    if (rec->active) rec->fn(DbResult::fail(reason), Snapshot());
                });
            }
        }
    }

    // The fault that applies to the next request touching one of `paths`, if any.
    std::optional<DbFault> takeFault(const std::vector<const std::vector<std::string>*>& paths) {
        if (faults_.empty()) return std::nullopt;
        std::vector<std::string> joined;
        for (const auto* p : paths) joined.push_back(joinPath(*p));
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            bool hit = false;
            for (const auto& j : joined) hit = hit || underPrefix(j, it->first);
            if (!hit) continue;
            DbFault f = it->second;
            if (it->second.count > 0 && --it->second.count == 0) faults_.erase(it);
            return f;
        }
        return std::nullopt;
    }
    std::optional<DbFault> takeFault(const std::vector<std::string>& path) { return takeFault({&path}); }
    bool hasFaults() const { return !faults_.empty(); }

    Json valueAt(const std::vector<std::string>& path) const { return DbTree::toJson(tree_.find(path)); }

    // The stored value at `path` with the changes not stored yet, for a node not held.
    bool fetch(const std::vector<std::string>& path, Json& out, std::string* error) {
        if (source_) return source_->read(path, out, error);
        if (!store_) {
            out = Json();
            return true;
        }
        {
            // The commit thread uses the same connection; what it commits stays in
            // pendingOps_ until it is done, so the overlay below stays right meanwhile.
            std::lock_guard<std::mutex> lock(storeMutex_);
            if (!store_->readNode(path, out, error)) return false;
        }
        for (const auto& op : pendingOps_) {
            if (!op.tx.empty()) continue;
            if (pathCovers(op.path, path)) out = valueBelow(op.value, path, op.path.size());
            else if (pathCovers(path, op.path)) putBelow(out, op.path, path.size(), op.value);
        }
        return true;
    }

    // Holds `path` in memory, reading it when no held subtree covers it; null when the
    // store could not be read.
    DbResidents::Entry* hold(const std::vector<std::string>& path, std::string* error) {
        if (auto* e = res_.holder(path)) {
            res_.touch(*e);
            return e;
        }
        Json v;
        if (!fetch(path, v, error)) return nullptr;
        if (auto* e = res_.holder(path)) return e;   // the source applied writes that hold it
        tree_.write(path, v);
        auto& e = res_.add(path, valueBytes(v));
        e.clearAbove = !v.is_null();
        return &e;
    }

    // The value at `path`; a node read from the store is held unless it is large.
    std::optional<Json> readNow(const std::vector<std::string>& path, std::string* error) {
        if (auto* e = res_.holder(path)) {
            res_.touch(*e);
            return valueAt(path);
        }
        Json v;
        if (!fetch(path, v, error)) return std::nullopt;
        if (res_.holder(path)) return valueAt(path);
        const size_t bytes = valueBytes(v);
        if (bytes <= res_.budget() / 8) {
            tree_.write(path, v);
            res_.add(path, bytes).clearAbove = !v.is_null();
        }
        return v;
    }

    // Null when the store cannot be read.
    Json valueOf(const std::vector<std::string>& path) {
        std::string err;
        auto v = readNow(path, &err);
        return v ? std::move(*v) : Json();
    }

    // Drops subtrees nobody listens to while the held ones pass the budget; not while a
    // read from the source is under way.
    void trim() {
        if (!partial_ || busy_ > 0) return;
        for (const auto& p : res_.overBudget()) tree_.drop(p);
    }
    struct Busy {
        explicit Busy(Db& d) : db(d) { ++db.busy_; }
        ~Busy() {
            --db.busy_;
            db.trim();
        }
        Db& db;
    };

    // What `by` sees at `path`: the tree with the writes only it is shown.
    std::optional<Snapshot> read(const std::vector<std::string>& path, const QuerySpec* query, const Client& by,
                                 std::string* error) {
        Busy b(*this);
        const std::string key = path.empty() ? std::string() : path.back();
        View v = viewOf(path, query, by);
        if (!v.value) {
            if (error) *error = v.error;
            return std::nullopt;
        }
        return Snapshot(key, v.value, v.order);
    }

    // Applies writes in memory as one step and tells the listeners once; returns the
    // sequence number that must be durable before they may be reported completed.
    uint64_t apply(std::vector<DbWrite>&& writes, Client* by) {
        Busy b(*this);
        // Paths kept for the listeners only: without any, a write needs none of them.
        const bool listened = !byPath_.empty();
        std::vector<const std::vector<std::string>*> changed;
        if (listened) changed.reserve(writes.size());
        size_t applied = 0;
        for (auto& w : writes) {
            if (by && !by->refused_.empty()) by->refused_.fold(w);
            DbTree::Replaced was;
            bool clearAbove = partial_;
            if (auto* e = res_.holder(w.path)) {
                if (!tree_.write(w.path, w.value, &was)) continue;
                clearAbove = partial_ && !e->clearAbove;
                e->clearAbove = true;
                res_.touch(*e);
                if (partial_ && res_.grew(*e, valueBytes(w.value)))
                    res_.measure(*e, nodeBytes(tree_.find(e->path)));
            } else {
                // What the store holds there is not known here: all of it is replaced.
                was.leaf = was.tree = true;
                if (keepWrites_ || res_.covers(w.path)) {
                    tree_.write(w.path, w.value);
                    res_.add(w.path, valueBytes(w.value)).clearAbove = true;
                }
            }
            // The tree holds its own copy: the op takes the write itself, and the deque
            // keeps its path where `changed` points.
            pendingOps_.push_back(DbStore::Op{std::move(w.path), std::move(w.value), was.leaf, was.tree, was.leafAbove,
                                              clearAbove, {}, {}});
            ++applied;
            if (listened) changed.push_back(&pendingOps_.back().path);
        }
        const bool tagged = !nextTx_.second.empty();
        if (tagged) {
            DbStore::Op op;
            op.txOwner = std::move(nextTx_.first);
            op.tx = std::move(nextTx_.second);
            pendingTx_.insert(txKey(op.txOwner, op.tx));
            pendingOps_.push_back(std::move(op));
            nextTx_ = {};
        }
        if (applied == 0 && !tagged) return issued_;
        groups_.push_back({pendingOps_.size(), ++issued_});
        // A commit under way is followed at once by the next one, without waiting for
        // this thread to take its outcome.
        if (handed_ > 0) handOver(committable());
        if (!changed.empty()) notify(changed);
        return issued_;
    }

    void notify(const std::vector<const std::vector<std::string>*>& paths);

    Durable ensureDurable(uint64_t seq, Client* by, std::string* error) {
        if (durable_ >= seq) return Durable::Yes;
        if (!committer_.joinable()) return flush(error) ? Durable::Yes : Durable::Failed;
        if (handed_ == 0) {
            const size_t upto = committable();
            if (upto == 0) return flush(error) ? Durable::Yes : Durable::Failed;   // nothing to store, or a fault
            handOver(upto);
        }
        if (!by->parked_) {
            by->parked_ = true;
            parked_.push_back(by->weak_from_this());
        }
        return Durable::Waiting;
    }

    // The groups that may be stored now: all, or those before the first change that a
    // store fault holds back.
    size_t committable() {
        StoreFault* fault = nullptr;
        return committable(fault);
    }
    size_t committable(StoreFault*& fault) {
        size_t upto = groups_.size();
        fault = nullptr;
        if (storeFaults_.empty()) return upto;
        size_t begin = 0;
        for (size_t g = 0; g < groups_.size() && !fault; ++g) {
            for (size_t i = begin; i < groups_[g].end && !fault; ++i)
                if (pendingOps_[i].tx.empty()) fault = storeFaultAt(pendingOps_[i].path);
            if (fault) upto = g;
            begin = groups_[g].end;
        }
        return upto;
    }

    // The first `upto` groups are stored: their transaction ids are known from now on.
    void stored(size_t upto) {
        const size_t ops = groups_[upto - 1].end;
        durable_ = groups_[upto - 1].seq;
        for (size_t i = 0; i < ops; ++i) {
            const DbStore::Op& op = pendingOps_[i];
            if (op.tx.empty()) continue;
            pendingTx_.erase(txKey(op.txOwner, op.tx));
            if (store_) continue;
            auto& kept = memTx_[op.txOwner];
            kept.push_back(op.tx);
            if (kept.size() > DbStore::kTxKept) kept.pop_front();
        }
        pendingOps_.erase(pendingOps_.begin(), pendingOps_.begin() + static_cast<long>(ops));
        groups_.erase(groups_.begin(), groups_.begin() + static_cast<long>(upto));
        for (auto& g : groups_) g.end -= ops;
    }

    // Commits every queued change up to the first that a store fault holds back.
    bool flush(std::string* error) {
        StoreFault* fault = nullptr;
        const size_t upto = committable(fault);
        if (upto > 0) {
            if (store_) {
                std::lock_guard<std::mutex> lock(storeMutex_);
                if (!store_->commit(opsUpTo(0, groups_[upto - 1].end), error)) return storing(false, error);
            }
            stored(upto);
        }
        if (fault) {
            if (error) *error = fault->reason;
            if (fault->count > 0 && --fault->count == 0)
                std::erase_if(storeFaults_, [](const StoreFault& f) { return f.count == 0; });
            return storing(false, error);
        }
        durable_ = issued_;
        return storing(true, nullptr);
    }

    std::vector<const DbStore::Op*> opsUpTo(size_t from, size_t to) const {
        std::vector<const DbStore::Op*> ops;
        ops.reserve(to - from);
        for (size_t i = from; i < to; ++i) ops.push_back(&pendingOps_[i]);
        return ops;
    }

    // Hands the groups from the first not handed yet up to `upto` to the commit thread;
    // the ops stay queued until stored, so that a failed commit is simply tried again and
    // reads of nodes not held see them. The commit thread reads them where they are: they
    // are neither changed nor dropped before its outcome is taken here, and the deque does
    // not move them as more come.
    void handOver(size_t upto) {
        if (upto <= handed_) return;
        const size_t from = handed_ ? groups_[handed_ - 1].end : 0;
        const size_t to = groups_[upto - 1].end;
        bool wake;
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            if (halted_) return;
            for (size_t i = from; i < to; ++i) job_.push_back(&pendingOps_[i]);
            jobGroups_ += upto - handed_;
            wake = jobGroups_ >= wantGroups_;
        }
        handed_ = upto;
        if (wake) jobReady_.notify_one();
    }

    // Commits what was handed over, all that came meanwhile in one transaction each time.
    // After a failure it takes nothing until this thread has seen the failure.
    void commitLoop() {
        using Steady = std::chrono::steady_clock;
        std::unique_lock<std::mutex> lock(jobMutex_);
        std::vector<const DbStore::Op*> ops;   // swapped with job_: both keep their room
        // Group commit: a commit costs about the same for one change as for a hundred. After
        // one ends the next may wait, for as long as that one took at most, until as many
        // writes as it answered have come back (clients that keep a few writes in flight send
        // the next ones as their answers arrive), so that commits do not settle into halves
        // of what clients have in flight. It waits only while they came back within nine
        // tenths of a commit's time (a wait shorter than the commit it saves pays); otherwise
        // one commit in kProbeEvery waits, to see whether they do again. A lone write goes at
        // once.
        size_t want = 0, sinceProbe = 0;
        Steady::time_point ended;
        Steady::duration took{}, refill{};
        for (;;) {
            jobReady_.wait(lock, [this] { return jobGroups_ > 0 || stopCommitter_; });
            if (jobGroups_ == 0) return;
            if (jobGroups_ < want && !stopCommitter_ && (refill * 10 < took * 9 || ++sinceProbe >= kProbeEvery)) {
                sinceProbe = 0;
                wantGroups_ = want;
                const bool back = jobReady_.wait_until(lock, ended + std::min<Steady::duration>(took, kMaxCommitWait),
                                                       [&] { return jobGroups_ >= want || stopCommitter_; });
                wantGroups_ = 0;
                refill = back ? Steady::now() - ended : took;
            } else if (jobGroups_ >= want && want > 0) {
                refill = Steady::now() - ended;
            }
            ops.swap(job_);
            const size_t groups = jobGroups_;
            jobGroups_ = 0;
            lock.unlock();
            std::string err;
            bool ok;
            const auto began = Steady::now();
            {
                std::lock_guard<std::mutex> store(storeMutex_);
                ok = store_->commit(ops, &err);
            }
            ended = Steady::now();
            took = ended - began;
            ops.clear();
            lock.lock();
            if (!ok) {
                halted_ = true;
                job_.clear();
                jobGroups_ = 0;
            }
            want = ok ? groups + jobGroups_ : 0;
            const bool first = outcomes_.empty();
            outcomes_.push_back({groups, ok, std::move(err)});
            if (first && post_) post_([w = self_] {
                if (auto db = w.lock()) db->committed();
            });
        }
    }

    // On the loop's thread: background commits ended; their waiters go on.
    void committed() {
        std::vector<Outcome> done;
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            done.swap(outcomes_);
        }
        if (done.empty()) return;
        bool ok = true;
        std::string err;
        for (auto& o : done) {
            if (!o.ok) {
                ok = false;
                err = std::move(o.error);
                break;
            }
            stored(o.groups);
            handed_ -= o.groups;
        }
        if (ok) {
            if (groups_.empty()) durable_ = issued_;
            StoreFault* fault = nullptr;
            committable(fault);
            if (!fault) storing(true, nullptr);
        } else {
            // Nothing after the failed commit was stored: all of it is handed over again
            // when a waiter retries.
            handed_ = 0;
            {
                std::lock_guard<std::mutex> lock(jobMutex_);
                halted_ = false;
            }
            storing(false, &err);
        }
        auto parked = std::move(parked_);
        parked_.clear();
        for (auto& w : parked) {
            auto c = w.lock();
            if (!c) continue;
            c->parked_ = false;
            if (ok) c->pump();
            else c->retryLater();
        }
    }

    // Tells a change between storing and failing once; returns `ok`.
    bool storing(bool ok, const std::string* error) {
        if (ok != storing_) {
            storing_ = ok;
            if (storeState_) storeState_(ok, ok || !error ? std::string() : *error);
        }
        return ok;
    }

    void attach(const std::shared_ptr<Listener>& l) {
        if (!l->active || l->attached) return;
        Busy b(*this);
        std::string err;
        DbResidents::Entry* e = hold(l->path, &err);
        if (!e) {
            l->client->later([l, err] {
                if (l->active) l->fn(DbResult::fail(err), Snapshot());
            });
            return;
        }
        res_.pin(*e);
        l->attached = true;
        byPath_[l->joined].push_back(l);
        deliver(l, sharedView(*l));
    }

    void detach(const std::shared_ptr<Listener>& l) {
        if (l->active) --live_;
        l->active = false;
        if (!l->attached) return;
        l->attached = false;
        if (auto* e = res_.holder(l->path)) res_.unpin(*e);
        trim();
        auto it = byPath_.find(l->joined);
        if (it == byPath_.end()) return;
        auto& list = it->second;
        std::erase(list, l);
        if (list.empty()) byPath_.erase(it);
    }

    ListenerId nextId() {
        ++live_;
        return nextListener_++;
    }

private:
    struct View {
        std::shared_ptr<const Json> value;   // null: the store could not be read (`error`)
        std::shared_ptr<const std::vector<std::string>> order;
        std::string error;
    };
    struct Group {
        size_t end;     // one past its last op in pendingOps_
        uint64_t seq;
    };
    struct StoreFault {
        std::string prefix;
        int count;
        std::string reason;
    };
    StoreFault* storeFaultAt(const std::vector<std::string>& path) {
        if (storeFaults_.empty()) return nullptr;
        const std::string joined = joinPath(path);
        for (auto& f : storeFaults_)
            if (underPrefix(joined, f.prefix) || underPrefix(f.prefix, joined)) return &f;
        return nullptr;
    }

    // `child` is the split order-by child of a checked query (computed when null).
    View viewOf(const std::vector<std::string>& path, const QuerySpec* query, const Client& by,
                const std::vector<std::string>* child = nullptr) {
        std::vector<std::string> split;
        if (query && !child) {
            QuerySpec q = *query;
            checkQuery(q, split);
            child = &split;
        }
        std::string err;
        auto now = readNow(path, &err);
        if (!now) return {nullptr, nullptr, err};
        if (by.refused_.empty()) {
            if (!query) return {std::make_shared<const Json>(std::move(*now)), nullptr, {}};
            Json out;
            std::vector<std::string> order;
            if (res_.holder(path)) {
                tree_.query(path, *query, *child, out, order);
            } else {   // too large to hold: the query runs on what was read
                DbTree scratch;
                scratch.write({}, *now);
                scratch.query({}, *query, *child, out, order);
            }
            return {std::make_shared<const Json>(std::move(out)),
                    std::make_shared<const std::vector<std::string>>(std::move(order)), {}};
        }
        Json local = by.refused_.view(path, std::move(*now));
        if (!query) return {std::make_shared<const Json>(std::move(local)), nullptr, {}};
        DbTree scratch;
        scratch.write({}, local);
        Json out;
        std::vector<std::string> order;
        scratch.query({}, *query, *child, out, order);
        return {std::make_shared<const Json>(std::move(out)),
                std::make_shared<const std::vector<std::string>>(std::move(order)), {}};
    }

    // What `l` sees; listeners on one node with the same query share one copy until the
    // tree changes, unless their client is shown writes of its own.
    View sharedView(const Listener& l) {
        if (!l.client->refused_.empty()) return viewOf(l.path, l.query ? &*l.query : nullptr, *l.client, &l.child);
        if (viewsSeq_ != issued_) {
            views_.clear();
            viewsSeq_ = issued_;
        }
        auto& slot = views_[l.query ? l.joined + '\n' + queryKey(*l.query) : l.joined];
        auto value = slot.value.lock();
        auto order = slot.order.lock();
        if (value && (order || !l.query)) return {value, order, {}};
        View v = viewOf(l.path, l.query ? &*l.query : nullptr, *l.client, &l.child);
        if (v.value) slot = {v.value, v.order};
        return v;
    }

    static std::string queryKey(const QuerySpec& q) {
        std::string k = std::to_string(static_cast<int>(q.order)) + q.child;
        // Appended piece by piece: GCC 12 sees a false overlap in "/" + text when optimising.
        auto num = [&](const std::optional<int>& n) {
            k += '/';
            k += n ? std::to_string(*n) : std::string("-");
        };
        auto bound = [&](const std::optional<Bound>& b) {
            k += '/';
            if (!b) {
                k += '-';
                return;
            }
            k += b->value.dump();
            if (b->key) {
                k += ',';
                k += Json(*b->key).dump();
            }
        };
        num(q.limitFirst);
        num(q.limitLast);
        bound(q.start);
        bound(q.end);
        bound(q.equal);
        return k;
    }

    // The event goes out once every change it shows is durable.
    void deliver(const std::shared_ptr<Listener>& l, View v) {
        l->last = v.value;
        l->lastOrder = v.order;
        Snapshot snap(l->path.empty() ? std::string() : l->path.back(), v.value, v.order);
        if (inBackground(issued_))
            return l->client->queueDurable(issued_, [l, snap](const DbResult&) {
                if (l->active) l->fn(DbResult::ok(), snap);
            });
        l->client->later([l, snap, seq = issued_] {
            if (!l->active) return;
            l->client->whenDurable(seq, [l, snap](const DbResult&) {
                if (l->active) l->fn(DbResult::ok(), snap);
            });
        });
    }

    // Listeners whose view a change at `path` may alter: on it, above it and below it.
    void collect(const std::vector<std::string>& path, std::unordered_set<Listener*>& seen,
                 std::vector<std::shared_ptr<Listener>>& hit) {
        auto take = [&](const std::vector<std::shared_ptr<Listener>>& list) {
            for (const auto& l : list)
                if (seen.insert(l.get()).second) hit.push_back(l);
        };
        std::string prefix;
        if (auto it = byPath_.find(prefix); it != byPath_.end()) take(it->second);
        for (const auto& seg : path) {
            if (!prefix.empty()) prefix += '/';
            prefix += seg;
            if (auto it = byPath_.find(prefix); it != byPath_.end()) take(it->second);
        }
        auto b = prefix.empty() ? byPath_.upper_bound("") : byPath_.lower_bound(prefix + "/");
        auto e = prefix.empty() ? byPath_.end() : byPath_.lower_bound(prefix + "0");
        for (auto it = b; it != e; ++it) take(it->second);
    }

    DbTree tree_;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<DbStore> store_;
    std::shared_ptr<DbSource> source_;
    DbResidents res_;
    bool partial_ = false;      // subtrees are held and dropped
    bool keepWrites_ = false;   // a write to a node not held holds it (this process stores it)
    int busy_ = 0;
    std::deque<DbStore::Op> pendingOps_;    // applied in memory, not stored yet, in order
    std::vector<Group> groups_;             // one per set or update in pendingOps_
    static std::string txKey(const std::string& owner, const std::string& tx) { return owner + '\x1f' + tx; }
    std::pair<std::string, std::string> nextTx_;     // owner, id
    std::unordered_set<std::string> pendingTx_;      // applied, not stored yet
    std::unordered_map<std::string, std::deque<std::string>> memTx_;   // kept in memory only: no store
    uint64_t issued_ = 0, durable_ = 0;
    std::vector<std::pair<std::string, DbFault>> faults_;
    std::vector<StoreFault> storeFaults_;
    std::map<std::string, std::vector<std::shared_ptr<Listener>>> byPath_;
    ListenerId nextListener_ = 1;
    size_t live_ = 0;
    struct SharedView {
        std::weak_ptr<const Json> value;
        std::weak_ptr<const std::vector<std::string>> order;
    };
    std::unordered_map<std::string, SharedView> views_;   // valid while the tree is at viewsSeq_
    uint64_t viewsSeq_ = 0;
    StoreStateFn storeState_;
    bool storing_ = true;
    // The background commit: the store is used by one thread at a time.
    PostFn post_;
    std::weak_ptr<Db> self_;
    std::thread committer_;
    mutable std::mutex storeMutex_;
    std::mutex jobMutex_;
    std::condition_variable jobReady_;
    struct Outcome {
        size_t groups;
        bool ok;
        std::string error;
    };
    std::vector<const DbStore::Op*> job_;   // in pendingOps_; under jobMutex_, as are the five below
    size_t jobGroups_ = 0;           // the groups job_ holds
    size_t wantGroups_ = 0;          // the commit thread waits for this many before it wakes
    bool stopCommitter_ = false, halted_ = false;
    std::vector<Outcome> outcomes_;  // commits ended, in order, not seen by the loop's thread
    size_t handed_ = 0;              // the first groups_ handed to the commit thread
    std::vector<std::weak_ptr<Client>> parked_;
};

// Re-delivers, once, to each listener whose view the changes at `paths` altered.
void Db::notify(const std::vector<const std::vector<std::string>*>& paths) {
    if (byPath_.empty()) return;
    std::unordered_set<Listener*> seen;
    std::vector<std::shared_ptr<Listener>> hit;
    for (const auto* p : paths) collect(*p, seen, hit);

    // Listeners on one node with the same query share the copy of what they see, and
    // whether it changed is decided once for them all.
    std::map<std::pair<const void*, const void*>, bool> sameAs;
    for (auto& l : hit) {
        View v = sharedView(*l);
        if (!v.value) continue;
        bool same = false;
        if (l->last && l->last == v.value) {
            same = true;
        } else if (l->last && (!l->query || (l->lastOrder && v.order))) {
            const auto key = std::make_pair<const void*, const void*>(l->last.get(), v.value.get());
            auto it = sameAs.find(key);
            if (it == sameAs.end())
                it = sameAs.emplace(key, *l->last == *v.value && (!l->query || *l->lastOrder == *v.order)).first;
            same = it->second;
        }
        if (!same) deliver(l, std::move(v));
    }
}

Client::~Client() {
    loop_.cancelAll(this);
    for (auto& [id, l] : listeners_) db_->detach(l);
}

void Client::answerDurable(uint64_t seq, DoneFn done, double delay) {
    if (delay <= 0 && db_->inBackground(seq)) return queueDurable(seq, std::move(done));
    auto queue = [self = weak_from_this(), seq, done = std::move(done)]() mutable {
        if (auto c = self.lock()) c->whenDurable(seq, std::move(done));
    };
    if (delay > 0) after(delay, std::move(queue));
    else later(std::move(queue));
}

// Delayed answers may come after later writes; the queue stays in issue order.
void Client::whenDurable(uint64_t seq, DoneFn fn) {
    auto at = std::upper_bound(waiting_.begin(), waiting_.end(), seq,
                               [](uint64_t s, const Waiting& w) { return s < w.seq; });
    waiting_.insert(at, Waiting{seq, std::move(fn)});
    pump();
}

void Client::queueDurable(uint64_t seq, DoneFn fn) {
    auto at = std::upper_bound(waiting_.begin(), waiting_.end(), seq,
                               [](uint64_t s, const Waiting& w) { return s < w.seq; });
    waiting_.insert(at, Waiting{seq, std::move(fn)});
    // Starts the commit and waits for it; what is durable already is answered on the next frame.
    std::string err;
    const Durable d = db_->ensureDurable(waiting_.front().seq, this, &err);
    if (d == Durable::Failed) return retryLater();
    if (d == Durable::Yes) later([w = weak_from_this()] {
        if (auto c = w.lock()) c->pump();
    });
}

// Answers waiting writes in issue order, each once durable; the first answer of a frame
// commits every write before it. A store that fails is tried again a little later.
void Client::pump() {
    auto self = shared_from_this();   // an answer may drop the last other owner
    while (!waiting_.empty()) {
        std::string err;
        const Durable d = db_->ensureDurable(waiting_.front().seq, this, &err);
        if (d == Durable::Waiting) return;
        if (d == Durable::Failed) return retryLater();
        DoneFn done = std::move(waiting_.front().done);
        waiting_.pop_front();
        if (done) done(DbResult::ok());
    }
}

void Client::retryLater() {
    if (retrying_) return;
    retrying_ = true;
    loop_.post(AtTime{&loop_, loop_.unscaledTime() + kStoreRetry, [w = weak_from_this()] {
                          if (auto c = w.lock()) {
                              c->retrying_ = false;
                              c->pump();
                          }
                      }});
}

void Client::get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) {
    auto fault = db_->takeFault(path);
    if (fault && fault->kind == DbFault::Kind::Hang) return;
    if (fault && fault->kind == DbFault::Kind::Fail) {
        later([done = std::move(done), why = fault->reason] { if (done) done(DbResult::fail(why), Snapshot()); });
        return;
    }
    if (fault && fault->kind == DbFault::Kind::Unfinished) {
        later([done = std::move(done)] { if (done) done(DbResult::cancelled(), Snapshot()); });
        return;
    }
    std::string err;
    auto snap = db_->read(path, query, *this, &err);
    if (!snap) {
        later([done = std::move(done), err] { if (done) done(DbResult::fail(err), Snapshot()); });
        return;
    }
    Fn answer = [done = std::move(done), snap = std::move(*snap)] { if (done) done(DbResult::ok(), snap); };
    if (fault) after(fault->seconds, std::move(answer));
    else later(std::move(answer));
}

void Client::set(const std::vector<std::string>& path, Json value, DoneFn done) {
    std::vector<DbWrite> one;
    one.push_back(DbWrite{path, std::move(value)});
    update(std::move(one), std::move(done));
}

void Client::update(std::vector<DbWrite> writes, DoneFn done) {
    std::optional<DbFault> fault;
    if (db_->hasFaults()) {
        std::vector<const std::vector<std::string>*> paths;
        for (const auto& w : writes) paths.push_back(&w.path);
        fault = db_->takeFault(paths);
    }
    if (fault && fault->kind == DbFault::Kind::Hang) return;
    if (fault && fault->kind == DbFault::Kind::Fail) return refuse(std::move(writes), std::move(done), fault->reason);
    if (fault && fault->kind == DbFault::Kind::Unfinished) {
        later([done = std::move(done)] { if (done) done(DbResult::cancelled()); });
        return;
    }
    const uint64_t seq = db_->apply(std::move(writes), this);
    answerDurable(seq, std::move(done), fault ? fault->seconds : 0);
}

// Shown here at once like any write, then taken back with the answer.
void Client::refuse(std::vector<DbWrite> writes, DoneFn done, std::string why) {
    std::vector<std::vector<std::string>> paths;
    for (const auto& w : writes) paths.push_back(w.path);
    const LocalWrites::Id id = refused_.add(std::move(writes));
    std::vector<const std::vector<std::string>*> touched;
    for (const auto& p : paths) touched.push_back(&p);
    db_->notify(touched);
    later([self = weak_from_this(), id, done = std::move(done), why = std::move(why)] {
        if (auto c = self.lock()) {
            const auto gone = c->refused_.takeBack(id);
            std::vector<const std::vector<std::string>*> back;
            for (const auto& p : gone) back.push_back(&p);
            c->db_->notify(back);
        }
        if (done) done(DbResult::fail(why));
    });
}

void Client::transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) {
    auto fault = db_->takeFault(path);
    if (fault && fault->kind == DbFault::Kind::Hang) return;
    if (fault && (fault->kind == DbFault::Kind::Fail || fault->kind == DbFault::Kind::Unfinished)) {
        const DbResult r = fault->kind == DbFault::Kind::Fail ? DbResult::fail(fault->reason) : DbResult::cancelled();
        later([done = std::move(done), r] { if (done) done(r, false, Snapshot()); });
        return;
    }
    const std::string key = path.empty() ? std::string() : path.back();
    // The value is read now; the function runs later, so a change in between is caught
    // at the commit like any other client's.
    Fn run = [self = weak_from_this(), db = db_, path, key, seen = db_->valueNow(path), fn = std::move(fn),
              done = std::move(done)]() mutable {
        Json current = std::move(seen);
        for (int runs = 0; runs < kTransactionRuns; ++runs) {
            std::optional<Json> next = fn(current);
            Json now = db->valueNow(path);
            if (now != current) {
                current = std::move(now);
                continue;
            }
            if (!next) {
                if (done) done(DbResult::ok(), false, Snapshot(key, std::move(current)));
                return;
            }
            if (auto err = normaliseValue(*next, kDbMaxDepth - path.size())) {
                if (done) done(DbResult::fail(*err), false, Snapshot(key, std::move(current)));
                return;
            }
            auto client = self.lock();
            if (!client) return;
            const uint64_t seq = db->apply({DbWrite{path, *next}}, client.get());
            client->answerDurable(
                seq,
                [done = std::move(done), snap = Snapshot(key, std::move(*next))](const DbResult& r) {
                    if (done) done(r, r.completed(), snap);
                },
                0);
            return;
        }
        if (done)
            done(DbResult::fail("the node changed before each of " + std::to_string(kTransactionRuns) +
                                " runs of the transaction; gave up"),
                 false, Snapshot(key, std::move(current)));
    };
    if (fault) after(fault->seconds, std::move(run));
    else later(std::move(run));
}

ListenerId Client::listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) {
    auto l = std::make_shared<Listener>();
    l->id = db_->nextId();
    l->client = this;
    l->path = path;
    l->joined = joinPath(path);
    if (query) {
        l->query = *query;
        checkQuery(*l->query, l->child);
    }
    l->fn = std::move(fn);
    listeners_[l->id] = l;
    auto fault = db_->takeFault(path);
    if (!fault) {
        db_->attach(l);
    } else if (fault->kind == DbFault::Kind::Fail || fault->kind == DbFault::Kind::Unfinished) {
        const DbResult r = fault->kind == DbFault::Kind::Fail ? DbResult::fail(fault->reason) : DbResult::cancelled();
        later([l, r] { if (l->active) l->fn(r, Snapshot()); });
    } else if (fault->kind == DbFault::Kind::Delay) {
        std::weak_ptr<Db> db = db_;
        after(fault->seconds, [db, l] { if (auto d = db.lock()) d->attach(l); });
    }
    return l->id;
}

void Client::unlisten(ListenerId id) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    db_->detach(it->second);
    listeners_.erase(it);
}

}  // namespace

std::shared_ptr<EmbeddedDb> EmbeddedDb::open(const std::filesystem::path& dataDir, std::string* error, size_t budget) {
    auto db = std::make_shared<Db>(budget, nullptr);
    if (!db->init(dataDir, error)) return nullptr;
    return db;
}

std::shared_ptr<EmbeddedDb> EmbeddedDb::openInMemory() { return std::make_shared<Db>(); }

std::shared_ptr<EmbeddedDb> EmbeddedDb::openCache(std::shared_ptr<DbSource> source, size_t budget) {
    auto db = std::make_shared<Db>(budget, std::move(source));
    db->setPartial();
    return db;
}

}  // namespace gm
