// Two gravenmoor-server processes on one PostgreSQL database serve one world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "pgcluster.h"
#include "serverproc.h"
#include "wsclient.h"

#include "platform/auth_remote.h"
#include "platform/db_remote.h"
#include "platform/loop.h"
#include "platform/remote_link.h"
#include "server/pg_conn.h"
#include "server/pg_store.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// One client of one server, with an event loop of its own that turns only while `until` runs it.
// The loop is declared first so that it is destroyed last, after the link, database and auth
// handles that work on it.
struct Player {
    Loop loop;
    std::shared_ptr<RemoteLink> link;
    DbRef root;
    std::shared_ptr<Auth> auth;
    // `asOperator`: past every rule; else a player who signs in and meets the rules.
    Player(const test::ServerProcess& s, const fs::path& dir, bool asOperator = true) {
        // The key comes from the directory the server was started in, so that server must have
        // been started before a player for it is made.
        std::ifstream in(dir / "operator.key");
        RemoteOptions o;
        o.url = s.url();
        if (asOperator) std::getline(in, o.operatorKey);
        std::string error;
        link = RemoteLink::open(loop, o, &error);
        // A constructor cannot use the ASSERT macros, which return from the function they stand
        // in, so a link that did not open is reported with EXPECT.
        EXPECT_TRUE(link) << error;
        root = DbRef(connectRemoteDb(link));
        auth = connectRemoteAuth(link);
    }
};

// Rooms that a player claims by writing the room with themself as its owner: the rules
// refuse a write that takes away another player's claim.
constexpr const char* kRules = R"({"rules": [
    {"path": "rooms", "read": "signed-in", "write": "signed-in"},
    {"path": "rooms/$room/owner/$uid", "write": "owner"}
]})";

// Two servers share one database and one rules file, and each has its own directory, s0 and s1. A
// test makes players on either server, starts writes and listeners on them, and gets answers only
// while `until` turns their loops.
class PgPairTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The macro supplies `u`, the URL of the test's database. It has to end in "/" and the
        // database name, because db() and cutListeners cut it at the last slash.
        GM_PG_DATABASE(u);
        url = u;
        std::string tmpl = (std::filesystem::temp_directory_path() / "gm-pair-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs the string's own
        // buffer. `dir` is set only after it succeeds, which is how TearDown knows whether there
        // is a directory to remove.
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
        // The temporary stream closes at the end of this statement, so the rules are fully on disk
        // before the first server is told to read them.
        std::ofstream(dir / "rules.json") << kRules;
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(start(i)) << "server " << i + 1 << " did not start";
    }
    // GoogleTest runs this even when SetUp stopped at a fatal failure, so it has to cope with an
    // empty `dir`. The servers stop before their directories go, and the error code keeps a failed
    // removal from throwing.
    void TearDown() override {
        for (auto& s : servers) s.stop(SIGKILL);
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // The directory depends on `i` alone, so a server killed and started again within a test gets
    // the same directory and the same database as before.
    bool start(int i) {
        return servers[i].start(dir / ("s" + std::to_string(i)), 0,
                                {"--store", url, "--rules", (dir / "rules.json").string()});
    }
    // Players live on the heap so that a test can drop one at a chosen moment, for instance after
    // its server was killed, and make another later.
    std::unique_ptr<Player> player(int i, bool asOperator = true) {
        return std::make_unique<Player>(servers[i], dir / ("s" + std::to_string(i)), asOperator);
    }

    // The servers' listening connections are cut and no new connection gets in until the
    // database allows them again (through `admin`); the writers stay connected. `c` is a
    // connection of the test's own. `writer` stores a change at `warm` first: a server
    // opens its writer's connection at its first change.
    void cutListeners(std::unique_ptr<PgConn>& c, Player& writer, const std::string& warm) {
        // An ASSERT inside a helper leaves only that helper. This wrapper passes the failure on,
        // and callers wrap their calls to cutListeners in the same way.
        ASSERT_NO_FATAL_FAILURE(storeOnce(writer, warm));
        std::string why;
        // Both connections have to be open before the database refuses new ones: `c` is needed to
        // cut the listeners and to edit the log later, `admin` to let connections in again.
        c = PgConn::connect(url, "gm_tests", &why);
        ASSERT_TRUE(c) << why;
        // PostgreSQL does not let a session disallow connections to the database it is connected
        // to, so `admin` goes to "postgres" on the same server: everything up to the last slash of
        // the URL is kept and the name after it replaced.
        admin = PgConn::connect(url.substr(0, url.rfind('/') + 1) + "postgres", "gm_tests", &why);
        ASSERT_TRUE(admin) << why;
        // This comes before the termination below. The other way round, a listener could connect
        // again between the two statements and miss nothing.
        ASSERT_TRUE(admin->run(("ALTER DATABASE " + db() + " ALLOW_CONNECTIONS false").c_str(), {}, &why)) << why;
        // Filtering on the application name spares the writers, and filtering on the current
        // database spares servers of other tests in the same cluster.
        ASSERT_TRUE(c->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE application_name = 'gravenmoor-server listener' AND datname = current_database()",
                           {}, &why))
            << why;
    }
    // A change stored at `path` through `p`'s server, whose writer is connected from then on.
    void storeOnce(Player& p, const std::string& path) {
        // The callback holds a reference to this local, so the function waits for the answer
        // before it returns. A write that is answered but not completed leaves `done` false and
        // fails here after the time limit.
        bool done = false;
        p.root.child(path).set(true, [&](const DbResult& r) { done = r.completed(); });
        ASSERT_TRUE(until({&p}, [&] { return done; }));
    }
    // `p` listens to "news", its text into `at`, active once it returns (unless it timed out).
    DbListener followNews(Player& p, std::string& at) {
        // `at` is held by reference and has to outlive the returned listener, so tests declare the
        // string first. A result that did not complete leaves the last good text in place.
        DbListener l = p.root.child("news").listen([&at](const DbResult& r, const Snapshot& s) {
            if (r.completed()) at = s.text();
        });
        // The outcome is not checked here, because the function returns a listener and so cannot
        // ASSERT. Callers check active() themselves.
        until({&p}, [&] { return l.active(); });
        return l;
    }
    std::string db() const { return url.substr(url.rfind('/') + 1); }
    std::unique_ptr<PgConn> admin;

    // Runs every player's frames in real time until `done` holds (up to 30 s).
    template <class P>
    bool until(std::initializer_list<Player*> players, P done) {
        // A steady clock keeps the limit right when the system time is changed during a run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            // Only the players passed in are run. A callback of a player left out of the list does
            // not arrive, so a condition that depends on one would wait until the limit.
            for (auto* p : players) {
                p->loop.waitForThreadPosts(0.002);
                p->loop.advanceFrames(1);
            }
            // The condition is tested after every listed player has had its frame, and so at least
            // once even if it already held at the call.
            if (done()) return true;
        }
        return false;
    }

    std::string url;
    // Empty until SetUp has made the directory.
    fs::path dir;
    // Index 0 is the "process 1" of the failure messages and index 1 is "process 2".
    test::ServerProcess servers[2];
};

