#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "../tempdir.h"
#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempDir {
    TempDir() : test::TempDir("gm_db") {}
};

// A writer process on the store in `dir`: `writes` runs in it with the store's root, its
// loop and the pipe end on which it reports what was acknowledged, and never returns.
// `in` is the test's end of the pipe.
struct Writer {
    pid_t pid = -1;
    int in = -1;
};

void startwriter(const fs::path& dir, const std::function<void(DbRef& root, Loop& loop, int out)>& writes, Writer& w) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string err;
        auto db = EmbeddedDb::open(dir, &err);
        if (!db) _exit(3);
        Loop loop;
        DbRef root(db->connect(loop));
        writes(root, loop, fds[1]);
        _exit(6);
    }
    close(fds[1]);
    w = {pid, fds[0]};
}

// Reaps the killed writer: it must have ended by the kill, not on its own.
void reapkilled(const Writer& w) {
    int status = 0;
    waitpid(w.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own: " << status;
}

Snapshot readNow(const std::shared_ptr<EmbeddedDb>& db, const std::string& path) {
    Loop loop;
    auto client = db->connect(loop);
    Snapshot out;
    (path.empty() ? DbRef(client) : DbRef(client).child(path)).get([&](const DbResult& r, const Snapshot& s) {
        EXPECT_TRUE(r.completed()) << r.reason;
        out = s;
    });
    loop.advanceFrames(2);
    return out;
}

TEST(DbDurable, ReopenedFolderReadsTheStoredTreeBack) {
    TempDir dir;
    std::string err;
    {
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        Loop loop;
        auto client = db->connect(loop);
        DbRef root(client);
        root.child("P/u1").setJson(R"({"gold":12,"exp":2.5,"name":"Ayla","flags":{"a":true,"b":false}})");
        root.child("P/u1/name").set("Bryn");
        root.child("P/u1/flags/a").remove();
        root.child("leafthen").set(1);
        root.child("leafthen/tree").set(2);   // the leaf becomes a tree
        root.child("treethen/x").set(1);
        root.child("treethen").set("leaf");   // the tree becomes a leaf
        root.child("gone/a").set(1);
        root.child("gone").remove();
        loop.advanceFrames(2);
    }
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    EXPECT_EQ(readNow(db, "P/u1").json(), R"({"exp":2.5,"flags":{"b":false},"gold":12,"name":"Bryn"})");
    EXPECT_EQ(readNow(db, "leafthen").json(), R"({"tree":2})");
    EXPECT_EQ(readNow(db, "treethen").json(), R"("leaf")");
    EXPECT_FALSE(readNow(db, "gone").exists());
    EXPECT_TRUE(readNow(db, "P/u1/gold").value().is_number_integer());
}

// Whole numbers at the ends of the 64-bit range come back as the same numbers, of the same
// kind, beside values that are not whole numbers: what was held in memory is read back.
TEST(DbDurable, StoredNumbersReadBackExactly) {
    TempDir dir;
    std::string err;
    const Json values = Json::parse(R"({"zero":0,"minus":-7,"low":-9223372036854775808,"high":9223372036854775807,
        "top":18446744073709551615,"half":0.5,"text":"12","quote":"a\"b"})");
    std::string before;
    {
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        Loop loop;
        DbRef root(db->connect(loop));
        for (auto it = values.begin(); it != values.end(); ++it) root.child("n").child(it.key()).set(*it);
        loop.advanceFrames(2);
        before = readNow(db, "n").json();
    }
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    const Snapshot back = readNow(db, "n");
    EXPECT_EQ(back.json(), before);
    EXPECT_EQ(back.value()["low"].get<int64_t>(), INT64_MIN);
    EXPECT_EQ(back.value()["high"].get<int64_t>(), INT64_MAX);
    EXPECT_TRUE(back.value()["minus"].is_number_integer());
    EXPECT_TRUE(back.value()["text"].is_string());
}

