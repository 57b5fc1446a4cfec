/*
 * Checks account creation, sign-in and account changes against the embedded store and, for the
 * shared tests, against a server reached through the remote backend. The fixture gives each test
 * its own folder, opens a backend on it and hides the difference behind one Auth pointer. Requests
 * go through ask, which drives the loop until the answer is in. Calling reopen in the middle of a
 * test closes everything and opens the same folder again, which plays the part of a restart.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/auth_embedded.h"
#include "platform/auth_remote.h"
#include "platform/loop.h"
#include "server/server.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// The embedded sign-in service, or the server's through the remote backend (`remote`):
// the server runs in this process on a loopback port it picks, on the same folder.
class AuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X characters, so it needs a writable
        // string of its own and not a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "gm_auth_XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        reopen();
    }
    // Users go before what they use: auth first, then the store or the link, then the server, and
    // the folder last, once its files are closed. The link needs its reset here, because it is
    // declared before the loop and would otherwise be destroyed after the loop it was opened on.
    void TearDown() override {
        auth.reset();
        store.reset();
        link.reset();
        server.reset();
        fs::remove_all(dir);
    }
    // The old backend must be gone before the new one opens, since a folder that is still held is
    // refused. A failed ASSERT in here leaves just this function, not the test that called it.
    void reopen() {
        auth.reset();
        store.reset();
        link.reset();
        server.reset();
        std::string err;
        if (!remote) {
            store = EmbeddedAuthStore::open(dir, AuthSettings{true}, &err);
            ASSERT_TRUE(store) << err;
            auth = store->connect(loop);
            return;
        }
        ServerOptions o;
        o.dataDir = dir;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // real number is read from the server after start.
        o.listen = "127.0.0.1:0";
        o.rulesText = R"({"rules": []})";
        o.log = [](const std::string&) {};
        o.auth.minimalCost = true;
        // One connection signs in many times here, faster than a player may.
        o.signIn.connBurst = o.signIn.addrBurst = 1000;
        server = Server::create(o, &err);
        ASSERT_TRUE(server) << err;
        server->start();
        RemoteOptions r;
        r.url = "ws://127.0.0.1:" + std::to_string(server->port());
        r.gate = gate;
        link = RemoteLink::open(loop, r, &err);
        // Requests are made only once the connection stands, and ten seconds without one fails the
        // setup.
        ASSERT_TRUE(link && link->waitConnected(10)) << err;
        auth = connectRemoteAuth(link);
    }
    // Runs a request and returns its answer, checking it came on a later frame.
    AuthResult ask(const std::function<void(AuthFn)>& request) {
        int calls = 0;
        AuthResult out;
        request([&](const AuthResult& r) { ++calls; out = r; });
        // The callback must not run inside the request call itself. Callers can rely on finishing
        // their own step before the answer arrives.
        EXPECT_EQ(calls, 0) << "answered inline";
        if (remote) {
            // The server answers a ping after the sign-in before it.
            EXPECT_TRUE(gate->release());
            EXPECT_TRUE(link->sync(10));
        }
        loop.advanceFrames(2);
        // Exactly one answer is expected: a lost one leaves 0 and a repeated one gives 2.
        EXPECT_EQ(calls, 1);
        return out;
    }
    // Read by reopen, so it has to be set before SetUp runs. Tests that use AuthTest directly keep
    // the default and get the embedded store.
    bool remote = false;
    std::unique_ptr<Server> server;
    // Kept across reopen and handed to each new link, so ask can use the same gate throughout a
    // test.
    std::shared_ptr<SendGate> gate = std::make_shared<SendGate>();
    std::shared_ptr<RemoteLink> link;
    AuthResult create(const std::string& e, const std::string& p) {
        return ask([&](AuthFn f) { auth->createAccount(e, p, f); });
    }
    AuthResult signIn(const std::string& e, const std::string& p) {
        return ask([&](AuthFn f) { auth->signIn(e, p, f); });
    }

    fs::path dir;
    Loop loop;
    // Stays null when the server is used. Tests that inject faults need it and therefore run on
    // the embedded backend.
    std::shared_ptr<EmbeddedAuthStore> store;
    std::shared_ptr<Auth> auth;
};

// Runs the same test once per backend, so both must give the same answers. The parameter is turned
// into the remote flag before the base SetUp, which opens the backend according to it.
class SharedAuthTest : public AuthTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        remote = GetParam() == "Remote";
        AuthTest::SetUp();
    }
};

TEST_P(SharedAuthTest, AccountLifecycle) {
    auto made = create("Ayla@Example.com", "first-secret");
    ASSERT_TRUE(made.ok) << made.reason;
    // regex_match must cover the whole string, so the uid is exactly 28 letters or digits.
    EXPECT_TRUE(std::regex_match(made.uid, std::regex("[A-Za-z0-9]{28}"))) << made.uid;
    EXPECT_EQ(auth->currentUid(), made.uid);
    auth->signOut();
    EXPECT_EQ(auth->currentUid(), "");

    // E-mails without regard to case; the same failure for a wrong password and an unknown e-mail.
    EXPECT_EQ(signIn("ayla@example.COM", "first-secret").uid, made.uid);
    const auto wrong = signIn("ayla@example.com", "first-secreT");
    const auto unknown = signIn("nobody@example.com", "first-secret");
    EXPECT_FALSE(wrong.ok);
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(wrong.reason, unknown.reason);
    EXPECT_EQ(auth->currentUid(), made.uid) << "a failed sign-in keeps the session";

    EXPECT_FALSE(create("AYLA@example.com", "another-secret").ok) << "same e-mail, other case";
    auto other = create("bryn@example.com", "bryn-secret");
    ASSERT_TRUE(other.ok);
    EXPECT_NE(other.uid, made.uid);

    // Changes apply to the signed-in account.
    ASSERT_TRUE(signIn("ayla@example.com", "first-secret").ok);
    EXPECT_FALSE(ask([&](AuthFn f) { auth->changeEmail("BRYN@example.com", "first-secret", f); }).ok) << "taken by another";
    EXPECT_FALSE(ask([&](AuthFn f) { auth->changeEmail("ayla@new.example", "wrong-secret", f); }).ok)
        << "the current password is needed";
    EXPECT_FALSE(ask([&](AuthFn f) { auth->changePassword("wrong-secret", "second-secret", f); }).ok)
        << "the current password is needed";
    EXPECT_TRUE(ask([&](AuthFn f) { auth->changeEmail("ayla@new.example", "first-secret", f); }).ok);
    EXPECT_TRUE(ask([&](AuthFn f) { auth->changePassword("first-secret", "second-secret", f); }).ok);
    // The current password is right here, so the refusal is due to the new one, which has five
    // characters where six are needed.
    EXPECT_FALSE(ask([&](AuthFn f) { auth->changePassword("second-secret", "short", f); }).ok);
    auth->signOut();
    // The old address fails first. The next check uses the new address with the old password, so
    // each change is seen to have taken effect.
    EXPECT_FALSE(signIn("ayla@example.com", "first-secret").ok);
    EXPECT_FALSE(signIn("ayla@new.example", "first-secret").ok);
    EXPECT_FALSE(ask([&](AuthFn f) { auth->changePassword("second-secret", "third-secret", f); }).ok) << "signed out";

    // Accounts survive a restart.
    reopen();
    EXPECT_EQ(signIn("Ayla@New.Example", "second-secret").uid, made.uid);
    EXPECT_EQ(signIn("bryn@example.com", "bryn-secret").uid, other.uid);
}

TEST_P(SharedAuthTest, RefusesBadInput) {
    for (const auto& [email, pass] : std::vector<std::pair<std::string, std::string>>{
             {"", "secret1"}, {"no-at-sign", "secret1"}, {"a@b@c", "secret1"}, {"@x.com", "secret1"},
             {"a@", "secret1"}, {"a b@x.com", "secret1"}, {"a@x.com", "five5"}, {"a@x.com", ""}}) {
        auto r = create(email, pass);
        EXPECT_FALSE(r.ok) << email;
        EXPECT_FALSE(r.reason.empty());
    }
    // Creating this address now succeeds, so the two refused attempts with short passwords left no
    // account behind.
    EXPECT_TRUE(create("a@x.com", "sixsix").ok) << "six characters are enough";
}

// The parameter becomes the last part of the test name, as in AccountLifecycle/Remote. GoogleTest
// wants such names to be unique and made of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, SharedAuthTest, ::testing::Values("Embedded", "Remote"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST_F(AuthTest, FaultsByOperation) {
    ASSERT_TRUE(create("a@x.com", "secret1").ok);
    // The fault is set for one request and carries its own reason, which reaches the caller
    // unchanged. The same sign-in right after it works.
    store->injectFault("signIn", {DbFault::Kind::Fail, 0, 1, "network down"});
    auto r = signIn("a@x.com", "secret1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "network down");
    EXPECT_TRUE(signIn("a@x.com", "secret1").ok);

    store->injectFault("", {DbFault::Kind::Delay, 2.0, 1});
    int calls = 0;
    // Only a successful answer adds to calls. It is still 0 after 1.9 seconds and 1 after 2.1, so
    // the two-second delay holds the answer back without failing it.
    auth->changePassword("secret1", "secret2", [&](const AuthResult& x) { calls += x.ok; });
    loop.advanceSeconds(1.9);
    EXPECT_EQ(calls, 0);
    loop.advanceSeconds(0.2);
    EXPECT_EQ(calls, 1);

    store->injectFault("createAccount", {DbFault::Kind::Hang, 0, 1});
    auth->createAccount("b@x.com", "secret1", [&](const AuthResult&) { ++calls; });
    // A hung request never calls back, so calls stays at the 1 left by the delayed change.
    loop.advanceSeconds(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(create("b@x.com", "secret1").ok) << "the hung request created nothing";
}

TEST_F(AuthTest, SecondOpenerIsRefused) {
    std::string err;
    // The fixture already holds this folder, so a second store on it must fail and say why.
    EXPECT_FALSE(EmbeddedAuthStore::open(dir, AuthSettings{true}, &err));
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
}

TEST_F(AuthTest, PasswordsAreStoredOnlyAsArgon2idHashes) {
    // The first password is replaced on one account and current on the other, so the search covers
    // both old and current passwords.
    const std::string passwords[] = {"Pa55-word-one", "Pa55-word-two"};
    ASSERT_TRUE(create("a@x.com", passwords[0]).ok);
    ASSERT_TRUE(ask([&](AuthFn f) { auth->changePassword(passwords[0], passwords[1], f); }).ok);
    ASSERT_TRUE(create("b@x.com", passwords[0]).ok);
    // The game keeps the e-mail in the database of the same folder.
    std::string err;
    auto data = EmbeddedDb::open(dir, &err);
    ASSERT_TRUE(data) << err;
    auto client = data->connect(loop);
    // The second account was created last and is the current one, so its own e-mail goes under its
    // uid.
    DbRef(client).child("emailpass").child(auth->currentUid()).child("email").set("b@x.com");
    loop.advanceFrames(2);
    // Searched while open (WAL files present) and after closing.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            for (const auto& p : passwords) EXPECT_EQ(bytes.find(p), std::string::npos) << entry.path();
        }
        // These resets close both databases after the first search, so the second search sees the
        // files as they are left on disk. On the second pass they do nothing.
        auth.reset();
        store.reset();
        client.reset();
        data.reset();
    }
    sqlite3* db = nullptr;
    // The store is closed by now, so the file can be opened directly, and read-only keeps the
    // check from changing it.
    ASSERT_EQ(sqlite3_open_v2((dir / "accounts.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT hash FROM accounts", -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // rfind with position 0 can match only at the start, so this asks whether the hash begins
        // with the Argon2id mark.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).rfind("$argon2id$", 0), 0u);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Two accounts and one password change still give two rows: the new hash replaced the old one.
    EXPECT_EQ(rows, 2);
}

}  // namespace
}  // namespace gm