// The number of the revision order that counts the changes at `path`, or -1 where pgOrderOf gives
// none. Tests use it to choose paths that do or do not share an order, and to address rows by
// their `ord` column.
int orderOf(const std::string& path) {
    std::vector<std::string> p;
    splitPath(path, p);
    return pgOrderOf(p).value_or(-1);
}

// A player's node whose revision order is not that of any in `others`.
std::string playerApartFrom(std::initializer_list<std::string> others) {
    // Different players can fall into the same order, so a different name is not enough and p0,
    // p1, p2 and so on are tried in turn. With an empty list nothing rules out the first candidate
    // and the result is p0.
    for (int i = 0;; ++i) {
        const std::string p = "serverXs/s1/users/p" + std::to_string(i);
        bool apart = true;
        for (const auto& o : others) apart = apart && orderOf(p) != orderOf(o);
        if (apart) return p;
    }
}

TEST_F(PgPairTest, ClientsOfEitherProcessSeeEachOthersWrites) {
    auto a = player(0), b = player(1);
    std::vector<std::string> atA, atB;
    DbListener la = a->root.child("room/line").listen([&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) atA.push_back(s.text());
    });
    DbListener lb = b->root.child("room/line").listen([&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) atB.push_back(s.text());
    });
    // Both listeners have had their first event before anything is written, so the texts awaited
    // below must arrive as changes and cannot be part of the first read.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return !atA.empty() && !atB.empty(); }));
    bool sent = false;
    a->root.child("room/line").set("from one", [&](const DbResult& r) { sent = r.completed(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return sent && !atB.empty() && atB.back() == "from one"; }))
        << "process 2's client did not see process 1's write";
    b->root.child("room/line").set("from two");
    // back() needs no check for emptiness here, since the wait above already required an entry in
    // `atA`.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return atA.back() == "from two"; }))
        << "process 1's client did not see process 2's write";
    // A query window at process 1 follows writes made through process 2.
    Snapshot top;
    DbListener lq = a->root.child("board").orderByChild("value").limitToLast(2).listen(
        [&](const DbResult&, const Snapshot& s) { top = s; });
    // The values are 5, 9 and 1, so the window of the last two by value holds x and then y, in
    // ascending order, and leaves z out.
    b->root.child("board").update({{"x/value", 5}, {"y/value", 9}, {"z/value", 1}});
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return top.childCount() == 2; }));
    EXPECT_EQ(top.children()[0].key(), "x");
    EXPECT_EQ(top.children()[1].key(), "y");
}

