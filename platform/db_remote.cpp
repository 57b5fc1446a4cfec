/*
 * Turns get, set, update, transaction and listen calls into requests on a RemoteLink and shows the
 * client its own writes before the server answers them. A set or update gets a number from
 * nextSeq_, waits in local_ and is laid over server data by view() until its answer arrives.
 * Listeners get server data through event(), which calls back at once, and changes from local
 * writes through deliver(), which posts to a later frame. start() has to run once a shared_ptr
 * owns the client, since the callbacks reach it through weak pointers. After a reconnect resume()
 * asks for the listeners again.
 */
#include "platform/db_remote.h"

#include <sodium.h>

#include <deque>
#include <unordered_map>

#include "platform/db_local.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace gm {

namespace {

// Runs `fn` on a frame after the one in which it was asked for.
struct LaterFrame {
    Loop* loop;
    uint64_t frame;
    Fn fn;
    void operator()() const {
        // Still the asking frame: it posts a copy of itself and tries again. Asked for in frame 7,
        // fn runs at the first call where frameCount() is no longer 7.
        if (loop->frameCount() == frame) loop->post(*this);
        else fn();
    }
};

DbResult resultOf(const wire::ServerMessage& m) {
    if (m.ok) return DbResult::ok();
    if (m.error.code == wire::code::kUnfinished) return DbResult::cancelled();
    return DbResult::fail(m.error.message.empty() ? m.error.code : m.error.message);
}

std::string newTxId() {
    unsigned char raw[12];
    randombytes_buf(raw, sizeof raw);
    char hex[25];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    return hex;
}

class RemoteDb : public DbClient, public std::enable_shared_from_this<RemoteDb> {
public:
    explicit RemoteDb(std::shared_ptr<RemoteLink> link) : link_(std::move(link)), loop_(link_->loop()) {}
    ~RemoteDb() override {
        loop_.cancelAll(this);
        for (auto& [id, l] : listeners_) unlistenOnServer(id);
    }

    void start() {
        // The link keeps these handlers, so they hold the client weakly; strong pointers would
        // make link and client keep each other alive.
        link_->onEvent([w = weak_from_this()](const wire::ServerMessage& m) {
            if (auto self = w.lock()) self->event(m);
        });
        link_->onResume([w = weak_from_this()] {
            if (auto self = w.lock()) self->resume();
        });
    }

    void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) override {
        Json m = wire::requestJson(0, "get");
        m["path"] = joinPath(path);
        std::optional<QuerySpec> q;
        if (query) {
            q = *query;
            m["query"] = wire::queryJson(*query);
        }
        // Fixes which own writes count for this read. With nextSeq_ at 5, writes 1 to 4 that are
        // still unanswered when the reply comes are laid over it, while write 5, issued after the
        // get, is not.
        const uint64_t mark = nextSeq_;
        link_->request(std::move(m),
                       [w = weak_from_this(), path, q, mark, done = std::move(done)](const wire::ServerMessage& a) {
                           auto self = w.lock();
                           if (!self) return;
                           const DbResult r = resultOf(a);
                           if (!r.completed()) {
                               if (done) done(r, Snapshot());
                               return;
                           }
                           Snapshot base = wire::snapshotFrom(a.body, path.empty() ? std::string() : path.back());
                           Snapshot seen = self->view(path, q ? &*q : nullptr, base, mark);
                           if (done) done(r, seen);
                       },
                       true);
    }

    void set(const std::vector<std::string>& path, Json value, DoneFn done) override {
        std::vector<DbWrite> one;
        one.push_back(DbWrite{path, std::move(value)});
        write(std::move(one), true, std::move(done));
    }

    void update(std::vector<DbWrite> writes, DoneFn done) override { write(std::move(writes), false, std::move(done)); }

