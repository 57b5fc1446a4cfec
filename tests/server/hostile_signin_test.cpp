// What a hostile or careless client can try against sign-in, sessions, transaction ids, the
// files on disk, TLS and the protocol text: one table of cases, each run on the embedded
// store and, where it applies, on PostgreSQL. The server's clock is virtual.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <boost/asio/ssl.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "pgcluster.h"
#include "server/server.h"
#include "tempdir.h"
#include "wsclient.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::WsClient;

constexpr const char* kRules = R"({"rules": [{"path": "open", "read": "signed-in", "write": "signed-in"}]})";

// One server on a loopback port with a virtual clock; restart() keeps its store.
struct Harness {
    test::TempDir dir{"gm-hostile"};
    std::string pgUrl;
    int64_t now = 1'800'000'000;
    ServerOptions opts;
    std::unique_ptr<Server> server;
    int nextId = 100;

    Harness() {
        opts.listen = "127.0.0.1:0";
        opts.rulesText = kRules;
        opts.log = [](const std::string&) {};
        opts.auth.minimalCost = true;
        opts.clock = [this] { return now; };
        opts.dataDir = dir.path / "data";
    }
    std::string start() {
        if (!pgUrl.empty()) opts.store = pgUrl;
        std::string error;
        server = Server::create(opts, &error);
        if (server) server->start();
        return error;
    }
    void restart() {
        server.reset();
        EXPECT_EQ(start(), "");
    }
    uint16_t port() const { return server->port(); }

    json ask(WsClient& c, json request) {
        request["id"] = ++nextId;
        return c.ask(std::move(request));
    }
    std::unique_ptr<WsClient> client(const char* from = nullptr) {
        auto c = std::make_unique<WsClient>(port(), from);
        c->hello();
        return c;
    }
    json signUp(WsClient& c, const std::string& email, const std::string& password = "secret1") {
        return ask(c, {{"op", "createAccount"}, {"email", email}, {"password", password}});
    }
    // One sign-in on a new connection from `from`, as a new client would.
    json signIn(const char* from, const std::string& email, const std::string& password, const json& device = {}) {
        auto c = client(from);
        json r{{"op", "signIn"}, {"email", email}, {"password", password}};
        if (!device.is_null()) r["device"] = device;
        return ask(*c, r);
    }
};

std::string code(const json& answer) { return answer.value("code", answer.value("ok", false) ? "ok" : "<none>"); }

// ---- sign-in load ----

void signInLoad(Harness& h) {
    // One connection: a burst, then one more every few seconds.
    auto flood = h.client("127.0.0.2");
    const int burst = h.opts.signIn.connBurst;
    for (int i = 0; i < burst; ++i)
        EXPECT_EQ(code(h.ask(*flood, {{"op", "signIn"}, {"email", "n" + std::to_string(i) + "@x.io"}, {"password", "secret1"}})),
                  "auth");
    json over = h.ask(*flood, {{"op", "signIn"}, {"email", "more@x.io"}, {"password", "secret1"}});
    EXPECT_EQ(code(over), "busy") << over.dump();
    EXPECT_EQ(code(h.ask(*flood, {{"op", "createAccount"}, {"email", "new@x.io"}, {"password", "secret1"}})), "busy");
    EXPECT_EQ(code(h.ask(*flood, {{"op", "resume"}, {"token", "not-a-token"}})), "auth")
        << "a resume hashes nothing and is not slowed";
    h.now += static_cast<int64_t>(h.opts.signIn.connEvery);
    EXPECT_EQ(code(h.ask(*flood, {{"op", "signIn"}, {"email", "later@x.io"}, {"password", "secret1"}})), "auth");

    // Many connections from one address share its rate.
    int answered = 0, slowed = 0;
    for (int i = 0; i < h.opts.signIn.addrBurst + 5; ++i) {
        const std::string c = code(h.signIn("127.0.0.2", "m" + std::to_string(i) + "@x.io", "secret1"));
        answered += c == "auth";
        slowed += c == "busy";
    }
    EXPECT_GT(slowed, 0);
    EXPECT_LE(answered, h.opts.signIn.addrBurst);

    // A player elsewhere signs in as ever.
    auto me = h.client("127.0.0.3");
    ASSERT_EQ(code(h.signUp(*me, "me@x.io")), "ok");
    EXPECT_EQ(code(h.signIn("127.0.0.4", "me@x.io", "secret1")), "ok");
}

