// Players on one server: what each may write, and what a server crash keeps.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/auth_remote.h"
#include "platform/db_remote.h"
#include "platform/loop.h"
#include "server/server.h"
#include "programrun.h"
#include "testcert.h"
#include "serverproc.h"
#include "testpaths.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// One player's game instance on a server, in real time.
struct Player {
    // The link is opened on this player's own loop, and the database and the auth client share
    // that one link, so a sign-in through auth also governs what root may read and write. A failed
    // open is reported with EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    explicit Player(const std::string& url) {
        RemoteOptions o;
        o.url = url;
        o.firstRetry = 0.05;
        o.maxRetry = 0.4;
        std::string error;
        link = RemoteLink::open(loop, o, &error);
        EXPECT_TRUE(link) << error;
        db = connectRemoteDb(link);
        auth = connectRemoteAuth(link);
        root = DbRef(db);
    }
    // Declared first so that it is destroyed last: root, auth, db and link are all released while
    // the loop they were opened on still exists.
    Loop loop;
    std::shared_ptr<RemoteLink> link;
    std::shared_ptr<DbClient> db;
    std::shared_ptr<Auth> auth;
    DbRef root;
};

// Runs the players' frames until `done` (at most `seconds` of real time); waits for answers
// instead of sleeping.
bool until(std::vector<Player*> players, const std::function<bool()>& done, double seconds = 20) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame, and one that comes true in the last round still counts. The clock is the
    // steady one, so a change of the system time cannot stretch or cut the limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(Loop::toMicros(seconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Only the first player's loop is waited on, so the list must not be empty; what was
        // posted to the others is handled when their frame runs in the same round.
        players[0]->loop.waitForThreadPosts(0.005);
        for (auto* p : players) p->loop.frame(1.0f / 60);
    }
    return true;
}

// Makes the asynchronous sign-up a blocking call by running this player's frames until the
// callback has filled r. Without an answer it records a failure and returns an empty uid. It uses
// EXPECT since ASSERT cannot be used in a function that returns a value.
std::string signUp(Player& p, const std::string& email) {
    std::optional<AuthResult> r;
    p.auth->createAccount(email, "secret1", [&](const AuthResult& x) { r = x; });
    EXPECT_TRUE(until({&p}, [&] { return r.has_value(); }));
    EXPECT_TRUE(r && r->ok) << (r ? r->reason : "no answer");
    return r ? r->uid : std::string();
}

// Blocks like signUp(), but does not judge the answer: a refusal is returned for the caller to
// check. A timeout comes back as a failed result with the reason "no answer".
DbResult write(Player& p, const DbRef& ref, Json v) {
    std::optional<DbResult> out;
    ref.set(std::move(v), [&](const DbResult& r) { out = r; });
    EXPECT_TRUE(until({&p}, [&] { return out.has_value(); }));
    return out.value_or(DbResult::fail("no answer"));
}

// Unlike write(), this counts a refused read as a test failure, so a test that expects a refusal
// has to call get() itself. A timeout gives a default Snapshot besides the recorded failure.
Snapshot read(Player& p, const DbRef& ref) {
    std::optional<Snapshot> out;
    ref.get([&](const DbResult& r, const Snapshot& s) {
        EXPECT_TRUE(r.completed()) << r.reason;
        out = s;
    });
    EXPECT_TRUE(until({&p}, [&] { return out.has_value(); }));
    return out.value_or(Snapshot());
}

