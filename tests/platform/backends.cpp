#include <gtest/gtest.h>

#include "backends.h"

#include "platform/db_remote.h"
#include "platform/remote_link.h"
#include "server/pg_conn.h"
#include "server/pg_store.h"
#include "server/server.h"
#include "server/pgcluster.h"
#include "tempdir.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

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

// The embedded database on a store file with no memory to spare: every subtree that no
// listener pins is dropped after each request and read from the store again.
class StoredTestDb : public TestDb {
public:
    StoredTestDb() {
        std::string error;
        db = EmbeddedDb::open(dir.path, &error, 1);
        if (!db) throw std::runtime_error(error);
    }
    TempDir dir{"gm_stored"};
    std::shared_ptr<EmbeddedDb> db;
    std::shared_ptr<DbClient> connect(Loop& loop) override { return db->connect(loop); }
    void frames(Loop& loop, int n, float dt) override {
        const int64_t us = Loop::toMicros(dt);
        for (int i = 0; i < n; ++i) loop.frameMicros(us);
    }
    void with(const std::function<void(EmbeddedDb&)>& fn) override { fn(*db); }
    bool remote() const override { return false; }
};

// A backend behind test servers on loopback: the clients' links, the gate their sends wait
// at, and frames that let the servers answer before the clients run theirs.
class ServedTestDb : public TestDb {
public:
    void frames(Loop& loop, int n, float dt) override {
        for (int i = 0; i < n; ++i) {
            settle(dt);
            loop.frameMicros(Loop::toMicros(dt));
        }
    }
    bool remote() const override { return true; }

protected:
    // A started server that lets the operator read and write everything; `store` as in
    // ServerOptions.
    static std::unique_ptr<Server> startserver(const std::string& store, size_t budget = size_t{256} << 20) {
        ServerOptions o;
        o.memoryBudget = budget;
        o.listen = "127.0.0.1:0";
        o.manualFrames = true;
        o.store = store;
        o.rulesText = R"({"rules": [{"path": "/", "read": "operator", "write": "operator"}]})";
        o.log = [](const std::string&) {};
        o.auth.minimalCost = true;
        std::string error;
        std::unique_ptr<Server> server = Server::create(o, &error);
        if (!server) throw std::runtime_error(error);
        server->start();
        return server;
    }

    std::shared_ptr<DbClient> connectto(Loop& loop, Server& s) {
        RemoteOptions o;
        o.url = "ws://127.0.0.1:" + std::to_string(s.port());
        o.operatorKey = s.operatorKey();
        o.gate = gate;
        std::string error;
        auto link = RemoteLink::open(loop, o, &error);
        EXPECT_TRUE(link) << error;
        EXPECT_TRUE(link->waitConnected(10)) << "the test server did not answer";
        links.push_back(link);
        return connectRemoteDb(link);
    }

    // The servers' share of a frame of `dt`.
    virtual void settle(float dt) = 0;

    // What the clients sent before reaches the servers.
    void release() { EXPECT_TRUE(gate->release()) << "the test server did not answer"; }

    // Every client has the answers the servers sent.
    void synclinks() {
        for (auto& w : links) {
            if (auto l = w.lock()) {
                EXPECT_TRUE(l->sync(10)) << "the test server did not answer";
            }
        }
    }

private:
    std::shared_ptr<SendGate> gate = std::make_shared<SendGate>();
    std::vector<std::weak_ptr<RemoteLink>> links;
};

class RemoteTestDb : public ServedTestDb {
public:
    RemoteTestDb() : server(startserver("")) {}
    ~RemoteTestDb() override { server.reset(); }

    std::shared_ptr<DbClient> connect(Loop& loop) override { return connectto(loop, *server); }

    // What the clients sent before reaches the server first, as it reached the embedded
    // database at once.
    void with(const std::function<void(EmbeddedDb&)>& fn) override {
        release();
        server->call([&] { fn(server->db()); });
    }

private:
    void settle(float dt) override {
        release();
        server->step(dt);
        synclinks();
    }

    std::unique_ptr<Server> server;
};

class PgPairTestDb : public ServedTestDb {
public:
    PgPairTestDb() {
        std::string error;
        PgCluster* cluster = PgCluster::get(&error);
        if (!cluster) throw std::runtime_error(error);
        url = cluster->newDatabase();
        if (url.empty()) throw std::runtime_error("cannot create a test database");
        // No memory to spare: the servers read what they do not listen to from PostgreSQL.
        servers[0] = startserver(url, 1);
    }
    ~PgPairTestDb() override {
        for (auto& s : servers) s.reset();
    }

    // The second server starts with the second client: a case of one client has no use for
    // it. Cases connect their clients before they write, so it starts on the same empty
    // store as the first, as if both had started together.
    std::shared_ptr<DbClient> connect(Loop& loop) override {
        if (next++ % 2 == 0) return connectto(loop, *servers[0]);
        if (!servers[1]) {
            std::vector<int64_t> heads;
            EXPECT_TRUE(servers[0]->held(heads) && std::all_of(heads.begin(), heads.end(), [](int64_t r) { return r == 0; }))
                << "the second client connects after the first wrote: its server would not start with the first";
            servers[1] = startserver(url, 1);
        }
        return connectto(loop, *servers[1]);
    }

    void with(const std::function<void(EmbeddedDb&)>& fn) override {
        release();
        caughtUp();
        for (auto& s : servers)
            if (s) s->call([&] { fn(s->db()); });
    }
    bool faults() const override { return false; }

private:
    // Every change committed so far is in the servers' trees (waits in real time for the
    // servers' threads, as sync() does for a server's answers). Only these servers write the
    // database: once none waits for an answer, each holds every revision it wrote, so all
    // hold every committed one once they hold the same.
    void caughtUp() {
        std::vector<int64_t> heads[2];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            bool done = true;
            for (size_t i = 0; i < 2 && done; ++i)
                done = !servers[i] || (servers[i]->held(heads[i]) && (i == 0 || heads[i] == heads[0]));
            if (done) return;
            if (std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ADD_FAILURE() << "a server did not catch up with the other's revisions";
    }

    void settle(float dt) override {
        release();
        caughtUp();
        for (auto& s : servers)
            if (s) s->step(dt);
        synclinks();
    }

    std::string url;
    std::unique_ptr<Server> servers[2];
    size_t next = 0;
};

}  // namespace

std::vector<Backend> sharedBackends() {
    std::vector<Backend> all{Backend{"Embedded", [] { return std::make_shared<EmbeddedTestDb>(); }},
                             Backend{"Stored", [] { return std::make_shared<StoredTestDb>(); }},
                             Backend{"Remote", [] { return std::make_shared<RemoteTestDb>(); }}};
    if (PgCluster::skipAllowed()) {
        static bool told = false;
        if (!told) std::cerr << "PostgreSQL is not installed: the PostgreSQL pair backend is skipped\n";
        told = true;
    } else {
        all.push_back(Backend{"PgPair", [] { return std::make_shared<PgPairTestDb>(); }});
    }
    return all;
}

}  // namespace gm::test