TEST_F(PgPairTest, TransactionsFromBothSidesOnOneCounterEndAtTheExactSum) {
    auto a = player(0), b = player(1);
    constexpr int kEach = 40;
    int doneA = 0, doneB = 0, failed = 0;
    // The function calls itself from its own callback, so it must be a named object that outlives
    // every answer. Each client thus has one increment under way at a time, and the contention is
    // between the two processes.
    std::function<void(Player&, int&)> next = [&](Player& p, int& done) {
        p.root.child("counter").increment(1, [&](const DbResult& r, bool committed, const Snapshot&) {
            // A failed increment is counted but still moves `done` forward, so the chain reaches
            // its end and the test reports the number of failures instead of running into the time
            // limit.
            if (!r.completed() || !committed) ++failed;
            if (++done < kEach) next(p, done);
        });
    };
    next(*a, doneA);
    next(*b, doneB);
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return doneA == kEach && doneB == kEach; }));
    EXPECT_EQ(failed, 0);
    // Each process shows the other's last commits once their announcement has come in.
    int64_t atA = -1, atB = -2;
    DbListener la = a->root.child("counter").listen([&](const DbResult&, const Snapshot& s) { atA = s.toInt(); });
    DbListener lb = b->root.child("counter").listen([&](const DbResult&, const Snapshot& s) { atB = s.toInt(); });
    // Forty increments from each side make 80. A lost update would leave the counter lower, and
    // one applied twice would take it higher.
    EXPECT_TRUE(until({a.get(), b.get()}, [&] { return atA == 2 * kEach && atB == 2 * kEach; }))
        << "process 1 shows " << atA << ", process 2 shows " << atB;
}

TEST_F(PgPairTest, OfTwoClaimsRacedThroughBothProcessesOneIsAcceptedAndTheOtherTakenBack) {
    // These players sign in without the operator key, because the operator is past every rule and
    // both claims would then be accepted.
    auto a = player(0, false), b = player(1, false);
    std::string uid[2];
    int signedIn = 0;
    a->auth->createAccount("ayla@example.com", "secret1", [&](const AuthResult& r) {
        uid[0] = r.uid;
        signedIn += r.ok;
    });
    b->auth->createAccount("bran@example.com", "secret1", [&](const AuthResult& r) {
        uid[1] = r.uid;
        signedIn += r.ok;
    });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return signedIn == 2; }));
    Player* side[2] = {a.get(), b.get()};
    constexpr int kRounds = 40;
    int wins[2] = {0, 0};
    for (int round = 0; round < kRounds; ++round) {
        const std::string room = "rooms/r" + std::to_string(round);
        std::optional<DbResult> got[2];
        // Both claims are issued before either loop is turned again, so they are under way
        // together. `s` is captured by value because the loop variable is gone by the time the
        // answers come.
        for (int s = 0; s < 2; ++s)
            side[s]->root.child(room).set(Json{{"owner", {{uid[s], true}}}}, [&got, s](const DbResult& r) { got[s] = r; });
        ASSERT_TRUE(until({a.get(), b.get()}, [&] { return got[0] && got[1]; }));
        // Comparing the two outcomes for inequality rejects both bad cases at once: two accepted
        // claims and two refused ones.
        ASSERT_NE(got[0]->completed(), got[1]->completed())
            << "round " << round << ": exactly one claim is accepted (" << got[0]->reason << " / " << got[1]->reason
            << ")";
        const int w = got[0]->completed() ? 0 : 1;
        ++wins[w];
        // The loser must have been refused by the rules. A claim that failed for another reason,
        // such as a lost connection, would also satisfy the check above.
        EXPECT_NE(got[1 - w]->reason.find("is not allowed"), std::string::npos) << got[1 - w]->reason;
        // Both sides read the winner's claim: the loser's own write is taken back.
        std::optional<Json> now[2];
        for (int s = 0; s < 2; ++s)
            side[s]->root.child(room).get([&now, s](const DbResult&, const Snapshot& snap) { now[s] = snap.value(); });
        ASSERT_TRUE(until({a.get(), b.get()}, [&] { return now[0] && now[1]; }));
        // Equality with the whole node also shows that the loser's uid does not stand beside the
        // winner's under "owner".
        const Json claim{{"owner", {{uid[w], true}}}};
        EXPECT_EQ(*now[0], claim) << "round " << round;
        EXPECT_EQ(*now[1], claim) << "round " << round;
    }
    EXPECT_EQ(wins[0] + wins[1], kRounds);
    std::string why;
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    // Each room should have one stored leaf, rooms/rN/owner/uid, which makes 40 for 40 rounds. A
    // refused claim that reached the table would add a second row for its room.
    PgResult r = c->exec("SELECT count(*) FROM gm_leaves WHERE path LIKE 'rooms/%'");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.integer(0, 0), kRounds) << "one owner per room is stored";
}

