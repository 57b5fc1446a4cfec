#include "server/pg_world.h"

#include <poll.h>
#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace gm {

namespace {

constexpr size_t kBatch = 4096;            // changes per transaction at most
constexpr int kFetch = 2000;               // revisions per read of the log
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr auto kCatchUpEvery = std::chrono::seconds(1);
constexpr double kFirstRetry = 0.25, kMaxRetry = 5;

std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

struct Item {
    PgChange change;
    PgWorld::Done done;
    bool failed = false;
    std::string reason;
};

struct Read {
    std::vector<std::string> path;
    QuerySpec query;
    std::vector<std::string> child;
    PgWorld::Answer done;
    std::function<void()> fenced;   // set: only PostgreSQL's head is read, then this runs
};

}  // namespace

struct PgWorld::Impl {
    std::weak_ptr<PgWorld> world;
    std::string conninfo, origin;
    Post post;
    Log log;

    // Owner thread only.
    std::shared_ptr<DbClient> applier;
    std::map<int64_t, std::vector<DbWrite>> ahead;      // committed, waiting for an earlier one
    std::multimap<int64_t, std::function<void()>> waiting;   // answers due at a revision
    uint64_t nextSeq = 1;

    // Shared with the threads.
    std::mutex mu;
    std::condition_variable cv;
    std::deque<Item> queue;
    std::deque<Read> reads;
    bool stop = false;
    std::atomic<int64_t> appliedNow{0};
    std::atomic<bool> wantFetch{false};
    std::unique_ptr<PgConn> writerConn, readerConn, queryConn;
    std::unique_ptr<PgConn> cacheConn;   // the owner thread's: nodes not held
    std::thread writer, reader, querier;
    pgsort::Registry writerSorts;   // the writer thread's

    // Sleeps up to `seconds` unless stopping; false when stopping.
    bool pause(double seconds) {
        std::unique_lock lk(mu);
        cv.wait_for(lk, std::chrono::duration<double>(seconds), [&] { return stop; });
        return !stop;
    }
    bool stopping() {
        std::lock_guard lk(mu);
        return stop;
    }

    // Runs `fn(world)` on the owner thread while the world lives.
    template <class F>
    void toOwner(F fn) {
        post([w = world, fn = std::move(fn)]() mutable {
            if (auto p = w.lock()) fn(*p);
        });
    }

    std::unique_ptr<PgConn> dial(const char* app, double& retry) {
        while (!stopping()) {
            std::string err;
            if (auto c = PgConn::connect(conninfo, app, &err)) {
                retry = kFirstRetry;
                return c;
            }
            log(err + "; trying again in " + std::to_string(retry).substr(0, 4) + " s");
            if (!pause(retry)) break;
            retry = std::min(kMaxRetry, retry * 2);
        }
        return nullptr;
    }

    enum class Outcome { Stored, Lost, Refused };
    Outcome tryCommit(std::unique_ptr<PgConn>& c, std::vector<PgChange*>& changes, bool& resent, std::string& why) {
        if (pgstore::commit(*c, origin, changes, resent, &why, &writerSorts)) {
            resent = false;
            return Outcome::Stored;
        }
        if (c->alive()) return Outcome::Refused;
        // Whether the commit went through is unknown: the next try looks in the log first.
        resent = true;
        c.reset();
        return Outcome::Lost;
    }

