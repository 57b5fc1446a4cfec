#include "server/pg_world.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <future>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "platform/loop.h"

namespace gm {

namespace {

constexpr size_t kBatch = 4096;            // changes per transaction at most
constexpr size_t kAhead = 2;               // transactions sent and not answered yet, at most
constexpr size_t kAheadLeast = 32;         // changes of a transaction sent before the one out is answered, at least
constexpr auto kLinger = std::chrono::microseconds(300);   // wait for the writers just answered, at most
// A notification costs PostgreSQL a transaction of its own, about as much as the commit of a
// few writes: commits closer together than this are announced together.
constexpr auto kAnnounceEvery = std::chrono::milliseconds(1);
constexpr size_t kWideKept = 4096;         // wide revisions whose paths are remembered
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
    std::function<void()> fenced;   // set: only the heads of the orders under `path` are read, then this runs
};

// A committed change on its way into the tree: known once its whole entry is in (a part
// read from another order's log only says where that is).
struct Entry {
    std::vector<PgPart> parts;
    std::vector<DbWrite> writes;
    int64_t wide = 0;   // of subtrees' orders: the wide order's revision it follows
    bool known = false;
};

// Revisions after `from` up to `to` of one order, each a change of that order alone.
struct Skip {
    int ord = 0;
    int64_t from = 0, to = 0;
};

// "ORDER:REVISION:FROM" into `k`; false for a plain "ORDER:REVISION".
bool skippable(const std::string& one, Skip& k) {
    const size_t a = one.find(':'), b = one.find(':', a + 1);
    if (b == std::string::npos || k.ord == kPgWide) return false;
    char* end = nullptr;
    k.to = std::strtoll(one.c_str() + a + 1, &end, 10);
    if (end != one.c_str() + b) return false;
    k.from = std::strtoll(one.c_str() + b + 1, &end, 10);
    return end == one.c_str() + one.size() && k.from >= 0 && k.to > k.from;
}

// Runs once the tree holds each of these revisions.
struct Waiter {
    std::vector<PgPart> need;
    std::function<void()> fn;
};

}  // namespace

struct PgWorld::Impl {
    std::weak_ptr<PgWorld> world;
    std::string conninfo, origin;
    Post post;
    Log log;

    // Owner thread only.
    std::shared_ptr<DbClient> applier;
    std::map<std::pair<int, int64_t>, std::shared_ptr<Entry>> ahead;   // by each part: waiting for an earlier one
    std::list<Waiter> waiting;   // answers due once the tree holds some revisions, in the order they came
    // The paths that the latest wide revisions wrote: a change of a subtree's order that
    // came before one of them, applied after it, leaves out what it replaced.
    std::map<int64_t, std::vector<std::vector<std::string>>> wideWrote;
    uint64_t nextSeq = 1;
    std::vector<Item> held;   // submitted, not handed to the writer yet

    void handOver() {
        bool polls;
        {
            std::lock_guard lk(mu);
            for (auto& it : held) queue.push_back(std::move(it));
            ++handOvers;
            polls = writerPolls;
        }
        held.clear();
        wakeWriter(polls);
    }