TEST_F(PgPairTest, KillingOneProcessLosesNoAcknowledgedWrite) {
    auto a = player(0);
    constexpr int kWrites = 200;
    std::set<int> acked;
    for (int i = 0; i < kWrites; ++i)
        a->root.child("log/" + std::to_string(i)).set(i, [&acked, i](const DbResult& r) {
            if (r.completed()) acked.insert(i);
        });
    // The kill comes once 50 of the 200 writes are acknowledged, so that there is something to
    // check while later writes may still be on their way.
    ASSERT_TRUE(until({a.get()}, [&] { return acked.size() >= kWrites / 4; }));
    servers[0].stop(SIGKILL);
    // The copy fixes the set of promised writes at the moment of the kill, and both checks below
    // use it.
    const std::set<int> before = acked;
    // The client of the killed server is dropped here, and a new player is made after the restart.
    a.reset();

    auto b = player(1);
    Json seen;
    bool got = false;
    b->root.child("log").get([&](const DbResult& r, const Snapshot& s) {
        got = r.completed();
        seen = s.value();
    });
    ASSERT_TRUE(until({b.get()}, [&] { return got; }));
    for (int i : before) EXPECT_TRUE(seen.contains(std::to_string(i))) << "acknowledged write " << i << " was lost";
    // The killed process comes back with the world as the other holds it. Writes it had
    // sent without an answer yet may still land after the kill, each whole or not at all:
    // the other process takes them in at its next catch-up, so the two come to agree.
    ASSERT_TRUE(start(0));
    auto c = player(0);
    Json atB, atC;
    // The number of answers still to come in the current round of reads. Both callbacks and the
    // waiting condition use it.
    int reading = 0;
    auto readBoth = [&] {
        reading = 2;
        for (auto [p, into] : {std::pair{b.get(), &atB}, {c.get(), &atC}})
            p->root.child("log").get([&reading, into](const DbResult& r, const Snapshot& s) {
                if (r.completed()) *into = s.value();
                --reading;
            });
    };
    readBoth();
    ASSERT_TRUE(until({b.get(), c.get()}, [&] {
        // A new round starts only after both answers of the last one are in. Otherwise a late
        // answer would lower the count of the next round and mix values from two rounds.
        if (reading > 0) return false;
        // Both values start as null and would compare equal before anything was read, so an object
        // is required as well as equality.
        if (atC.is_object() && atC == atB) return true;
        readBoth();
        return false;
    })) << "the processes hold " << atB.dump() << " and " << atC.dump();
    for (int i : before) EXPECT_TRUE(atC.contains(std::to_string(i))) << "acknowledged write " << i << " was lost";
    // Goes further than the acknowledged writes: whatever process 2 had already shown to a client
    // must remain, even if its writer was never told of success.
    for (const auto& [key, value] : seen.items()) EXPECT_TRUE(atC.contains(key)) << "write " << key << " was undone";
}

TEST_F(PgPairTest, ProcessesCatchUpAfterLosingTheirPostgresqlConnections) {
    auto a = player(0), b = player(1);
    std::string atB;
    DbListener lb = followNews(*b, atB);
    ASSERT_TRUE(lb.active());
    // In an order of its own, which nothing below waits for.
    const std::string warm = playerApartFrom({}) + "/warmup";
    ASSERT_NO_FATAL_FAILURE(storeOnce(*a, warm));
    ASSERT_NO_FATAL_FAILURE(storeOnce(*b, warm));
    // Every listener, writer and notifier connection of both processes drops (this
    // database's: other tests may share the cluster); what is written meanwhile reaches the
    // other process from the revision log.
    std::string why;
    // Run from outside the two servers, on the test's own connection, and limited by application
    // name so that this connection is not cut itself.
    ASSERT_TRUE(test::PgCluster::sql(url,
                                     "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name "
                                     "IN ('gravenmoor-server listener', 'gravenmoor-server writer', "
                                     "'gravenmoor-server notifier') "
                                     "AND datname = current_database()",
                                     &why))
        << why;
    int answered = 0;
    // The five writes are sent without waiting, straight after the cut, so that process 1 meets
    // its broken writer connection with work in hand.
    for (int i = 1; i <= 5; ++i)
        a->root.child("news").set("item " + std::to_string(i), [&](const DbResult& r) { answered += r.completed(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == 5 && atB == "item 5"; }))
        << "process 2 saw \"" << atB << "\"";
    int64_t revisions = -1;
    ASSERT_TRUE(test::PgCluster::sql(url, "SELECT 1", &why));
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    // One row of the log can stand for several revisions, so the spans are added up instead of the
    // rows counted. Five writes give 5, while a write repeated after its first commit had gone
    // through would give 6. The filter leaves out the warm-up writes.
    PgResult r = c->exec("SELECT coalesce(sum(span), 0) FROM gm_revisions WHERE writes LIKE '%news%'");
    ASSERT_TRUE(r.ok());
    revisions = r.integer(0, 0);
    EXPECT_EQ(revisions, 5) << "each write is committed once, also when its connection broke";
}