    void writerMain() {
        std::unique_ptr<PgConn> c = std::move(writerConn);
        double retry = kFirstRetry;
        bool resent = false;
        for (;;) {
            std::vector<Item> batch;
            {
                std::unique_lock lk(mu);
                cv.wait(lk, [&] { return stop || !queue.empty(); });
                if (stop) return;
                while (!queue.empty() && batch.size() < kBatch) {
                    batch.push_back(std::move(queue.front()));
                    queue.pop_front();
                }
            }
            std::vector<PgChange*> all;
            for (auto& it : batch) all.push_back(&it.change);
            // Stored in order; a change PostgreSQL refuses fails alone, the others go in.
            std::vector<std::vector<PgChange*>> parts{all};
            for (size_t p = 0; p < parts.size();) {
                if (!c && !(c = dial("gravenmoor-server writer", retry))) return;
                std::string why;
                switch (tryCommit(c, parts[p], resent, why)) {
                case Outcome::Stored:
                    ++p;
                    break;
                case Outcome::Lost:
                    log("lost the PostgreSQL connection while storing (" + why + "); storing again");
                    break;
                case Outcome::Refused:
                    if (parts[p].size() > 1) {
                        std::vector<std::vector<PgChange*>> singles;
                        for (auto* ch : parts[p]) singles.push_back({ch});
                        parts.erase(parts.begin() + static_cast<long>(p));
                        parts.insert(parts.begin() + static_cast<long>(p), singles.begin(), singles.end());
                    } else {
                        for (auto& it : batch)
                            if (&it.change == parts[p][0]) {
                                it.failed = true;
                                it.reason = why;
                            }
                        log("PostgreSQL refused a change: " + why);
                        ++p;
                    }
                    break;
                }
            }
            toOwner([batch = std::move(batch)](PgWorld& w) mutable { w.impl_->committed(w, batch); });
        }
    }

    // Reads the log after what this process has; true unless the connection broke.
    bool fetch(PgConn& c, int64_t& cursor) {
        cursor = std::max(cursor, appliedNow.load());
        for (;;) {
            std::vector<PgRevision> revs;
            bool gap = false;
            std::string why;
            if (!pgstore::since(c, cursor, kFetch, revs, gap, &why)) {
                log(why);
                return c.alive();
            }
            if (gap) {
                int64_t rev = 0;
                if (!pgstore::head(c, rev, &why)) {
                    log(why);
                    return c.alive();
                }
                log("the revision log does not reach back to revision " + std::to_string(cursor + 1) +
                    ": reading the held subtrees again");
                cursor = rev;
                toOwner([](PgWorld& w) {
                    std::string err;
                    if (!w.impl_->resync(w, &err)) w.impl_->log(err);
                });
                return true;
            }
            if (revs.empty()) return true;
            cursor = revs.back().rev;
            const bool more = revs.size() == static_cast<size_t>(kFetch);
            toOwner([revs = std::move(revs)](PgWorld& w) mutable { w.impl_->arrived(w, revs); });
            if (!more) return true;
        }
    }

    void readerMain(int64_t cursor) {
        std::unique_ptr<PgConn> c = std::move(readerConn);
        double retry = kFirstRetry;
        auto last = std::chrono::steady_clock::now();
        while (!stopping()) {
            if (!c) {
                if (!(c = dial("gravenmoor-server listener", retry))) return;
                std::string why;
                if (!c->run("LISTEN gravenmoor_changes", {}, &why) || !c->run("LISTEN gravenmoor_sessions", {}, &why)) {
                    log("cannot listen for changes: " + why);
                    c.reset();
                    continue;
                }
                log("listening for changes again; catching up from revision " + std::to_string(cursor));
                if (!fetch(*c, cursor)) c.reset();
                last = std::chrono::steady_clock::now();
                continue;
            }
            pollfd p{PQsocket(c->raw()), POLLIN, 0};
            poll(&p, 1, static_cast<int>(kPoll.count()));
            if (!PQconsumeInput(c->raw())) {
                log("lost the PostgreSQL listener connection: " + c->error());
                c.reset();
                continue;
            }
            bool other = false;
            while (PGnotify* n = PQnotifies(c->raw())) {
                const std::string payload = n->extra ? n->extra : "";
                const bool sessions = n->relname && std::string(n->relname) == "gravenmoor_sessions";
                PQfreemem(n);
                if (sessions) {
                    toOwner([payload](PgWorld& w) {
                        if (w.sessionsEnded_) w.sessionsEnded_(payload);
                    });
                    continue;
                }
                const size_t sp = payload.find(' ');
                if (sp == std::string::npos || payload.substr(sp + 1) != origin) other = true;
            }
            const auto now = std::chrono::steady_clock::now();
            if (other || wantFetch.exchange(false) || now - last >= kCatchUpEvery) {
                last = now;
                if (!fetch(*c, cursor)) c.reset();
            }
        }
    }

