// Messages a game never sends, and the limits: each gets its error and nothing is applied.
#include <gtest/gtest.h>

#include "platform/wire.h"
#include "server/server.h"
#include "wsclient.h"

namespace gm {
namespace {

using nlohmann::json;
using test::WsClient;

class ServerProtocol : public ::testing::Test {
protected:
    ServerProtocol() {
        ServerOptions o;
        o.listen = "127.0.0.1:0";
        o.rulesText = R"({"rules": [{"path": "open", "read": "signed-in", "write": "signed-in"}]})";
        o.log = [](const std::string&) {};
        o.auth.minimalCost = true;
        o.clock = [this] { return now; };
        std::string error;
        server = Server::create(o, &error);
        EXPECT_TRUE(server) << error;
        server->start();
    }
    std::string code(const json& answer) { return answer.value("code", std::string("<none>")); }
    json signUp(WsClient& c, const std::string& email) {
        return c.ask({{"id", 90}, {"op", "createAccount"}, {"email", email}, {"password", "secret1"}});
    }

    int64_t now = 1'800'000'000;
    std::unique_ptr<Server> server;
};

TEST_F(ServerProtocol, BadMessagesGetTheirErrorAndTheConnectionStays) {
    WsClient c(server->port());
    EXPECT_EQ(code(c.ask({{"id", 1}, {"op", "get"}, {"path", "open"}})), "handshake") << "hello comes first";
    ASSERT_EQ(c.hello()["ok"], true);
    std::string deep = "1";
    for (int i = 0; i < 40; ++i) deep = "[" + deep + "]";
    std::string deepPath = "open";
    for (int i = 0; i < 40; ++i) deepPath += "/a";
    struct Case {
        const char* name;
        std::string text;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"not json", "{\"id\": 2, \"op\":", "malformed"},
        {"not an object", "[1,2]", "malformed"},
        {"no id", R"({"op": "ping"})", "malformed"},
        {"unknown op", R"({"id": 3, "op": "drop"})", "unknown-op"},
        {"oversize", "{\"id\": 4, \"op\": \"set\", \"path\": \"open/x\", \"value\": \"" +
                         std::string(wire::kMaxMessage, 'x') + "\"}",
         "too-large"},
        {"too deep", "{\"id\": 5, \"op\": \"set\", \"path\": \"open/x\", \"value\": " + deep + "}", "too-deep"},
        {"path too deep", "{\"id\": 6, \"op\": \"get\", \"path\": \"" + deepPath + "\"}", "too-deep"},
        {"bad segment", R"({"id": 7, "op": "set", "path": "open/a.b", "value": 1})", "bad-path"},
        {"bad value", R"({"id": 8, "op": "set", "path": "open/x", "value": {"a#": 1}})", "bad-value"},
        {"bad query", R"({"id": 9, "op": "get", "path": "open", "query": {"order": "key", "limitFirst": 0}})",
         "bad-query"},
        {"overlap", R"({"id": 10, "op": "update", "writes": [{"path": "open/a", "value": 1}, {"path": "open/a/b", "value": 2}]})",
         "bad-path"},
        {"not signed in", R"({"id": 11, "op": "set", "path": "open/x", "value": 1})", "denied"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.sendText(k.text);
        auto m = c.read();
        ASSERT_TRUE(m) << "no answer";
        EXPECT_EQ((*m)["ok"], false);
        EXPECT_EQ(code(*m), k.code) << m->dump();
        EXPECT_FALSE((*m)["error"].get<std::string>().empty());
    }
    // Still up, and nothing was applied.
    signUp(c, "a@x.io");
    json got = c.ask({{"id", 20}, {"op", "get"}, {"path", "open"}});
    EXPECT_EQ(got["ok"], true) << got.dump();
    EXPECT_TRUE(got["value"].is_null()) << got.dump();
}

TEST_F(ServerProtocol, ListenersAndRequestsInFlightAreLimitedPerConnection) {
    WsClient c(server->port());
    c.hello();
    signUp(c, "a@x.io");
    for (uint64_t l = 1; l <= wire::kMaxListeners; ++l) c.send({{"id", 100 + l}, {"op", "listen"}, {"listener", l}, {"path", "open"}});
    json over = c.ask({{"id", 5000}, {"op", "listen"}, {"listener", 5000}, {"path", "open"}});
    EXPECT_EQ(code(over), "too-many-listeners");
    EXPECT_EQ(c.ask({{"id", 5001}, {"op", "unlisten"}, {"listener", 1}})["ok"], true);
    EXPECT_EQ(c.ask({{"id", 5002}, {"op", "listen"}, {"listener", 5002}, {"path", "open"}})["ok"], true);

    // Reads that the store holds back stay in flight; one more than allowed is refused.
    server->call([&] { server->db().injectFault("open/slow", {DbFault::Kind::Hang, 0, -1}); });
    WsClient d(server->port());
    d.hello();
    signUp(d, "b@x.io");
    for (size_t i = 0; i < wire::kMaxInFlight; ++i) d.send({{"id", 200 + i}, {"op", "get"}, {"path", "open/slow"}});
    EXPECT_EQ(code(d.ask({{"id", 9000}, {"op", "ping"}})), "too-many-requests");
}

TEST_F(ServerProtocol, FailedSignInsForOneEmailFromOneAddressWait) {
    WsClient c(server->port());
    c.hello();
    ASSERT_EQ(signUp(c, "Slow@X.io")["ok"], true);
    // Each attempt on a connection of its own, as a guesser that holds no session would.
    auto attempt = [&](int id, const std::string& email, const std::string& password) {
        WsClient g(server->port());
        g.hello();
        return g.ask({{"id", id}, {"op", "signIn"}, {"email", email}, {"password", password}});
    };
    for (int i = 1; i <= 6; ++i) {
        json a = attempt(i, "slow@x.io", "wrong-one");
        EXPECT_EQ(a["ok"], false) << i;
        EXPECT_EQ(code(a), i < 6 ? "auth" : "locked") << i << a.dump();
    }
    EXPECT_EQ(code(attempt(7, "slow@x.io", "secret1")), "locked") << "not even the right password meanwhile";
    // Another e-mail is not slowed; after the wait the e-mail may try again.
    signUp(c, "other@x.io");
    EXPECT_EQ(attempt(8, "other@x.io", "secret1")["ok"], true);
    now += 15;
    EXPECT_EQ(attempt(9, "SLOW@x.io", "secret1")["ok"], true);
}

TEST_F(ServerProtocol, SessionTokensResumeUntilExpiryOrPasswordChange) {
    WsClient c(server->port());
    c.hello();
    json made = signUp(c, "t@x.io");
    ASSERT_EQ(made["ok"], true);
    EXPECT_EQ(made["uid"].get<std::string>().size(), 28u);
    const std::string token = made["token"];
    WsClient d(server->port());
    d.hello();
    json r = d.ask({{"id", 1}, {"op", "resume"}, {"token", token}});
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["uid"], made["uid"]);
    EXPECT_EQ(d.ask({{"id", 2}, {"op", "set"}, {"path", "open/x"}, {"value", 1}})["ok"], true) << "signed in by the token";
    EXPECT_EQ(code(d.ask({{"id", 3}, {"op", "resume"}, {"token", token + "x"}})), "auth");

    // A password change ends every other session; the new token works.
    json changed = c.ask({{"id", 4}, {"op", "changePassword"}, {"current", "secret1"}, {"password", "secret2"}});
    ASSERT_EQ(changed["ok"], true);
    WsClient e(server->port());
    e.hello();
    EXPECT_EQ(code(e.ask({{"id", 5}, {"op", "resume"}, {"token", token}})), "auth");
    EXPECT_EQ(e.ask({{"id", 6}, {"op", "resume"}, {"token", changed["token"]}})["ok"], true);
    now += 30 * 24 * 3600 + 1;
    EXPECT_EQ(code(e.ask({{"id", 7}, {"op", "resume"}, {"token", changed["token"]}})), "auth") << "expired";
}

// Far more messages than one connection reads before the others get a turn, arriving
// together: each is answered once, in the order sent, and a read sent last sees them all.
TEST_F(ServerProtocol, ABurstOfMessagesInOneWriteIsAnsweredInOrder) {
    WsClient c(server->port());
    c.hello();
    signUp(c, "burst@x.io");
    for (const int count : {3, 200}) {
        std::vector<json> burst;
        json want = json::object();
        for (int i = 0; i < count; ++i) {
            const std::string key = "n" + std::to_string(count) + "k" + std::to_string(i);
            // Mostly pings: small frames, many of them in what the server reads at once.
            burst.push_back(i % 4 != 0 ? json{{"id", 1000 + i}, {"op", "ping"}}
                                       : json{{"id", 1000 + i}, {"op", "set"}, {"path", "open/burst/" + key}, {"value", i}});
            if (i % 4 == 0) want[key] = i;
        }
        burst.push_back({{"id", 1000 + count}, {"op", "get"}, {"path", "open/burst"}});
        c.sendTogether(burst);
        // Answers of sets go out once stored and a ping's at once: each kind keeps its order.
        int64_t lastSet = 0, lastPing = 0;
        for (int i = 0; i <= count; ++i) {
            auto m = c.read();
            ASSERT_TRUE(m) << count << ": answer " << i;
            ASSERT_EQ((*m)["ok"], true) << m->dump();
            const int64_t re = (*m)["re"];
            if (re == 1000 + count) {
                for (const auto& [k, v] : want.items()) EXPECT_EQ((*m)["value"].value(k, json()), v) << k;
                continue;
            }
            int64_t& last = (re - 1000) % 4 != 0 ? lastPing : lastSet;
            EXPECT_GT(re, last) << count << ": out of order";
            last = re;
        }
    }
}

// Events a listener does not read for a while fill the server's socket: the first are
// written whole at once, one is cut short there and the rest wait behind it. Once it
// reads, every one arrives whole and in the order of the writes.
TEST_F(ServerProtocol, EventsThatFillTheSocketArriveWholeAndInOrder) {
    WsClient listener(server->port(), nullptr, 4096);
    listener.hello();
    signUp(listener, "slow@x.io");
    ASSERT_EQ(listener.ask({{"id", 1}, {"op", "listen"}, {"listener", 1}, {"path", "open/big"}})["ok"], true);
    WsClient writer(server->port());
    writer.hello();
    signUp(writer, "writer@x.io");
    constexpr int kWrites = 700;   // some 5.6 MB of events: more than the socket takes, less than may wait
    auto value = [](int i) { return std::to_string(i) + std::string(8000, 'v'); };
    // One at a time: each event goes out on its own, as soon as its write is stored. Each
    // write in one piece of the socket, not waiting behind the one before (Nagle).
    for (int i = 0; i < kWrites; ++i) {
        writer.sendTogether({{{"id", 10 + i}, {"op", "set"}, {"path", "open/big"}, {"value", value(i)}}});
        auto m = writer.read();
        ASSERT_TRUE(m && (*m)["re"] == 10 + i && (*m)["ok"] == true) << i;
    }
    // Read with room, as a reader that has caught up.
    listener.receiveBuffer(1 << 20);
    ASSERT_TRUE(listener.read()) << "the first event";
    for (int i = 0; i < kWrites; ++i) {
        auto m = listener.read();
        ASSERT_TRUE(m) << "event " << i;
        ASSERT_EQ((*m)["value"], value(i)) << "event " << i;
    }
}

// A peer that sends a burst of writes and ends its stream at once still has every one
// stored: the end of the stream does not overtake what was read before it.
TEST_F(ServerProtocol, WritesSentJustBeforeHangingUpAreAllApplied) {
    WsClient reader(server->port());
    reader.hello();
    signUp(reader, "reader@x.io");
    ASSERT_EQ(reader.ask({{"id", 1}, {"op", "listen"}, {"listener", 1}, {"path", "open"}})["ok"], true);
    ASSERT_TRUE(reader.read()) << "the first event";
    for (int round = 0; round < 5; ++round) {
        WsClient writer(server->port());
        writer.hello();
        signUp(writer, "writer" + std::to_string(round) + "@x.io");
        json want = json::object();
        for (int i = 0; i < 20; ++i) {
            const std::string key = "r" + std::to_string(round) + "k" + std::to_string(i);
            writer.send({{"id", 100 + i}, {"op", "set"}, {"path", "open/" + key}, {"value", i}});
            want[key] = i;
        }
        writer.endSending();
        json seen;
        bool all = false;
        while (!all) {
            auto m = reader.read();
            ASSERT_TRUE(m) << "round " << round << ": only " << seen.dump();
            if (!m->contains("event")) continue;
            seen = (*m)["value"];
            all = true;
            for (const auto& [k, v] : want.items()) all = all && seen.is_object() && seen.value(k, json()) == v;
        }
    }
}

}  // namespace
}  // namespace gm
