// A world on two gravenmoor-server processes over one PostgreSQL (a durable cluster this
// benchmark starts), beside one process on SQLite: acknowledged writes per second from 32
// clients, the time from a write to its event at 100 listening clients, and a top-50 query
// ordered by child over 10,000 and 100,000 children (on PostgreSQL read through its sort
// index; the first query registers and fills it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/db_remote.h"
#include "platform/loop.h"
#include "platform/remote_link.h"
#include "server/pgcluster.h"
#include "server/serverproc.h"

namespace gm {
namespace {

using Clock = std::chrono::steady_clock;

// One SQLite server process (store 0) or two on one new PostgreSQL database (store 1),
// with `instances` game clients spread over them in turn, driven by this thread.
struct World {
    // Holds one data folder per server, s0 and s1, and is deleted with the world.
    std::filesystem::path dir;
    std::vector<std::unique_ptr<test::ServerProcess>> servers;
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<std::shared_ptr<DbClient>> clients;
    // Empty means the world is ready. The constructor reports failure here and returns early,
    // possibly with fewer clients than asked for, so a benchmark checks it before it touches
    // clients.
    std::string error;

    World(bool pg, int instances) {
        char tmpl[] = "/tmp/gm_bench_pg_XXXXXX";
        dir = mkdtemp(tmpl);
        std::vector<std::string> extra;
        if (pg) {
            test::PgCluster* c = test::PgCluster::get(&error, true);
            if (!c) return;
            extra = {"--store", c->newDatabase()};
        }
        for (int i = 0; i < (pg ? 2 : 1); ++i) {
            servers.push_back(std::make_unique<test::ServerProcess>());
            if (!servers.back()->start(dir / ("s" + std::to_string(i)), 0, extra)) {
                error = "a server did not start";
                return;
            }
        }
        for (int i = 0; i < instances; ++i) {
            // Clients go round the servers: with two of them, clients 0, 2, 4 reach s0 and clients
            // 1, 3, 5 reach s1. The benchmarks rely on this to choose a process by client index.
            const size_t s = static_cast<size_t>(i) % servers.size();
            loops.push_back(std::make_unique<Loop>());
            RemoteOptions r;
            r.url = servers[s]->url();
            // The key is read from the data folder of the same server the URL names, after start()
            // has succeeded for it.
            std::ifstream(dir / ("s" + std::to_string(s)) / "operator.key") >> r.operatorKey;
            auto link = RemoteLink::open(*loops.back(), r, &error);
            if (!link || !link->waitConnected(10)) {
                error = "a client did not connect";
                return;
            }
            clients.push_back(connectRemoteDb(link));
        }
    }
    // The order matters: clients go before the loops their links were opened on, and the servers
    // stop before their data folders are removed. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    ~World() {
        clients.clear();
        loops.clear();
        servers.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Drives every client once. The short wait is on the first loop alone, then each loop gets a
    // frame with a fixed step of 1/60, whatever time really passed.
    void frame() {
        loops[0]->waitForThreadPosts(0.0002);
        for (auto& l : loops) l->frame(1.0f / 60);
    }
    // Runs frames until done() holds or the time is up. The condition is tested before the first
    // frame and once more at the end, so one met in the last frame still counts; done() is
    // therefore called repeatedly and should only look at state.
    template <class P>
    bool until(P done, double seconds = 60) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && Clock::now() < end) frame();
        return done();
    }
};

const char* storeName(bool pg) { return pg ? "PostgreSQL, 2 processes" : "SQLite, 1 process"; }