// A flood from many addresses fills the bounded queue; a player coming back on its device
// goes ahead of it.
void signInQueue(Harness& h) {
    h.server.reset();
    h.opts.auth.minimalCost = false;   // hashes that take a while, as real ones do
    h.opts.auth.opsLimit = 2;
    h.opts.auth.memLimit = size_t(8) << 20;   // one thread hashes far slower than the flood arrives
    h.opts.signIn.threads = 1;
    h.opts.signIn.queue = 2;
    ASSERT_EQ(h.start(), "");
    auto me = h.client();
    const json made = h.signUp(*me, "me@x.io");
    ASSERT_EQ(code(made), "ok");
    std::vector<std::unique_ptr<WsClient>> flood;
    for (int i = 0; i < 30; ++i) {
        const std::string from = "127.0.3." + std::to_string(i + 1);
        flood.push_back(h.client(from.c_str()));
        flood.back()->send(
            {{"id", 1}, {"op", "signIn"}, {"email", "x" + std::to_string(i) + "@x.io"}, {"password", "secret1"}});
    }
    const json back = h.signIn("127.0.4.1", "me@x.io", "secret1", made["device"]);
    EXPECT_EQ(code(back), "ok") << back.dump();
    int busy = 0;
    for (auto& c : flood) {
        auto m = c->read();
        ASSERT_TRUE(m);
        busy += code(*m) == "busy";
    }
    EXPECT_GT(busy, 0) << "the queue is bounded";
}

// ---- lock-out by others ----

void lockOutByOthers(Harness& h) {
    auto owner = h.client("127.0.0.1");
    const json made = h.signUp(*owner, "Owner@x.io");
    ASSERT_EQ(code(made), "ok");
    ASSERT_TRUE(made["device"].is_string()) << made.dump();
    const json device = made["device"];

    // Five wrong passwords from one address, in any case, then that address waits.
    const char* spellings[] = {"owner@x.io", "OWNER@X.IO", "Owner@x.io", "oWnEr@x.io", "owner@X.io"};
    for (const char* e : spellings) EXPECT_EQ(code(h.signIn("127.0.0.2", e, "wrong-1")), "auth");
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "secret1")), "locked") << "even with the right password";

    // The owner is not locked out: from another address, from its device on the same
    // address, nor on a connection that holds its session.
    EXPECT_EQ(code(h.signIn("127.0.0.3", "owner@x.io", "secret1")), "ok");
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "secret1", device)), "ok");
    {
        auto resumed = h.client("127.0.0.2");
        ASSERT_EQ(code(h.ask(*resumed, {{"op", "resume"}, {"token", made["token"]}})), "ok");
        EXPECT_EQ(code(h.ask(*resumed, {{"op", "signIn"}, {"email", "owner@x.io"}, {"password", "secret1"}})), "ok");
    }
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "secret1", "made-up-device")), "locked")
        << "an unknown device counts as its address";

    // The attacker's waits grow: 15 s, then 30 s.
    h.now += 15;
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "wrong-2")), "auth");
    h.now += 29;
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "wrong-3")), "locked");
    h.now += 1;
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "wrong-3")), "auth");
    json waiting = h.signIn("127.0.0.2", "owner@x.io", "wrong-4");
    EXPECT_EQ(code(waiting), "locked");
    EXPECT_NE(waiting.value("error", "").find("60 seconds"), std::string::npos) << waiting.dump();

    // Failures from many addresses slow every address that never signed in, and still
    // not the owner's device.
    for (int i = 0; i < 25; ++i) {
        const std::string from = "127.0.1." + std::to_string(i + 1);
        h.signIn(from.c_str(), "owner@x.io", "wrong-5");
    }
    EXPECT_EQ(code(h.signIn("127.0.2.1", "owner@x.io", "secret1")), "locked");
    EXPECT_EQ(code(h.signIn("127.0.2.1", "owner@x.io", "secret1", device)), "ok");

    // A day later the failures are forgotten.
    h.now += 24 * 3600 + 1;
    EXPECT_EQ(code(h.signIn("127.0.0.2", "owner@x.io", "secret1")), "ok");
}

// ---- credential changes ----