    // Reads the node first, then hands the value to runTx(), which runs fn and sends a
    // compare-and-set. The value includes own writes still unanswered at that moment. Nothing of
    // the transaction enters local_, so listeners see its result only through server events.
    void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) override {
        auto tx = std::make_shared<Tx>();
        tx->path = path;
        tx->fn = std::move(fn);
        tx->done = std::move(done);
        tx->id = newTxId();
        Json m = wire::requestJson(0, "get");
        m["path"] = joinPath(path);
        link_->request(std::move(m),
                       [w = weak_from_this(), tx](const wire::ServerMessage& a) {
                           auto self = w.lock();
                           if (!self) return;
                           const DbResult r = resultOf(a);
                           if (!r.completed()) {
                               if (tx->done) tx->done(r, false, Snapshot());
                               return;
                           }
                           Snapshot base = wire::snapshotFrom(a.body, tx->key());
                           self->runTx(tx, self->view(tx->path, nullptr, base, self->nextSeq_).value());
                       },
                       true);
    }

    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) override {
        auto l = std::make_shared<Listener>();
        l->id = nextListener_++;
        l->path = path;
        if (query) {
            l->query = *query;
            checkQuery(*l->query, l->child);
        }
        l->fn = std::move(fn);
        listeners_[l->id] = l;
        listenOnServer(l);
        return l->id;
    }

    void unlisten(ListenerId id) override {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) return;
        // A posted delivery or a running callback may still hold the listener; the flag stops
        // calls after it has left the map.
        it->second->active = false;
        listeners_.erase(it);
        unlistenOnServer(id);
    }

    void post(Fn fn) override { later(std::move(fn)); }