// A process announces its commits on a connection of its own: once that is lost, the next
// announcement opens it again and the other process hears every write after.
TEST_F(PgPairTest, AnnouncementsGoOnAfterTheirConnectionIsLost) {
    auto a = player(0), b = player(1);
    std::string atB;
    DbListener lb = followNews(*b, atB);
    ASSERT_TRUE(lb.active());
    std::string why;
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    // A failed query gives -1, which cannot be taken for a count of connections.
    auto notifiers = [&] {
        PgResult r = c->exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                             "'gravenmoor-server notifier' AND datname = current_database()");
        return r.ok() ? r.integer(0, 0) : -1;
    };
    ASSERT_NO_FATAL_FAILURE(storeOnce(*a, playerApartFrom({}) + "/warmup"));
    // Only process 1 has written, and process 2 has announced nothing, so one notifier is expected
    // in the whole database. Waiting for it makes sure that there is a connection to cut.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return notifiers() == 1; })) << notifiers();
    ASSERT_TRUE(c->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
                       "'gravenmoor-server notifier' AND datname = current_database()",
                       {}, &why))
        << why;
    // Each write is answered before the next is sent, so the five are separate commits and there
    // are announcements both at and after the loss.
    for (int i = 1; i <= 5; ++i) {
        bool done = false;
        a->root.child("news").set("item " + std::to_string(i), [&](const DbResult& r) { done = r.completed(); });
        ASSERT_TRUE(until({a.get(), b.get()}, [&] { return done; })) << "write " << i;
    }
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return atB == "item 5"; })) << "process 2 saw \"" << atB << "\"";
    // One connection again, so the notifier was reopened once and is not opened anew for each
    // announcement.
    EXPECT_EQ(notifiers(), 1);
}

TEST_F(PgPairTest, AProcessWhoseRevisionsLeftTheLogReloadsTheTree) {
    auto a = player(0), b = player(1);
    std::string atB;
    DbListener lb = followNews(*b, atB);
    ASSERT_TRUE(lb.active());
    std::string why;
    std::unique_ptr<PgConn> c;
    ASSERT_NO_FATAL_FAILURE(cutListeners(c, *a, playerApartFrom({}) + "/warmup"));
    int answered = 0;
    // These commits get through although the database refuses new connections, because
    // cutListeners made process 1 open its writer first. Process 2 hears nothing of them yet.
    for (int i = 1; i <= 3; ++i)
        a->root.child("news").set("late " + std::to_string(i), [&](const DbResult& r) { answered += r.completed(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == 3; }));
    // As if the log had been pruned past what process 2 holds.
    ASSERT_TRUE(c->run("DELETE FROM gm_revisions", {}, &why)) << why;
    // Connections are allowed only after the log is emptied. In the other order, process 2 could
    // read the three revisions from the log and the reload would not be tested.
    ASSERT_TRUE(admin->run(("ALTER DATABASE " + db() + " ALLOW_CONNECTIONS true").c_str(), {}, &why)) << why;
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return atB == "late 3"; })) << "process 2 saw \"" << atB << "\"";
}

TEST_F(PgPairTest, ACommitWaitingForItsOrderHoldsUpNoOtherProcessesCommitOfAnotherOrder) {
    auto a = player(0), b = player(1);
    // `free` must differ from `held` in its order and not just in its name, since the lock below
    // is on the row of an order.
    const std::string held = "serverXs/s1/users/a", free = playerApartFrom({held});
    std::string why;
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    // A commit of that player stands half done elsewhere, holding its order.
    ASSERT_TRUE(c->run("BEGIN", {}, &why)) << why;
    // FOR UPDATE keeps the row locked until the transaction on `c` ends, so a commit that needs
    // this order's row has to wait for it.
    ASSERT_TRUE(c->run(("SELECT rev FROM gm_orders WHERE ord = " + std::to_string(orderOf(held)) + " FOR UPDATE").c_str(),
                       {}, &why))
        << why;
    bool heldDone = false, freeDone = false;
    a->root.child(held + "/gold").set(1, [&](const DbResult& r) { heldDone = r.completed(); });
    b->root.child(free + "/gold").set(2, [&](const DbResult& r) { freeDone = r.completed(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return freeDone; })) << "the other order's commit waited";
    // The lock is still held at this point, so an answer would mean that the commit did not wait
    // for its order.
    EXPECT_FALSE(heldDone) << "a commit of the held order went past its lock";
    // Ending the transaction releases the row, and the waiting commit can then finish.
    ASSERT_TRUE(c->run("COMMIT", {}, &why)) << why;
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return heldDone; }));
    // Each process shows both.
    for (Player* p : {a.get(), b.get()}) {
        std::optional<Json> got;
        p->root.child("serverXs/s1/users").get([&](const DbResult&, const Snapshot& s) { got = s.value(); });
        ASSERT_TRUE(until({p}, [&] { return got.has_value(); }));
        EXPECT_EQ((*got)["a"]["gold"], 1);
        // The key is the last segment of the path, so "serverXs/s1/users/p0" is looked up as "p0".
        EXPECT_EQ((*got)[free.substr(free.rfind('/') + 1)]["gold"], 2);
    }
}

