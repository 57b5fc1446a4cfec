// A world larger than a process: the start-up time and resident memory of gravenmoor-server
// over a store of 10 k and of 5 M leaves (SQLite, and PostgreSQL), and of `gravenmoor-db
// get` of one node; and acknowledged writes per second of one and of four server
// processes over one durable PostgreSQL, each client writing its own player's node, with
// the CPU time their PostgreSQL writer connections spend a write, beside one and four plain
// libpq loops committing the same rows.
// GM_BENCH_BIN names another folder of the two programs; GM_BENCH_BEFORE one more, such as
// an older build, whose start-up figures are reported beside (before_*).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pg_cpu.h"
#include "plain_pg.h"
#include "platform/db_store.h"
#include "raw_clients.h"
#include "server/pg_conn.h"
#include "server/pg_store.h"
#include "server/pgcluster.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string binDir(const char* var = "GM_BENCH_BIN") {
    const char* e = std::getenv(var);
    return e && *e ? e : GM_BIN_DIR;
}

constexpr int kLeavesPerPlayer = 50;

// A store of `leaves` leaves, 50 per player, made once per run.
struct Filled {
    fs::path dir;        // SQLite: the data folder
    std::string url;     // PostgreSQL
    std::string error;
};

// The SQLite worlds go when the run ends.
struct Made : std::map<int64_t, Filled> {
    ~Made() {
        std::error_code ec;
        for (auto& [n, f] : *this)
            if (!f.dir.empty()) fs::remove_all(f.dir, ec);
    }
};