private:
    struct Listener {
        ListenerId id = 0;
        std::vector<std::string> path;
        std::optional<QuerySpec> query;
        std::vector<std::string> child;
        ListenFn fn;
        bool active = true;
        bool haveBase = false;   // the server sent its data since the last (re)listen
        bool fresh = true;       // the next server data is delivered even when unchanged
        bool failed = false;     // the server refused it: it gets nothing more
        uint64_t mark = 0;       // own writes before this were issued before it listened
        Snapshot base;           // the server's data
        std::optional<std::string> shown;   // what was last delivered, to skip repeats
        uint64_t sent = 0;       // views handed out so far, posted or shown
        uint64_t inlineAt = 0;   // the number of the last one shown at once: posted ones before it are older
    };
    struct LocalWrite {
        uint64_t seq;
        std::vector<DbWrite> writes;
    };
    // State of one transaction, shared by the callbacks of its successive requests; runs counts
    // the calls of fn across all attempts.
    struct Tx {
        std::vector<std::string> path;
        TransactionFn fn;
        TransactionDoneFn done;
        std::string id;
        int runs = 0;
        std::string key() const { return path.empty() ? std::string() : path.back(); }
    };

    void later(Fn fn) { loop_.post(LaterFrame{&loop_, loop_.frameCount(), std::move(fn)}); }

    // `base` (the server's answer) with this client's writes issued before `mark` laid over
    // it. A query's window is the server's alone: a window cannot be worked out from itself
    // (a removed entry lets in one it never held), so own writes show there with the
    // server's next event.
    Snapshot view(const std::vector<std::string>& path, const QuerySpec* query, const Snapshot& base, uint64_t mark) {
        if (query) return base;
        const std::string key = path.empty() ? std::string() : path.back();
        bool touched = false;
        Json v = base.value();
        for (const auto& lw : local_) {
            // local_ is ordered by seq, so the first write at or past the mark ends the scan.
            if (lw.seq >= mark) break;
            for (const auto& w : lw.writes) {
                if (pathCovers(w.path, path)) {
                    // A write at or above path decides the whole value, dropping what base and
                    // earlier writes put there; a write below path changes only its own part.
                    // After a write of {"x":1} at a, a view of a/x is 1 and of a/y null.
                    v = valueBelow(w.value, path, w.path.size());
                    touched = true;
                } else if (pathCovers(path, w.path)) {
                    putBelow(v, w.path, path.size(), w.value);
                    touched = true;
                }
            }
        }
        if (!touched) return base;
        return Snapshot(key, std::move(v));
    }

    void write(std::vector<DbWrite> writes, bool single, DoneFn done) {
        const uint64_t seq = nextSeq_++;
        Json m;
        if (single) {
            m = wire::requestJson(0, "set");
            m["path"] = joinPath(writes[0].path);
            m["value"] = writes[0].value;
        } else {
            m = wire::requestJson(0, "update");
            Json list = Json::array();
            for (const auto& w : writes) list.push_back(Json{{"path", joinPath(w.path)}, {"value", w.value}});
            m["writes"] = std::move(list);
        }
        std::vector<std::vector<std::string>> paths;
        for (const auto& w : writes) paths.push_back(w.path);
        // The request was built above because writes is moved from here. Queueing before refresh()
        // lets listeners be shown the write while the server has not yet answered.
        local_.push_back(LocalWrite{seq, std::move(writes)});
        refresh(paths);
        link_->request(std::move(m),
                       [w = weak_from_this(), seq, paths = std::move(paths), done = std::move(done)](
                           const wire::ServerMessage& a) {
                           auto self = w.lock();
                           if (self) {
                               // Accepted: the server's events already carry it. Refused: taken back.
                               std::erase_if(self->local_, [seq](const LocalWrite& x) { return x.seq == seq; });
                               // With the entry gone, the view falls back to base. After an
                               // accepted write whose event has come, the text matches what was
                               // shown and nothing is delivered; after a refusal the listeners get
                               // the value without it.
                               self->refresh(paths);
                           }
                           // Called even when the client is gone, unlike the callbacks of get and
                           // transaction.
                           if (done) done(resultOf(a));
                       },
                       true);
    }

    // Listeners whose view the writes at `paths` may change look again.
    void refresh(const std::vector<std::vector<std::string>>& paths) {
        for (auto& [id, l] : listeners_) {
            // Without server data there is nothing to lay writes over; the first event brings them
            // in. Refused listeners stop here too.
            if (!l->haveBase) continue;
            bool hit = false;
            // Both directions count: a write at a/b touches listeners at a and at a/b/c, but not
            // one at a/d.
            for (const auto& p : paths) hit = hit || pathCovers(p, l->path) || pathCovers(l->path, p);
            // deliver() only posts, so no listener callback can add or remove listeners during
            // this loop.
            if (hit) deliver(l, false);
        }
    }

    void deliver(const std::shared_ptr<Listener>& l, bool force) {
        Snapshot s = view(l->path, l->query ? &*l->query : nullptr, l->base, nextSeq_);
        std::string text = s.json();
        // For a query the child keys, in the order of children(), join the comparison, so a change
        // of order alone is delivered.
        if (l->query) {
            text += '|';
            for (const auto& c : s.children()) text += c.key() + '/';
        }
        if (!force && l->shown && *l->shown == text) return;
        // Recorded when posted, not when run, so a second deliver() in the same frame compares
        // with the newest queued view.
        l->shown = std::move(text);
        // An event shown inline before this runs carries a newer view: this one is dropped.
        later([l, s, n = ++l->sent] {
            // Posted as number 4, then an event shown as number 5 sets inlineAt to 5: 4 > 5 fails
            // and the older view is not delivered.
            if (l->active && n > l->inlineAt) l->fn(DbResult::ok(), s);
        });
    }

    void event(const wire::ServerMessage& m) {
        auto it = listeners_.find(m.event);
        if (it == listeners_.end()) return;
        // The copy keeps the listener alive if its callback calls unlisten().
        auto l = it->second;
        if (!m.ok) {
            const DbResult r = resultOf(m);
            if (l->active) l->fn(r, Snapshot());
            return;
        }
        l->base = wire::snapshotFrom(m.body, l->path.empty() ? std::string() : l->path.back());
        l->haveBase = true;
        // The first data after listening is what was there when it listened, with the own
        // writes issued before; the writes issued after it follow as a change.
        if (l->fresh) {
            // Listening with mark 3 and issuing write 3 before the data arrives gives two calls:
            // first the data with writes 1 and 2 if still unanswered, then, if write 3 is still
            // waiting, with that too. With no write issued since, both texts match and the second
            // show() skips.
            l->fresh = false;
            show(l, view(l->path, l->query ? &*l->query : nullptr, l->base, l->mark), true);
        }
        show(l, view(l->path, l->query ? &*l->query : nullptr, l->base, nextSeq_), false);
    }

    // Events arrive on the loop already: what they change shows in this frame.
    void show(const std::shared_ptr<Listener>& l, const Snapshot& s, bool force) {
        std::string text = s.json();
        if (l->query) {
            text += '|';
            for (const auto& c : s.children()) text += c.key() + '/';
        }
        if (!force && l->shown && *l->shown == text) return;
        l->shown = std::move(text);
        l->inlineAt = ++l->sent;
        if (l->active) l->fn(DbResult::ok(), s);
    }

    void listenOnServer(const std::shared_ptr<Listener>& l) {
        Json m = wire::requestJson(0, "listen");
        m["listener"] = l->id;
        m["path"] = joinPath(l->path);
        if (l->query) m["query"] = wire::queryJson(*l->query);
        // Runs again on each resume(): fresh makes the first data count as an event even if equal
        // to what was shown, and mark moves up to cover the writes issued by now.
        l->fresh = true;
        l->mark = nextSeq_;
        link_->request(std::move(m),
                       [w = weak_from_this(), id = l->id](const wire::ServerMessage& a) {
                           auto self = w.lock();
                           if (!self || a.ok) return;
                           auto it = self->listeners_.find(id);
                           if (it == self->listeners_.end()) return;
                           // Refused: one error event, and it listens no more.
                           auto l = it->second;
                           // Clearing haveBase keeps refresh() away and failed keeps resume() from
                           // asking again; the entry stays in the map until unlisten().
                           l->haveBase = false;
                           l->fresh = false;
                           l->base = Snapshot();
                           l->failed = true;
                           if (l->active) l->fn(resultOf(a), Snapshot());
                       },
                       false);
    }

    void unlistenOnServer(ListenerId id) {
        // Nothing is sent while disconnected: resume() asks only for listeners still in the map,
        // and unlisten() has removed this one.
        if (!link_->connected()) return;
        Json m = wire::requestJson(0, "unlisten");
        m["listener"] = id;
        link_->request(std::move(m), [](const wire::ServerMessage&) {}, false);
    }

    // On a new connection every listener listens again and fires with the current data.
    void resume() {
        for (auto& [id, l] : listeners_) {
            if (l->failed) continue;
            listenOnServer(l);
        }
    }

    void runTx(const std::shared_ptr<Tx>& tx, Json current) {
        for (;;) {
            ++tx->runs;
            std::optional<Json> next = tx->fn(current);
            if (!next) {
                if (tx->done) tx->done(DbResult::ok(), false, Snapshot(tx->key(), std::move(current)));
                return;
            }
            // The limit counts from the root: a path of 3 keys leaves kDbMaxDepth - 3 levels for
            // the value.
            if (auto err = normaliseValue(*next, kDbMaxDepth - tx->path.size())) {
                if (tx->done) tx->done(DbResult::fail(*err), false, Snapshot(tx->key(), std::move(current)));
                return;
            }
            Json m = wire::requestJson(0, "cas");
            m["path"] = joinPath(tx->path);
            // The value fn was given, so the server can tell whether the node still matches; if
            // not, its answer carries the value for the next run.
            m["expect"] = current;
            m["value"] = *next;
            m["tx"] = tx->id;
            link_->request(std::move(m),
                           [w = weak_from_this(), tx, value = *next](const wire::ServerMessage& a) {
                               auto self = w.lock();
                               if (!self) return;
                               const DbResult r = resultOf(a);
                               if (!r.completed()) {
                                   if (tx->done) tx->done(r, false, Snapshot());
                                   return;
                               }
                               const auto c = a.body.find("committed");
                               if (c != a.body.end() && c->is_boolean() && c->get<bool>()) {
                                   if (tx->done) tx->done(r, true, Snapshot(tx->key(), value));
                                   return;
                               }
                               Json now;
                               if (auto v = a.body.find("value"); v != a.body.end()) now = *v;
                               // runs went up before fn was called, so fn runs at most
                               // kTransactionRuns times.
                               if (tx->runs >= kTransactionRuns) {
                                   if (tx->done)
                                       tx->done(DbResult::fail("the node changed before each of " +
                                                               std::to_string(kTransactionRuns) +
                                                               " runs of the transaction; gave up"),
                                                false, Snapshot(tx->key(), std::move(now)));
                                   return;
                               }
                               // The next attempt is a different change, so it needs its own id;
                               // the old one would name a request already answered.
                               tx->id = newTxId();
                               self->runTx(tx, std::move(now));
                           },
                           true);
            return;
        }
    }

    // Must stay declared before loop_: members are initialised in declaration order, and loop_ is
    // taken from link_.
    std::shared_ptr<RemoteLink> link_;
    Loop& loop_;
    std::unordered_map<ListenerId, std::shared_ptr<Listener>> listeners_;
    std::deque<LocalWrite> local_;   // this client's writes not answered yet, in issue order
    uint64_t nextSeq_ = 1;
    ListenerId nextListener_ = 1;
};

}  // namespace

std::shared_ptr<DbClient> connectRemoteDb(const std::shared_ptr<RemoteLink>& link) {
    auto db = std::make_shared<RemoteDb>(link);
    db->start();
    return db;
}

}  // namespace gm