    // One-time ordered reads, one after another on a connection of their own. A read that
    // PostgreSQL cannot answer is answered from the tree in memory instead.
    void querierMain() {
        std::unique_ptr<PgConn> c = std::move(queryConn);
        pgsort::Registry sorts;
        bool sortOff = false;
        for (;;) {
            Read rd;
            {
                std::unique_lock lk(mu);
                cv.wait(lk, [&] { return stop || !reads.empty(); });
                if (stop) return;
                rd = std::move(reads.front());
                reads.pop_front();
            }
            std::string why;
            if (!c || !c->alive()) {
                sortOff = false;
                c = PgConn::connect(conninfo, "gravenmoor-server reader", &why);
            }
            if (rd.fenced) {
                int64_t rev = 0;
                if (!c || !pgstore::head(*c, rev, &why)) {
                    log("a read could not learn PostgreSQL's last revision and is answered from this process's tree: " + why);
                    rev = 0;
                }
                toOwner([fn = std::move(rd.fenced), rev](PgWorld& w) mutable { w.impl_->fence(w, rev, std::move(fn)); });
                continue;
            }
            // The sort index gives every window in order; without fresh statistics (rows
            // just filled) the planner would rather sort the whole parent. Windows are
            // planned once per form, not per read.
            if (c && !sortOff)
                sortOff = c->run("SET enable_sort = off", {}, &why) &&
                          c->run("SET plan_cache_mode = force_generic_plan", {}, &why);
            Json value;
            std::vector<std::string> order;
            bool ok = c && pgsort::window(*c, sorts, rd.path, rd.query, rd.child, value, order, &why);
            if (!ok) log("an ordered read of \"" + joinPath(rd.path) + "\" fell back to this process's tree: " + why);
            toOwner([rd = std::move(rd), ok, value = std::move(value), order = std::move(order)](PgWorld& w) mutable {
                --w.open_;
                rd.done(ok, std::move(value), std::move(order));
            });
        }
    }

    // --- owner thread ---

    // Runs `fn` once this tree holds revision `rev`.
    void fence(PgWorld& w, int64_t rev, std::function<void()> fn) {
        auto run = [&w, fn = std::move(fn)] {
            --w.open_;
            fn();
        };
        if (rev <= w.applied_) return run();
        wantFetch = true;
        waiting.emplace(rev, std::move(run));
    }

    void committed(PgWorld& w, std::vector<Item>& batch) {
        for (auto& it : batch) {
            if (it.failed) {
                --w.open_;
                if (it.done) it.done(it.change, DbResult::fail(it.reason));
                continue;
            }
            if (it.change.rev <= 0 && it.change.seen > w.applied_) {
                // Refused by what another process wrote: answered once this tree holds
                // that, so what the client reads next agrees with the refusal.
                wantFetch = true;
                const int64_t at = it.change.seen;
                waiting.emplace(at, [&w, ch = std::move(it.change), done = std::move(it.done)] {
                    --w.open_;
                    if (done) done(ch, DbResult::ok());
                });
                continue;
            }
            if (it.change.rev <= 0) {   // refused, or a compare-and-set that found another value
                --w.open_;
                if (it.done) it.done(it.change, DbResult::ok());
                continue;
            }
            const int64_t rev = it.change.rev;
            if (rev > w.applied_) {
                std::vector<DbWrite> writes = it.change.kind == PgChange::Kind::Cas
                                                  ? std::vector<DbWrite>{DbWrite{it.change.path, it.change.value}}
                                                  : it.change.writes;
                ahead.emplace(rev, std::move(writes));
            }
            waiting.emplace(rev, [&w, ch = std::move(it.change), done = std::move(it.done)] {
                --w.open_;
                if (done) done(ch, DbResult::ok());
            });
        }
        advance(w);
    }

    void arrived(PgWorld& w, std::vector<PgRevision>& revs) {
        for (auto& r : revs)
            if (r.rev > w.applied_) ahead.emplace(r.rev, std::move(r.writes));
        advance(w);
    }

