#include "platform/db_embedded.h"

#include <map>
#include <unordered_map>

#include "platform/db_lock.h"
#include "platform/db_store.h"
#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace gm {

namespace {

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

class Client : public DbClient {
public:
    Client(std::shared_ptr<Db> db, Loop& loop) : db_(std::move(db)), loop_(loop) {}
    ~Client() override;

    void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) override;
    void set(const std::vector<std::string>& path, Json value, DoneFn done) override;
    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) override;
    void unlisten(ListenerId id) override;
    void post(Fn fn) override { later(std::move(fn)); }

    void later(Fn fn) { loop_.post(LaterFrame{&loop_, loop_.frameCount(), std::move(fn)}); }
    void after(double seconds, Fn fn) {
        LaterFrame call{&loop_, loop_.frameCount(), std::move(fn)};
        loop_.schedule(this, "db", seconds, [call] { call.loop->post(call); });
    }

private:
    friend class Db;
    std::shared_ptr<Db> db_;
    Loop& loop_;
    std::unordered_map<ListenerId, std::shared_ptr<Listener>> listeners_;
};

class Db : public EmbeddedDb {
public:
    ~Db() override {
        std::string err;
        flush(&err);
    }

    bool init(const std::filesystem::path& dir, std::string* error) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        lock_ = FileLock::acquire(dir / "database.lock", "database", error);
        if (!lock_) return false;
        store_ = DbStore::open(dir / "database.sqlite", error);
        return store_ && store_->load(tree_, error);
    }

    std::shared_ptr<DbClient> connect(Loop& loop) override {
        return std::make_shared<Client>(std::static_pointer_cast<Db>(shared_from_this()), loop);
    }

    void injectFault(const std::string& prefix, DbFault fault) override { faults_.emplace_back(prefix, fault); }
    void clearFaults() override { faults_.clear(); }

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

    // The fault that applies to the next request at `path`, if any.
    std::optional<DbFault> takeFault(const std::vector<std::string>& path) {
        const std::string joined = joinPath(path);
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (!underPrefix(joined, it->first)) continue;
            DbFault f = it->second;
            if (it->second.count > 0 && --it->second.count == 0) faults_.erase(it);
            return f;
        }
        return std::nullopt;
    }

    Snapshot read(const std::vector<std::string>& path, const QuerySpec* query) {
        const std::string key = path.empty() ? std::string() : path.back();
        if (!query) return Snapshot(key, DbTree::toJson(tree_.find(path)));
        QuerySpec qspec = *query;
        std::vector<std::string> child;
        checkQuery(qspec, child);
        Json out;
        std::vector<std::string> order;
        tree_.query(path, qspec, child, out, order);
        return Snapshot(key, std::move(out), std::move(order));
    }

    // Applies a write in memory and tells the listeners; returns the sequence number that
    // must be durable before the write may be reported completed.
    uint64_t apply(const std::vector<std::string>& path, Json value) {
        if (!tree_.write(path, value)) return issued_;
        if (store_) pending_.push_back(DbStore::Op{path, std::move(value)});
        ++issued_;
        notify(path);
        return issued_;
    }

    bool ensureDurable(uint64_t seq, std::string* error) {
        if (durable_ >= seq) return true;
        return flush(error);
    }

    bool flush(std::string* error) {
        if (pending_.empty()) {
            durable_ = issued_;
            return true;
        }
        if (!store_->commit(pending_, error)) return false;
        pending_.clear();
        durable_ = issued_;
        return true;
    }

    void attach(const std::shared_ptr<Listener>& l) {
        if (!l->active || l->attached) return;
        l->attached = true;
        byPath_[l->joined].push_back(l);
        deliver(l, view(*l));
    }

    void detach(const std::shared_ptr<Listener>& l) {
        l->active = false;
        if (!l->attached) return;
        auto it = byPath_.find(l->joined);
        if (it == byPath_.end()) return;
        auto& list = it->second;
        std::erase(list, l);
        if (list.empty()) byPath_.erase(it);
    }

    ListenerId nextId() { return nextListener_++; }