    // Shared with the threads.
    std::mutex mu;
    std::condition_variable cv;   // the ordered reads' thread, and pauses before a redial
    // The writer's own: a hand-over of writes wakes the writer alone, not the reads' thread.
    std::condition_variable writerCv;
    bool writerPolls = false;   // under `mu`: the writer waits on its connection, not on writerCv
    uint64_t handOvers = 0;     // under `mu`: hand-overs so far
    std::deque<Item> queue;
    std::deque<Read> reads;
    // Fenced reads learn the heads on the listener's connection while it is up, so that a
    // process reading only what it listens to needs no connection for them; while it is
    // down they go to the ordered reads' connection, as before it.
    std::deque<Read> fences;
    bool listening = false;
    // The fences still waiting for the listener go to the ordered reads' thread instead.
    void fencesToQuerier() {
        {
            std::lock_guard lk(mu);
            listening = false;
            while (!fences.empty()) {
                reads.push_front(std::move(fences.back()));
                fences.pop_back();
            }
        }
        cv.notify_all();
    }
    // Answers the fenced reads waiting for the listener with the heads of their orders,
    // read on `c`; false (the reads handed on) when that failed.
    bool serveFences(PgConn& c) {
        std::deque<Read> now;
        {
            std::lock_guard lk(mu);
            now.swap(fences);
        }
        if (now.empty()) return true;
        std::set<int> ords;
        bool every = false;
        std::vector<std::vector<int>> each;
        for (const auto& rd : now) {
            each.push_back(pgstore::ordersRead(rd.path));
            every = every || each.back().size() >= static_cast<size_t>(kPgOrderRows);
            ords.insert(each.back().begin(), each.back().end());
        }
        const std::vector<int> only(ords.begin(), ords.end());
        PgHeads heads;
        std::string why;
        if (!pgstore::heads(c, heads, &why, every ? nullptr : &only)) {
            {
                std::lock_guard lk(mu);
                while (!now.empty()) {
                    reads.push_front(std::move(now.back()));
                    now.pop_back();
                }
            }
            cv.notify_all();
            return false;
        }
        for (size_t i = 0; i < now.size(); ++i) {
            std::vector<PgPart> need;
            for (int o : each[i]) need.push_back(PgPart{o, heads[static_cast<size_t>(o)]});
            toOwner([fn = std::move(now[i].fenced), need = std::move(need)](PgWorld& w) mutable {
                w.impl_->fence(w, std::move(need), std::move(fn));
            });
        }
        return true;
    }
    bool stop = false;
    std::unique_ptr<std::atomic<int64_t>[]> appliedNow{new std::atomic<int64_t>[kPgOrderRows]};
    // Orders this tree may hold something of (set once held, never cleared), and whether it
    // holds a node above the subtrees; set by the owner thread. The log of any other order
    // is not read: its revisions change nothing here.
    std::unique_ptr<std::atomic<bool>[]> heldOrders{new std::atomic<bool>[kPgOrderRows]()};
    std::atomic<bool> heldAbove{false};
    std::atomic<bool> wantFetch{false};
    std::set<int> wantOrders;   // orders to read the log of soon (under `mu`)
    std::unique_ptr<PgConn> readerConn, queryConn;
    std::unique_ptr<PgConn> cacheConn;   // the owner thread's: nodes not held
    std::thread writer, reader, querier;
    int wake = -1;   // eventfd: more to store, for a writer waiting on its connection too
    // One wake-up, where the writer waits (`polls`, read under `mu`): its condition variable
    // or its connection's poll.
    void wakeWriter(bool polls) {
        if (!polls) writerCv.notify_one();
        else if (wake >= 0) eventfd_write(wake, 1);
    }
    // eventfd: the listener has more to do than its connection tells (logs to read, or stop),
    // so that it neither sleeps out its poll nor holds up the world's end.
    int nudge = -1;
    void nudgeReader() {
        if (nudge >= 0) eventfd_write(nudge, 1);
    }
    ~Impl() {
        if (wake >= 0) close(wake);
        if (nudge >= 0) close(nudge);
    }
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

    // The writer's statements are the same few, run thousands of times a second with arrays
    // of any length: planned once, not at every run (planning them again costs more than
    // running them). Each finds its rows by an index; a plan made while the tables were
    // small must not scan them whole once they are large. A commit's log entry of many
    // writes is past the size PostgreSQL compresses at: lz4 costs a fraction of the default
    // (a server built without it keeps the default; each value names how it is stored).
    static void writerSettings(PgConn& c) {
        c.run("SET plan_cache_mode = force_generic_plan");
        c.run("SET enable_seqscan = off");
        c.run("SET default_toast_compression = lz4");
    }
    std::unique_ptr<PgConn> dialWriter(double& retry) {
        auto c = dial("gravenmoor-server writer", retry);
        if (c) writerSettings(*c);
        return c;
    }

    // Announcements go on a connection of their own: there they cost the writer's backend
    // nothing between its commits. While it cannot be had, they go on the writer's.
    std::unique_ptr<PgConn> notifier;
    std::chrono::steady_clock::time_point notifierDue{};   // when to try to open it again
    void notify(PgConn* writer, const std::string& told) {
        const auto now = std::chrono::steady_clock::now();
        if (notifier && !notifier->dropAnswered()) notifier.reset();
        if (!notifier && now >= notifierDue) {
            std::string err;
            notifier = PgConn::connect(conninfo, "gravenmoor-server notifier", &err);
            if (!notifier) notifierDue = now + std::chrono::seconds(1);
        }
        if (PgConn* via = notifier ? notifier.get() : writer) via->sendNotify(kPgChannel, told);
    }

    enum class Outcome { Stored, Lost, Refused };
    Outcome tryCommit(std::unique_ptr<PgConn>& c, std::vector<PgChange*>& changes, bool& resent, std::string& why) {
        std::string told;
        if (pgstore::commit(*c, origin, changes, resent, &why, &writerSorts, &told)) {
            if (!told.empty()) notify(c.get(), told);
            resent = false;
            return Outcome::Stored;
        }
        if (c->alive()) return Outcome::Refused;
        // Whether the commit went through is unknown: the next try looks in the log first.
        resent = true;
        c.reset();
        return Outcome::Lost;
    }