    // The owner thread's connection, opened again when it broke.
    PgConn* cacheLink(std::string* error) {
        if (cacheConn && cacheConn->alive()) return cacheConn.get();
        cacheConn = PgConn::connect(conninfo, "gravenmoor-server cache", error);
        return cacheConn.get();
    }

    // A node not held, read in a snapshot; the revisions between this tree's and the
    // snapshot's are applied first, so the node joins the tree at the same revision.
    bool readFresh(PgWorld& w, const std::vector<std::string>& path, Json& out, std::string* error, bool again) {
        PgConn* c = cacheLink(error);
        if (!c) return false;
        std::string why;
        std::vector<PgRevision> revs;
        bool gap = false;
        int64_t rev = 0;
        auto failed = [&] {
            if (c->alive()) c->run("ROLLBACK");
            if (error) *error = why;
            return false;
        };
        if (!c->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why) || !pgstore::head(*c, rev, &why) ||
            !pgstore::readNode(*c, path, out, &why))
            return failed();
        for (int64_t from = w.applied_; from < rev && !gap;) {
            const size_t had = revs.size();
            if (!pgstore::since(*c, from, kFetch, revs, gap, &why)) return failed();
            if (revs.size() == had) break;
            from = revs.back().rev;
        }
        c->run("COMMIT");
        if (gap) {
            if (again || !resync(w, error)) return false;
            return readFresh(w, path, out, error, true);
        }
        arrived(w, revs);
        return true;
    }

    // The log no longer reaches back to this tree's revision: every held subtree is read
    // again, in one snapshot, and written over what it held.
    bool resync(PgWorld& w, std::string* error) {
        PgConn* c = cacheLink(error);
        if (!c) return false;
        std::string why;
        int64_t rev = 0;
        std::vector<DbWrite> writes;
        if (!c->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why) || !pgstore::head(*c, rev, &why)) {
            if (c->alive()) c->run("ROLLBACK");
            if (error) *error = why;
            return false;
        }
        for (auto& p : w.cache_->heldPaths()) {
            Json v;
            if (!pgstore::readNode(*c, p, v, &why)) {
                if (c->alive()) c->run("ROLLBACK");
                if (error) *error = why;
                return false;
            }
            writes.push_back(DbWrite{std::move(p), std::move(v)});
        }
        c->run("COMMIT");
        if (rev <= w.applied_) return true;
        if (!writes.empty()) applier->update(std::move(writes), {});
        w.applied_ = rev;
        log("read the held subtrees again at revision " + std::to_string(rev));
        advance(w);
        return true;
    }

    // Applies the revisions that follow on from the tree's, in order, then answers.
    void advance(PgWorld& w) {
        while (!ahead.empty()) {
            auto it = ahead.begin();
            if (it->first <= w.applied_) {
                ahead.erase(it);
                continue;
            }
            if (it->first != w.applied_ + 1) break;
            applier->update(std::move(it->second), {});
            w.applied_ = it->first;
            ahead.erase(it);
        }
        appliedNow = w.applied_;
        if (!ahead.empty()) wantFetch = true;
        while (!waiting.empty() && waiting.begin()->first <= w.applied_) {
            auto fn = std::move(waiting.begin()->second);
            waiting.erase(waiting.begin());
            fn();
        }
    }
};

// Nodes the cache does not hold come from PostgreSQL, on the owner thread.
struct PgWorld::CacheSource : DbSource {
    explicit CacheSource(const std::shared_ptr<PgWorld>& w) : world_(w) {}
    bool read(const std::vector<std::string>& path, Json& out, std::string* error) override {
        auto w = world_.lock();
        if (!w || !w->impl_) {
            if (error) *error = "the PostgreSQL world is closed";
            return false;
        }
        return w->impl_->readFresh(*w, path, out, error, false);
    }
    std::weak_ptr<PgWorld> world_;
};