// Acknowledged (durable) writes per second from 32 clients, 8 writes in flight each.
void BM_StoreAckedWrites(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    constexpr int kClients = 32;
    World w(pg, kClients);
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    int64_t acked = 0, issued = 0;
    std::vector<int> inFlight(kClients, 0);
    for (auto _ : state) {
        // An iteration ends after 2000 more acknowledgements, not after 2000 sends. Writes still
        // open at that point carry over and count towards the next iteration.
        const int64_t target = acked + 2000;
        while (acked < target) {
            for (size_t c = 0; c < kClients; ++c) {
                // Tops each client up to 8 open writes, so up to 32 * 8 = 256 are in flight before
                // the loops run again.
                while (inFlight[c] < 8) {
                    ++inFlight[c];
                    const int64_t k = issued++;
                    // k is one counter for all clients, and k % 64 keeps each client on at most 64
                    // keys. In the first round client 0 writes k0 to k7 and client 1 writes k8 to
                    // k15; later rounds overwrite keys already there.
                    DbRef(w.clients[c])
                        .child("bench/c" + std::to_string(c) + "/k" + std::to_string(k % 64))
                        .set(k, [&, c](const DbResult& r) {
                            // A write that did not complete is not counted but still frees its
                            // slot, so the fill loop issues another in its place.
                            if (r.completed()) ++acked;
                            --inFlight[c];
                        });
                }
            }
            w.frame();
        }
    }
    // The callbacks refer to acked and inFlight, which are destroyed before w, so open writes are
    // given up to 60 seconds to finish here.
    w.until([&] { return std::all_of(inFlight.begin(), inFlight.end(), [](int n) { return n == 0; }); });
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(acked), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(storeName(pg)) + ", 32 clients");
}
BENCHMARK(BM_StoreAckedWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From a write (by a client of the first process) to its event at 100 listening clients
// spread over every process: median and 99th percentile.
void BM_StoreWriteToEvent(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    constexpr int kListeners = 100;
    // Client 0 only writes and clients 1 to 100 listen. With two processes the writer is on s0,
    // together with the 50 even-numbered listeners; the 50 odd ones hear of the write through s1.
    World w(pg, kListeners + 1);
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    std::vector<DbListener> handles;
    std::vector<double> delays;
    Clock::time_point sent;
    // Starts at a value no event carries, so the initial events, which read as 0, record no delay.
    int64_t expect = -1;
    int got = 0, first = 0;
    for (size_t i = 1; i <= kListeners; ++i) {
        handles.push_back(DbRef(w.clients[i]).child("bench/hot").listen([&](const DbResult& r, const Snapshot& s) {
            if (!r.completed()) return;
            // An initial event of the still empty node reads as 0. Written values start at 1, so
            // they never add to this count.
            if (s.toInt() == 0) ++first;
            if (s.toInt() != expect) return;
            delays.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
            ++got;
        }));
    }
    if (!w.until([&] { return first >= kListeners; })) return state.SkipWithError("the first events did not arrive");
    int64_t value = 0;
    for (auto _ : state) {
        // Each write has a new value, so a late event of an earlier write is not taken for this
        // one. All three variables are set before the write because the callbacks compare against
        // them.
        expect = ++value;
        got = 0;
        sent = Clock::now();
        DbRef(w.clients[0]).child("bench/hot").set(value);
        if (!w.until([&] { return got >= kListeners; }, 10)) state.SkipWithError("an event did not arrive");
    }
    std::sort(delays.begin(), delays.end());
    if (!delays.empty()) {
        state.counters["median_us"] = delays[delays.size() / 2];
        // With all 200 * 100 = 20,000 delays recorded, the median is at index 10,000 and the 99th
        // percentile at index 19,800.
        state.counters["p99_us"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    }
    state.SetLabel(std::string(storeName(pg)) + ", 100 listeners");
}
BENCHMARK(BM_StoreWriteToEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// The top 50 of `n` board entries by child `value`, asked through the second process of
// the pair while the entries were written through the first.
void BM_StoreTopFifty(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const int n = static_cast<int>(state.range(1));
    World w(pg, 2);
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    // The fixed seed gives every run, on either store, the same values for the same n.
    std::mt19937 rng(7);
    int stored = 0;
    constexpr int kPerUpdate = 5000;
    for (int from = 0; from < n; from += kPerUpdate) {
        DbEntries entries;
        for (int i = from; i < std::min(n, from + kPerUpdate); ++i)
            entries.emplace_back("p" + std::to_string(i), Json{{"value", static_cast<int>(rng() % 1000000)}, {"name", "x"}});
        DbRef(w.clients[0]).child("board").update(entries, [&](const DbResult& r) { stored += r.completed(); });
    }
    // Counts updates, not entries, rounding up: 10,000 entries make (10000 + 4999) / 5000 = 2
    // updates and 100,000 make 20. An update that fails leaves the sum short, and the wait then
    // ends by its time limit.
    if (!w.until([&] { return stored == (n + kPerUpdate - 1) / kPerUpdate; }, 300))
        return state.SkipWithError("the entries were not stored");
    // Returns the number of rows received, or 0 when the query fails, so the callers' test against
    // 50 covers both cases.
    auto ask = [&] {
        bool done = false;
        size_t rows = 0;
        DbRef(w.clients[pg ? 1 : 0]).child("board").orderByChild("value").limitToLast(50).get(
            [&](const DbResult& r, const Snapshot& s) {
                done = true;
                rows = r.completed() ? s.childCount() : 0;
            });
        w.until([&] { return done; });
        return rows;
    };
    // The first query is timed apart, so that filling the index does not enter the figures of the
    // iterations.
    const auto firstAt = Clock::now();
    if (ask() != 50) return state.SkipWithError("the query did not see every entry");   // builds the index
    const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - firstAt).count();
    for (auto _ : state)
        if (ask() != 50) state.SkipWithError("the query failed");
    state.counters["first_query_ms"] = firstMs;
    state.SetLabel(std::string(storeName(pg)) + ", " + std::to_string(n) + " children" +
                   (pg ? ", from PostgreSQL's sort index" : ""));
}
// The same top 50 over 10,000 and over 100,000 children of one PostgreSQL world, asked in
// turn through the second process, so that both sizes meet the same machine load: the
// median of each and their ratio.
void BM_StorePgTopFiftyScaling(benchmark::State& state) {
    World w(true, 2);
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    std::mt19937 rng(11);
    const int sizes[2] = {10000, 100000};
    int updates = 0, stored = 0;
    constexpr int kPerUpdate = 5000;
    for (int b = 0; b < 2; ++b)
        for (int from = 0; from < sizes[b]; from += kPerUpdate) {
            DbEntries entries;
            for (int i = from; i < std::min(sizes[b], from + kPerUpdate); ++i)
                entries.emplace_back("p" + std::to_string(i),
                                     Json{{"value", static_cast<int>(rng() % 1000000)}, {"name", "x"}});
            // Counted as each update is sent, to be compared with stored below: 2 for board0 and
            // 20 for board1, 22 in all.
            ++updates;
            DbRef(w.clients[0]).child("board" + std::to_string(b)).update(entries, [&](const DbResult& r) {
                stored += r.completed();
            });
        }
    if (!w.until([&] { return stored == updates; }, 300)) return state.SkipWithError("the entries were not stored");
    // Returns the microseconds from building the query to its answer as this thread sees it, the
    // frames of the loops included.
    auto ask = [&](int b) {
        bool done = false;
        size_t rows = 0;
        const auto at = Clock::now();
        DbRef(w.clients[1]).child("board" + std::to_string(b)).orderByChild("value").limitToLast(50).get(
            [&](const DbResult& r, const Snapshot& s) {
                done = true;
                rows = r.completed() ? s.childCount() : 0;
            });
        w.until([&] { return done; });
        if (rows != 50) state.SkipWithError("the query failed");
        return std::chrono::duration<double, std::micro>(Clock::now() - at).count();
    };
    // One unmeasured query per board, so that registering and filling its sort index stays out of
    // the medians.
    ask(0);
    ask(1);
    std::vector<double> took[2];
    // One iteration asks both boards, so the benchmark's own time is their sum; the separate
    // figures come from took.
    for (auto _ : state)
        for (int b = 0; b < 2; ++b) took[b].push_back(ask(b));
    for (auto& t : took) std::sort(t.begin(), t.end());
    // With 300 iterations this is index 150 of each sorted list, the upper of the two middle
    // values.
    const double small = took[0][took[0].size() / 2], large = took[1][took[1].size() / 2];
    state.counters["median_10k_us"] = small;
    state.counters["median_100k_us"] = large;
    state.counters["ratio"] = large / small;
    state.SetLabel("PostgreSQL, 2 processes, top 50 by child");
}
BENCHMARK(BM_StorePgTopFiftyScaling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

BENCHMARK(BM_StoreTopFifty)
    ->Args({0, 10000})
    ->Args({0, 100000})
    ->Args({1, 10000})
    ->Args({1, 100000})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(200);

}  // namespace
}  // namespace gm
