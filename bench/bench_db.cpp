/*
 * Times the embedded database through its client calls, with bare SQLite as a baseline. Answers
 * arrive while a Loop advances, so each round issues its calls and then advances enough frames to
 * receive them. The write and transaction benchmarks use a store on disk, the read and listener
 * ones a store in memory. Setup stays outside the timed loop. Where a count of answers is checked,
 * a mismatch marks the run as an error through SkipWithError.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>
#include <string>

#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm {
namespace {

// Owns a fresh directory and deletes it with its contents at the end of the scope. Declare it
// before the database that lives there: locals are destroyed in reverse order, so the files go
// only after the database object.
struct TempDir {
    TempDir() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/gm_bench_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Durable writes answered one frame later; `perFrame` writes share each frame's commit.
void BM_DurableWrites(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    Loop loop;
    auto client = db->connect(loop);
    DbRef rec = DbRef(client).child("P/uid1");
    int64_t n = 0, done = 0;
    for (auto _ : state) {
        // No frame passes inside this loop, so all perFrame writes fall into the same one.
        for (int i = 0; i < perFrame; ++i)
            rec.child("k" + std::to_string(i)).set(static_cast<double>(n++) + 0.5, [&](const DbResult& r) {
                done += r.completed();
            });
        loop.advanceFrames(2);
    }
    if (done != n) state.SkipWithError("a write did not complete");
    // Counts single writes, so the runs with 1 and 100 per frame compare by cost per write.
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_DurableWrites)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The floor for the writes above: the same rows put straight into SQLite, `perFrame` per
// transaction, with the store's table, journal and synchronous setting.
void BM_PlainSqliteInserts(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_open((dir.path / "plain.sqlite").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE leaves(path TEXT PRIMARY KEY, "
                         "value TEXT NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO leaves(path, value) VALUES(?1, ?2)", -1, &insert, nullptr) !=
            SQLITE_OK) {
        state.SkipWithError("cannot open SQLite");
        // sqlite3_open may give a handle even when it fails, so it is closed on this path too;
        // insert is still null and needs no finalize.
        sqlite3_close(db);
        return;
    }
    int64_t n = 0;
    bool failed = false;
    for (auto _ : state) {
        // Takes the write lock at the start of the transaction. The flag only gathers failures, so
        // one anywhere in the run is reported after the loop.
        failed |= sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK;
        for (int i = 0; i < perFrame; ++i) {
            const std::string path = "P/uid1/k" + std::to_string(i);
            // Gives the same numbers as BM_DurableWrites: n = 7 is stored as 7.5. The paths repeat
            // each round, so after the first round rows are replaced, not added.
            const std::string value = std::to_string(n++) + ".5";
            // SQLITE_TRANSIENT makes SQLite copy the text, since both strings die at the end of
            // this pass.
            sqlite3_bind_text(insert, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            failed |= sqlite3_step(insert) != SQLITE_DONE;
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(insert);
        }
        failed |= sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK;
    }
    // Finalize comes first because sqlite3_close refuses a connection with open statements.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    if (failed) state.SkipWithError("an insert failed");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_PlainSqliteInserts)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// One durable write per round, answered: the unit the two below compare with. Wall time:
// the commit waits on the disk.
void BM_SingleSet(benchmark::State& state) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    Loop loop;
    DbRef rec = DbRef(db->connect(loop)).child("serverXs/1/users/uid1");
    int64_t n = 0, done = 0;
    for (auto _ : state) {
        rec.child("gold").set(static_cast<double>(n++), [&](const DbResult& r) { done += r.completed(); });
        loop.advanceFrames(2);
    }
    if (done != n) state.SkipWithError("a write did not complete");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_SingleSet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A pay-and-grant of 20 entries (counters and a hero slot) as one durable update.
void BM_Update20(benchmark::State& state) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    Loop loop;
    DbRef server = DbRef(db->connect(loop)).child("serverXs/1");
    int64_t n = 0, done = 0;
    for (auto _ : state) {
        DbEntries e;
        // These 14 counters and the 6 hero fields below make the 20; round 53 writes counters 53
        // to 66 and hero slot 3.
        for (int i = 0; i < 14; ++i) e.emplace_back("users/uid1/k" + std::to_string(i), static_cast<double>(n + i));
        for (const char* k : {"heroeslvl", "heroesindex", "eq1", "eq2", "eq3", "eq4"})
            e.emplace_back(std::string("playerdata/uid1/hero/") + std::to_string(n % 50) + "/" + k, 1);
        server.update(e, [&](const DbResult& r) { done += r.completed(); });
        ++n;
        loop.advanceFrames(2);
    }
    if (done != n) state.SkipWithError("an update did not complete");
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_Update20)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Two game instances increment one counter at the same moment, each round: one of the
// two transactions sees the other's change and runs again. Items: committed transactions.
void BM_ContendedTransaction(benchmark::State& state) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    Loop la, lb;
    DbRef a = DbRef(db->connect(la)).child("guilds/guild/g1/total");
    DbRef b = DbRef(db->connect(lb)).child("guilds/guild/g1/total");
    int64_t committed = 0, rounds = 0;
    auto count = [&](const DbResult&, bool c, const Snapshot&) { committed += c; };
    for (auto _ : state) {
        // Both increments are issued before either loop advances, which is what makes them
        // collide.
        a.increment(1, count);
        b.increment(1, count);
        ++rounds;
        // Three frames on each side, in turn, leave time for the second run and its answer within
        // the round.
        for (int i = 0; i < 3; ++i) {
            la.advanceFrames(1);
            lb.advanceFrames(1);
        }
    }
    if (committed != 2 * rounds) state.SkipWithError("a transaction did not commit");
    state.SetItemsProcessed(committed);
}
BENCHMARK(BM_ContendedTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reads one whole record per round: 140 plain values plus 50 hero slots of 18 fields, 1,040 leaves
// in all.
void BM_ReadPlayerRecord(benchmark::State& state) {
    auto db = EmbeddedDb::openInMemory();
    Loop loop;
    auto client = db->connect(loop);
    Json rec = Json::object();
    for (int i = 0; i < 140; ++i) rec["key" + std::to_string(i)] = i * 1.25;
    for (int s = 0; s < 50; ++s)
        for (int f = 0; f < 18; ++f) rec["hero"][std::to_string(s)]["f" + std::to_string(f)] = s * f;
    DbRef ref = DbRef(client).child("serverXs/1/U/uid1");
    ref.set(rec);
    loop.advanceFrames(2);
    size_t keys = 0;
    for (auto _ : state) {
        ref.get([&](const DbResult&, const Snapshot& s) { keys += s.childCount(); });
        loop.advanceFrames(1);
    }
    benchmark::DoNotOptimize(keys);
}
BENCHMARK(BM_ReadPlayerRecord)->Unit(benchmark::kMicrosecond);

// Top 50 by child over a board; an ordered index makes 100,000 cost about as much as 10,000.
void BM_TopByChild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto db = EmbeddedDb::openInMemory();
    Loop loop;
    auto client = db->connect(loop);
    DbRef board = DbRef(client).child("serverXs/1/power");
    Json all = Json::object();
    // Multiplying by 7919 modulo the prime 100003 scatters the scores without a repeat: u1 gets
    // 7919, u13 gets 2944. The largest product, about 792 million, still fits an int.
    for (int i = 0; i < n; ++i)
        all["u" + std::to_string(i)] = Json{{"value", (i * 7919) % 100003}, {"name", "p"}, {"prof", 1}};
    board.set(all);
    loop.advanceFrames(2);
    Query top = board.orderByChild("value").limitToLast(50);
    size_t rows = 0;
    // Done before the timed loop so that the rounds measure reads and not this work.
    top.get([&](const DbResult&, const Snapshot& s) { rows = s.childCount(); });   // builds the index
    loop.advanceFrames(1);
    int i = 0;
    for (auto _ : state) {
        // A player's score changes between reads, as on a live board.
        board.child("u" + std::to_string(i++ % n) + "/value").set(i);
        top.get([&](const DbResult&, const Snapshot& s) { rows = s.childCount(); });
        loop.advanceFrames(1);
    }
    if (rows != 50) state.SkipWithError("wrong window");
}
BENCHMARK(BM_TopByChild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Times one change fanned out to n listeners on the same node.
void BM_ChangeToListeners(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto db = EmbeddedDb::openInMemory();
    Loop loop;
    auto client = db->connect(loop);
    DbRef node = DbRef(client).child("serverXs/1/sarenanew");
    int64_t events = 0;
    std::vector<DbListener> held;
    for (int i = 0; i < n; ++i) held.push_back(node.listen([&](const DbResult&, const Snapshot&) { ++events; }));
    loop.advanceFrames(2);
    int v = 0;
    for (auto _ : state) {
        // The text differs each round, so each set is a real change.
        node.set("news " + std::to_string(v++));
        loop.advanceFrames(1);
    }
    // Each listener also hears the value once on joining, hence v + 1: 1000 listeners and 3
    // changes make 4000 events.
    if (events != static_cast<int64_t>(n) * (v + 1)) state.SkipWithError("missed events");
    state.SetItemsProcessed(events);
}
BENCHMARK(BM_ChangeToListeners)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gm
