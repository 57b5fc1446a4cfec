// The database through gravenmoor-server on loopback, beside the embedded backend: durable
// acknowledged writes per second from 1, 32 and 256 clients on SQLite and on PostgreSQL,
// beside plain SQLite and plain libpq loops that commit the same rows in the same batches
// (every write a client has in flight, 8 a client, in one transaction), the time from a write to its
// event at 100 and 1,000 listening clients with and without one client that never reads,
// and the memory the server holds per connection with 20,000 idle connections open (or as
// many as the open-file limit allows).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "pg_cpu.h"
#include "plain_pg.h"
#include "platform/db_embedded.h"
#include "platform/db_remote.h"
#include "platform/loop.h"
#include "platform/wire.h"
#include "server/pgcluster.h"
#include "raw_clients.h"
#include "server/server.h"
#include "switches.h"

namespace gm {
namespace {

using Clock = std::chrono::steady_clock;

struct Scratch {
    Scratch() {
        char tmpl[] = "/tmp/gm_bench_server_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// A new database of the benchmarks' durable PostgreSQL cluster; empty with `why`.
std::string pgDatabase(std::string* why) {
    test::PgCluster* c = test::PgCluster::get(why, true);
    return c ? c->newDatabase() : std::string();
}

// The writes a commit of the server's writer held, from the revision log of `url` (the last
// few thousand revisions of each order that it keeps): 8 when each client's writes in flight
// go in one commit. 0 when it cannot be read.
double writesPerCommit(const std::string& url) {
    PGconn* c = PQconnectdb(url.c_str());
    double n = 0;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, "SELECT sum(span)::float8 / count(*) FROM gm_revisions WHERE origin IS NOT NULL");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
            n = atof(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(c);
    return n;
}

// With PostgreSQL (`url` set): the CPU time its backend of the server's writer connection
// spends a write acknowledged, from the first write's answer (the writer connects at its
// first commit).
struct WriterCpu {
    WriterCpu(const std::string& url, const std::atomic<int64_t>& acked) {
        if (url.empty()) return;
        while (acked.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        pids = writerPids(url);
        from = cpuMicros(pids);
        ackedFrom = acked.load();
    }
    void report(benchmark::State& state, const std::atomic<int64_t>& acked) const {
        const int64_t n = acked.load() - ackedFrom;
        if (pids.empty() || n <= 0) return;
        state.counters["pg_writer_cpu_us_per_write"] = (cpuMicros(pids) - from) / static_cast<double>(n);
    }
    std::vector<int> pids;
    double from = 0;
    int64_t ackedFrom = 0;
};

// Game instances on one backend, each with its own loop, driven by this thread.
struct Backend {
    Scratch dir;
    std::shared_ptr<EmbeddedDb> embedded;
    std::unique_ptr<Server> server;
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<std::shared_ptr<DbClient>> clients;

    // `store`: "" for SQLite, else a postgresql:// URL.
    explicit Backend(bool remote, int instances, const std::string& store = "") {
        std::string err;
        if (remote) {
            ServerOptions o;
            o.dataDir = dir.path;
            o.store = store;
            o.listen = "127.0.0.1:0";
            o.rulesText = R"({"rules": []})";
            o.log = [](const std::string&) {};
            o.maxPerAddress = 0;   // every bench client comes from loopback
            server = Server::create(o, &err);
            if (!server) throw std::runtime_error(err);
            server->start();
        } else {
            embedded = EmbeddedDb::open(dir.path, &err);
        }
        for (int i = 0; i < instances; ++i) {
            loops.push_back(std::make_unique<Loop>());
            if (embedded) {
                clients.push_back(embedded->connect(*loops.back()));
                continue;
            }
            RemoteOptions r;
            r.url = "ws://127.0.0.1:" + std::to_string(server->port());
            r.operatorKey = server->operatorKey();
            auto link = RemoteLink::open(*loops.back(), r, &err);
            link->waitConnected(10);
            clients.push_back(connectRemoteDb(link));
        }
    }
    bool remote() const { return server != nullptr; }
    // One frame of every instance; with a server, first a short wait for its answers.
    void frame() {
        if (remote()) loops[0]->waitForThreadPosts(0.0002);
        for (auto& l : loops) l->frame(1.0f / 60);
    }
};

const char* storeLabel(int store) {
    switch (store) {
        case 0: return "embedded";
        case 1: return "server, SQLite";
        default: return "server, PostgreSQL";
    }
}

// Client c's j-th write goes to bench/cC/kK, K = j mod 64: its 8 writes in flight are 8
// distinct leaves. The plain loops below write the same rows.
std::string benchPath(int c, int64_t j) { return "bench/c" + std::to_string(c) + "/k" + std::to_string(j % 64); }

// Acknowledged (durable) writes per second; each client keeps 8 writes in flight. Store 0:
// the embedded backend; 1: the server on SQLite; 2: the server on PostgreSQL. The clients
// are driven by `threads` threads, each framing its share of the instances, so that the
// client side is not what is measured (the embedded backend takes one: its instances share
// one database object).
void BM_AckedWrites(benchmark::State& state) {
    const int store = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const int threads = store == 0 ? 1 : static_cast<int>(std::min<int64_t>(state.range(2), n));
    std::string url;
    if (store == 2) {
        std::string why;
        url = pgDatabase(&why);
        if (url.empty()) return state.SkipWithError(why.c_str());
    }
    Backend b(store != 0, n, url);
    std::atomic<int64_t> acked{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> drivers;
    for (int t = 0; t < threads; ++t) {
        drivers.emplace_back([&, t] {
            std::vector<int> mine;
            for (int c = t; c < n; c += threads) mine.push_back(c);
            std::vector<int> inFlight(mine.size(), 0);
            std::vector<int64_t> issued(mine.size(), 0);
            while (!stop.load(std::memory_order_relaxed)) {
                for (size_t i = 0; i < mine.size(); ++i) {
                    const int c = mine[i];
                    while (inFlight[i] < 8) {
                        ++inFlight[i];
                        const int64_t k = issued[i]++;
                        DbRef(b.clients[static_cast<size_t>(c)]).child(benchPath(c, k)).set(k, [&, i](const DbResult& r) {
                            if (r.completed()) acked.fetch_add(1, std::memory_order_relaxed);
                            --inFlight[i];
                        });
                    }
                }
                if (b.remote()) b.loops[static_cast<size_t>(mine[0])]->waitForThreadPosts(0.0002);
                for (int c : mine) b.loops[static_cast<size_t>(c)]->frame(1.0f / 60);
            }
        });
    }
    WriterCpu cpu(url, acked);
    int64_t counted = 0;
    const double switchesFrom = otherThreadSwitches();
    const int64_t switchAcked = acked.load();
    for (auto _ : state) {
        const int64_t from = acked.load();
        while (acked.load() < from + 1000) std::this_thread::sleep_for(std::chrono::microseconds(50));
        counted += acked.load() - from;
    }
    cpu.report(state, acked);
    // Of the server's threads and the clients' together, in this process.
    if (acked.load() > switchAcked)
        state.counters["switches_per_write"] =
            (otherThreadSwitches() - switchesFrom) / static_cast<double>(acked.load() - switchAcked);
    stop = true;
    for (auto& d : drivers) d.join();
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    if (store == 2) state.counters["writes_per_commit"] = writesPerCommit(url);
    state.SetLabel(std::string(storeLabel(store)) + ", " + std::to_string(n) + " clients, " + std::to_string(threads) +
                   (threads == 1 ? " driving thread" : " driving threads"));
}
// Clients driven by one thread and by four.
BENCHMARK(BM_AckedWrites)
    ->Args({0, 1, 1})
    ->Args({0, 32, 1})
    ->Args({0, 256, 1})
    ->Args({1, 1, 1})
    ->Args({1, 32, 1})
    ->Args({1, 32, 4})
    ->Args({1, 256, 1})
    ->Args({1, 256, 4})
    ->Args({2, 1, 1})
    ->Args({2, 32, 1})
    ->Args({2, 32, 4})
    ->Args({2, 256, 1})
    ->Args({2, 256, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same writes from connections driven straight over their sockets by four threads
// (RawClients), so that what is measured is the server. Store 1: SQLite; 2: PostgreSQL.
void BM_AckedWritesRaw(benchmark::State& state) {
    const int store = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    std::string url;
    if (store == 2) {
        std::string why;
        url = pgDatabase(&why);
        if (url.empty()) return state.SkipWithError(why.c_str());
    }
    Backend b(true, 0, url);
    RawClients raw(n, std::min(n, 4), b.server->port(), b.server->operatorKey());
    std::atomic<int64_t> acked{0};
    // Requests are written and answers read without building JSON values, so that the
    // clients' threads stay ahead of the server's.
    auto issue = [&](int c) {
        const int64_t k = raw.conns[static_cast<size_t>(c)]->next++;
        raw.send(c, setRequest(3 + k, benchPath(c, k), k));
    };
    raw.onMessage = [&](int c, std::string_view text) {
        if (doneAnswer(text)) acked.fetch_add(1, std::memory_order_relaxed);
        issue(c);
    };
    for (int c = 0; c < n; ++c)
        for (int k = 0; k < 8; ++k) issue(c);
    raw.start();
    WriterCpu cpu(url, acked);
    int64_t counted = 0;
    const double switchesFrom = otherThreadSwitches();
    const int64_t switchAcked = acked.load();
    for (auto _ : state) {
        const int64_t from = acked.load();
        while (acked.load() < from + 1000) std::this_thread::sleep_for(std::chrono::microseconds(50));
        counted += acked.load() - from;
    }
    cpu.report(state, acked);
    // Of the server's threads and the clients' together, in this process.
    if (acked.load() > switchAcked)
        state.counters["switches_per_write"] =
            (otherThreadSwitches() - switchesFrom) / static_cast<double>(acked.load() - switchAcked);
    raw.stop();
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    if (store == 2) state.counters["writes_per_commit"] = writesPerCommit(url);
    state.SetLabel(std::string(storeLabel(store)) + ", " + std::to_string(n) + " raw connections");
}
BENCHMARK(BM_AckedWritesRaw)
    ->Args({1, 1})
    ->Args({1, 32})
    ->Args({1, 256})
    ->Args({2, 1})
    ->Args({2, 32})
    ->Args({2, 256})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor the server is measured against: the same leaf rows (benchPath) committed
// straight to the store, as many in each transaction as the clients have in flight (8
// each, in the order the clients issue them). Store 0: SQLite with the embedded
// store's table and settings (WAL, synchronous FULL); 1: PostgreSQL through libpq, the
// server's leaf table, one prepared multi-row upsert a transaction, synchronous commits.
void BM_PlainWrites(benchmark::State& state) {
    const bool pg = state.range(0) != 0;
    const int n = static_cast<int>(state.range(1));
    const int batch = n * 8;
    int64_t rows = 0;
    std::vector<int64_t> issued(static_cast<size_t>(n), 0);
    // The i-th write of a batch: client i / 8's next one.
    auto next = [&](int i, std::string& path, std::string& value) {
        const int c = i / 8;
        const int64_t k = issued[static_cast<size_t>(c)]++;
        path = benchPath(c, k);
        value = std::to_string(k);
    };
    if (!pg) {
        Scratch dir;
        sqlite3* db = nullptr;
        sqlite3_open((dir.path / "plain.sqlite").c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE leaves(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID", nullptr,
                     nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)", -1, &ins, nullptr);
        for (auto _ : state) {
            const int64_t target = rows + 1000;
            while (rows < target) {
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                for (int i = 0; i < batch; ++i) {
                    std::string p, v;
                    next(i, p, v);
                    sqlite3_bind_text(ins, 1, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(ins, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                    sqlite3_step(ins);
                    sqlite3_reset(ins);
                }
                if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) rows += batch;
            }
        }
        sqlite3_finalize(ins);
        sqlite3_close(db);
    } else {
        std::string why;
        const std::string url = pgDatabase(&why);
        if (url.empty()) return state.SkipWithError(why.c_str());
        PlainPg plain(url, 0, n, 8, benchPath);
        if (!plain.ok()) return state.SkipWithError("cannot connect to PostgreSQL");
        const double cpuFrom = cpuMicros(plain.backendPid());
        for (auto _ : state) {
            const int64_t target = rows + 1000;
            while (rows < target) rows += plain.commit();
        }
        // Beside the servers' pg_writer_cpu_us_per_write.
        if (rows > 0) state.counters["pg_cpu_us_per_write"] = (cpuMicros(plain.backendPid()) - cpuFrom) / static_cast<double>(rows);
    }
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(pg ? "plain libpq" : "plain SQLite") + ", batch of " + std::to_string(batch) + " (" +
                   std::to_string(n) + " clients x 8)");
}
BENCHMARK(BM_PlainWrites)
    ->Args({0, 1})
    ->Args({0, 32})
    ->Args({0, 256})
    ->Args({1, 1})
    ->Args({1, 32})
    ->Args({1, 256})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();


// A client on its own socket, signed in as the operator, that listens on `path` with
// `listeners` listeners and then never reads; its receive buffer is small.
std::unique_ptr<RawWs> stalledReader(asio::io_context& ioc, uint16_t port, const std::string& key,
                                     const std::string& path, int listeners) {
    auto c = std::make_unique<RawWs>(ioc);
    auto& sock = boost::beast::get_lowest_layer(*c).socket();
    sock.open(asio::ip::tcp::v4());
    sock.set_option(asio::socket_base::receive_buffer_size(4096));
    sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    c->handshake("127.0.0.1", "/");
    c->write(asio::buffer(Json{{"id", 1}, {"op", "hello"}, {"version", 1}}.dump()));
    c->write(asio::buffer(Json{{"id", 2}, {"op", "operator"}, {"key", key}}.dump()));
    for (int l = 1; l <= listeners; ++l)
        c->write(asio::buffer(Json{{"id", 2 + l}, {"op", "listen"}, {"listener", l}, {"path", path}}.dump()));
    return c;
}

// From a write to its event at each of 100 or 1,000 listening clients: median and 99th
// percentile; with a stalled reader, one more client holds 1,000 listeners on the node and
// never reads.
void BM_WriteToEvent(benchmark::State& state) {
    const bool remote = state.range(0) != 0;
    const int listeners = static_cast<int>(state.range(1));
    const bool stalled = state.range(2) != 0;
    Backend b(remote, listeners + 1);
    asio::io_context ioc;
    std::unique_ptr<RawWs> stall;
    if (stalled) stall = stalledReader(ioc, b.server->port(), b.server->operatorKey(), "bench/hot", 1000);
    std::vector<DbListener> handles;
    std::vector<double> delays;
    Clock::time_point sent;
    int64_t expect = -1;
    int got = 0;
    for (int i = 1; i <= listeners; ++i) {
        handles.push_back(DbRef(b.clients[static_cast<size_t>(i)]).child("bench/hot").listen(
            [&](const DbResult& r, const Snapshot& s) {
                if (!r.completed() || s.toInt() != expect) return;
                delays.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
                ++got;
            }));
    }
    for (int i = 0; i < 200; ++i) b.frame();   // the first events
    int64_t value = 0;
    for (auto _ : state) {
        expect = ++value;
        got = 0;
        sent = Clock::now();
        DbRef(b.clients[0]).child("bench/hot").set(value);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (got < listeners && Clock::now() < end) b.frame();
        if (got < listeners) state.SkipWithError("an event did not arrive");
    }
    std::sort(delays.begin(), delays.end());
    if (!delays.empty()) {
        state.counters["median_us"] = delays[delays.size() / 2];
        state.counters["p99_us"] = delays[std::min(delays.size() - 1, delays.size() * 99 / 100)];
    }
    state.SetLabel(std::string(remote ? "remote" : "embedded") + ", " + std::to_string(listeners) + " listeners" +
                   (stalled ? ", one stalled reader" : ""));
}
BENCHMARK(BM_WriteToEvent)
    ->Args({0, 100, 0})
    ->Args({1, 100, 0})
    ->Args({1, 100, 1})
    ->Args({1, 1000, 0})
    ->Args({1, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

// The same from raw listening connections served by four threads (RawClients): the time
// until each connection has read the event, without a game instance per listener.
void BM_WriteToEventRaw(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    const bool stalled = state.range(1) != 0;
    Backend b(true, 0);
    asio::io_context ioc;
    std::unique_ptr<RawWs> stall;
    if (stalled) stall = stalledReader(ioc, b.server->port(), b.server->operatorKey(), "bench/hot", 1000);
    RawClients raw(listeners, 8, b.server->port(), b.server->operatorKey());
    std::atomic<int64_t> expect{-1};
    std::atomic<int> got{0}, first{0};
    std::atomic<Clock::rep> sent{0}, firstSeen{0};
    std::vector<std::vector<double>> delays(8);   // by thread
    std::vector<double> firstAt;
    raw.onMessage = [&](int c, std::string_view text) {
        const wire::ServerMessage m = wire::parseServerMessage(text);
        if (m.kind != wire::ServerMessage::Kind::Event || !m.ok) return;
        const auto v = m.body.find("value");
        if (v == m.body.end() || !v->is_number_integer()) {
            first.fetch_add(1);
            return;
        }
        if (v->get<int64_t>() != expect.load()) return;
        const auto at = Clock::time_point(Clock::duration(sent.load()));
        const auto now = Clock::now();
        Clock::rep none = 0;
        firstSeen.compare_exchange_strong(none, now.time_since_epoch().count());
        delays[static_cast<size_t>(c % 8)].push_back(std::chrono::duration<double, std::micro>(now - at).count());
        got.fetch_add(1);
    };
    for (int c = 0; c < listeners; ++c)
        raw.send(c, Json{{"id", 3}, {"op", "listen"}, {"listener", 1}, {"path", "bench/hot"}}.dump());
    raw.start();
    const auto ready = Clock::now() + std::chrono::seconds(30);
    while (first.load() < listeners && Clock::now() < ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The writer: one more raw connection, on this thread; its answers are left unread.
    auto writer = std::make_unique<RawWs>(ioc);
    {
        auto& sock = boost::beast::get_lowest_layer(*writer).socket();
        sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), b.server->port()));
        sock.set_option(asio::ip::tcp::no_delay(true));
        writer->handshake("127.0.0.1", "/");
        writer->write(asio::buffer(Json{{"id", 1}, {"op", "hello"}, {"version", 1}}.dump()));
        writer->write(asio::buffer(Json{{"id", 2}, {"op", "operator"}, {"key", b.server->operatorKey()}}.dump()));
    }
    int64_t value = 0;
    for (auto _ : state) {
        expect = ++value;
        got = 0;
        sent = Clock::now().time_since_epoch().count();
        writer->write(asio::buffer(Json{{"id", 2 + value}, {"op", "set"}, {"path", "bench/hot"}, {"value", value}}.dump()));
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (got.load() < listeners && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(20));
        if (got.load() < listeners) {
            state.SkipWithError("an event did not arrive");
            break;
        }
        firstAt.push_back(std::chrono::duration<double, std::micro>(Clock::time_point(Clock::duration(firstSeen.load())) -
                                                                   Clock::time_point(Clock::duration(sent.load())))
                              .count());
        firstSeen = 0;
    }
    raw.stop();
    // The first listener's event: the store's commit and the server's path, before fan-out.
    std::sort(firstAt.begin(), firstAt.end());
    if (!firstAt.empty()) state.counters["first_median_us"] = firstAt[firstAt.size() / 2];
    std::vector<double> all;
    for (auto& d : delays) all.insert(all.end(), d.begin(), d.end());
    std::sort(all.begin(), all.end());
    if (!all.empty()) {
        state.counters["median_us"] = all[all.size() / 2];
        state.counters["p99_us"] = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    state.SetLabel("raw, " + std::to_string(listeners) + " listeners" + (stalled ? ", one stalled reader" : ""));
}
BENCHMARK(BM_WriteToEventRaw)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// 20,000 connections (or what the open-file limit allows) held by one server process, each
// after the handshake and one listener; the counter is the server's resident memory per
// connection.
void BM_HeldConnections(benchmark::State& state) {
    namespace ws = boost::beast::websocket;
    // Both ends of every connection are on this machine, each end in its own process:
    // each process may open what its hard limit allows, short of room for its own files.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const int kConnections =
        static_cast<int>(std::min<rlim_t>(20000, files.rlim_cur > 64 ? files.rlim_cur - 64 : 0));
    if (kConnections < 1000) return state.SkipWithError("the open-file limit cannot be raised");
    for (auto _ : state) {
        Scratch dir;
        int out[2];
        if (pipe(out) != 0) return state.SkipWithError("no pipe");
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            freopen("/dev/null", "w", stderr);
            const std::string bin = std::string(GM_BIN_DIR) + "/gravenmoor-server";
            const std::string rules = (dir.path / "rules.json").string();
            std::ofstream(rules) << R"({"rules": [{"path": "bench", "read": "operator", "write": "operator"}]})";
            execl(bin.c_str(), bin.c_str(), "--data", (dir.path / "srv").c_str(), "--listen", "127.0.0.1:0", "--rules",
                  rules.c_str(), "--max-per-address", "0", "--hello-timeout", "600", nullptr);
            _exit(127);
        }
        close(out[1]);
        char line[128] = {};
        FILE* f = fdopen(out[0], "r");
        const bool up = f && fgets(line, sizeof line, f);
        if (f) fclose(f);
        const std::string text = up ? line : "";
        if (text.rfind("listening on ", 0) != 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return state.SkipWithError("the server did not start");
        }
        const auto port = static_cast<unsigned short>(std::stoi(text.substr(text.rfind(':') + 1)));
        std::string key;
        std::ifstream(dir.path / "srv" / "operator.key") >> key;
        const long before = rssKb(pid);
        asio::io_context ioc;
        std::vector<std::unique_ptr<ws::stream<boost::beast::tcp_stream>>> conns;
        for (int i = 0; i < kConnections; ++i) {
            auto c = std::make_unique<ws::stream<boost::beast::tcp_stream>>(ioc);
            auto& sock = boost::beast::get_lowest_layer(*c).socket();
            sock.open(asio::ip::tcp::v4());
            // Spread over loopback addresses, so that ports of one address do not run out.
            sock.bind(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.1." + std::to_string(1 + i / 5000)), 0));
            sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
            c->handshake("127.0.0.1", "/");
            for (const Json& m : {Json{{"id", 1}, {"op", "hello"}, {"version", 1}}, Json{{"id", 2}, {"op", "operator"}, {"key", key}},
                                  Json{{"id", 3}, {"op", "listen"}, {"listener", 1}, {"path", "bench/c" + std::to_string(i)}}})
                c->write(asio::buffer(m.dump()));
            conns.push_back(std::move(c));
        }
        // Each connection's three answers and its listener's first event.
        for (auto& c : conns) {
            boost::beast::flat_buffer buf;
            for (int k = 0; k < 4; ++k) {
                c->read(buf);
                buf.consume(buf.size());
            }
        }
        const long after = rssKb(pid);
        state.counters["server_kb_per_connection"] = static_cast<double>(after - before) / kConnections;
        state.counters["server_rss_mb"] = static_cast<double>(after) / 1024;
        state.counters["connections"] = kConnections;
        conns.clear();
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}
BENCHMARK(BM_HeldConnections)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gm