Filled& sqliteWorld(int64_t leaves) {
    static Made made;
    auto [it, fresh] = made.try_emplace(leaves);
    Filled& f = it->second;
    if (!fresh) return f;
    char tmpl[] = "/tmp/gm_bench_scale_XXXXXX";
    f.dir = mkdtemp(tmpl);
    { auto s = DbStore::open(f.dir / "database.sqlite", &f.error); }
    sqlite3* db = nullptr;
    sqlite3_open((f.dir / "database.sqlite").c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO leaves(path, value) VALUES(?1, ?2)", -1, &st, nullptr);
    for (int64_t i = 0; i < leaves; ++i) {
        const std::string p = "players/p" + std::to_string(i / kLeavesPerPlayer) + "/i" + std::to_string(i % kLeavesPerPlayer);
        const std::string v = std::to_string(i);
        sqlite3_bind_text(st, 1, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
}

Filled& pgWorld(int64_t leaves) {
    static std::map<int64_t, Filled> made;
    auto [it, fresh] = made.try_emplace(leaves);
    Filled& f = it->second;
    if (!fresh) return f;
    test::PgCluster* c = test::PgCluster::get(&f.error, true);
    if (!c) return f;
    f.url = c->newDatabase();
    auto conn = PgConn::connect(f.url, "gm_bench", &f.error);
    if (!conn || !pgstore::prepare(*conn, &f.error)) return f;
    const std::string n = std::to_string(leaves - 1), per = std::to_string(kLeavesPerPlayer);
    if (!conn->run(("INSERT INTO gm_leaves(path, value, rev) SELECT 'players/p' || (i / " + per + ") || '/i' || (i % " +
                    per + "), i::text, 0 FROM generate_series(0, " + n + ") i")
                       .c_str(),
                   {}, &f.error))
        return f;
    conn->run("ANALYZE gm_leaves", {}, &f.error);
    f.error.clear();
    return f;
}

struct Run {
    double seconds = 0;
    double rssMb = 0;   // resident at the moment measured (server) or at most (tool)
    bool ok = false;
};

double residentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Starts the server and times it until it says it listens; its resident memory then.
Run startServer(const fs::path& data, const std::vector<std::string>& extra, const std::string& bins = binDir()) {
    Run r;
    int out[2];
    if (pipe(out) != 0) return r;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        freopen("/dev/null", "w", stderr);
        const std::string bin = bins + "/gravenmoor-server";
        std::vector<const char*> argv{bin.c_str(), "--data", data.c_str(), "--listen", "127.0.0.1:0"};
        for (const auto& e : extra) argv.push_back(e.c_str());
        argv.push_back(nullptr);
        execv(bin.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    r.ok = f && fgets(line, sizeof line, f) && std::string(line).rfind("listening on ", 0) == 0;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.rssMb = residentMb(pid);
    if (f) fclose(f);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return r;
}

// Runs the tool to its end: its time and its peak resident memory.
Run runTool(const std::vector<std::string>& args, const std::string& bins = binDir()) {
    Run r;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        const std::string bin = bins + "/gravenmoor-db";
        std::vector<const char*> argv{bin.c_str()};
        for (const auto& a : args) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(bin.c_str(), const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.rssMb = static_cast<double>(use.ru_maxrss) / 1024;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Server start-up and one tool get, over `range(0)` leaves; range(1): 0 SQLite, 1 PostgreSQL.
void BM_StartWithLeaves(benchmark::State& state) {
    const int64_t leaves = state.range(0);
    const bool pg = state.range(1) != 0;
    Filled& f = pg ? pgWorld(leaves) : sqliteWorld(leaves);
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    char tmpl[] = "/tmp/gm_bench_key_XXXXXX";
    const fs::path keyDir = mkdtemp(tmpl);
    const fs::path data = pg ? keyDir : f.dir;
    const std::vector<std::string> store = pg ? std::vector<std::string>{"--store", f.url} : std::vector<std::string>{};
    std::vector<std::string> get = pg ? std::vector<std::string>{"--store", f.url} : std::vector<std::string>{"--data", f.dir.string()};
    get.insert(get.end(), {"get", "players/p7"});
    Run server, tool;
    for (auto _ : state) {
        server = startServer(data, store);
        tool = runTool(get);
        if (!server.ok || !tool.ok) {
            state.SkipWithError("the server or the tool failed");
            break;
        }
        state.SetIterationTime(server.seconds);
    }
    if (std::getenv("GM_BENCH_BEFORE")) {
        const Run s = startServer(data, store, binDir("GM_BENCH_BEFORE"));
        const Run t = runTool(get, binDir("GM_BENCH_BEFORE"));
        state.counters["before_server_start_s"] = s.seconds;
        state.counters["before_server_rss_MB"] = s.rssMb;
        state.counters["before_tool_get_s"] = t.seconds;
        state.counters["before_tool_get_rss_MB"] = t.rssMb;
    }
    std::error_code ec;
    fs::remove_all(keyDir, ec);
    state.counters["server_start_s"] = server.seconds;
    state.counters["server_rss_MB"] = server.rssMb;
    state.counters["tool_get_s"] = tool.seconds;
    state.counters["tool_get_rss_MB"] = tool.rssMb;
    state.SetLabel(std::string(pg ? "PostgreSQL" : "SQLite") + ", " + std::to_string(leaves) + " leaves");
}
BENCHMARK(BM_StartWithLeaves)
    ->Args({10'000, 0})
    ->Args({5'000'000, 0})
    ->Args({10'000, 1})
    ->Args({5'000'000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Acknowledged writes per second of `range(0)` server processes over one durable
// PostgreSQL, 256 clients (GM_BENCH_CLIENTS another number) spread over them, each writing its own player's node of the game's
// layout, 8 in flight (GM_BENCH_IN_FLIGHT another number), 60,000 writes an iteration
// (GM_BENCH_WRITES another number). Both counts get the same load, and enough of it that
// each process's commits are as large as they get: with 64 clients four processes sat
// waiting on round trips (their writer connections paid over a third more a write for
// the small commits), while one process was already bound by its writer connection.
void BM_ProcessesOverOnePostgres(benchmark::State& state) {
    const int procs = static_cast<int>(state.range(0));
    const int kClients = std::getenv("GM_BENCH_CLIENTS") ? std::atoi(std::getenv("GM_BENCH_CLIENTS")) : 256;
    std::string error;
    test::PgCluster* c = test::PgCluster::get(&error, true);
    if (!c) return state.SkipWithError(error.c_str());
    const std::string url = c->newDatabase();
    char tmpl[] = "/tmp/gm_bench_procs_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    std::vector<pid_t> pids;
    std::vector<std::string> urls;
    for (int i = 0; i < procs; ++i) {
        int out[2];
        if (pipe(out) != 0) break;
        const fs::path data = dir / ("s" + std::to_string(i));
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            freopen("/dev/null", "w", stderr);
            const std::string bin = binDir() + "/gravenmoor-server";
            // Every client comes from loopback.
            execl(bin.c_str(), bin.c_str(), "--data", data.c_str(), "--listen", "127.0.0.1:0", "--store", url.c_str(),
                  "--max-per-address", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        const std::string text = f && fgets(line, sizeof line, f) ? line : "";
        if (f) fclose(f);
        pids.push_back(pid);
        const size_t colon = text.rfind(':');
        if (text.rfind("listening on ", 0) != 0 || colon == std::string::npos) break;
        urls.push_back("ws://127.0.0.1:" + std::to_string(std::stoi(text.substr(colon + 1))));
    }
    // The clients speak the protocol straight over their sockets from four threads
    // (RawClients), whatever the number of processes: game instances cost the client side
    // more than a server spends on their writes, and four threads of them were what held
    // the four processes' figure.
    std::vector<RawClients::Endpoint> ends;
    for (size_t s = 0; s < urls.size(); ++s) {
        std::string key;
        std::ifstream(dir / ("s" + std::to_string(s)) / "operator.key") >> key;
        ends.push_back({static_cast<uint16_t>(std::stoi(urls[s].substr(urls[s].rfind(':') + 1))), key});
    }
    constexpr int kThreads = 4;
    const int kInFlight = std::getenv("GM_BENCH_IN_FLIGHT") ? std::atoi(std::getenv("GM_BENCH_IN_FLIGHT")) : 8;
    const int64_t kWrites = std::getenv("GM_BENCH_WRITES") ? std::atoll(std::getenv("GM_BENCH_WRITES")) : 60000;
    int64_t counted = 0;
    if (static_cast<int>(urls.size()) == procs) {
        RawClients raw(kClients, kThreads, ends);
        std::atomic<int64_t> acked{0};
        auto issue = [&](int c) {
            const int64_t k = raw.conns[static_cast<size_t>(c)]->next++;
            raw.send(c, setRequest(3 + k, "serverXs/s1/users/c" + std::to_string(c) + "/k" + std::to_string(k % 16), k));
        };
        raw.onMessage = [&](int c, std::string_view text) {
            if (doneAnswer(text)) acked.fetch_add(1, std::memory_order_relaxed);
            issue(c);
        };
        for (int c = 0; c < kClients; ++c)
            for (int k = 0; k < kInFlight; ++k) issue(c);
        raw.start();
        // The writers connect at their first commits.
        while (acked.load() < kClients * kInFlight) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const std::vector<int> writers = writerPids(url);
        const double cpuFrom = cpuMicros(writers);
        for (auto _ : state) {
            const int64_t from = acked.load();
            while (acked.load() < from + kWrites) std::this_thread::sleep_for(std::chrono::microseconds(50));
            counted += acked.load() - from;
        }
        // What PostgreSQL spends on a write is what bounds the figure once the servers keep
        // their writer connections busy: it shows whether a change made the commits cheaper.
        if (static_cast<int>(writers.size()) == procs && counted > 0)
            state.counters["pg_writer_cpu_us_per_write"] = (cpuMicros(writers) - cpuFrom) / static_cast<double>(counted);
        raw.stop();
    } else {
        state.SkipWithError(error.empty() ? "a server did not start" : error.c_str());
    }
    for (pid_t p : pids) {
        kill(p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(procs) + " processes, " + std::to_string(kClients) + " clients");
}
BENCHMARK(BM_ProcessesOverOnePostgres)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What PostgreSQL itself gives a fourfold number of writers here: the same clients' rows
// as the processes above, committed by one and by four plain libpq loops (PlainPg) on one
// leaf table, each loop its share of the clients, every write they have in flight in one
// transaction.
void BM_PlainConnectionsOverOnePostgres(benchmark::State& state) {
    const int loops = static_cast<int>(state.range(0));
    constexpr int kClients = 256, kInFlight = 8;
    const int64_t kWrites = std::getenv("GM_BENCH_WRITES") ? std::atoll(std::getenv("GM_BENCH_WRITES")) : 60000;
    std::string error;
    test::PgCluster* c = test::PgCluster::get(&error, true);
    if (!c) return state.SkipWithError(error.c_str());
    const std::string url = c->newDatabase();
    std::vector<std::unique_ptr<PlainPg>> plain;
    for (int i = 0; i < loops; ++i) {
        const int first = kClients * i / loops, share = kClients * (i + 1) / loops - first;
        plain.push_back(std::make_unique<PlainPg>(url, first, share, kInFlight, [](int client, int64_t k) {
            return "serverXs/s1/users/c" + std::to_string(client) + "/k" + std::to_string(k % 16);
        }));
        if (!plain.back()->ok()) return state.SkipWithError("cannot connect to PostgreSQL");
    }
    std::atomic<int64_t> rows{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& p : plain)
        threads.emplace_back([&, p = p.get()] {
            while (!stop.load(std::memory_order_relaxed)) rows.fetch_add(p->commit(), std::memory_order_relaxed);
        });
    std::vector<int> pids;
    for (const auto& p : plain) pids.push_back(p->backendPid());
    while (rows.load() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double cpuFrom = cpuMicros(pids);
    int64_t counted = 0;
    for (auto _ : state) {
        const int64_t from = rows.load();
        while (rows.load() < from + kWrites) std::this_thread::sleep_for(std::chrono::microseconds(50));
        counted += rows.load() - from;
    }
    if (counted > 0) state.counters["pg_cpu_us_per_write"] = (cpuMicros(pids) - cpuFrom) / static_cast<double>(counted);
    stop = true;
    for (auto& t : threads) t.join();
    state.counters["writes_per_s"] = benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kIsRate);
    state.SetLabel("plain libpq, " + std::to_string(loops) + (loops == 1 ? " loop, " : " loops, ") +
                   std::to_string(kClients) + " clients");
}
BENCHMARK(BM_PlainConnectionsOverOnePostgres)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace gm
