#include <gtest/gtest.h>

#include "backends.h"

#include "platform/db_remote.h"
#include "platform/remote_link.h"
#include "server/server.h"

namespace gm::test {

void TestDb::seconds(Loop& loop, double s, float dt) {
    const int64_t end = loop.unscaledMicros() + Loop::toMicros(s);
    while (loop.unscaledMicros() < end) {
        const int64_t step = std::min<int64_t>(Loop::toMicros(dt), end - loop.unscaledMicros());
        frames(loop, 1, static_cast<float>(static_cast<double>(step) / 1e6));
    }
}

namespace {

class EmbeddedTestDb : public TestDb {
public:
    std::shared_ptr<EmbeddedDb> db = EmbeddedDb::openInMemory();
    std::shared_ptr<DbClient> connect(Loop& loop) override { return db->connect(loop); }
    void frames(Loop& loop, int n, float dt) override {
        const int64_t us = Loop::toMicros(dt);
        for (int i = 0; i < n; ++i) loop.frameMicros(us);
    }
    void with(const std::function<void(EmbeddedDb&)>& fn) override { fn(*db); }
    bool remote() const override { return false; }
};

class RemoteTestDb : public TestDb {
public:
    RemoteTestDb() {
        ServerOptions o;
        o.listen = "127.0.0.1:0";
        o.manualFrames = true;
        o.rulesText = R"({"rules": [{"path": "/", "read": "operator", "write": "operator"}]})";
        o.log = [](const std::string&) {};
        o.auth.minimalCost = true;
        std::string error;
        server = Server::create(o, &error);
        if (!server) throw std::runtime_error(error);
        server->start();
    }
    ~RemoteTestDb() override { server.reset(); }

    std::shared_ptr<DbClient> connect(Loop& loop) override {
        RemoteOptions o;
        o.url = "ws://127.0.0.1:" + std::to_string(server->port());
        o.operatorKey = server->operatorKey();
        o.gate = gate;
        std::string error;
        auto link = RemoteLink::open(loop, o, &error);
        EXPECT_TRUE(link) << error;
        EXPECT_TRUE(link->waitConnected(10)) << "the test server did not answer";
        links.push_back(link);
        return connectRemoteDb(link);
    }

    void frames(Loop& loop, int n, float dt) override {
        for (int i = 0; i < n; ++i) {
            settle(dt);
            loop.frameMicros(Loop::toMicros(dt));
        }
    }

    // What the clients sent before reaches the server first, as it reached the embedded
    // database at once.
    void with(const std::function<void(EmbeddedDb&)>& fn) override {
        EXPECT_TRUE(gate->release()) << "the test server did not answer";
        server->call([&] { fn(server->db()); });
    }
    bool remote() const override { return true; }

private:
    void settle(float dt) {
        EXPECT_TRUE(gate->release()) << "the test server did not answer";
        server->step(dt);
        for (auto& w : links) {
            if (auto l = w.lock()) {
                EXPECT_TRUE(l->sync(10)) << "the test server did not answer";
            }
        }
    }

    std::unique_ptr<Server> server;
    std::shared_ptr<SendGate> gate = std::make_shared<SendGate>();
    std::vector<std::weak_ptr<RemoteLink>> links;
};

}  // namespace

std::vector<Backend> sharedBackends() {
    return {Backend{"Embedded", [] { return std::make_shared<EmbeddedTestDb>(); }},
            Backend{"Remote", [] { return std::make_shared<RemoteTestDb>(); }}};
}

}  // namespace gm::test