std::shared_ptr<PgWorld> PgWorld::open(const std::string& conninfo, Loop& loop, Post post, Log log,
                                       std::string* error, size_t budget) {
    if (sodium_init() < 0) {
        if (error) *error = "the crypto library cannot start";
        return nullptr;
    }
    std::shared_ptr<PgWorld> w(new PgWorld());
    auto impl = std::make_shared<Impl>();
    impl->world = w;
    impl->conninfo = conninfo;
    impl->origin = randomHex(8);
    impl->post = std::move(post);
    impl->log = std::move(log);
    w->conninfo_ = conninfo;
    impl->readerConn = PgConn::connect(conninfo, "gravenmoor-server listener", error);
    if (!impl->readerConn || !pgstore::prepare(*impl->readerConn, error)) return nullptr;
    std::string why;
    // Listening first: nothing committed after the load can go unannounced.
    if (!impl->readerConn->run("LISTEN gravenmoor_changes", {}, &why) ||
        !impl->readerConn->run("LISTEN gravenmoor_sessions", {}, &why)) {
        if (error) *error = "cannot listen for changes: " + why;
        return nullptr;
    }
    int64_t rev = 0;
    if (!pgstore::head(*impl->readerConn, rev, error)) return nullptr;
    impl->cacheConn = PgConn::connect(conninfo, "gravenmoor-server cache", error);
    if (!impl->cacheConn) return nullptr;
    impl->writerConn = PgConn::connect(conninfo, "gravenmoor-server writer", error);
    if (!impl->writerConn) return nullptr;
    impl->queryConn = PgConn::connect(conninfo, "gravenmoor-server reader", error);
    if (!impl->queryConn) return nullptr;
    w->cache_ = EmbeddedDb::openCache(std::make_shared<CacheSource>(w), budget);
    impl->applier = w->cache_->connect(loop);
    w->applied_ = rev;
    impl->appliedNow = rev;
    w->impl_ = impl;
    impl->writer = std::thread([i = impl.get()] { i->writerMain(); });
    impl->querier = std::thread([i = impl.get()] { i->querierMain(); });
    impl->reader = std::thread([i = impl.get(), rev] { i->readerMain(rev); });
    return w;
}

PgWorld::~PgWorld() {
    if (!impl_) return;
    {
        std::lock_guard lk(impl_->mu);
        impl_->stop = true;
    }
    impl_->cv.notify_all();
    if (impl_->writer.joinable()) impl_->writer.join();
    if (impl_->reader.joinable()) impl_->reader.join();
    if (impl_->querier.joinable()) impl_->querier.join();
}

void PgWorld::read(std::vector<std::string> path, QuerySpec query, std::vector<std::string> child, Answer done) {
    ++open_;
    {
        std::lock_guard lk(impl_->mu);
        impl_->reads.push_back(Read{std::move(path), std::move(query), std::move(child), std::move(done), {}});
    }
    impl_->cv.notify_all();
}

void PgWorld::fresh(std::function<void()> fn) {
    ++open_;
    {
        std::lock_guard lk(impl_->mu);
        Read rd;
        rd.fenced = std::move(fn);
        impl_->reads.push_back(std::move(rd));
    }
    impl_->cv.notify_all();
}

void PgWorld::submit(PgChange change, Done done) {
    change.seq = impl_->nextSeq++;
    ++open_;
    {
        std::lock_guard lk(impl_->mu);
        impl_->queue.push_back(Item{std::move(change), std::move(done), false, {}});
    }
    impl_->cv.notify_all();
}

namespace {

// Reads from the tree in memory; writes and transactions through PostgreSQL.
class PgClient : public DbClient, public std::enable_shared_from_this<PgClient> {
public:
    PgClient(std::shared_ptr<PgWorld> world, Loop& loop) : world_(world), inner_(world->cache().connect(loop)) {}

