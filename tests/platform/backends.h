#pragma once
// The backends that the shared database tests run against: the embedded database, and the
// remote one through a server started in this process on a loopback port it picks. With
// the remote one each frame first lets the server handle what the clients sent, in the
// order they sent it, and run one database frame of the same length, so that a test sees
// the same frames as with the embedded one. The PostgreSQL pair is two servers on one
// PostgreSQL database (a cluster this test process starts); the instances connect to them
// in turn, and each frame also waits until both servers' trees hold every committed change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db_embedded.h"
#include "platform/loop.h"

namespace gm::test {

class TestDb {
public:
    virtual ~TestDb() = default;
    virtual std::shared_ptr<DbClient> connect(Loop& loop) = 0;
    virtual void frames(Loop& loop, int n, float dt) = 0;
    void seconds(Loop& loop, double s, float dt = 1.0f / 60);
    // The store behind the backend, for fault injection; `with` runs where it is safe.
    virtual void with(const std::function<void(EmbeddedDb&)>& fn) = 0;
    virtual bool remote() const = 0;
    // Fault injection reaches the one store behind every client (not a server pair).
    virtual bool faults() const { return true; }

    void injectFault(const std::string& prefix, DbFault f) { with([&](EmbeddedDb& d) { d.injectFault(prefix, f); }); }
    void failStore(const std::string& prefix, int count) { with([&](EmbeddedDb& d) { d.failStore(prefix, count); }); }
    void clearFaults() { with([](EmbeddedDb& d) { d.clearFaults(); }); }
    void failListeners(const std::string& prefix, const std::string& why) {
        with([&](EmbeddedDb& d) { d.failListeners(prefix, why); });
    }
    size_t listenerCount() {
        size_t n = 0;
        with([&](EmbeddedDb& d) { n += d.listenerCount(); });
        return n;
    }
};

struct Backend {
    std::string name;
    std::function<std::shared_ptr<TestDb>()> make;
};
std::vector<Backend> sharedBackends();
inline void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }
inline std::string backendName(const ::testing::TestParamInfo<Backend>& p) { return p.param.name; }

// One game instance on a backend.
struct Instance {
    explicit Instance(const std::shared_ptr<TestDb>& db) : db(db), client(db->connect(loop)), root(client) {}
    std::shared_ptr<TestDb> db;
    Loop loop;
    std::shared_ptr<DbClient> client;
    DbRef root;
    void frames(int n = 1) { db->frames(loop, n, 1.0f / 60); }
    void seconds(double s) { db->seconds(loop, s); }
};

}  // namespace gm::test
