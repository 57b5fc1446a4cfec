#pragma once
// gravenmoor-server: the database and sign-in service reached over WebSocket (TLS when
// certificates are given). The tree lives in the same SQLite WAL store as the embedded
// backend, or in PostgreSQL shared with other server processes of the same world
// (server/pg_world.h); every request is checked against the access rules. The wire
// protocol is described in platform/protocol.md.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/auth_embedded.h"
#include "platform/db_embedded.h"

namespace gm {

// Sign-in requests that hash a password: the threads that hash, how many requests may
// wait for them in each of the two queues (known devices and sessions first), and the rate
// a connection and an address may send them at (a burst, then one more every so many
// seconds of the server's clock).
struct SignInLimits {
    int threads = 0;   // 0: one per core, up to 4
    int queue = 64;
    int connBurst = 10;
    double connEvery = 6;
    int addrBurst = 30;
    double addrEvery = 2;
};

struct ServerOptions {
    std::filesystem::path dataDir;    // empty: database and accounts in memory (tests)
    // "" or "sqlite": the tree and accounts in dataDir; postgresql://...: in that database
    // (dataDir then holds only the operator key).
    std::string store;
    std::string listen = "127.0.0.1:7700";   // HOST:PORT; port 0 picks a free one
    std::string tlsCert, tlsKey;      // PEM files; both or neither
    std::string rulesFile;            // the access rules
    std::string rulesText;            // tests: rules given as text instead of a file
    AuthSettings auth;
    SignInLimits signIn;
    size_t maxConnections = 0;        // open at once; 0: as many as the open-file limit leaves room for
    size_t maxPerAddress = 64;        // open at once from one address; 0: no limit
    // Bytes of memory for the subtrees of the tree that no connection listens to.
    size_t memoryBudget = size_t{256} << 20;
    double helloSeconds = 10;         // a connection that has not said hello by then is closed
    bool manualFrames = false;        // tests: the database runs a frame only on step()
    std::function<int64_t()> clock;   // seconds since the epoch (default: the system clock)
    std::function<void(const std::string&)> log;   // one line per event (default: stderr)
    std::shared_ptr<EmbeddedDb> db;   // tests: a database of their own
};

class Server {
public:
    // Opens the store, the accounts and the rules and binds the address; null with `error`.
    static std::unique_ptr<Server> create(ServerOptions options, std::string* error);
    ~Server();

    uint16_t port() const;
    const std::string& operatorKey() const;

    void run();     // serves on this thread until stop() or SIGTERM / SIGINT
    void start();   // serves on a thread of its own
    // From any thread: stops accepting, answers the writes that are durable, closes every
    // connection and ends run().
    void stop();

    // Tests: one frame of the database of `dt` seconds, on the server's thread.
    void step(double dt);
    // Tests: runs `fn` on the server's thread and waits for it.
    void call(const std::function<void()>& fn);
    EmbeddedDb& db();
    size_t connections() const;
    // Tests, on the server's thread: PostgreSQL only; no write of this process waits for
    // its answer and its tree holds revision `rev`.
    bool settled(const std::vector<int64_t>& heads);
    // Tests, on the server's thread: PostgreSQL only; false while a write or read of this
    // process waits for its answer, else true with each order's revision its tree holds.
    bool held(std::vector<int64_t>& heads);

    struct Impl;

private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gm
