// A world larger than the server's memory budget: every player's node still reads, listens
// and writes, and the process holds no more than the budget of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pgcluster.h"
#include "serverproc.h"
#include "tempdir.h"

#include "platform/db_remote.h"
#include "platform/db_store.h"
#include "platform/loop.h"
#include "platform/remote_link.h"
#include "server/pg_conn.h"
#include "server/pg_store.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

constexpr int kPlayers = 150;
constexpr int kItems = 200;
// The world as a tree in memory takes about 12 MB; the bound below allows
// the budget and the few MB a server grows by whatever it holds (buffers, the store's page
// cache). A server that held it all would grow by half as much again as the bound.
constexpr int kBudgetMb = 2;
constexpr size_t kGrowthBound = size_t{5 * kBudgetMb} << 20;

const std::string& itemText() {
    static const std::string t(100, 'x');
    return t;
}

std::string player(int p) { return "p" + std::to_string(p); }

// The resident memory of a process in bytes, from /proc.
size_t residentBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;   // the sanitizer keeps freed memory back for a while
#else
constexpr bool kSanitized = false;
#endif

struct Store {
    std::string name;
    bool pg;
};
void PrintTo(const Store& s, std::ostream* os) { *os << s.name; }

class BigWorldTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        std::ofstream(dir.path / "rules.json") << R"({"rules": [{"path": "/", "read": "operator", "write": "operator"}]})";
        std::vector<std::string> extra{"--rules", (dir.path / "rules.json").string(), "--memory-budget",
                                       std::to_string(kBudgetMb)};
        if (GetParam().pg) {
            GM_PG_DATABASE(url);
            fillPg(url);
            extra.insert(extra.end(), {"--store", url});
        } else {
            fillSqlite();
        }
        ASSERT_TRUE(server.start(dir.path / "data", 0, extra)) << "the server did not start";
        std::ifstream in(dir.path / "data" / "operator.key");
        RemoteOptions o;
        o.url = server.url();
        std::getline(in, o.operatorKey);
        std::string error;
        link = RemoteLink::open(loop, o, &error);
        ASSERT_TRUE(link) << error;
        root = DbRef(connectRemoteDb(link));
    }

    void fillSqlite() {
        std::string error;
        auto store = DbStore::open(dir.path / "data" / "database.sqlite", &error);
        if (!store) {
            fs::create_directories(dir.path / "data");
            store = DbStore::open(dir.path / "data" / "database.sqlite", &error);
        }
        ASSERT_TRUE(store) << error;
        std::vector<DbStore::Op> ops;
        for (int p = 0; p < kPlayers; ++p) {
            Json items = Json::object();
            for (int i = 0; i < kItems; ++i) items["i" + std::to_string(i)] = itemText();
            ops.push_back(DbStore::Op{{"players", player(p)}, Json{{"items", items}, {"gold", p}}, false, false, -1,
                                      false, {}, {}});
        }
        ASSERT_TRUE(store->commit(ops, ops.size(), &error)) << error;
    }

    void fillPg(const std::string& url) {
        std::string why;
        auto c = PgConn::connect(url, "gm_tests", &why);
        ASSERT_TRUE(c) << why;
        ASSERT_TRUE(pgstore::prepare(*c, &why)) << why;
        const std::string n = std::to_string(kPlayers - 1), m = std::to_string(kItems - 1);
        ASSERT_TRUE(c->run(("INSERT INTO gm_leaves(path, value, rev) SELECT 'players/p' || p || '/items/i' || i, "
                            "'\"" + itemText() + "\"', 0 FROM generate_series(0, " + n + ") p, generate_series(0, " +
                            m + ") i")
                               .c_str(),
                           {}, &why))
            << why;
        ASSERT_TRUE(c->run(("INSERT INTO gm_leaves(path, value, rev) SELECT 'players/p' || p || '/gold', p::text, 0 "
                            "FROM generate_series(0, " + n + ") p")
                               .c_str(),
                           {}, &why))
            << why;
    }

    // Runs the loop in real time until `done` holds (up to 60 s).
    template <class P>
    bool until(P done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            loop.waitForThreadPosts(0.002);
            loop.advanceFrames(1);
            if (done()) return true;
        }
        return false;
    }

    test::TempDir dir{"gm_bigworld"};
    test::ServerProcess server;
    Loop loop;
    std::shared_ptr<RemoteLink> link;
    DbRef root;
};

TEST_P(BigWorldTest, EveryPlayerReadsListensAndWritesWhileTheServerHoldsOnlyItsBudget) {
    ASSERT_TRUE(until([&] { return link->connected(); }));
    const size_t atStart = residentBytes(server.pid());

    // Every player read whole, a few at a time.
    int read = 0, whole = 0;
    for (int p = 0; p < kPlayers;) {
        for (int k = 0; k < 8 && p < kPlayers; ++k, ++p)
            root.child("players/" + player(p)).get([&, p](const DbResult& r, const Snapshot& s) {
                ++read;
                whole += r.completed() && s.child("items").children().size() == kItems &&
                         s.child("gold").json() == std::to_string(p);
            });
        ASSERT_TRUE(until([&] { return read == p; }));
    }
    EXPECT_EQ(whole, kPlayers);

    // Listeners on players far apart see writes to them, and to nodes below them.
    const int watched[] = {0, kPlayers / 2, kPlayers - 1};
    std::map<int, std::string> gold;
    std::vector<DbListener> listeners;
    for (int p : watched)
        listeners.push_back(root.child("players/" + player(p)).listen([&, p](const DbResult& r, const Snapshot& s) {
            if (r.completed()) gold[p] = s.child("gold").json();
        }));
    ASSERT_TRUE(until([&] { return gold.size() == 3; }));
    int written = 0;
    for (int p : watched) root.child("players/" + player(p) + "/gold").set(1000 + p, [&](const DbResult& r) {
        written += r.completed();
    });
    ASSERT_TRUE(until([&] { return written == 3; }));
    for (int p : watched) EXPECT_TRUE(until([&] { return gold[p] == std::to_string(1000 + p); })) << player(p);

    // A write to a player nobody holds, then read back among others.
    bool stored = false;
    root.child("players/" + player(7) + "/items/i3").set("sword", [&](const DbResult& r) { stored = r.completed(); });
    ASSERT_TRUE(until([&] { return stored; }));
    for (int p = 8; p < 40; ++p) root.child("players/" + player(p)).get([](const DbResult&, const Snapshot&) {});
    std::string item;
    root.child("players/" + player(7) + "/items/i3").get([&](const DbResult& r, const Snapshot& s) {
        item = r.completed() ? s.text() : "failed: " + r.reason;
    });
    ASSERT_TRUE(until([&] { return !item.empty(); }));
    EXPECT_EQ(item, "sword");

    if (kSanitized) GTEST_SKIP() << "resident memory is not measured under the address sanitizer";
    const size_t growth = residentBytes(server.pid()) - atStart;
    // The world would take far more; what is held stays near the budget.
    EXPECT_LT(growth, kGrowthBound) << "grew by " << (growth >> 20) << " MB";
}

INSTANTIATE_TEST_SUITE_P(Stores, BigWorldTest, ::testing::Values(Store{"SQLite", false}, Store{"PostgreSQL", true}),
                         [](const ::testing::TestParamInfo<Store>& p) { return p.param.name; });

}  // namespace
}  // namespace gm