TEST(RemotePlay, AWriteToAnotherPlayersRecordIsRefusedStoresNothingAndIsTakenBack) {
    ServerOptions o;
    // Port 0 lets the system pick a free port, so parallel test runs do not collide; the real one
    // is read from server->port() after start().
    o.listen = "127.0.0.1:0";
    o.rulesFile = test::dataDir() + "/rules.json";
    o.log = [](const std::string&) {};
    o.auth.minimalCost = true;
    std::string error;
    auto server = Server::create(o, &error);
    ASSERT_TRUE(server) << error;
    server->start();
    const std::string url = "ws://127.0.0.1:" + std::to_string(server->port());
    Player a(url), b(url);
    const std::string ua = signUp(a, "ann@x.io"), ub = signUp(b, "bob@x.io");
    const DbRef bobUsers = b.root.child("serverXs/server1/users").child(ub);
    const DbRef bobName = b.root.child("serverXs/server1/playerdata").child(ub).child("forshow/name");
    // Both values are confirmed before Ann starts to listen, so "Bob" is the first thing her
    // listener can show.
    ASSERT_TRUE(write(b, bobUsers.child("gold"), 100).completed());
    ASSERT_TRUE(write(b, bobName, "Bob").completed());

    // Ann sees Bob's public name, writes it and his gold: her view shows the name at once,
    // then both are refused and her view goes back.
    std::vector<std::string> seen;
    // The same path as bobName, but reached through Ann's root: a reference acts with the
    // connection, and so the rights, of the player it was made from.
    const DbRef annSees = a.root.child("serverXs/server1/playerdata").child(ub).child("forshow/name");
    DbListener l = annSees.listen([&](const DbResult& r, const Snapshot& s) {
        EXPECT_TRUE(r.completed()) << r.reason;
        seen.push_back(s.text());
    });
    // Her write must wait for this first event; otherwise the list compared below might not begin
    // with "Bob".
    ASSERT_TRUE(until({&a}, [&] { return seen.size() == 1; }));
    std::optional<DbResult> name, gold;
    annSees.set("hacked", [&](const DbResult& r) { name = r; });
    a.root.child("serverXs/server1/users").child(ub).child("gold").set(0, [&](const DbResult& r) { gold = r; });
    // The view goes back on a frame after the refusal's answer.
    ASSERT_TRUE(until({&a}, [&] { return name && gold && seen.size() >= 3; }));
    EXPECT_TRUE(name->failed());
    EXPECT_TRUE(gold->failed());
    EXPECT_NE(gold->reason.find("not allowed"), std::string::npos) << gold->reason;
    EXPECT_EQ(seen, (std::vector<std::string>{"Bob", "hacked", "Bob"}));
    // Read back through Bob's connection, which never held Ann's attempted values, so the result
    // shows what the server stored: 100 and not her 0.
    EXPECT_EQ(read(b, bobUsers.child("gold")).toInt(), 100);
    EXPECT_EQ(read(b, bobName).text(), "Bob");
    // Her own record she writes; Bob's she cannot even read.
    EXPECT_TRUE(write(a, a.root.child("serverXs/server1/users").child(ua).child("gold"), 5).completed());
    // A plain get() is used because read() would report the expected refusal as a failure.
    std::optional<DbResult> peek;
    a.root.child("serverXs/server1/users").child(ub).get([&](const DbResult& r, const Snapshot&) { peek = r; });
    ASSERT_TRUE(until({&a}, [&] { return peek.has_value(); }));
    EXPECT_TRUE(peek->failed());
}