TEST_F(PgPairTest, AnUpdateOfSeveralOrdersIsSeenWholeOnTheOtherProcess) {
    auto a = player(0), b = player(1);
    const std::string one = "serverXs/s1/users/a", two = playerApartFrom({one});
    const std::string k1 = one.substr(one.rfind('/') + 1), k2 = two.substr(two.rfind('/') + 1);
    int torn = 0, events = 0;
    int64_t atOne = 0, atTwo = 0;
    DbListener whole = b->root.child("serverXs/s1/users").listen([&](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return;
        ++events;
        const Json v = s.value();
        // Gives null when the player or its "n" is missing. Two missing halves therefore compare
        // equal and are not counted as torn, while one missing half is.
        auto n = [&](const std::string& k) {
            return v.is_object() && v.contains(k) && v[k].is_object() && v[k].contains("n") ? v[k]["n"] : Json();
        };
        if (n(k1) != n(k2)) ++torn;
    });
    DbListener l1 = b->root.child(one + "/n").listen([&](const DbResult&, const Snapshot& s) { atOne = s.toInt(); });
    DbListener l2 = b->root.child(two + "/n").listen([&](const DbResult&, const Snapshot& s) { atTwo = s.toInt(); });
    // The first event is in before the updates, so that later ones must show them.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return whole.active() && l1.active() && l2.active() && events > 0; }));
    constexpr int kUpdates = 30;
    int answered = 0;
    for (int i = 1; i <= kUpdates; ++i) {
        // Both players get the same number in one update, so in any whole state the two values of
        // "n" agree.
        a->root.update({{one + "/n", i}, {two + "/n", i}}, [&](const DbResult& r) { answered += r.completed(); });
        // Writes of one of the orders alone from the listening side interleave.
        b->root.child(two + "/m").set(i);
    }
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == kUpdates && atOne == kUpdates && atTwo == kUpdates; }))
        << "the listeners show " << atOne << " and " << atTwo;
    // Without an event after the first, a torn count of zero would prove nothing.
    EXPECT_GT(events, 1);
    EXPECT_EQ(torn, 0) << "an event showed one order's half of an update without the other's";
}

// A process takes another's revisions of a player it holds nothing of as read, without the
// log; whatever it reads, listens to or counts there later is still as the other left it,
// also after an update that spans that player and one it holds.
TEST_F(PgPairTest, APlayerTheOtherProcessHoldsNothingOfIsAsWrittenWhenItFirstLooks) {
    auto a = player(0), b = player(1);
    const std::string held = "serverXs/s1/users/a", apart = playerApartFrom({held});
    int64_t atHeld = 0;
    // This listener makes process 2 hold the first player. Nothing on process 2 touches the other
    // one until the read further down.
    DbListener lh = b->root.child(held + "/n").listen([&](const DbResult&, const Snapshot& s) { atHeld = s.toInt(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return lh.active(); }));
    int answered = 0;
    auto done = [&](const DbResult& r) { answered += r.completed(); };
    for (int i = 1; i <= 5; ++i) a->root.child(apart + "/n").set(i, done);
    a->root.update({{held + "/n", 6}, {apart + "/n", 6}, {apart + "/left", "x"}}, done);
    for (int i = 7; i <= 9; ++i) a->root.child(apart + "/n").set(i, done);
    // Five single writes, one spanning update and three more single writes make nine answers. The
    // 6 shows that process 2 has taken in its own half of the spanning update.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == 9 && atHeld == 6; }));
    Json seen;
    bool got = false;
    b->root.child(apart).get([&](const DbResult& r, const Snapshot& s) {
        got = r.completed();
        seen = s.value();
    });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return got; }));
    // "n" comes from the last single write and "left" from the spanning update, so a first look
    // that missed either kind of revision would differ.
    EXPECT_EQ(seen, (Json{{"n", 9}, {"left", "x"}}));
    // Now held there too: the next writes reach its listener, and a count run on both sides
    // ends at the exact sum.
    int64_t atApart = 0;
    DbListener la = b->root.child(apart + "/n").listen([&](const DbResult&, const Snapshot& s) { atApart = s.toInt(); });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return la.active() && atApart == 9; }));
    int counted = 0;
    for (int i = 0; i < 10; ++i)
        for (auto* p : {a.get(), b.get()})
            p->root.child(apart + "/n").increment(1, [&](const DbResult& r, bool committed, const Snapshot&) {
                counted += r.completed() && committed;
            });
    // Ten increments from each of two sides make 20, and they start from the 9 already there,
    // hence 29.
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return counted == 20 && atApart == 29; }))
        << "process 2 shows " << atApart;
}