// Random writes at every depth (leaves becoming trees and back, removals) store exactly the
// tree that memory holds.
TEST(DbDurable, StoredTreeMatchesMemoryAfterRandomWrites) {
    TempDir dir;
    std::string err;
    std::string before;
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    const char* names[] = {"a", "b", "10", "9"};
    {
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        Loop loop;
        auto client = db->connect(loop);
        DbRef root(client);
        for (int step = 0; step < 400; ++step) {
            DbRef ref = root;
            const int depth = 1 + pick(3);
            for (int d = 0; d < depth; ++d) ref = ref.child(names[pick(4)]);
            switch (pick(4)) {
                case 0: ref.set(pick(100)); break;
                case 1: ref.set(Json{{names[pick(4)], pick(3)}, {names[pick(4)], "t"}}); break;
                case 2: ref.remove(); break;
                default: ref.set(pick(2) == 0); break;
            }
            if (pick(3) == 0) loop.advanceFrames(2);
        }
        loop.advanceFrames(2);
        before = readNow(db, "").json();
    }
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    EXPECT_GT(before.size(), 20u);
    EXPECT_EQ(readNow(db, "").json(), before);
}

TEST(DbDurable, SecondOpenerOfAFolderIsToldItIsInUse) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    auto second = EmbeddedDb::open(dir.path, &err);
    EXPECT_FALSE(second);
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    db.reset();
    EXPECT_TRUE(EmbeddedDb::open(dir.path, &err)) << err;
}

// A writer process reports each write once it is completed; killed mid-stream, every write
// it reported is found after reopening.
TEST(DbDurable, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    Writer w;
    ASSERT_NO_FATAL_FAILURE(startwriter(
        dir.path,
        [](DbRef& root, Loop& loop, int fd) {
            // A few writes per frame share a commit; several records change across frames.
            for (int i = 0;; ++i) {
                for (int j = 0; j < 3; ++j) {
                    const int n = i * 3 + j;
                    root.child("w/" + std::to_string(n)).set(Json{{"n", n}, {"pad", std::string(64, 'x')}},
                                                             [n, fd](const DbResult& r) {
                                                                 if (!r.completed()) _exit(4);
                                                                 const std::string line = std::to_string(n) + "\n";
                                                                 if (write(fd, line.data(), line.size()) < 0) _exit(5);
                                                             });
                    root.child("last").set(n);
                }
                loop.frame(1.0f / 60);
            }
        },
        w));
    FILE* in = fdopen(w.in, "r");
    std::set<int> acked;
    char line[32];
    while (acked.size() < 400 && fgets(line, sizeof line, in)) acked.insert(std::atoi(line));
    kill(w.pid, SIGKILL);
    while (fgets(line, sizeof line, in)) acked.insert(std::atoi(line));   // acks sent before the kill
    fclose(in);
    ASSERT_NO_FATAL_FAILURE(reapkilled(w));
    ASSERT_GE(acked.size(), 400u);

    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    const Snapshot all = readNow(db, "w");
    for (int n : acked) {
        ASSERT_TRUE(all.hasChild(std::to_string(n))) << "acknowledged write " << n << " lost";
        EXPECT_EQ(all.child(std::to_string(n) + "/n").toInt(), n);
    }
    EXPECT_GE(readNow(db, "last").toInt(), *acked.rbegin());
}

TEST(DbDurable, CompletedWritesAreCommittedWhenAnswered) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    Loop loop;
    auto client = db->connect(loop);
    DbRef root(client);
    // A separate connection sees only committed rows.
    sqlite3* peek = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir.path / "database.sqlite").c_str(), &peek, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto committed = [&](const std::string& path) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(peek, "SELECT count(*) FROM leaves WHERE path = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        const int n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n == 1;
    };
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        const std::string key = "k/" + std::to_string(i);
        root.child(key).set(i, [&, key](const DbResult& r) {
            EXPECT_TRUE(r.completed());
            EXPECT_TRUE(committed(key)) << key << " answered before it was stored";
            ++done;
        });
    }
    EXPECT_FALSE(committed("k/0"));
    loop.advanceFrames(2);
    EXPECT_EQ(done, 50);
    sqlite3_close(peek);
}