TEST(RemotePlay, ARefusalAnsweredWithAnotherPlayersChangeNeverLeavesTheOlderViewShown) {
    ServerOptions o;
    o.listen = "127.0.0.1:0";
    o.rulesFile = test::dataDir() + "/rules.json";
    o.log = [](const std::string&) {};
    o.auth.minimalCost = true;
    std::string error;
    auto server = Server::create(o, &error);
    ASSERT_TRUE(server) << error;
    server->start();
    const std::string url = "ws://127.0.0.1:" + std::to_string(server->port());
    Player a(url), b(url);
    signUp(a, "ann@x.io");
    const std::string ub = signUp(b, "bob@x.io");
    const DbRef bobName = b.root.child("serverXs/server1/playerdata").child(ub).child("forshow/name");
    ASSERT_TRUE(write(b, bobName, "Bob").completed());
    std::vector<std::string> seen;
    const DbRef annSees = a.root.child("serverXs/server1/playerdata").child(ub).child("forshow/name");
    DbListener l = annSees.listen([&](const DbResult&, const Snapshot& s) { seen.push_back(s.text()); });
    // From here until the four frames below, Ann's loop must not run. write() for Bob runs frames
    // of his loop only, which is what lets her messages pile up.
    ASSERT_TRUE(until({&a}, [&] { return seen.size() == 1; }));
    // Ann's refused write and Bob's rename reach her loop before it runs a frame: the
    // refusal's answer, then the event.
    std::optional<DbResult> refused;
    annSees.set("hacked", [&](const DbResult& r) { refused = r; });
    ASSERT_TRUE(write(b, bobName, "Robert").completed());
    // Comes after Bob's write is confirmed, so that his change is already on the server when Ann's
    // link is synced.
    ASSERT_TRUE(a.link->sync(10));
    // A fixed number of frames instead of until(): waiting for the refusal alone could stop before
    // a later event had replaced or spoiled the view.
    for (int i = 0; i < 4; ++i) a.loop.frame(1.0f / 60);
    ASSERT_TRUE(refused && refused->failed());
    ASSERT_FALSE(seen.empty());
    // Only the last view is compared; how many steps led to it is left open.
    EXPECT_EQ(seen.back(), "Robert") << "an older view was shown after the newer one";
}

std::unique_ptr<Server> startServer(ServerOptions o = {}) {
    o.listen = o.listen == ServerOptions{}.listen ? "127.0.0.1:0" : o.listen;
    if (o.rulesFile.empty()) o.rulesFile = test::dataDir() + "/rules.json";
    o.log = [](const std::string&) {};
    o.auth.minimalCost = true;
    std::string error;
    auto server = Server::create(o, &error);
    EXPECT_TRUE(server) << error;
    if (server) server->start();
    return server;
}

TEST(RemotePlay, RequestsIssuedBeforeTheConnectionIsUpGoOutOnceItIs) {
    auto server = startServer();
    ASSERT_TRUE(server);
    // Asked for at once, as a game does at start: the listener fires once with the data,
    // never with a refusal, and the write waits for the sign-in before it.
    Player p("ws://127.0.0.1:" + std::to_string(server->port()));
    std::vector<std::string> seen;
    std::vector<Outcome> outcomes;
    DbListener l = p.root.child("appdata").listen([&](const DbResult& r, const Snapshot& s) {
        outcomes.push_back(r.outcome);
        seen.push_back(s.json());
    });
    std::optional<AuthResult> made;
    p.auth->createAccount("early@x.io", "secret1", [&](const AuthResult& r) { made = r; });
    ASSERT_TRUE(until({&p}, [&] { return made.has_value() && !seen.empty(); }));
    // The listen was issued before the account was requested, so its first answer is that for a
    // reader who is not signed in. Later outcomes are not checked here.
    EXPECT_EQ(outcomes.front(), Outcome::Failed) << "appdata needs a signed-in reader";
    std::optional<DbResult> w;
    p.root.child("serverXs/server1/users").child(made->uid).child("gold").set(1, [&](const DbResult& r) { w = r; });
    // A dropped connection: the write goes again, the listeners listen again.
    int events = 0;
    DbListener mine = p.root.child("serverXs/server1/users").child(made->uid).listen([&](const DbResult& r, const Snapshot&) {
        EXPECT_TRUE(r.completed()) << r.reason;
        ++events;
    });
    ASSERT_TRUE(until({&p}, [&] { return w.has_value() && events >= 1; }));
    EXPECT_TRUE(w->completed()) << w->reason;
    // Taken once the first write is answered and the listener has fired, so that the comparison at
    // the end counts only events from after the drop.
    const int before = events;
    p.link->dropConnection();
    // The second write must be issued with the connection known to be down; without this wait it
    // could still leave on the old one and the resend would go untested.
    ASSERT_TRUE(until({&p}, [&] { return !p.link->connected(); }));
    std::optional<DbResult> w2;
    p.root.child("serverXs/server1/users").child(made->uid).child("gold").set(2, [&](const DbResult& r) { w2 = r; });
    ASSERT_TRUE(until({&p}, [&] { return w2.has_value(); }));
    EXPECT_TRUE(w2->completed()) << "signed in again by the token: " << w2->reason;
    EXPECT_GT(events, before) << "the listener fired again with the current data";
}