TEST_F(PgPairTest, AProcessCatchesUpEachOrderFromItsOwnLogOrByReadingItAgain) {
    auto a = player(0), b = player(1);
    const std::string one = "serverXs/s1/users/a", two = playerApartFrom({one});
    std::string atOne, atTwo;
    DbListener l1 = b->root.child(one + "/news").listen([&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) atOne = s.text();
    });
    DbListener l2 = b->root.child(two + "/news").listen([&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) atTwo = s.text();
    });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return l1.active() && l2.active(); }));
    std::string why;
    std::unique_ptr<PgConn> c;
    // The warm-up write goes to a third order, so it adds nothing to the logs of the two orders
    // under test.
    ASSERT_NO_FATAL_FAILURE(cutListeners(c, *a, playerApartFrom({one, two}) + "/warmup"));
    int answered = 0;
    for (int i = 1; i <= 3; ++i) {
        a->root.child(one + "/news").set("one " + std::to_string(i), [&](const DbResult& r) { answered += r.completed(); });
        a->root.child(two + "/news").set("two " + std::to_string(i), [&](const DbResult& r) { answered += r.completed(); });
    }
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == 6; }));
    // One order's log no longer reaches back; the other's does.
    ASSERT_TRUE(c->run(("DELETE FROM gm_revisions WHERE ord = " + std::to_string(orderOf(one))).c_str(), {}, &why))
        << why;
    ASSERT_TRUE(admin->run(("ALTER DATABASE " + db() + " ALLOW_CONNECTIONS true").c_str(), {}, &why)) << why;
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return atOne == "one 3" && atTwo == "two 3"; }))
        << "process 2 shows \"" << atOne << "\" and \"" << atTwo << "\"";
}

TEST_F(PgPairTest, WritesAboveTheSubtreesAndWithinThemEndAlikeOnBothProcesses) {
    auto a = player(0), b = player(1);
    const std::string users = "serverXs/s1/users";
    Json atB;
    DbListener lb = b->root.child(users).listen([&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) atB = s.value();
    });
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return lb.active(); }));
    // One process replaces the whole node now and then while both write players within it.
    constexpr int kRounds = 30;
    int answered = 0;
    auto done = [&](const DbResult& r) { answered += r.completed(); };
    for (int i = 1; i <= kRounds; ++i) {
        a->root.child(users + "/a/n").set(i, done);
        b->root.child(users + "/b/n").set(i, done);
        // Every fifth round replaces the node with one that has no "b", which removes the other
        // process's player until its next write lands. Replacements happen at 5, 10 and so on up
        // to 30, six in all, so 30 + 30 + 6 = 66 answers are awaited.
        if (i % 5 == 0) a->root.child(users).set(Json{{"a", {{"n", -i}}}, {"wide", i}}, done);
    }
    ASSERT_TRUE(until({a.get(), b.get()}, [&] { return answered == 2 * kRounds + kRounds / 5; }));
    std::string why;
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    Json stored;
    // How the two processes' writes interleave is not fixed, so the expected tree is read straight
    // from the database instead of being worked out. Only "wide" is certain, because process 1
    // alone writes it and its last value is 30.
    ASSERT_TRUE(pgstore::readNode(*c, {"serverXs", "s1", "users"}, stored, &why)) << why;
    EXPECT_EQ(stored["wide"], kRounds);
    // A failure here does not end the test, so process 1 is still compared with the stored tree.
    EXPECT_TRUE(until({a.get(), b.get()}, [&] { return atB == stored; }))
        << "process 2's listener shows " << atB.dump() << " where PostgreSQL holds " << stored.dump();
    std::optional<Json> atA;
    a->root.child(users).get([&](const DbResult&, const Snapshot& s) { atA = s.value(); });
    ASSERT_TRUE(until({a.get()}, [&] { return atA.has_value(); }));
    EXPECT_EQ(*atA, stored);
}