// The rows of the store file: one per leaf, path to stored text.
std::map<std::string, Json> storedRows(const fs::path& dir) {
    std::map<std::string, Json> rows;
    sqlite3* peek = nullptr;
    if (sqlite3_open_v2((dir / "database.sqlite").c_str(), &peek, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open the store";
        sqlite3_close(peek);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(peek, "SELECT path, value FROM leaves", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(peek);
    return rows;
}

void leavesOf(const Json& v, const std::string& path, std::map<std::string, Json>& out) {
    if (!v.is_object()) {
        if (!v.is_null()) out[path] = v;
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) leavesOf(*it, path.empty() ? it.key() : path + "/" + it.key(), out);
}

// Sets, removals and updates at every depth, the root included, leaves becoming trees and
// trees leaves within one frame's commit and across them: after every commit the file
// holds one row per leaf in memory and nothing else. With no memory to spare, every write
// goes to a node the process does not hold.
class DbDurableBudget : public ::testing::TestWithParam<size_t> {};

TEST_P(DbDurableBudget, StoredRowsMirrorTheTreeAfterEveryCommit) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err, GetParam());
    ASSERT_TRUE(db) << err;
    Loop loop;
    DbRef root(db->connect(loop));
    std::mt19937 rng(29);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* names[] = {"a", "b", "10", "9"};
    auto path = [&](int depth) {
        std::string p;
        for (int d = 0; d < depth; ++d) p += (d ? "/" : "") + std::string(names[pick(4)]);
        return p;
    };
    auto value = [&]() -> Json {
        switch (pick(5)) {
            case 0: return pick(100);
            case 1: return Json{{names[pick(4)], pick(3)}, {names[pick(4)], Json{{"x", "t"}}}};
            case 2: return nullptr;
            case 3: return "text";
            default: return pick(2) == 0;
        }
    };
    int checks = 0;
    for (int step = 0; step < 600; ++step) {
        const int depth = pick(40) == 0 ? 0 : 1 + pick(3);
        if (pick(4) == 0) {
            // Entries under distinct first segments never overlap.
            DbEntries e;
            for (int k = 0; k < 3; ++k) e.emplace_back(std::string(names[k]) + "/" + path(pick(3)), value());
            for (auto& [p, v] : e)
                if (p.back() == '/') p.pop_back();
            root.update(e, [](const DbResult& r) { EXPECT_TRUE(r.completed()) << r.reason; });
        } else {
            (depth == 0 ? root : root.child(path(depth))).set(value());
        }
        if (pick(3) == 0) {
            loop.advanceFrames(2);
            std::map<std::string, Json> leaves;
            leavesOf(readNow(db, "").value(), "", leaves);
            ASSERT_EQ(storedRows(dir.path), leaves) << "after step " << step;
            ++checks;
        }
    }
    EXPECT_GT(checks, 100);
}

INSTANTIATE_TEST_SUITE_P(Budgets, DbDurableBudget, ::testing::Values(size_t{256} << 20, size_t{1}),
                         [](const ::testing::TestParamInfo<size_t>& p) {
                             return std::string(p.param > 1 ? "Held" : "Dropped");
                         });

// A row the file refuses in the middle of an update's commit: none of the update is kept
// and it is not answered; once the file takes rows again the whole update is stored.
TEST(DbDurable, UpdateRefusedMidwayByTheFileIsStoredWholeLater) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    Loop loop;
    DbRef root(db->connect(loop));
    root.child("P/gold").set(5);
    loop.advanceFrames(2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "database.sqlite").c_str(), &other), SQLITE_OK);
    auto sql = [&](const char* text) { ASSERT_EQ(sqlite3_exec(other, text, nullptr, nullptr, nullptr), SQLITE_OK); };
    sql("CREATE TRIGGER refuse BEFORE INSERT ON leaves WHEN NEW.path = 'P/hero/2' BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    int answered = 0;
    root.child("P").update({{"gold", 1}, {"gems", 3}, {"hero/2", 7}}, [&](const DbResult& r) {
        EXPECT_TRUE(r.completed()) << r.reason;
        ++answered;
    });
    loop.advanceSeconds(1);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(storedRows(dir.path), (std::map<std::string, Json>{{"P/gold", 5}}));
    sql("DROP TRIGGER refuse");
    sqlite3_close(other);
    loop.advanceSeconds(1);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(storedRows(dir.path), (std::map<std::string, Json>{{"P/gems", 3}, {"P/gold", 1}, {"P/hero/2", 7}}));
}