    // An ordered read is answered by PostgreSQL's sort rows (the tree in memory answers
    // plain reads, and listeners).
    void get(const std::vector<std::string>& path, const QuerySpec* query, GetFn done) override {
        auto w = world_.lock();
        std::vector<std::string> child;
        QuerySpec q;
        if (query) q = *query;
        if (!w) return inner_->get(path, query, std::move(done));
        if (!query || checkQuery(q, child)) {
            // Another process may have committed what this tree has not applied yet.
            w->fresh([self = weak_from_this(), path, query = query ? std::optional<QuerySpec>(q) : std::nullopt,
                      done = std::move(done)]() mutable {
                if (auto me = self.lock()) me->inner_->get(path, query ? &*query : nullptr, std::move(done));
            });
            return;
        }
        w->read(path, q, std::move(child),
                [self = weak_from_this(), path, q, done = std::move(done)](bool ok, Json value,
                                                                             std::vector<std::string> order) mutable {
                    auto me = self.lock();
                    if (!me) return;
                    if (!ok) return me->inner_->get(path, &q, std::move(done));
                    const std::string key = path.empty() ? std::string() : path.back();
                    me->inner_->post([done = std::move(done), snap = Snapshot(key, std::move(value), std::move(order))] {
                        if (done) done(DbResult::ok(), snap);
                    });
                });
    }
    void set(const std::vector<std::string>& path, Json value, DoneFn done) override {
        update({DbWrite{path, std::move(value)}}, std::move(done));
    }
    void update(std::vector<DbWrite> writes, DoneFn done) override {
        auto w = world_.lock();
        if (!w) return;
        PgChange ch;
        ch.writes = std::move(writes);
        w->submit(std::move(ch), [inner = inner_, done = std::move(done)](const PgChange&, const DbResult& r) {
            if (done) inner->post([done, r] { done(r); });
        });
    }
    void transaction(const std::vector<std::string>& path, TransactionFn fn, TransactionDoneFn done) override {
        auto w = world_.lock();
        if (!w) return;
        auto state = std::make_shared<Tx>(Tx{path, std::move(fn), std::move(done), 0, w->cache().valueNow(path)});
        inner_->post([self = weak_from_this(), state] {
            if (auto c = self.lock()) c->attempt(state);
        });
    }
    ListenerId listen(const std::vector<std::string>& path, const QuerySpec* query, ListenFn fn) override {
        return inner_->listen(path, query, std::move(fn));
    }
    void unlisten(ListenerId id) override { inner_->unlisten(id); }
    void post(std::function<void()> fn) override { inner_->post(std::move(fn)); }

private:
    struct Tx {
        std::vector<std::string> path;
        TransactionFn fn;
        TransactionDoneFn done;
        int runs;
        Json current;
    };

    void attempt(const std::shared_ptr<Tx>& t) {
        const std::string key = t->path.empty() ? std::string() : t->path.back();
        auto finish = [t, key](const DbResult& r, bool committed, Json v) {
            if (t->done) t->done(r, committed, Snapshot(key, std::move(v)));
        };
        if (t->runs++ >= kTransactionRuns)
            return finish(DbResult::fail("the node changed before each of " + std::to_string(kTransactionRuns) +
                                         " runs of the transaction; gave up"),
                          false, t->current);
        std::optional<Json> next = t->fn(t->current);
        if (!next) return finish(DbResult::ok(), false, t->current);
        if (auto err = normaliseValue(*next, kDbMaxDepth - t->path.size()))
            return finish(DbResult::fail(*err), false, t->current);
        auto w = world_.lock();
        if (!w) return;
        PgChange ch;
        ch.kind = PgChange::Kind::Cas;
        ch.path = t->path;
        ch.expect = t->current;
        ch.value = *next;
        w->submit(std::move(ch), [self = weak_from_this(), t, finish](const PgChange& c, const DbResult& r) {
            auto me = self.lock();
            if (!me) return;
            me->inner_->post([me, t, finish, c, r] {
                if (!r.completed()) return finish(r, false, t->current);
                if (c.committed) return finish(r, true, c.value);
                t->current = c.current;
                me->attempt(t);
            });
        });
    }

    std::weak_ptr<PgWorld> world_;
    std::shared_ptr<DbClient> inner_;
};

}  // namespace

std::shared_ptr<DbClient> PgWorld::connect(Loop& loop) {
    return std::make_shared<PgClient>(shared_from_this(), loop);
}

}  // namespace gm