void credentialChanges(Harness& h) {
    auto a = h.client();
    const json made = h.signUp(*a, "ayla@x.io", "secret1");
    ASSERT_EQ(code(made), "ok");
    auto resumed = h.client();
    ASSERT_EQ(code(h.ask(*resumed, {{"op", "resume"}, {"token", made["token"]}})), "ok");
    auto signedIn = h.client();
    ASSERT_EQ(code(h.ask(*signedIn, {{"op", "signIn"}, {"email", "ayla@x.io"}, {"password", "secret1"}})), "ok");
    auto bystander = h.client();
    ASSERT_EQ(code(h.signUp(*bystander, "bryn@x.io")), "ok");

    EXPECT_EQ(code(h.ask(*a, {{"op", "changePassword"}, {"password", "secret2"}})), "malformed");
    EXPECT_EQ(code(h.ask(*a, {{"op", "changePassword"}, {"current", "wrong-1"}, {"password", "secret2"}})), "auth");
    EXPECT_EQ(code(h.ask(*a, {{"op", "changeEmail"}, {"current", "wrong-1"}, {"email", "a2@x.io"}})), "auth");
    const json changed = h.ask(*a, {{"op", "changePassword"}, {"current", "secret1"}, {"password", "secret2"}});
    ASSERT_EQ(code(changed), "ok") << changed.dump();

    // The account's other connections are told, then closed; others' stay.
    for (auto* other : {resumed.get(), signedIn.get()}) {
        auto told = other->read();
        ASSERT_TRUE(told);
        EXPECT_EQ((*told)["notice"], "signed-out") << told->dump();
        EXPECT_FALSE(other->read(2)) << "closed";
    }
    EXPECT_EQ(code(h.ask(*bystander, {{"op", "set"}, {"path", "open/b"}, {"value", 1}})), "ok");
    EXPECT_EQ(code(h.ask(*a, {{"op", "set"}, {"path", "open/a"}, {"value", 1}})), "ok") << "the changer goes on";

    auto fresh = h.client();
    EXPECT_EQ(code(h.ask(*fresh, {{"op", "resume"}, {"token", made["token"]}})), "auth");
    EXPECT_EQ(code(h.ask(*fresh, {{"op", "resume"}, {"token", changed["token"]}})), "ok");

    // An e-mail change needs the password as well, and ends the other sessions too.
    const json moved = h.ask(*a, {{"op", "changeEmail"}, {"current", "secret2"}, {"email", "Ayla2@x.io"}});
    ASSERT_EQ(code(moved), "ok") << moved.dump();
    auto told = fresh->read();
    ASSERT_TRUE(told);
    EXPECT_EQ((*told)["notice"], "signed-out");
    EXPECT_EQ(code(h.signIn(nullptr, "ayla@x.io", "secret2")), "auth");
    EXPECT_EQ(code(h.signIn(nullptr, "ayla2@x.io", "secret2")), "ok");
    auto later = h.client();
    EXPECT_EQ(code(h.ask(*later, {{"op", "resume"}, {"token", changed["token"]}})), "auth");
    EXPECT_EQ(code(h.ask(*later, {{"op", "resume"}, {"token", moved["token"]}})), "ok");
}

// ---- transaction ids ----

void transactionIds(Harness& h) {
    json tokenA, tokenB;
    {
        auto a = h.client();
        auto b = h.client();
        tokenA = h.signUp(*a, "a@x.io")["token"];
        tokenB = h.signUp(*b, "b@x.io")["token"];
        ASSERT_EQ(code(h.ask(*a, {{"op", "set"}, {"path", "open/counter"}, {"value", 5}})), "ok");
        json first = h.ask(*a, {{"op", "cas"}, {"path", "open/counter"}, {"expect", 5}, {"value", 6}, {"tx", "gift-1"}});
        ASSERT_EQ(first["committed"], true) << first.dump();
        // Another player's commits since, more than any one account keeps, one id in them
        // equal to A's.
        json same = h.ask(*b, {{"op", "cas"}, {"path", "open/b"}, {"expect", nullptr}, {"value", 1}, {"tx", "gift-1"}});
        EXPECT_EQ(same["committed"], true);
        EXPECT_EQ(h.ask(*b, {{"op", "get"}, {"path", "open/b"}})["value"], 1) << "ids are the sender's own";
        const int many = 1100, window = 250;
        for (int sent = 0; sent < many; sent += window) {
            for (int i = sent; i < std::min(many, sent + window); ++i)
                b->send({{"id", 100000 + i}, {"op", "cas"}, {"path", "open/many/" + std::to_string(i)},
                         {"expect", nullptr}, {"value", i}, {"tx", "b-" + std::to_string(i)}});
            for (int i = sent; i < std::min(many, sent + window); ++i) {
                auto m = b->read();
                ASSERT_TRUE(m);
                ASSERT_EQ((*m)["committed"], true) << m->dump();
            }
        }
    }
    // The answer was lost; after a restart the game sends the same commit again.
    h.restart();
    auto a = h.client();
    ASSERT_EQ(code(h.ask(*a, {{"op", "resume"}, {"token", tokenA}})), "ok");
    json again = h.ask(*a, {{"op", "cas"}, {"path", "open/counter"}, {"expect", 5}, {"value", 6}, {"tx", "gift-1"}});
    EXPECT_EQ(again["committed"], true) << again.dump();
    EXPECT_EQ(h.ask(*a, {{"op", "get"}, {"path", "open/counter"}})["value"], 6);
    json other = h.ask(*a, {{"op", "cas"}, {"path", "open/counter"}, {"expect", 5}, {"value", 6}, {"tx", "gift-2"}});
    EXPECT_EQ(other["committed"], false) << "a new id is compared as ever";
}

