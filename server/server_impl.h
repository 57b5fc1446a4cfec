#pragma once
// What the parts of gravenmoor-server share: the I/O context, the store, the accounts, the
// rules and the open connections. Everything here runs on the I/O thread unless noted.
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <iostream>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/loop.h"
#include "server/accounts.h"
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

// Transaction ids remembered, so that a compare-and-set sent again after a lost
// connection is not applied twice.
constexpr size_t kRememberedTx = 8192;

int64_t systemSeconds();

class Conn;

}  // namespace srv

struct Server::Impl {
    ServerOptions opts;
    asio::io_context ioc{1};
    asio::io_context authCtx{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> authWork;
    std::thread authThread, ioThread;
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
    std::list<std::string> txOrder;
    std::unordered_set<std::string> txDone;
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
    void rememberTx(const std::string& tx) {
        if (tx.empty() || !txDone.insert(tx).second) return;
        txOrder.push_back(tx);
        if (txOrder.size() > srv::kRememberedTx) {
            txDone.erase(txOrder.front());
            txOrder.pop_front();
        }
    }
};

}  // namespace gm