    // Stores the batch one transaction at a time, a change PostgreSQL refuses failing
    // alone, the others going in, in order. False when stopping.
    bool storeInTurn(std::unique_ptr<PgConn>& c, std::vector<Item>& batch, double& retry, bool& resent) {
        std::vector<PgChange*> all;
        for (auto& it : batch) all.push_back(&it.change);
        std::vector<std::vector<PgChange*>> parts{all};
        for (size_t p = 0; p < parts.size();) {
            if (!c && !(c = dialWriter(retry))) return false;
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
        return true;
    }

    // Each batch is one transaction. Batches of plain writes are sent ahead: the next one's
    // statements go while PostgreSQL still flushes the one before (at most kAhead out), so
    // that the connection never waits for this thread between commits.
    void writerMain() {
        std::unique_ptr<PgConn> c;
        double retry = kFirstRetry;
        bool resent = false;
        struct Out {
            std::vector<Item> batch;
            PgAhead sent;
        };
        std::deque<Out> out;
        PgPrunes prunes;
        std::function<bool()> redo;
        std::string unsent;   // the announcements of commits in, waiting for their turn
        using Clock = std::chrono::steady_clock;
        Clock::time_point announced, held;   // the last notification; when `unsent` began
        auto announce = [&](std::string told) {   // a copy: `unsent` is cleared first
            unsent.clear();
            announced = Clock::now();
            notify(c.get(), told);
        };
        // Announcements go with the answers of a commit, while the clients are busy with
        // them; those that no commit took along go once they have waited as long.
        auto overdue = [&] { return held + kAnnounceEvery; };
        auto announceHeld = [&] {
            if (!unsent.empty()) announce(unsent);
        };
        auto announceOverdue = [&] {
            if (Clock::now() >= overdue()) announceHeld();
        };
        size_t answered = 0;   // changes of the batch answered last, and those waiting then
        uint64_t seen = 0;     // handOvers when the queue was last looked at
        // The outcome of the oldest batch out. One that is not in goes again in turn, with
        // every batch sent after it (which fail with it), so that none overtakes another.
        auto receive = [&]() {
            std::string told, why;
            if (pgstore::receiveAhead(*c, origin, out.front().sent, prunes, &told, &why)) {
                {
                    std::lock_guard lk(mu);
                    answered = out.front().batch.size() + queue.size();
                }
                // The answers first: the announcement is for the other processes.
                toOwner([batch = std::move(out.front().batch)](PgWorld& w) mutable { w.impl_->committed(w, batch); });
                out.pop_front();
                // With another commit out, or the last notification just sent, this one is
                // announced with later ones: one notification (a transaction here, a wake-up of
                // every listening process) for several.
                if (!told.empty()) {
                    if (unsent.empty()) held = Clock::now();
                    unsent = pgstore::joinAnnouncements(unsent, told);
                }
                if (!unsent.empty() && (out.empty() || unsent != told) && Clock::now() >= announced + kAnnounceEvery)
                    announce(unsent);
                return true;
            }
            if (!c->alive()) {
                log("lost the PostgreSQL connection while storing (" + why + "); storing again");
                c.reset();
                resent = true;
            }
            return redo();
        };
        // Every batch out goes again in turn: when the connection broke, looked up in the
        // log first. The prunings the later ones carried go with a later commit.
        redo = [&]() {
            std::deque<Out> again = std::move(out);
            out.clear();
            for (size_t i = 1; i < again.size(); ++i) {
                const PgPrunes& p = again[i].sent.prunes;
                prunes.ords.insert(prunes.ords.end(), p.ords.begin(), p.ords.end());
                prunes.from.insert(prunes.from.end(), p.from.begin(), p.from.end());
                prunes.to.insert(prunes.to.end(), p.to.begin(), p.to.end());
            }
            for (auto& o : again)
                if (!storeInTurn(c, o.batch, retry, resent)) return false;
            announceHeld();
            return true;
        };
        for (;;) {
            announceOverdue();
            std::vector<Item> batch;
            {
                std::unique_lock lk(mu);
                if (out.empty()) {
                    const auto woken = [&] { return stop || !queue.empty(); };
                    if (unsent.empty()) writerCv.wait(lk, woken);
                    else if (!writerCv.wait_until(lk, overdue(), woken)) continue;   // its announcement is due
                }
                // The clients just answered are likely sending their next writes now: a moment's
                // wait for them saves a commit of their own.
                if (out.empty() && queue.size() < answered)
                    writerCv.wait_for(lk, kLinger, [&] { return stop || queue.size() >= answered; });
                answered = 0;
                seen = handOvers;
                if (stop) {
                    lk.unlock();
                    announceHeld();
                    return;
                }
                // A small batch waits for the one out rather than pay for a commit of its own;
                // one about as large goes at once, so that PostgreSQL never waits for it.
                const size_t least = out.empty() ? 1 : std::max(kAheadLeast, out.back().batch.size() / 2);
                if (out.size() < kAhead && queue.size() >= least) {
                    batch.reserve(std::min(queue.size(), kBatch));
                    while (!queue.empty() && batch.size() < kBatch) {
                        batch.push_back(std::move(queue.front()));
                        queue.pop_front();
                    }
                }
            }
            if (!batch.empty()) {
                if (!c && !(c = dialWriter(retry))) return;
                std::vector<PgChange*> all;
                for (auto& it : batch) all.push_back(&it.change);
                if (c && !resent && pgstore::canSendAhead(all, writerSorts)) {
                    PgAhead sent;
                    std::string why;
                    const PgChange* after = out.empty() ? nullptr : out.back().sent.changes.back();
                    if (pgstore::sendAhead(*c, origin, all, writerSorts, after, prunes, sent, &why)) {
                        out.push_back(Out{std::move(batch), std::move(sent)});
                        continue;
                    }
                    // Whatever went out of it may have been committed.
                    log("cannot send to PostgreSQL (" + why + "); storing again");
                    c.reset();
                    resent = true;
                    if (!redo()) return;
                    resent = true;
                }
                while (!out.empty())
                    if (!receive()) return;
                // Its commits announce themselves: those before them go first.
                announceHeld();
                if (!storeInTurn(c, batch, retry, resent)) return;
                continue;
            }
            // The oldest outcome, or more to send while there is room. Its answer may be
            // read already (libpq reads while it sends): then the socket has nothing more.
            if (c->groupReady()) {
                if (!receive()) return;
                continue;
            }
            // Writes handed over while it polls ring the eventfd; those before it are seen here.
            const bool room = out.size() < kAhead;
            if (room) {
                std::lock_guard lk(mu);
                if (handOvers != seen || stop) continue;
                writerPolls = true;
            }
            pollfd p[2] = {{PQsocket(c->raw()), POLLIN, 0}, {wake, POLLIN, 0}};
            int wait = 100;
            if (!unsent.empty()) {
                const auto left = overdue() - Clock::now();
                wait = std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
            }
            poll(p, room ? 2 : 1, wait);
            if (room) {
                std::lock_guard lk(mu);
                writerPolls = false;
            }
            if (p[1].revents & POLLIN) {
                eventfd_t n;
                eventfd_read(wake, &n);
            }
            if (c->groupReady() && !receive()) return;
        }
    }

    // Reads the log after what this process has, of the orders in `only` (none: all);
    // true unless the connection broke.
    bool fetch(PgConn& c, PgHeads& cursor, const std::vector<int>& only) {
        if (only.empty())
            for (size_t u = 0; u < cursor.size(); ++u) cursor[u] = std::max(cursor[u], appliedNow[u].load());
        for (int o : only) {
            const size_t u = static_cast<size_t>(o);
            cursor[u] = std::max(cursor[u], appliedNow[u].load());
        }
        for (;;) {
            std::vector<PgRevision> revs;
            std::vector<int> gaps;
            PgHeads heads;
            std::string why;
            if (!pgstore::since(c, cursor, only, kFetch, revs, gaps, heads, &why)) {
                log(why);
                return c.alive();
            }
            if (!gaps.empty()) {
                for (int o : gaps) cursor[static_cast<size_t>(o)] = heads[static_cast<size_t>(o)];
                log("the revision log of " + std::to_string(gaps.size()) +
                    " order(s) does not reach back to what this process holds: reading the held subtrees again");
                toOwner([](PgWorld& w) {
                    std::string err;
                    if (!w.impl_->resync(w, &err)) w.impl_->log(err);
                });
            }
            if (revs.empty()) return true;
            std::map<int, int> count;
            bool more = false;
            for (const auto& r : revs) {
                cursor[static_cast<size_t>(r.ord)] = std::max(cursor[static_cast<size_t>(r.ord)], r.rev);
                more = more || ++count[r.ord] == kFetch;
            }
            toOwner([revs = std::move(revs)](PgWorld& w) mutable { w.impl_->arrived(w, revs); });
            if (!more) return true;
        }
    }

    void readerMain(PgHeads cursor) {
        std::unique_ptr<PgConn> c = std::move(readerConn);
        double retry = kFirstRetry;
        auto last = std::chrono::steady_clock::now();
        while (!stopping()) {
            if (!c) {
                fencesToQuerier();
                if (!(c = dial("gravenmoor-server listener", retry))) return;
                std::string why;
                if (!c->run("LISTEN gravenmoor_changes", {}, &why) || !c->run("LISTEN gravenmoor_sessions", {}, &why)) {
                    log("cannot listen for changes: " + why);
                    c.reset();
                    continue;
                }
                log("listening for changes again; catching up");
                if (!fetch(*c, cursor, {})) {
                    c.reset();
                    continue;
                }
                {
                    std::lock_guard lk(mu);
                    listening = true;
                }
                last = std::chrono::steady_clock::now();
                continue;
            }
            pollfd p[2] = {{PQsocket(c->raw()), POLLIN, 0}, {nudge, POLLIN, 0}};
            poll(p, 2, static_cast<int>(kPoll.count()));
            if (p[1].revents & POLLIN) {
                eventfd_t n;
                eventfd_read(nudge, &n);
            }
            if (!PQconsumeInput(c->raw())) {
                log("lost the PostgreSQL listener connection: " + c->error());
                c.reset();
                continue;
            }
            // Before the notifications: those that came meanwhile are read with the rest.
            if (!serveFences(*c) && !c->alive()) {
                log("lost the PostgreSQL listener connection: " + c->error());
                c.reset();
                continue;
            }
            // Another process's commit names its orders: only those are read (all, for "*").
            bool every = false;
            std::set<int> named;
            std::vector<Skip> skips;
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
                size_t at = payload.find(' ');
                if (at == std::string::npos) {
                    every = true;
                    continue;
                }
                if (payload.substr(0, at) == origin) continue;
                while (at < payload.size() && !every) {
                    const size_t end = std::min(payload.find(' ', at + 1), payload.size());
                    const std::string one = payload.substr(at + 1, end - at - 1);
                    const size_t colon = one.find(':');
                    char* stop = nullptr;
                    const long o = std::strtol(one.c_str(), &stop, 10);
                    if (colon == std::string::npos || stop != one.c_str() + colon || o < 0 || o >= kPgOrderRows) {
                        every = true;
                    } else if (Skip k{static_cast<int>(o), 0, 0}; !heldAbove && !heldOrders[o] && skippable(one, k)) {
                        skips.push_back(k);
                    } else {
                        named.insert(static_cast<int>(o));
                    }
                    at = end;
                }
            }
            if (!skips.empty())
                toOwner([skips = std::move(skips)](PgWorld& w) { w.impl_->skipped(w, skips); });
            {
                std::lock_guard lk(mu);
                named.insert(wantOrders.begin(), wantOrders.end());
                wantOrders.clear();
            }
            const auto now = std::chrono::steady_clock::now();
            if (every || wantFetch.exchange(false) || now - last >= kCatchUpEvery) {
                last = now;
                if (!fetch(*c, cursor, {})) c.reset();
            } else if (!named.empty()) {
                if (!fetch(*c, cursor, std::vector<int>(named.begin(), named.end()))) c.reset();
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
                const std::vector<int> ords = pgstore::ordersRead(rd.path);
                PgHeads heads;
                std::vector<PgPart> need;
                if (c && pgstore::heads(*c, heads, &why, ords.size() < static_cast<size_t>(kPgOrderRows) ? &ords : nullptr)) {
                    for (int o : ords) need.push_back(PgPart{o, heads[static_cast<size_t>(o)]});
                } else {
                    log("a read could not learn PostgreSQL's last revisions and is answered from this process's tree: " +
                        why);
                }
                toOwner([fn = std::move(rd.fenced), need = std::move(need)](PgWorld& w) mutable {
                    w.impl_->fence(w, std::move(need), std::move(fn));
                });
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

    static bool holds(const PgWorld& w, const std::vector<PgPart>& need) {
        for (const auto& p : need)
            if (w.applied_[static_cast<size_t>(p.ord)] < p.rev) return false;
        return true;
    }

    // The tree may hold nodes under `path` from now on: their orders' logs are read.
    void holding(const std::vector<std::string>& path) {
        if (auto o = pgOrderOf(path))
            heldOrders[*o] = true;
        else
            heldAbove = true;
    }

    // Another process's revisions of orders this tree held nothing of when the reader saw
    // them: taken as applied when they follow on from the tree's and it still holds nothing
    // there, else read from the log.
    void skipped(PgWorld& w, const std::vector<Skip>& skips) {
        std::vector<int> read;
        for (const auto& k : skips) {
            const size_t u = static_cast<size_t>(k.ord);
            if (k.to <= w.applied_[u]) continue;
            if (heldAbove || heldOrders[u] || w.applied_[u] != k.from) {
                read.push_back(k.ord);
                continue;
            }
            w.applied_[u] = k.to;
            appliedNow[u] = k.to;
        }
        if (!read.empty()) {
            std::lock_guard lk(mu);
            wantOrders.insert(read.begin(), read.end());
        }
        if (!read.empty()) nudgeReader();
        advance(w);
    }

    // The reader looks soon at the logs of the orders that `need` is ahead in.
    void ask(const PgWorld& w, const std::vector<PgPart>& need) {
        {
            std::lock_guard lk(mu);
            for (const auto& p : need)
                if (w.applied_[static_cast<size_t>(p.ord)] < p.rev) wantOrders.insert(p.ord);
        }
        nudgeReader();
    }

    // Runs `fn` once this tree holds each revision in `need`.
    void fence(PgWorld& w, std::vector<PgPart> need, std::function<void()> fn) {
        auto run = [&w, fn = std::move(fn)] {
            --w.open_;
            fn();
        };
        if (holds(w, need)) return run();
        ask(w, need);
        waiting.push_back(Waiter{std::move(need), std::move(run)});
    }

    // A whole entry (its writes and every part) or a part naming its first order's entry.
    void add(PgWorld& w, int ord, int64_t rev, bool part, std::vector<PgPart> parts, std::vector<DbWrite> writes,
             int64_t wide) {
        if (rev <= w.applied_[static_cast<size_t>(ord)]) return;
        if (part) {
            const PgPart first = parts.at(0);
            if (first.rev <= w.applied_[static_cast<size_t>(first.ord)]) return;
            auto& e = ahead[{first.ord, first.rev}];
            if (!e) e = std::make_shared<Entry>();
            ahead[{ord, rev}] = e;
            return;
        }
        auto& e = ahead[{ord, rev}];
        if (!e) e = std::make_shared<Entry>();
        if (e->known) return;
        e->parts = std::move(parts);
        e->writes = std::move(writes);
        e->wide = wide;
        e->known = true;
        for (const auto& p : e->parts)
            if (p.rev > w.applied_[static_cast<size_t>(p.ord)]) ahead[{p.ord, p.rev}] = e;
    }

    void committed(PgWorld& w, std::vector<Item>& batch) {
        for (auto& it : batch) {
            if (it.failed) {
                --w.open_;
                if (it.done) it.done(it.change, DbResult::fail(it.reason));
                continue;
            }
            PgChange& ch = it.change;
            if (ch.kind == PgChange::Kind::Cas)
                holding(ch.path);
            else
                for (const auto& x : ch.writes) holding(x.path);
            std::vector<PgPart> need;
            if (ch.rev > 0) {
                need = ch.parts;
                if (!ch.parts.empty())
                    add(w, ch.parts[0].ord, ch.parts[0].rev, false, ch.parts,
                        ch.kind == PgChange::Kind::Cas ? std::vector<DbWrite>{DbWrite{ch.path, ch.value}}
                                                       : std::move(ch.writes),
                        ch.wide);
            } else if (!ch.seen.empty()) {
                // Refused by what another process wrote: answered once this tree holds
                // that, so what the client reads next agrees with the refusal.
                need = ch.seen;
                ask(w, need);
            }
            waiting.push_back(Waiter{std::move(need), [&w, ch = std::move(it.change), done = std::move(it.done)] {
                                         --w.open_;
                                         if (done) done(ch, DbResult::ok());
                                     }});
        }
        advance(w);
    }

    void arrived(PgWorld& w, std::vector<PgRevision>& revs) {
        for (auto& r : revs) add(w, r.ord, r.rev, r.part, std::move(r.parts), std::move(r.writes), r.wide);
        advance(w);
    }

    // The owner thread's connection, opened again when it broke.
    PgConn* cacheLink(std::string* error) {
        if (cacheConn && cacheConn->alive()) return cacheConn.get();
        cacheConn = PgConn::connect(conninfo, "gravenmoor-server cache", error);
        return cacheConn.get();
    }

    // A node not held, read in a snapshot; the revisions between this tree's and the
    // snapshot's are applied first, so the node joins the tree at the same revisions.
    bool readFresh(PgWorld& w, const std::vector<std::string>& path, Json& out, std::string* error, bool again) {
        holding(path);
        PgConn* c = cacheLink(error);
        if (!c) return false;
        std::string why;
        std::vector<PgRevision> revs;
        std::vector<int> gaps;
        PgHeads heads;
        auto failed = [&] {
            if (c->alive()) c->run("ROLLBACK");
            if (error) *error = why;
            return false;
        };
        if (!c->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why) || !pgstore::readNode(*c, path, out, &why))
            return failed();
        // The logs of the node's orders, and of every order that a change found there also
        // took (and so on), each up to the snapshot: every such change comes whole, so all
        // of them apply at once and no listener sees an order fall back behind the node.
        // The other orders' logs change nothing the node shows. A node above the subtrees
        // follows every order.
        std::vector<int> ords = pgstore::ordersRead(path);
        const bool every = ords.size() == static_cast<size_t>(kPgOrderRows);
        std::set<int> asked(ords.begin(), ords.end());
        for (PgHeads from = w.applied_; !ords.empty() && gaps.empty();) {
            const size_t had = revs.size();
            if (!pgstore::since(*c, from, every ? std::vector<int>{} : ords, kFetch, revs, gaps, heads, &why))
                return failed();
            std::map<int, int> count;
            bool more = false;
            std::vector<int> joined;
            for (size_t i = had; i < revs.size(); ++i) {
                from[static_cast<size_t>(revs[i].ord)] = revs[i].rev;
                more = more || ++count[revs[i].ord] == kFetch;
                for (const auto& p : revs[i].parts)
                    if (asked.insert(p.ord).second) joined.push_back(p.ord);
            }
            // Orders read to their end give nothing more when asked again.
            if (!more) ords.clear();
            ords.insert(ords.end(), joined.begin(), joined.end());
            std::sort(ords.begin(), ords.end());
        }
        c->run("COMMIT");
        if (!gaps.empty()) {
            if (again || !resync(w, error)) return false;
            return readFresh(w, path, out, error, true);
        }
        arrived(w, revs);
        return true;
    }

    // An order's log no longer reaches back to this tree's revision: every held subtree is
    // read again, in one snapshot, and written over what it held.
    bool resync(PgWorld& w, std::string* error, bool always = false) {
        PgConn* c = cacheLink(error);
        if (!c) return false;
        std::string why;
        PgHeads heads;
        std::vector<DbWrite> writes;
        if (!c->run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}, &why) || !pgstore::heads(*c, heads, &why)) {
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
        bool behind = false;
        for (size_t u = 0; u < heads.size(); ++u) behind = behind || heads[u] > w.applied_[u];
        if (!behind && !always) return true;
        if (!writes.empty()) applier->update(std::move(writes), {});
        for (size_t u = 0; u < heads.size(); ++u) {
            w.applied_[u] = std::max(w.applied_[u], heads[u]);
            appliedNow[u] = w.applied_[u];
        }
        log("read the held subtrees again");
        advance(w);
        return true;
    }

    // A change of subtrees' orders committed before wide revisions this tree already holds:
    // what those replaced stays as they left it.
    void leaveOutReplaced(PgWorld& w, Entry& e) {
        const int64_t upTo = w.applied_[kPgWide];
        if (wideWrote.empty() || wideWrote.begin()->first > e.wide + 1) {
            // Wide revisions no longer remembered: the held subtrees are read again.
            log("a change came after the wide revisions it preceded were forgotten: reading the held subtrees again");
            toOwner([](PgWorld& w) {
                std::string err;
                if (!w.impl_->resync(w, &err, true)) w.impl_->log(err);
            });
            return;
        }
        auto under = [](const std::vector<std::string>& p, const std::vector<std::string>& at) {
            return p.size() <= at.size() && std::equal(p.begin(), p.end(), at.begin());
        };
        std::vector<DbWrite> kept;
        for (auto& x : e.writes) {
            bool replaced = false;
            for (auto it = wideWrote.upper_bound(e.wide); it != wideWrote.end() && it->first <= upTo && !replaced; ++it)
                for (const auto& p : it->second) replaced = replaced || under(p, x.path);
            if (!replaced) kept.push_back(std::move(x));
        }
        e.writes = std::move(kept);
    }

    // Applies each order's revisions that follow on from the tree's, in order, a change of
    // several orders once every one of them is at it, and a change of a subtree's order
    // once the tree holds the wide revision it follows; then answers.
    void advance(PgWorld& w) {
        for (bool moved = true; moved;) {
            moved = false;
            for (auto it = ahead.begin(); it != ahead.end();) {
                const auto [o, r] = it->first;
                const int64_t at = w.applied_[static_cast<size_t>(o)];
                if (r <= at) {
                    it = ahead.erase(it);
                    continue;
                }
                if (r == at + 1) {
                    Entry& e = *it->second;
                    bool ready = e.known;
                    for (const auto& p : e.parts)
                        ready = ready && p.rev == w.applied_[static_cast<size_t>(p.ord)] + 1;
                    const bool narrow = o != kPgWide;
                    if (narrow) ready = ready && e.wide <= w.applied_[kPgWide];
                    if (ready) {
                        if (narrow && e.wide < w.applied_[kPgWide]) leaveOutReplaced(w, e);
                        if (!narrow) {
                            auto& paths = wideWrote[r];
                            for (const auto& x : e.writes) paths.push_back(x.path);
                            while (wideWrote.size() > kWideKept) wideWrote.erase(wideWrote.begin());
                        }
                        applier->update(std::move(e.writes), {});
                        for (const auto& p : e.parts) {
                            w.applied_[static_cast<size_t>(p.ord)] = p.rev;
                            appliedNow[static_cast<size_t>(p.ord)] = p.rev;
                        }
                        moved = true;
                        it = ahead.erase(it);
                        continue;
                    }
                }
                it = ahead.lower_bound({o + 1, std::numeric_limits<int64_t>::min()});
            }
        }
        // What is still ahead waits for revisions not read yet: of its own order, or of
        // another order of the same change.
        if (!ahead.empty()) {
            std::set<int> want;
            for (const auto& [key, e] : ahead) {
                if (key.second > w.applied_[static_cast<size_t>(key.first)] + 1) want.insert(key.first);
                if (e->known)
                    for (const auto& p : e->parts)
                        if (p.rev > w.applied_[static_cast<size_t>(p.ord)] + 1) want.insert(p.ord);
                if (e->known && e->wide > w.applied_[kPgWide]) want.insert(kPgWide);
                if (!e->known) want.insert(key.first);
            }
            {
                std::lock_guard lk(mu);
                wantOrders.insert(want.begin(), want.end());
            }
            nudgeReader();
        }
        std::vector<std::function<void()>> due;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (holds(w, it->need)) {
                due.push_back(std::move(it->fn));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& fn : due) fn();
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
    // The owner thread's connection is dialled while the listener's sets up the store: a
    // start waits for one connection, not for two in turn. It reads no table before the
    // set-up is done.
    struct Dialled {
        std::unique_ptr<PgConn> c;
        std::string error;
    };
    auto cacheDial = std::async(std::launch::async, [conninfo] {
        Dialled d;
        d.c = PgConn::connect(conninfo, "gravenmoor-server cache", &d.error);
        return d;
    });
    impl->readerConn = PgConn::connect(conninfo, "gravenmoor-server listener", error);
    if (!impl->readerConn || !pgstore::prepare(*impl->readerConn, error)) return nullptr;
    std::string why;
    // Listening first: nothing committed after the load can go unannounced.
    if (!impl->readerConn->run("LISTEN gravenmoor_changes", {}, &why) ||
        !impl->readerConn->run("LISTEN gravenmoor_sessions", {}, &why)) {
        if (error) *error = "cannot listen for changes: " + why;
        return nullptr;
    }
    PgHeads heads;
    if (!pgstore::heads(*impl->readerConn, heads, error)) return nullptr;
    Dialled got = cacheDial.get();
    if (!got.c) {
        if (error) *error = got.error;
        return nullptr;
    }
    impl->cacheConn = std::move(got.c);
    // The writer's and the ordered reads' connections are opened at their first use, as
    // many processes store nothing or run no such read (one that finds PostgreSQL
    // unreachable then does as on a lost connection: its writes wait, its reads fall back).
    w->cache_ = EmbeddedDb::openCache(std::make_shared<CacheSource>(w), budget);
    impl->applier = w->cache_->connect(loop);
    w->applied_ = heads;
    for (size_t u = 0; u < heads.size(); ++u) impl->appliedNow[u] = heads[u];
    w->impl_ = impl;
    impl->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    impl->nudge = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    impl->writer = std::thread([i = impl.get()] { i->writerMain(); });
    impl->querier = std::thread([i = impl.get()] { i->querierMain(); });
    impl->listening = true;
    impl->reader = std::thread([i = impl.get(), heads] { i->readerMain(heads); });
    return w;
}

PgWorld::~PgWorld() {
    if (!impl_) return;
    {
        std::lock_guard lk(impl_->mu);
        impl_->stop = true;
    }
    impl_->cv.notify_all();
    impl_->writerCv.notify_all();
    if (impl_->wake >= 0) eventfd_write(impl_->wake, 1);
    impl_->nudgeReader();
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

bool PgWorld::settled(const PgHeads& heads) const {
    if (open_ != 0) return false;
    for (size_t u = 0; u < heads.size() && u < applied_.size(); ++u)
        if (applied_[u] < heads[u]) return false;
    return true;
}

void PgWorld::fresh(const std::vector<std::string>& path, std::function<void()> fn) {
    ++open_;
    bool listening;
    {
        std::lock_guard lk(impl_->mu);
        Read rd;
        rd.path = path;
        rd.fenced = std::move(fn);
        listening = impl_->listening;
        (listening ? impl_->fences : impl_->reads).push_back(std::move(rd));
    }
    if (listening)
        impl_->nudgeReader();
    else
        impl_->cv.notify_all();
}

void PgWorld::submit(PgChange change, Done done) {
    change.seq = impl_->nextSeq++;
    ++open_;
    // Handed to the writer once the owner thread is through with what is waiting for it (the
    // rest of the messages read with this one), so that they go in one commit.
    impl_->held.push_back(Item{std::move(change), std::move(done), false, {}});
    if (impl_->held.size() == 1) impl_->toOwner([](PgWorld& w) { w.impl_->handOver(); });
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
            w->fresh(path, [self = weak_from_this(), path, query = query ? std::optional<QuerySpec>(q) : std::nullopt,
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