// Frames `seconds` of loop time, and on until the commit thread has handed back every
// commit it was given (waiting for its answer, not sleeping).
void runCommits(Loop& loop, EmbeddedDb& db, double seconds) {
    const double end = loop.unscaledTime() + seconds;
    while (loop.unscaledTime() < end || db.committing()) {
        if (db.committing()) loop.waitForThreadPosts(5);
        loop.frame(1.0f / 60);
    }
}

// Commits on a thread of their own: one the file refuses holds back the writes queued
// behind it, issued before or during the refusal, and once the file takes them again they
// are all stored and answered, in the order they were issued.
TEST(DbDurable, BackgroundCommitRefusedByTheFileKeepsEveryLaterWriteInOrder) {
    TempDir dir;
    std::string err;
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    Loop loop;
    db->commitInBackground([&loop](std::function<void()> fn) { loop.postFromThread(std::move(fn)); });
    DbRef root(db->connect(loop));
    std::vector<std::string> answered;
    auto set = [&](const std::string& key, int v) {
        root.child("P/" + key).set(v, [&, key](const DbResult& r) {
            EXPECT_TRUE(r.completed()) << r.reason;
            answered.push_back(key);
        });
    };
    set("a", 1);
    runCommits(loop, *db, 0.1);
    ASSERT_EQ(answered, std::vector<std::string>{"a"});

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "database.sqlite").c_str(), &other), SQLITE_OK);
    auto sql = [&](const char* text) { ASSERT_EQ(sqlite3_exec(other, text, nullptr, nullptr, nullptr), SQLITE_OK); };
    sql("CREATE TRIGGER refuse BEFORE INSERT ON leaves WHEN NEW.path = 'P/b' BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");
    set("b", 2);
    set("c", 3);
    runCommits(loop, *db, 1);
    set("d", 4);
    runCommits(loop, *db, 1);
    EXPECT_EQ(answered, std::vector<std::string>{"a"});
    EXPECT_EQ(storedRows(dir.path), (std::map<std::string, Json>{{"P/a", 1}}));

    sql("DROP TRIGGER refuse");
    sqlite3_close(other);
    runCommits(loop, *db, 1);
    EXPECT_EQ(answered, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(storedRows(dir.path), (std::map<std::string, Json>{{"P/a", 1}, {"P/b", 2}, {"P/c", 3}, {"P/d", 4}}));
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// A writer process issues updates of 20 entries plus a removal, frame after frame, and is
// killed after a random number of answers; reopened, the store holds every entry of an
// update or none. Twenty kills at different moments.
TEST(DbDurable, KilledUpdateLeavesAllOrNoneOfItsEntries) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        TempDir dir;
        Writer w;
        ASSERT_NO_FATAL_FAILURE(startwriter(
            dir.path,
            [](DbRef& root, Loop& loop, int fd) {
                for (int n = 1;; ++n) {
                    DbEntries e;
                    for (int k = 0; k < 20; ++k)
                        e.emplace_back("u/k" + std::to_string(k), Json{{"n", n}, {"pad", std::string(40, 'p')}});
                    e.emplace_back("gone/" + std::to_string(n - 1), nullptr);
                    e.emplace_back("gone/" + std::to_string(n), true);
                    root.update(e, [fd](const DbResult& r) {
                        if (!r.completed()) _exit(4);
                        if (write(fd, "a", 1) < 0) _exit(5);
                    });
                    // Sometimes two updates share a frame, and so a commit.
                    if (n % 3 != 0) loop.frame(1.0f / 60);
                }
            },
            w));
        const int wanted = std::uniform_int_distribution<int>(1, 60)(rng);
        int acked = 0;
        char c;
        while (acked < wanted && read(w.in, &c, 1) == 1) ++acked;
        kill(w.pid, SIGKILL);
        while (read(w.in, &c, 1) == 1) ++acked;
        close(w.in);
        ASSERT_NO_FATAL_FAILURE(reapkilled(w));

        std::string err;
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        const Snapshot u = readNow(db, "u");
        const Snapshot gone = readNow(db, "gone");
        ASSERT_EQ(u.childCount(), 20u) << "acknowledged updates are kept";
        const int64_t n = u.child("k0/n").toInt();
        EXPECT_GE(n, acked);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(u.child("k" + std::to_string(k) + "/n").toInt(), n) << "entry k" << k;
        ASSERT_EQ(gone.childCount(), 1u) << gone.json();
        EXPECT_EQ(gone.children()[0].key(), std::to_string(n));
    }
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// A store many times the memory budget: every player's node reads back whole, listeners
// on a few see their writes, and what is held beyond the listened-to nodes stays within the
// budget; a store opened again reads nothing until asked.
TEST(DbDurable, HeldSubtreesStayWithinTheBudgetWhileEveryNodeReadsBack) {
    constexpr size_t kBudget = 64 << 10;
    constexpr int kPlayers = 200;
    TempDir dir;
    std::string err;
    {
        auto db = EmbeddedDb::open(dir.path, &err, kBudget);
        ASSERT_TRUE(db) << err;
        Loop loop;
        DbRef root(db->connect(loop));
        for (int p = 0; p < kPlayers; ++p) {
            Json items = Json::object();
            for (int i = 0; i < 50; ++i) items["i" + std::to_string(i)] = "item " + std::to_string(p * 50 + i);
            root.child("players/p" + std::to_string(p)).set(Json{{"items", items}, {"gold", p}});
            loop.advanceFrames(1);
            EXPECT_LE(db->heldBytes(), kBudget) << "after writing player " << p;
        }
        loop.advanceFrames(2);
    }
    auto db = EmbeddedDb::open(dir.path, &err, kBudget);
    ASSERT_TRUE(db) << err;
    EXPECT_EQ(db->heldBytes(), 0u);
    EXPECT_TRUE(db->heldPaths().empty());
    for (int p = 0; p < kPlayers; ++p) {
        const Snapshot s = readNow(db, "players/p" + std::to_string(p));
        ASSERT_EQ(s.child("items").childCount(), 50u) << "player " << p;
        EXPECT_EQ(s.child("items/i7").text(), "item " + std::to_string(p * 50 + 7));
        EXPECT_EQ(s.child("gold").toInt(), p);
        EXPECT_LE(db->heldBytes(), kBudget) << "after reading player " << p;
    }
    Loop loop;
    DbRef root(db->connect(loop));
    std::map<int, int64_t> gold;
    std::vector<DbListener> listening;
    for (int p : {0, 99, 199})
        listening.push_back(root.child("players/p" + std::to_string(p)).listen([&, p](const DbResult& r, const Snapshot& s) {
            if (r.completed()) gold[p] = s.child("gold").toInt();
        }));
    for (int p = 0; p < kPlayers; ++p) root.child("players/p" + std::to_string(p) + "/gold").set(1000 + p);
    loop.advanceFrames(3);
    EXPECT_EQ(gold, (std::map<int, int64_t>{{0, 1000}, {99, 1099}, {199, 1199}}));
    EXPECT_EQ(readNow(db, "players/p150/gold").toInt(), 1150);
    EXPECT_LE(db->heldBytes(), kBudget + 3 * (kBudget / 4));   // three listened-to players besides the budget
}

}  // namespace
}  // namespace gm