TEST(RemotePlay, OnlyLoopbackGoesWithoutTlsAndWssCarriesTheGame) {
    ServerOptions plain;
    plain.listen = "0.0.0.0:0";
    plain.rulesFile = test::dataDir() + "/rules.json";
    std::string error;
    // Calls create() directly, since startServer() would record the expected null as a failure.
    EXPECT_FALSE(Server::create(plain, &error));
    EXPECT_NE(error.find("without TLS"), std::string::npos) << error;

    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-tls-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and dir can be set only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::string cert, key, openssl;
    ASSERT_TRUE(test::makeTestCert(dir, cert, key, openssl)) << openssl;
    ServerOptions o;
    o.tlsCert = cert;
    o.tlsKey = key;
    auto server = startServer(o);
    ASSERT_TRUE(server);
    // A bare loop and link stand in for a Player here, because Player offers no way to set caFile;
    // until() takes Players, so the waits below are written out as well.
    Loop loop;
    RemoteOptions r;
    r.url = "wss://127.0.0.1:" + std::to_string(server->port());
    // The client is told to trust the very certificate the server presents.
    r.caFile = cert;
    auto link = RemoteLink::open(loop, r, &error);
    ASSERT_TRUE(link) << error;
    auto auth = connectRemoteAuth(link);
    std::optional<AuthResult> made;
    auth->createAccount("tls@x.io", "secret1", [&](const AuthResult& x) { made = x; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!made && std::chrono::steady_clock::now() < end) {
        loop.waitForThreadPosts(0.01);
        loop.frame(1.0f / 60);
    }
    ASSERT_TRUE(made.has_value()) << "no answer over TLS";
    EXPECT_TRUE(made->ok) << made->reason;

    // The operator tool, which opens its TLS library only for wss://, writes and reads over
    // it, trusting the server's certificate as the system's.
    std::ofstream(dir / "operator.key") << server->operatorKey();
    // Runs the tool once and returns its exit code with its output. The env entry carries
    // SSL_CERT_FILE, the variable from which OpenSSL takes its default trust file.
    auto tool = [&](const std::string& env, const std::vector<std::string>& command) {
        std::vector<std::string> argv{test::binDir() + "/gravenmoor-db", "--server",
                                      "wss://127.0.0.1:" + std::to_string(server->port()), "--operator-key",
                                      (dir / "operator.key").string()};
        argv.insert(argv.end(), command.begin(), command.end());
        std::string text;
        const int rc = test::runProgram({argv, {env}, dir / "tool.out"}, text);
        return std::make_pair(rc, text);
    };
    // A client that does not trust the certificate is not connected, and says why.
    RemoteOptions untrusted;
    untrusted.url = r.url;
    auto refused = RemoteLink::open(loop, untrusted, &error);
    ASSERT_TRUE(refused) << error;
    const auto by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for a reason rather than for connected() to be false, which already holds before the
    // first attempt. open() itself succeeds: the handshake fails later, while the loop runs.
    while (refused->lastFailure().empty() && std::chrono::steady_clock::now() < by) {
        loop.waitForThreadPosts(0.01);
        loop.frame(1.0f / 60);
    }
    EXPECT_FALSE(refused->connected());
    EXPECT_NE(refused->lastFailure().find("TLS handshake failed"), std::string::npos) << refused->lastFailure();
    refused.reset();

    const std::string node = "serverXs/server1/users/" + made->uid + "/gold";
    const auto set = tool("SSL_CERT_FILE=" + cert, {"set", node, "7"});
    EXPECT_EQ(set.first, 0) << set.second;
    const auto trusted = tool("SSL_CERT_FILE=" + cert, {"get", node});
    EXPECT_EQ(trusted.first, 0) << trusted.second;
    EXPECT_EQ(trusted.second, "7\n");
    fs::remove_all(dir);
}

TEST(RemotePlay, AServerKilledDuringAcknowledgedWritesLosesNoneAndClientsResume) {
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    test::ServerProcess proc;
    ASSERT_TRUE(proc.start(dir / "srv"));
    // Kept for the restart: the client goes on dialling the URL it was given, so the new process
    // must listen on the same port.
    const uint16_t port = proc.port();
    // The folder is the server's alone; its operator key only its owner reads.
    EXPECT_EQ(fs::status(dir / "srv" / "operator.key").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    test::ServerProcess second;
    EXPECT_FALSE(second.start(dir / "srv")) << "a second server on the same folder";
    Player p(proc.url());
    const std::string uid = signUp(p, "crash@x.io");
    const DbRef rec = p.root.child("serverXs/server1/users").child(uid);
    int events = 0;
    DbListener l = rec.child("stream").listen([&](const DbResult& r, const Snapshot&) {
        if (r.completed()) ++events;
    });
    // The first event arrives before any write, so the count starts from a listener known to be in
    // place.
    ASSERT_TRUE(until({&p}, [&] { return events == 1; }));

    // A stream of writes, a few in flight at a time; the server dies in the middle.
    std::vector<int> acked;
    int issued = 0;
    bool killed = false;
    // Keeps at most 8 writes unanswered and issues 200 in all: with 50 acknowledged, it tops up to
    // 58 issued. Each write has its own key, n0 to n199, so sending one again after the crash
    // overwrites the same child and adds none.
    auto more = [&] {
        while (issued < 200 && issued - static_cast<int>(acked.size()) < 8) {
            const int n = issued++;
            rec.child("stream").child("n" + std::to_string(n)).set(n, [&acked, n](const DbResult& r) {
                // A refused write is not recorded, so it would keep the final wait from ever being
                // met.
                if (r.completed()) acked.push_back(n);
            });
        }
    };
    // The condition does the work here: until() calls it before each round, so it also feeds new
    // writes. The kill follows directly on more(), when writes have just been topped up and some
    // are still unanswered.
    ASSERT_TRUE(until({&p}, [&] {
        more();
        if (!killed && acked.size() >= 50) {
            EXPECT_EQ(proc.stop(SIGKILL), -SIGKILL);
            killed = true;
        }
        return killed;
    }));
    // A copy, because acked keeps growing after the restart; these are the writes the dead server
    // had confirmed.
    const std::vector<int> before = acked;
    const int eventsBefore = events;
    ASSERT_TRUE(proc.start(dir / "srv", port)) << "the server starts again on its folder";
    // The client signs in again by its token, resends what was not answered and listens again.
    ASSERT_TRUE(until({&p}, [&] {
        more();
        // Equality also catches a write reported twice: 201 acknowledgements for 200 issued would
        // never match.
        return static_cast<int>(acked.size()) == issued && issued == 200;
    }, 60));
    EXPECT_GT(events, eventsBefore) << "the listener fired again after the reconnect";
    const Snapshot all = read(p, rec.child("stream"));
    for (int n : before) EXPECT_EQ(all.child("n" + std::to_string(n)).toInt(), n) << "acknowledged write " << n << " lost";
    // Covers the writes confirmed after the restart too, and shows that nothing beyond the 200
    // keys was stored.
    EXPECT_EQ(all.childCount(), 200u);
    // The server is stopped before its folder is removed, so it is not still using the files.
    proc.stop();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gm