private:
    struct View {
        std::shared_ptr<const Json> value;
        std::shared_ptr<const std::vector<std::string>> order;
    };

    View view(const Listener& l) {
        if (!l.query) return {std::make_shared<const Json>(DbTree::toJson(tree_.find(l.path))), nullptr};
        Json out;
        std::vector<std::string> order;
        tree_.query(l.path, *l.query, l.child, out, order);
        return {std::make_shared<const Json>(std::move(out)),
                std::make_shared<const std::vector<std::string>>(std::move(order))};
    }

    void deliver(const std::shared_ptr<Listener>& l, View v) {
        l->last = v.value;
        l->lastOrder = v.order;
        Snapshot snap(l->path.empty() ? std::string() : l->path.back(), v.value, v.order);
        l->client->later([l, snap] {
            if (l->active) l->fn(DbResult::ok(), snap);
        });
    }

    // Re-delivers to each listener whose view the change at `path` may have altered.
    void notify(const std::vector<std::string>& path) {
        std::vector<std::shared_ptr<Listener>> hit;
        std::string prefix;
        auto collect = [&](const std::vector<std::shared_ptr<Listener>>& list) {
            hit.insert(hit.end(), list.begin(), list.end());
        };
        if (auto it = byPath_.find(prefix); it != byPath_.end()) collect(it->second);
        for (const auto& seg : path) {
            if (!prefix.empty()) prefix += '/';
            prefix += seg;
            if (auto it = byPath_.find(prefix); it != byPath_.end()) collect(it->second);
        }
        auto b = prefix.empty() ? byPath_.upper_bound("") : byPath_.lower_bound(prefix + "/");
        auto e = prefix.empty() ? byPath_.end() : byPath_.lower_bound(prefix + "0");
        for (auto it = b; it != e; ++it) collect(it->second);

        // Listeners on one node share the copy of what they see.
        std::unordered_map<std::string, std::shared_ptr<const Json>> plain;
        for (auto& l : hit) {
            View v;
            if (!l->query) {
                auto& shared = plain[l->joined];
                if (!shared) shared = std::make_shared<const Json>(DbTree::toJson(tree_.find(l->path)));
                v.value = shared;
            } else {
                v = view(*l);
            }
            const bool same = l->last && *l->last == *v.value && (!l->query || *l->lastOrder == *v.order);
            if (!same) deliver(l, std::move(v));
        }
    }

    DbTree tree_;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<DbStore> store_;
    std::vector<DbStore::Op> pending_;
    uint64_t issued_ = 0, durable_ = 0;
    std::vector<std::pair<std::string, DbFault>> faults_;
    std::map<std::string, std::vector<std::shared_ptr<Listener>>> byPath_;
    ListenerId nextListener_ = 1;
};

Client::~Client() {
    loop_.cancelAll(this);
    for (auto& [id, l] : listeners_) db_->detach(l);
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
    Snapshot snap = db_->read(path, query);
    Fn answer = [done = std::move(done), snap] { if (done) done(DbResult::ok(), snap); };
    if (fault) after(fault->seconds, std::move(answer));
    else later(std::move(answer));
}

void Client::set(const std::vector<std::string>& path, Json value, DoneFn done) {
    auto fault = db_->takeFault(path);
    if (fault && fault->kind == DbFault::Kind::Hang) return;
    if (fault && fault->kind == DbFault::Kind::Fail) {
        later([done = std::move(done), why = fault->reason] { if (done) done(DbResult::fail(why)); });
        return;
    }
    if (fault && fault->kind == DbFault::Kind::Unfinished) {
        later([done = std::move(done)] { if (done) done(DbResult::cancelled()); });
        return;
    }
    const uint64_t seq = db_->apply(path, std::move(value));
    // Completed only once durable; the first answer of a frame commits every write before it.
    Fn answer = [db = db_, seq, done = std::move(done)] {
        std::string err;
        const bool ok = db->ensureDurable(seq, &err);
        if (done) done(ok ? DbResult::ok() : DbResult::fail(err));
    };
    if (fault) after(fault->seconds, std::move(answer));
    else later(std::move(answer));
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

std::shared_ptr<EmbeddedDb> EmbeddedDb::open(const std::filesystem::path& dataDir, std::string* error) {
    auto db = std::make_shared<Db>();
    if (!db->init(dataDir, error)) return nullptr;
    return db;
}

std::shared_ptr<EmbeddedDb> EmbeddedDb::openInMemory() { return std::make_shared<Db>(); }

}  // namespace gm