TEST_F(PgPairTest, AnAccountMadeOnOneProcessSignsInOnTheOther) {
    // These clients exchange the protocol's messages directly, which lets the test see error codes
    // and unasked notices as they arrive.
    test::WsClient one(servers[0].port()), two(servers[1].port());
    one.hello();
    two.hello();
    // The address is given with a capital here and in lower case at the sign-ins below, which must
    // still reach the same account.
    auto made = one.ask({{"id", 1}, {"op", "createAccount"}, {"email", "Ayla@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(made["ok"], true) << made.dump();
    auto resumed = two.ask({{"id", 2}, {"op", "resume"}, {"token", made["token"]}});
    ASSERT_EQ(resumed["ok"], true) << resumed.dump();
    EXPECT_EQ(resumed["uid"], made["uid"]);
    // Failed sign-ins count on every process together.
    for (int i = 0; i < 5; ++i) {
        // Process 2 gets attempts 0, 2 and 4 and process 1 gets 1 and 3, so neither sees all five.
        // The lock expected next depends on a count they share.
        auto& c = i % 2 ? one : two;
        EXPECT_EQ(c.ask({{"id", 10 + i}, {"op", "signIn"}, {"email", "ayla@example.com"}, {"password", "wrong1"}})["code"],
                  "auth");
    }
    // The password is the right one this time, so "locked" shows that the lock is applied even to
    // a correct sign-in.
    EXPECT_EQ(one.ask({{"id", 20}, {"op", "signIn"}, {"email", "ayla@example.com"}, {"password", "secret1"}})["code"],
              "locked");
    // Sent on the session resumed before the failures, which goes on working while new sign-ins
    // are locked out.
    auto changed = two.ask({{"id", 21}, {"op", "changePassword"}, {"current", "secret1"}, {"password", "secret2"}});
    ASSERT_EQ(changed["ok"], true) << changed.dump();
    test::WsClient three(servers[0].port());
    three.hello();
    EXPECT_EQ(three.ask({{"id", 22}, {"op", "resume"}, {"token", made["token"]}})["code"], "auth")
        << "a password change ends the sessions on every process";
    // Client `one` has been signed in since it created the account and has asked nothing here, so
    // this message is one the server sent of its own accord.
    auto told = one.read();
    ASSERT_TRUE(told) << "the other process tells its connection of the account";
    EXPECT_EQ((*told)["notice"], "signed-out") << told->dump();
    EXPECT_FALSE(one.read(2)) << "and closes it";
}

TEST_F(PgPairTest, AnOrderRegisteredByOneProcessIsKeptByTheOtherAndUsedByANewOne) {
    auto a = player(0), b = player(1);
    // Reads the last three children by value and writes each as "key=value", so that one
    // comparison covers membership, order and content.
    auto top = [&](Player& p) {
        std::optional<std::vector<std::string>> keys;
        p.root.child("board").orderByChild("value").limitToLast(3).get([&](const DbResult& r, const Snapshot& s) {
            // The list is created before the result is looked at, so a failed read ends the wait
            // with an empty list instead of running into the time limit.
            keys.emplace();
            if (r.completed())
                for (const auto& c : s.children()) keys->push_back(c.key() + "=" + c.child("value").text());
        });
        // The lambda returns a value, which rules out ASSERT, so a missing answer is reported and
        // an empty list returned.
        EXPECT_TRUE(until({&p}, [&] { return keys.has_value(); })) << "no answer";
        return keys.value_or(std::vector<std::string>{});
    };
    using Keys = std::vector<std::string>;
    bool stored = false;
    a->root.child("board").set(Json{{"p1", {{"value", 10}}}, {"p2", {{"value", 20}}}, {"p3", {{"value", 30}}},
                                    {"p4", {{"value", 40}}}},
                               [&](const DbResult& r) { stored = r.completed(); });
    ASSERT_TRUE(until({a.get()}, [&] { return stored; }));
    EXPECT_EQ(top(*a), (Keys{"p2=20", "p3=30", "p4=40"}));   // registers the order
    // Process 2 changes what process 1's order holds: each answer is read after the write.
    auto write = [&](DbEntries e) {
        bool done = false;
        b->root.child("board").update(e, [&](const DbResult& r) { done = r.completed(); });
        ASSERT_TRUE(until({b.get()}, [&] { return done; }));
    };
    // p1 rises from 10 to 50 and p4 is removed by the null, which leaves 20, 30 and 50 in that
    // order.
    write({{"p1/value", 50}, {"p4", nullptr}});
    EXPECT_EQ(top(*a), (Keys{"p2=20", "p3=30", "p1=50"})) << "a value moved and a child left";
    write({{"p3", Json{{"value", 5}, {"name", "x"}}}, {"p2/value", "twenty"}});
    // p3 falls to 5 and p1 stays at 50. The text "twenty" sorts after every number here, so p2
    // comes last.
    EXPECT_EQ(top(*a), (Keys{"p3=5", "p1=50", "p2=twenty"})) << "a child replaced and a value turned text";
    EXPECT_EQ(top(*b), (Keys{"p3=5", "p1=50", "p2=twenty"}));
    // A process started now uses the order already registered.
    servers[1].stop(SIGKILL);
    // The old client belonged to the killed server, so it is dropped before a new player is made
    // for the restarted one.
    b.reset();
    ASSERT_TRUE(start(1));
    auto fresh = player(1);
    EXPECT_EQ(top(*fresh), (Keys{"p3=5", "p1=50", "p2=twenty"}));
    std::string why;
    auto c = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    // Both processes and the restarted one have asked for this order by now, and it must still
    // have a single row.
    EXPECT_EQ(c->exec("SELECT count(*) FROM gm_sort_pairs").integer(0, 0), 1) << "registered once";
    // The rows are those of p1, p2 and p3. The row of p4 has to go with its child, and replacing
    // or changing a child must not leave a second row behind.
    EXPECT_EQ(c->exec("SELECT count(*) FROM gm_sort").integer(0, 0), 3) << "one sort row per child";
}

}  // namespace
}  // namespace gm
