#pragma once
// What the pieces of gravenmoor-server share: the I/O contexts, the store, the accounts, the
// rules and the open connections. Everything here runs on the server's own thread (the one
// that runs `ioc`) unless noted; the sockets of the connections are read and written on a
// few I/O threads of their own (`sockets`), SQLite commits on one more.
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cmath>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/loop.h"
#include "server/accounts.h"
#include "server/accounts_pool.h"
#include "server/event_text.h"
#include "server/log_limit.h"
#include "server/pg_world.h"
#include "server/rules.h"
#include "server/server.h"

namespace gm {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

namespace srv {

int64_t systemSeconds();

class Conn;

}  // namespace srv

struct Server::Impl {
    ServerOptions opts;
    // Each connection's socket is served by one of these, taken in turn, so that sending
    // one change to many listeners runs on several threads. Declared first: what is left of
    // the connections goes with them, last.
    std::vector<std::unique_ptr<asio::io_context>> sockets;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> socketWork;
    std::vector<std::thread> socketThreads;
    size_t nextSocket = 0;
    void stopSockets();
    asio::io_context ioc{1};
    // Password hashing on a few threads; session look-ups on one of their own, so that a
    // resume never waits behind hashing.
    std::unique_ptr<HashPool> pool;
    asio::io_context lookupCtx{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> lookupWork;
    std::thread lookupThread, ioThread;
    struct Bucket {
        double tokens = -1;   // -1: full
        int64_t at = 0;
    };
    std::unordered_map<std::string, Bucket> addrBuckets;   // sign-in rates by peer address
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer frameTimer{ioc}, stopTimer{ioc};
    std::shared_ptr<EmbeddedDb> db;
    std::unique_ptr<AccountStore> accounts;
    std::unique_ptr<Rules> rules;
    std::string opKey;
    Loop loop;
    // After the loop: its tree and clients go first.
    std::shared_ptr<PgWorld> pg;
    uint64_t nextConn = 1;
    std::unordered_map<uint64_t, std::weak_ptr<srv::Conn>> conns;
    std::unordered_map<std::string, size_t> perAddress;   // open connections by peer address
    size_t connectionCap = 0;
    // Held so that with every other descriptor taken a connection can still be accepted
    // and closed, instead of accept failing again at once.
    int reserveFd = -1;
    int acceptPauseMs = 0;
    asio::steady_timer acceptTimer{ioc};
    srv::EventTexts eventTexts;
    // Connections with answers or events to hand to their I/O threads: all go at the end of
    // what the server's thread is handling, or with one posted flush.
    std::vector<std::shared_ptr<srv::Conn>> toFlush;
    static constexpr size_t kFlushEvery = 64;   // connections; past this they go at once
    bool flushPosted = false;
    void flushLater(std::shared_ptr<srv::Conn> c);
    void flushSends();
    // SQLite commits that ended: taken at the end of each batch of messages as well as in
    // their own turn, so that their answers do not wait behind the whole queue.
    std::mutex storedMutex;
    std::vector<std::function<void()>> storedFns;   // under storedMutex
    std::atomic<bool> storedPending{false};
    void takeStored();
    bool frameQueued = false, timerSet = false, stopping = false;
    int quickFrames = 0;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::thread::id ioThreadId;

    // From any thread; lines of one kind are limited under a flood unless `always`.
    void log(const std::string& line, bool always = false);
    void writeLog(const std::string& line) const {
        if (opts.log) opts.log(line);
        else std::cerr << "gravenmoor-server: " << line << std::endl;
    }
    std::mutex logMutex;
    srv::LogLimiter logLimit{[this](const std::string& line) { writeLog(line); }};
    asio::steady_timer logTimer{ioc};
    bool logTimerSet = false;   // under logMutex
    void flushLog();
    int64_t now() const { return opts.clock ? opts.clock() : srv::systemSeconds(); }

    void accept();
    void admit(tcp::socket socket);
    bool shedOne();
    void closeAll();
    void kick();
    void runFrame();
    void shutdown();
    void waitClosed(int left);
    void waitStored(int left);
    // Takes one request from a bucket; the seconds until one is there when it is empty.
    static int64_t take(Bucket& b, int burst, double every, int64_t now) {
        if (b.tokens < 0) b.tokens = burst;
        else b.tokens = std::min<double>(burst, b.tokens + static_cast<double>(now - b.at) / every);
        b.at = now;
        if (b.tokens >= 1) {
            b.tokens -= 1;
            return 0;
        }
        return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - b.tokens) * every)));
    }
    int64_t takeAddress(const std::string& address, int64_t now) {
        const auto& l = opts.signIn;
        // Addresses whose bucket has filled again are forgotten.
        if (addrBuckets.size() > 10000)
            std::erase_if(addrBuckets, [&](const auto& e) {
                return static_cast<double>(now - e.second.at) >= l.addrBurst * l.addrEvery;
            });
        return take(addrBuckets[address], l.addrBurst, l.addrEvery, now);
    }
    // After a password or e-mail change: the account's other connections are told and
    // closed (server/conn.cpp); checkSessions when another process made the change.
    void endSessions(const std::string& uid, uint64_t except);
    void checkSessions(const std::string& uid);
};

}  // namespace gm