// ---- files ----

void privateFiles(Harness& h) {
    auto c = h.client();
    ASSERT_EQ(code(h.signUp(*c, "a@x.io")), "ok");
    c.reset();
    for (const char* f : {"accounts.sqlite", "accounts.sqlite-wal", "accounts.sqlite-shm", "operator.key"}) {
        struct stat st {};
        ASSERT_EQ(stat((h.opts.dataDir / f).c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    // An operator key that others may read is refused at start.
    h.server.reset();
    chmod((h.opts.dataDir / "operator.key").c_str(), 0640);
    const std::string error = h.start();
    EXPECT_FALSE(h.server);
    EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
}

// ---- TLS ----

// A 2048-bit RSA key made once for these tests: making one takes half a second of CPU,
// at random up to several times that.
constexpr const char* kTestRsaKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIIEvwIBADANBgkqhkiG9w0BAQEFAASCBKkwggSlAgEAAoIBAQDtGxrwVl18L6O6\n"
    "i1jstdf10znNO36EQjXFYwntY5+plqSjVjt0OsAFSwyTBtMl1M5Ee2mlBwVTfUFN\n"
    "arUOOxV0Z/PF0PCiwTRlynUcaJ6U5hNbqLt3KuHv81viiVtG87wLyL5N5L8ZZdN1\n"
    "eXsRjYRQjsDWDMa8V1B5JaJGK8FxEyQUetvD+Nc4DFWYHjvJ7dnc/otlcw8a/HV3\n"
    "hNGRR28H1izocb6Dhi6beMvP4z8edGv74oaNpG7nrBo5evJcj5sqoFvmiH6CCJPi\n"
    "5u1CrOqBLGT+jHs+dfqNuVMdI347555kbiZQgyuYJ42go1FBLzVT8MXXHvQ7ofO8\n"
    "s+/HH7JhAgMBAAECggEAMKwkAUqlWakY4eIZkMv6Z1zjLHFmVQWXbqvYPZo6DBDf\n"
    "vqTkwwUNZnjDvcnEnes7pXy1ENqqWftoJJl/TcrMqm7tcIHl5+8jz7J6DGkghp3d\n"
    "Qu9V/k43/68UAWKjcWL2yu98O1a18OOBf0e+/vkvPG81gCsyv7Znz1qtn1x7kveO\n"
    "9LC3hAVVZ8i/OXFXiDLoyPxQtt/0OTMy8iAjl7DmNfZsa4mznyGjZcikNBH6bBxX\n"
    "LFzJlED2Wn7hIxsL9SQOZDevR4Io6P/I9/U8Dmg/6HiM4HqnNT7bfGBOLBM6obyE\n"
    "jhW6mLX04G5dWRgdUnfDYKEkrDw5tAVCxQmOj8P+XQKBgQD/d6B3x/SvkQpqulhV\n"
    "XQlyEgJuF/RiXpD1S+stKgU0QHeC0X438TvdwVINYkKDrOCfwUFMOEJlGPbWfJGo\n"
    "23s1DVjZrAWbgG7YuLRGMtRQ7ElvSLoCSqeCMqxGTPxjZdi3uulaBwiUyUiG9FR0\n"
    "dngeq2GyrsoYa0NoF6zTtDUO5QKBgQDtma0+1LDypmaCMv9OTtF2Z4E6H4DthE9f\n"
    "jHXPvDyrmBD1IXUoH/gvzO4oM2y1GvjUsqBkRvBz+GLnuWMvTrNVAckzMEK5FSiR\n"
    "LYO4UrjSC6fuMENFoPLpJ4BCZVh8TEIEOfAIHDLc5y0McIoD6Kt0jvIV88yrlxL4\n"
    "uz4VCCZhzQKBgQDLxG14XUOsbjIy4yPmIumP1RGfIvhJJkjVf5K8WZIBFZK+A797\n"
    "e61WugZqqn+Ha/NXOdyNoSpEXV81wfKlDzv9GwJNzUpDuHOx5dHVVGHJkk8Ytpe3\n"
    "kDiAP07uXCXMWsY79ph+uLF9i/ePvX9Hzd8OB4FL9uM4CwafFpNB4bGYiQKBgQDS\n"
    "WfykJJ8npCQa3tVi2ard3dLtx1hYb4vp9quSp387F5zjuKRFStBqWU77rlNunxtv\n"
    "C1mujZNxyJSfvGRQTKe9+Z/MPszDmTTaGuaDuFDCPOmGmZnlOhH0UzFdFuZY3RaR\n"
    "MU4NkBGDuvMKEVRPE50/yxIOV1J7E3wLU5IqApYgfQKBgQDvuY4/p/XzuDnxN5Z+\n"
    "1K2JaxKDWZbsao/n1KiRP717UDsrP8dq89k9twkEGrOWr9Wk/lDnFqWBqgN8u+L3\n"
    "Sw9Xq2f80p9bc6Vt5N+PaVSMHCRbqCNY1Z6sMqdrZ0bm6DALxzWzOlWRLHajze6f\n"
    "GG3xQRNViPi5bx9ZwvItEiuRBw==\n"
    "-----END PRIVATE KEY-----\n";

// A self-signed RSA certificate for 127.0.0.1.
bool makeCertificate(const fs::path& cert, const fs::path& key) {
    BIO* in = BIO_new_mem_buf(kTestRsaKey, -1);
    EVP_PKEY* pkey = in ? PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(in);
    X509* x = X509_new();
    bool ok = pkey && x;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(x, name);
        ok = X509_sign(x, pkey, EVP_sha256()) > 0;
    }
    FILE* kf = ok ? fopen(key.c_str(), "w") : nullptr;
    FILE* cf = ok ? fopen(cert.c_str(), "w") : nullptr;
    ok = kf && cf && PEM_write_PrivateKey(kf, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1 && PEM_write_X509(cf, x) == 1;
    if (kf) fclose(kf);
    if (cf) fclose(cf);
    X509_free(x);
    EVP_PKEY_free(pkey);
    return ok;
}

// Whether a TLS handshake with only `ciphers` offered (TLS 1.2, or 1.3 when empty) succeeds.
bool handshakes(uint16_t port, const std::string& ciphers) {
    namespace asio = boost::asio;
    asio::io_context ioc;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    if (!ciphers.empty()) {
        SSL_CTX_set_max_proto_version(ctx.native_handle(), TLS1_2_VERSION);
        if (SSL_CTX_set_cipher_list(ctx.native_handle(), ciphers.c_str()) != 1) return false;
    } else {
        SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_3_VERSION);
    }
    asio::ssl::stream<asio::ip::tcp::socket> s(ioc, ctx);
    boost::system::error_code ec;
    s.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return false;
    s.handshake(asio::ssl::stream_base::client, ec);
    return !ec;
}

void forwardSecretTls(Harness& h) {
    h.server.reset();
    h.opts.tlsCert = (h.dir.path / "cert.pem").string();
    h.opts.tlsKey = (h.dir.path / "key.pem").string();
    ASSERT_TRUE(makeCertificate(h.opts.tlsCert, h.opts.tlsKey));
    ASSERT_EQ(h.start(), "");
    struct Offer {
        const char* ciphers;
        bool accepted;
    };
    const Offer offers[] = {
        {"", true},   // TLS 1.3
        {"ECDHE-RSA-AES128-GCM-SHA256", true},
        {"ECDHE-RSA-AES256-GCM-SHA384", true},
        {"ECDHE-RSA-CHACHA20-POLY1305", true},
        {"AES128-SHA", false},
        {"AES256-GCM-SHA384", false},
        {"ECDHE-RSA-AES128-SHA", false},
        {"DHE-RSA-AES128-GCM-SHA256", false},
    };
    for (const auto& o : offers) EXPECT_EQ(handshakes(h.port(), o.ciphers), o.accepted) << "offering " << o.ciphers;
}

// ---- account creation ----

void createTellsNothing(Harness& h) {
    auto c = h.client();
    ASSERT_EQ(code(h.signUp(*c, "taken@x.io", "secret1")), "ok");
    const json again = h.signUp(*c, "TAKEN@x.io", "another1");
    EXPECT_EQ(code(again), "auth");
    const std::string text = again.value("error", "");
    for (const char* telling : {"exist", "taken", "already", "registered", "in use"})
        EXPECT_EQ(text.find(telling), std::string::npos) << text;
    // The sign-in answer stays the same for a wrong password and an unknown e-mail.
    const json wrong = h.signIn("127.0.0.5", "taken@x.io", "wrong-1");
    const json unknown = h.signIn("127.0.0.5", "nobody@x.io", "wrong-1");
    EXPECT_EQ(code(wrong), "auth");
    EXPECT_EQ(wrong["error"], unknown["error"]);
}

// ---- protocol text ----

void protocolAgrees(Harness& h) {
    auto c = h.client();
    ASSERT_EQ(code(h.signUp(*c, "a@x.io")), "ok");
    for (const char* number : {"123456789012345678901234567890", "18446744073709551616", "-9223372036854775809"}) {
        c->sendText(std::string(R"({"id": 7, "op": "set", "path": "open/n", "value": {"a": )") + number + "}}");
        auto m = c->read();
        ASSERT_TRUE(m);
        EXPECT_EQ((*m)["re"], 7) << number;
        EXPECT_EQ(code(*m), "bad-value") << m->dump();
    }
    EXPECT_TRUE(h.ask(*c, {{"op", "get"}, {"path", "open/n"}})["value"].is_null()) << "nothing applied";
    EXPECT_EQ(code(h.ask(*c, {{"op", "set"}, {"path", "open/n"}, {"value", INT64_MAX}})), "ok");

    c->sendBinary(R"({"id": 8, "op": "set", "path": "open/bin", "value": 1})");
    auto m = c->read();
    ASSERT_TRUE(m);
    EXPECT_TRUE((*m)["re"].is_null());
    EXPECT_EQ(code(*m), "malformed") << m->dump();
    EXPECT_TRUE(h.ask(*c, {{"op", "get"}, {"path", "open/bin"}})["value"].is_null()) << "nothing applied";
    EXPECT_EQ(code(h.ask(*c, {{"op", "ping"}})), "ok") << "the connection stays";
}

struct Case {
    const char* name;
    bool pgToo;
    void (*run)(Harness&);
};

const Case kCases[] = {
    {"SignInLoad", true, signInLoad},
    {"SignInQueue", true, signInQueue},
    {"LockOutByOthers", true, lockOutByOthers},
    {"CredentialChanges", true, credentialChanges},
    {"TransactionIds", true, transactionIds},
    {"PrivateFiles", false, privateFiles},
    {"ForwardSecretTls", false, forwardSecretTls},
    {"CreateAccountTellsNothing", true, createTellsNothing},
    {"ProtocolAgrees", false, protocolAgrees},
};

struct Run {
    const Case* c;
    bool pg;
};

std::vector<Run> runs() {
    std::vector<Run> out;
    for (const auto& c : kCases) {
        out.push_back({&c, false});
        if (c.pgToo) out.push_back({&c, true});
    }
    return out;
}

void PrintTo(const Run& r, std::ostream* os) { *os << r.c->name << (r.pg ? " on PostgreSQL" : " embedded"); }

class HostileClients : public ::testing::TestWithParam<Run> {};

TEST_P(HostileClients, Hold) {
    Harness h;
    if (GetParam().pg) {
        GM_PG_DATABASE(url);
        h.pgUrl = url;
    }
    ASSERT_EQ(h.start(), "");
    GetParam().c->run(h);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileClients, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<Run>& p) {
                             return std::string(p.param.c->name) + (p.param.pg ? "_PostgreSQL" : "_Embedded");
                         });

}  // namespace
}  // namespace gm
