#include "server/server.h"

#include <sodium.h>
#include <sys/stat.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <future>
#include <iostream>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "platform/db_values.h"
#include "platform/loop.h"
#include "platform/wire.h"
#include "server/accounts.h"
#include "server/accounts_pool.h"
#include "server/pg_conn.h"
#include "server/pg_world.h"
#include "server/rules.h"

namespace gm {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A connection whose peer reads slower than this much queued output is dropped.
constexpr size_t kMaxQueuedOutput = size_t(256) << 20;
// Past this a message breaks the stream; between kMaxMessage and it, the message is read
// to its end, dropped and answered with an error.
constexpr uint64_t kHardMessageLimit = uint64_t(64) << 20;

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string readOrCreateKey(const std::filesystem::path& file, std::string* error) {
    // As ssh does with its keys: one that others may read is no secret any more.
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (error) *error = "the operator key " + file.string() + " is open to other users: chmod 600 it";
        return {};
    }
    std::ifstream in(file);
    std::string key;
    if (in && std::getline(in, key) && key.size() == 64) return key;
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    const std::string tmp = file.string() + ".new";
    const mode_t old = umask(077);
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << hex << "\n";
        if (!out) {
            umask(old);
            if (error) *error = "cannot write the operator key " + file.string();
            return {};
        }
    }
    umask(old);
    chmod(tmp.c_str(), 0600);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot write the operator key " + file.string() + ": " + ec.message();
        return {};
    }
    return hex;
}

class Conn;

}  // namespace

struct Server::Impl {
    ServerOptions opts;
    asio::io_context ioc{1};
    // Password hashing on a few threads; session look-ups on one of their own, so that a
    // resume never waits behind hashing.
    std::unique_ptr<HashPool> pool;
    asio::io_context lookupCtx{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> lookupWork;
    std::thread lookupThread;
    std::thread ioThread;
    struct Bucket {
        double tokens = -1;   // -1: full
        int64_t at = 0;
    };
    std::unordered_map<std::string, Bucket> addrBuckets;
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
    std::unordered_map<uint64_t, std::weak_ptr<Conn>> conns;
    bool frameQueued = false, timerSet = false, stopping = false;
    int quickFrames = 0;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    std::thread::id ioThreadId;

    void log(const std::string& line) const {
        if (opts.log) opts.log(line);
        else std::cerr << "gravenmoor-server: " << line << std::endl;
    }
    int64_t now() const { return opts.clock ? opts.clock() : systemSeconds(); }

    void accept();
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
    // After a password or e-mail change: the account's other connections are told and closed.
    void endSessions(const std::string& uid, uint64_t except);
    void checkSessions(const std::string& uid);
};

namespace {

// The protocol side of one connection; the stream side is WsConn below.
class Conn : public std::enable_shared_from_this<Conn> {
public:
    Conn(Server::Impl& s, uint64_t n, std::string peer) : s_(s), n_(n), peer_(std::move(peer)) {}
    virtual ~Conn() = default;
    virtual void start() = 0;
    virtual void send(std::string text) = 0;
    virtual void close(ws::close_code code, const std::string& why) = 0;

    uint64_t number() const { return n_; }
    const std::string& uid() const { return caller_.uid; }
    const std::string& token() const { return token_; }

    // Another connection changed the account's password or e-mail: this session is over.
    void endSession() {
        const std::string why = "the account's password or e-mail was changed elsewhere; sign in again";
        token_.clear();
        setUid({});
        sendJson(Json{{"notice", "signed-out"}, {"error", why}});
        close(ws::close_code::policy_error, why);
    }

    // Every message is JSON in a text message.
    void onBinary() {
        if (gone_) return;
        refuse(std::nullopt, "message",
               {wire::code::kMalformed, "a binary message is not read: send each request as JSON in a text message"},
               false);
    }

    void opened() {
        client_ = s_.pg ? s_.pg->connect(s_.loop) : s_.db->connect(s_.loop);
        s_.log("conn " + std::to_string(n_) + " open from " + peer_);
    }

    void closed(const std::string& why) {
        if (gone_) return;
        gone_ = true;
        listeners_.clear();
        client_.reset();
        s_.conns.erase(n_);
        s_.log("conn " + std::to_string(n_) + " closed: " + why);
    }

    void onMessage(std::string_view text, bool oversize) {
        if (gone_) return;
        wire::Request req;
        if (oversize) {
            refuse(std::nullopt, "message",
                   {wire::code::kTooLarge,
                    "the message is larger than " + std::to_string(wire::kMaxMessage) + " bytes"},
                   false);
            return;
        }
        if (auto e = wire::parseRequest(text, req)) {
            refuse(req.id, req.op.empty() ? "message" : req.op, *e, false);
            return;
        }
        // With PostgreSQL a write is in the tree only once stored: what follows it waits
        // (writes excepted: they are stored in order), so a read sent after it sees it.
        if (paused_ || !queued_.empty() || (writesOpen_ > 0 && !isWrite(req.op))) {
            queued_.push_back(std::move(req));
            return;
        }
        handle(std::move(req));
    }

private:
    // Compare-and-set ids are kept per account: another player's cannot shadow them.
    std::string txOwner() const { return caller_.operatorKey ? std::string("*operator") : caller_.uid; }
    std::string address() const {
        const size_t colon = peer_.rfind(':');
        return colon == std::string::npos ? peer_ : peer_.substr(0, colon);
    }

    static bool isWrite(const std::string& op) { return op == "set" || op == "update" || op == "cas"; }

    // The answer of a stored write goes out on the next frame, after the listener events
    // of the change; what waited for the write may go on at once.
    template <class F>
    void later(F f) {
        s_.loop.post(guard(std::move(f)));
        s_.kick();
    }

    void written() {
        if (writesOpen_ > 0) --writesOpen_;
        drain();
    }

    void drain() {
        while (!paused_ && !queued_.empty() && !gone_) {
            if (writesOpen_ > 0 && !isWrite(queued_.front().op)) break;
            wire::Request next = std::move(queued_.front());
            queued_.pop_front();
            handle(std::move(next));
        }
        s_.kick();
    }

    void sendJson(const Json& j) {
        if (!gone_) send(wire::dump(j));
    }

    void refuse(const std::optional<int64_t>& id, const std::string& what, const wire::Error& e, bool counted) {
        if (counted) --inflight_;
        s_.log("conn " + std::to_string(n_) + " refused " + what + (id ? " #" + std::to_string(*id) : "") + ": " +
               e.code + ": " + e.message);
        sendJson(wire::answerError(id, e));
    }
    void reply(int64_t id, Json body = Json::object()) {
        --inflight_;
        body["re"] = id;
        body["ok"] = true;
        sendJson(body);
    }
    void answer(const wire::Request& req, const DbResult& r, Json body = Json::object()) {
        if (r.completed()) return reply(*req.id, std::move(body));
        refuse(req.id, req.op + " " + joinPath(req.path),
               {r.failed() ? wire::code::kFailed : wire::code::kUnfinished, r.failed() ? r.reason : "cancelled"},
               true);
    }

    // Answers run later on the database's loop: they find the connection through this.
    template <class F>
    auto guard(F f) {
        return [w = weak_from_this(), f = std::move(f)](auto&&... args) {
            if (auto c = w.lock(); c && !c->gone_) f(*c, std::forward<decltype(args)>(args)...);
        };
    }

    static Json withOrder(Json body, const Snapshot& s, bool query) {
        body["value"] = s.value();
        if (query) {
            Json order = Json::array();
            for (const auto& c : s.children()) order.push_back(c.key());
            body["order"] = std::move(order);
        }
        return body;
    }

    void handle(wire::Request req) {
        const std::string what = req.op + (req.path.empty() && req.op != "get" ? "" : " " + joinPath(req.path));
        if (!hello_ && req.op != "hello")
            return refuse(req.id, what, {wire::code::kHandshake, "the first message must be hello"}, false);
        if (inflight_ >= wire::kMaxInFlight)
            return refuse(req.id, what,
                          {wire::code::kTooManyRequests,
                           "more than " + std::to_string(wire::kMaxInFlight) + " requests are waiting for answers"},
                          false);
        ++inflight_;
        const int64_t id = *req.id;
        const std::string& op = req.op;
        auto denied = [&](const std::string& why) { refuse(req.id, what, {wire::code::kDenied, why}, true); };

        if (op == "hello") {
            if (req.version != wire::kVersion)
                return refuse(req.id, what,
                              {wire::code::kHandshake,
                               "this server speaks protocol version " + std::to_string(wire::kVersion)},
                              true);
            hello_ = true;
            return reply(id, Json{{"version", wire::kVersion}, {"server", "gravenmoor-server"}});
        }
        if (op == "ping") return reply(id);
        if (op == "get") {
            if (auto e = s_.rules->checkRead(req.path, caller_)) return denied(*e);
            const bool query = req.query.has_value();
            client_->get(req.path, query ? &*req.query : nullptr,
                         guard([req, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                             c.answer(req, r, r.completed() ? withOrder(Json::object(), snap, query) : Json::object());
                         }));
            return;
        }
        if (op == "listen") {
            if (listeners_.count(req.listener))
                return refuse(req.id, what,
                              {wire::code::kMalformed, "listener " + std::to_string(req.listener) + " is in use"}, true);
            if (listeners_.size() >= wire::kMaxListeners)
                return refuse(req.id, what,
                              {wire::code::kTooManyListeners,
                               "a connection may hold " + std::to_string(wire::kMaxListeners) + " listeners"},
                              true);
            if (auto e = s_.rules->checkRead(req.path, caller_)) return denied(*e);
            const bool query = req.query.has_value();
            const uint64_t l = req.listener;
            const ListenerId lid = client_->listen(req.path, query ? &*req.query : nullptr,
                                                   guard([l, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                                                       Json ev = wire::eventJson(l, r, snap);
                                                       if (r.completed()) ev = withOrder(std::move(ev), snap, query);
                                                       c.sendJson(ev);
                                                   }));
            listeners_.emplace(l, Listening{DbListener(client_, lid), req.path});
            return reply(id);
        }
        if (op == "unlisten") {
            listeners_.erase(req.listener);
            return reply(id);
        }
        if (op == "set" || op == "update") {
            if (op == "set") req.writes.push_back(DbWrite{req.path, req.value});
            if (s_.pg) {
                PgChange ch;
                if (auto e = checkStored(req.writes, ch)) return denied(*e);
                // Answered once in this process's tree, without waiting for a frame.
                ch.writes = std::move(req.writes);
                ++writesOpen_;
                s_.pg->submit(std::move(ch), guard([req, what](Conn& c, const PgChange& ch, const DbResult& r) {
                                  c.later([req, r, what, refused = ch.refused](Conn& c) {
                                      if (!refused.empty()) c.refuse(req.id, what, {wire::code::kDenied, refused}, true);
                                      else c.answer(req, r);
                                  });
                                  c.written();
                              }));
                return;
            }
            for (const auto& w : req.writes)
                if (auto e = s_.rules->checkWrite(w.path, w.value, [&] { return s_.db->valueNow(w.path); }, caller_))
                    return denied(*e);
            auto done = guard([req](Conn& c, const DbResult& r) { c.answer(req, r); });
            if (op == "set") client_->set(req.path, req.value, std::move(done));
            else client_->update(std::move(req.writes), std::move(done));
            return;
        }
        if (op == "cas") {
            if (s_.pg) {
                PgChange ch;
                if (auto e = checkStored({DbWrite{req.path, req.value}}, ch)) return denied(*e);
                return casStored(std::move(req), std::move(ch), what);
            }
            if (auto e = s_.rules->checkWrite(req.path, req.value, [&] { return s_.db->valueNow(req.path); }, caller_))
                return denied(*e);
            if (s_.db->txCommitted(txOwner(), req.tx)) return reply(id, Json{{"committed", true}});
            Json current = s_.db->valueNow(req.path);
            if (current != req.expect) return reply(id, Json{{"committed", false}, {"value", std::move(current)}});
            // The id is stored in the commit of the write itself.
            if (!req.tx.empty()) s_.db->tagNextWrite(txOwner(), req.tx);
            client_->set(req.path, req.value, guard([req](Conn& c, const DbResult& r) {
                             c.answer(req, r, Json{{"committed", true}});
                         }));
            s_.db->tagNextWrite({}, {});
            return;
        }
        if (op == "operator") {
            const bool match = !s_.opKey.empty() && req.key.size() == s_.opKey.size() &&
                               sodium_memcmp(req.key.data(), s_.opKey.data(), req.key.size()) == 0;
            if (!match) return denied("wrong operator key");
            caller_.operatorKey = true;
            s_.log("conn " + std::to_string(n_) + " is the operator");
            return reply(id);
        }
        if (op == "signOut") {
            if (!token_.empty())
                asio::post(s_.lookupCtx, [&s = s_, t = token_] { s.accounts->signOut(t); });
            token_.clear();
            setUid({});
            return reply(id);
        }
        const int64_t now = s_.now();
        const bool hashes = op != "resume";
        if (hashes) {
            // Hashing is costly: each connection and address gets a rate, and the queue a bound.
            const auto& l = s_.opts.signIn;
            int64_t wait = Server::Impl::take(bucket_, l.connBurst, l.connEvery, now);
            if (!wait) wait = s_.takeAddress(address(), now);
            if (wait)
                return refuse(req.id, what,
                              {wire::code::kBusy, "too many sign-in requests; try again in " + std::to_string(wait) +
                                                      (wait == 1 ? " second" : " seconds")},
                              true);
        }
        // The connection's later requests wait for the answer, since they may depend on
        // who is signed in.
        paused_ = true;
        auto task = std::make_shared<AuthTask>(
            AuthTask{std::move(req), caller_.uid, now, {address(), {}, token_.empty() ? std::string() : caller_.uid}});
        task->from.device = task->req.device;
        auto self = shared_from_this();
        auto job = [self, task] {
            AccountStore& a = *self->s_.accounts;
            wire::Request& req = task->req;
            const auto& from = task->from;
            AccountStore::Result r;
            if (req.op == "createAccount") r = a.create(req.email, req.password, task->now, from);
            else if (req.op == "signIn") r = a.signIn(req.email, req.password, task->now, from);
            else if (req.op == "resume") r = a.resume(req.token, task->now);
            else if (req.op == "changeEmail") r = a.changeEmail(task->uid, req.current, req.email, task->now);
            else r = a.changePassword(task->uid, req.current, req.password, task->now);
            req.password.clear();
            req.current.clear();
            asio::post(self->s_.ioc, [self, task, r = std::move(r)] { self->authDone(task->req, r); });
        };
        if (!hashes) return asio::post(s_.lookupCtx, std::move(job));
        // A holder of the account's session goes ahead; a device token is looked up first,
        // and goes ahead only when the accounts know it.
        if (!task->from.sessionUid.empty() || task->from.device.empty())
            return queueHash(!task->from.sessionUid.empty(), std::move(job), task);
        asio::post(s_.lookupCtx, [self, task, job = std::move(job)]() mutable {
            self->queueHash(self->s_.accounts->knownDevice(task->from.device), std::move(job), task);
        });
    }

    struct AuthTask {
        wire::Request req;
        std::string uid;
        int64_t now;
        AccountStore::Source from;
    };

    // From any thread. A full queue refuses the request.
    void queueHash(bool first, std::function<void()> job, const std::shared_ptr<AuthTask>& task) {
        if (s_.pool->post(first, std::move(job))) return;
        AccountStore::Result busy;
        busy.code = wire::code::kBusy;
        busy.reason = "the sign-in service is busy; try again shortly";
        task->req.password.clear();
        task->req.current.clear();
        asio::post(s_.ioc, [self = shared_from_this(), task, busy] { self->authDone(task->req, busy); });
    }

    // PostgreSQL: a rule that looks at the values a write replaces is decided in the commit,
    // against the committed tree (this process's copy may not hold another process's latest
    // write yet); the others are decided here. The reason when refused at once.
    std::optional<std::string> checkStored(const std::vector<DbWrite>& writes, PgChange& ch) {
        bool later = false;
        for (const auto& w : writes) {
            bool looked = false;
            auto e = s_.rules->checkWrite(w.path, w.value, [&] {
                looked = true;
                return Json();
            }, caller_);
            if (looked) later = true;
            else if (e) return e;
        }
        if (!later) return std::nullopt;
        ch.check = [rules = s_.rules.get(), who = caller_, writes](const PgChange::Read& read) {
            for (const auto& w : writes)
                if (auto e = rules->checkWrite(w.path, w.value, [&] { return read(w.path); }, who)) return e;
            return std::optional<std::string>();
        };
        return std::nullopt;
    }

    // The compare and the write in one PostgreSQL transaction; the tx id is remembered there.
    void casStored(wire::Request req, PgChange ch, const std::string& what) {
        ch.kind = PgChange::Kind::Cas;
        ch.path = req.path;
        ch.expect = req.expect;
        ch.value = req.value;
        ch.tx = req.tx;
        ch.txOwner = txOwner();
        ++writesOpen_;
        s_.pg->submit(std::move(ch), guard([req, what](Conn& c, const PgChange& ch, const DbResult& r) {
                          c.later([req, r, what, committed = ch.committed, current = ch.current,
                                   refused = ch.refused](Conn& c) {
                              if (!refused.empty()) c.refuse(req.id, what, {wire::code::kDenied, refused}, true);
                              else if (!r.completed()) c.answer(req, r);
                              else if (committed) c.reply(*req.id, Json{{"committed", true}});
                              else c.reply(*req.id, Json{{"committed", false}, {"value", current}});
                          });
                          c.written();
                      }));
    }

    void authDone(const wire::Request& req, const AccountStore::Result& r) {
        paused_ = false;
        if (!gone_) {
            const std::string what = req.op;
            if (!r.ok) {
                refuse(req.id, what, {r.code.empty() ? wire::code::kAuth : r.code, r.reason}, true);
            } else {
                Json body{{"uid", r.uid}};
                if (!r.token.empty()) {
                    token_ = r.token;
                    body["token"] = r.token;
                }
                if (!r.device.empty()) body["device"] = r.device;
                if (req.op == "changeEmail" || req.op == "changePassword") s_.endSessions(r.uid, n_);
                if (req.op == "resume") token_ = req.token;
                if (req.op != "changeEmail") {
                    if (r.uid != caller_.uid) s_.log("conn " + std::to_string(n_) + " signed in as " + r.uid);
                    setUid(r.uid);
                }
                reply(*req.id, std::move(body));
            }
        }
        drain();
    }

    // Listeners that the new caller may not read end with an error event.
    void setUid(const std::string& uid) {
        caller_.uid = uid;
        for (auto it = listeners_.begin(); it != listeners_.end();) {
            if (auto e = s_.rules->checkRead(it->second.path, caller_)) {
                sendJson(wire::eventJson(it->first, DbResult::fail(*e), Snapshot()));
                it = listeners_.erase(it);
            } else {
                ++it;
            }
        }
    }

    struct Listening {
        DbListener handle;
        std::vector<std::string> path;
    };

protected:
    Server::Impl& s_;

private:
    uint64_t n_;
    std::string peer_;
    std::shared_ptr<DbClient> client_;
    std::unordered_map<uint64_t, Listening> listeners_;
    Caller caller_;
    std::string token_;
    Server::Impl::Bucket bucket_;   // this connection's sign-in rate
    bool hello_ = false, paused_ = false;
    std::deque<wire::Request> queued_;
    size_t inflight_ = 0;
    size_t writesOpen_ = 0;   // PostgreSQL: writes sent to the store and not answered

protected:
    bool gone_ = false;
};

template <class Stream>
class WsConn : public Conn {
public:
    WsConn(Server::Impl& s, uint64_t n, std::string peer, Stream stream)
        : Conn(s, n, std::move(peer)), ws_(std::move(stream)) {}

    void start() override {
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
            ws_.next_layer().async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) return self->closed("TLS handshake failed: " + ec.message());
                self->acceptWs();
            });
        } else {
            acceptWs();
        }
    }

    void send(std::string text) override {
        if (gone_) return;
        queuedBytes_ += text.size();
        out_.push_back(std::move(text));
        if (queuedBytes_ > kMaxQueuedOutput) {
            close(ws::close_code::policy_error, "the peer does not read its answers");
            return;
        }
        if (!writing_ && accepted_) writeNext();
    }

    void close(ws::close_code code, const std::string& why) override {
        if (gone_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        closeWhy_ = why;
        if (!writing_ && accepted_) finishClose();
        if (!accepted_) {
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().close(ec);
        }
    }

private:
    void acceptWs() {
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(ws::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kHardMessageLimit);
        ws_.async_accept([self](beast::error_code ec) {
            if (ec) return self->closed("WebSocket handshake failed: " + ec.message());
            self->accepted_ = true;
            self->opened();
            if (self->closing_) return self->finishClose();
            if (!self->out_.empty()) self->writeNext();
            self->readNext();
        });
    }

    void readNext() {
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        ws_.async_read_some(buf_, 64 * 1024, [self](beast::error_code ec, size_t) {
            if (ec) return self->closed(ec == ws::error::closed ? "closed by the peer" : ec.message());
            if (self->buf_.size() > wire::kMaxMessage) self->oversize_ = true;
            if (self->oversize_) self->buf_.consume(self->buf_.size());
            if (self->ws_.is_message_done()) {
                const std::string text = beast::buffers_to_string(self->buf_.data());
                self->buf_.consume(self->buf_.size());
                const bool over = self->oversize_;
                self->oversize_ = false;
                if (self->ws_.got_binary()) self->onBinary();
                else self->onMessage(text, over);
                self->s_.kick();
            }
            if (!self->gone_) self->readNext();
        });
    }

    void writeNext() {
        if (out_.empty()) {
            if (closing_) finishClose();
            return;
        }
        writing_ = true;
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        ws_.text(true);
        ws_.async_write(asio::buffer(out_.front()), [self](beast::error_code ec, size_t) {
            self->writing_ = false;
            self->queuedBytes_ -= self->out_.front().size();
            self->out_.pop_front();
            if (ec) return self->closed("cannot send: " + ec.message());
            self->writeNext();
        });
    }

    void finishClose() {
        if (closeSent_) return;
        closeSent_ = true;
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        ws_.async_close(ws::close_reason(closeCode_, closeWhy_), [self](beast::error_code) {
            self->closed(self->closeWhy_);
        });
    }

    ws::stream<Stream> ws_;
    beast::flat_buffer buf_;
    std::deque<std::string> out_;
    size_t queuedBytes_ = 0;
    bool writing_ = false, accepted_ = false, oversize_ = false, closing_ = false, closeSent_ = false;
    ws::close_code closeCode_ = ws::close_code::normal;
    std::string closeWhy_;
};

}  // namespace

void Server::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (!ec) {
            beast::error_code pec;
            // Small answers go out at once instead of waiting for the peer's acknowledgement.
            socket.set_option(tcp::no_delay(true), pec);
            const auto ep = socket.remote_endpoint(pec);
            const std::string peer = pec ? std::string("?") : ep.address().to_string() + ":" + std::to_string(ep.port());
            const uint64_t n = nextConn++;
            std::shared_ptr<Conn> c;
            if (tls)
                c = std::make_shared<WsConn<beast::ssl_stream<beast::tcp_stream>>>(
                    *this, n, peer, beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls));
            else
                c = std::make_shared<WsConn<beast::tcp_stream>>(*this, n, peer, beast::tcp_stream(std::move(socket)));
            conns[n] = c;
            c->start();
        } else if (ec != asio::error::operation_aborted) {
            log("accept failed: " + ec.message());
        }
        accept();
    });
}

// Another process changed the account: its connections here whose tokens no longer work end.
void Server::Impl::checkSessions(const std::string& uid) {
    for (auto& [n, w] : conns) {
        auto c = w.lock();
        if (!c || c->uid() != uid || c->token().empty()) continue;
        asio::post(lookupCtx, [this, c, token = c->token()] {
            if (accounts->resume(token, now()).ok) return;
            asio::post(ioc, [this, c, token] {
                if (c->token() != token || c->uid().empty()) return;
                log("conn " + std::to_string(c->number()) + " signed out: the account changed on another process");
                c->endSession();
            });
        });
    }
}

void Server::Impl::endSessions(const std::string& uid, uint64_t except) {
    std::vector<std::shared_ptr<Conn>> hit;
    for (auto& [n, w] : conns)
        if (auto c = w.lock(); c && n != except && c->uid() == uid) hit.push_back(c);
    for (auto& c : hit) {
        log("conn " + std::to_string(c->number()) + " signed out: the account changed on conn " + std::to_string(except));
        c->endSession();
    }
}

// Every connection lets go of its database client while the loop and the database still
// live; what is left of the connections goes with the I/O context, last.
void Server::Impl::closeAll() {
    std::vector<std::shared_ptr<Conn>> open;
    for (auto& [n, w] : conns)
        if (auto c = w.lock()) open.push_back(c);
    for (auto& c : open) c->closed("the server stopped");
    conns.clear();
}

void Server::Impl::kick() {
    if (opts.manualFrames || frameQueued) return;
    frameQueued = true;
    asio::post(ioc, [this] { runFrame(); });
}

// The database answers on its loop; frames run while it has work queued, back to back
// for a few, then a millisecond apart (a store that fails is retried on its own timer).
void Server::Impl::runFrame() {
    frameQueued = false;
    const auto t = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - lastFrame).count();
    lastFrame = t;
    loop.frameMicros(us);
    if (loop.postedCount() == 0 && loop.pendingCount() == 0) {
        quickFrames = 0;
        return;
    }
    if (loop.postedCount() > 0 && quickFrames < 3) {
        ++quickFrames;
        kick();
        return;
    }
    quickFrames = 0;
    if (timerSet) return;
    timerSet = true;
    frameTimer.expires_after(std::chrono::milliseconds(1));
    frameTimer.async_wait([this](beast::error_code) {
        timerSet = false;
        kick();
    });
}

void Server::Impl::shutdown() {
    if (stopping) return;
    stopping = true;
    log("stopping");
    beast::error_code ec;
    acceptor.close(ec);
    // Answers for the writes already applied: each is durable before it goes out.
    for (int i = 0; i < 100 && loop.postedCount() > 0; ++i) loop.frameMicros(1000);
    waitStored(100);
}

// PostgreSQL: the writes on their way to the store get up to two seconds for their answers.
void Server::Impl::waitStored(int left) {
    if (pg && !pg->settled(0) && left > 0) {
        stopTimer.expires_after(std::chrono::milliseconds(20));
        stopTimer.async_wait([this, left](beast::error_code) { waitStored(left - 1); });
        return;
    }
    for (int i = 0; i < 100 && loop.postedCount() > 0; ++i) loop.frameMicros(1000);
    std::vector<std::shared_ptr<Conn>> open;
    for (auto& [n, w] : conns)
        if (auto c = w.lock()) open.push_back(c);
    for (auto& c : open) c->close(ws::close_code::going_away, "the server is stopping");
    waitClosed(100);
}

// Ends the run once every connection has closed, or after two seconds.
void Server::Impl::waitClosed(int left) {
    if (conns.empty() || left == 0) {
        ioc.stop();
        return;
    }
    stopTimer.expires_after(std::chrono::milliseconds(20));
    stopTimer.async_wait([this, left](beast::error_code) { waitClosed(left - 1); });
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    if (impl_->ioThread.joinable()) {
        stop();
        impl_->ioThread.join();
    }
    impl_->pool.reset();
    impl_->lookupWork.reset();
    impl_->lookupCtx.stop();
    if (impl_->lookupThread.joinable()) impl_->lookupThread.join();
    impl_->closeAll();
}

std::unique_ptr<Server> Server::create(ServerOptions o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Server> {
        if (error) *error = why;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("the crypto library cannot start");
    auto impl = std::make_unique<Impl>();
    impl->opts = o;
    // HOST:PORT, with [v6]:PORT.
    std::string host, port;
    const std::string& l = o.listen;
    if (!l.empty() && l[0] == '[') {
        const size_t close = l.find(']');
        if (close == std::string::npos || close + 1 >= l.size() || l[close + 1] != ':')
            return fail("bad --listen address " + l + " (HOST:PORT)");
        host = l.substr(1, close - 1);
        port = l.substr(close + 2);
    } else {
        const size_t colon = l.rfind(':');
        if (colon == std::string::npos) return fail("bad --listen address " + l + " (HOST:PORT)");
        host = l.substr(0, colon);
        port = l.substr(colon + 1);
    }
    beast::error_code ec;
    const auto addr = asio::ip::make_address(host, ec);
    if (ec) return fail("bad --listen address " + l + ": " + host + " is not an IP address");
    int portNum = -1;
    try {
        size_t used = 0;
        portNum = std::stoi(port, &used);
        if (used != port.size()) portNum = -1;
    } catch (...) {
    }
    if (portNum < 0 || portNum > 65535) return fail("bad --listen port " + port);
    if (o.tlsCert.empty() != o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    if (!addr.is_loopback() && o.tlsCert.empty())
        return fail("refusing to listen on " + host + " without TLS: only loopback addresses may go unencrypted");
    if (!o.tlsCert.empty()) {
        impl->tls.emplace(asio::ssl::context::tls_server);
        impl->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1);
        // Forward secrecy and authenticated encryption only: ECDHE with AES-GCM or
        // ChaCha20 in TLS 1.2; TLS 1.3's suites are all of that kind.
        SSL_CTX* native = impl->tls->native_handle();
        if (SSL_CTX_set_cipher_list(native, "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL") != 1 ||
            SSL_CTX_set_ciphersuites(native, "TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:"
                                             "TLS_AES_128_GCM_SHA256") != 1)
            return fail("the TLS library lacks the ECDHE AES-GCM and ChaCha20 cipher suites");
        SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE);
        impl->tls->use_certificate_chain_file(o.tlsCert, ec);
        if (ec) return fail("cannot read the TLS certificate " + o.tlsCert + ": " + ec.message());
        impl->tls->use_private_key_file(o.tlsKey, asio::ssl::context::pem, ec);
        if (ec) return fail("cannot read the TLS key " + o.tlsKey + ": " + ec.message());
    }
    // Rules first: a bad file stops the server before it holds anything.
    std::string why;
    impl->rules = o.rulesText.empty() ? Rules::load(o.rulesFile, &why) : Rules::parse(o.rulesText, "rules", &why);
    if (!impl->rules) return fail(why);
    const bool pg = isPgUrl(o.store);
    if (!pg && !o.store.empty() && o.store != "sqlite")
        return fail("unknown --store " + o.store.substr(0, o.store.find(':')) +
                    ": give sqlite or a postgresql:// URL");
    if (pg) {
        Impl* i = impl.get();
        impl->pg = PgWorld::open(
            o.store, impl->loop,
            [i](std::function<void()> fn) {
                asio::post(i->ioc, [i, fn = std::move(fn)] {
                    fn();
                    i->kick();
                });
            },
            [i](const std::string& line) { i->log(line); }, &why);
        if (!impl->pg) return fail(why);
        impl->pg->onSessionsEnded([i](const std::string& uid) { i->checkSessions(uid); });
        impl->db = std::shared_ptr<EmbeddedDb>(impl->pg, &impl->pg->cache());
    } else if (o.db) {
        impl->db = o.db;
    } else if (o.dataDir.empty()) {
        impl->db = EmbeddedDb::openInMemory();
    } else {
        std::error_code dirError;
        std::filesystem::create_directories(o.dataDir, dirError);
        impl->db = EmbeddedDb::open(o.dataDir, &why);
        if (!impl->db) return fail("cannot open the database in " + o.dataDir.string() + ": " + why);
    }
    impl->accounts = pg ? AccountStore::openPg(o.store, o.auth, &why) : AccountStore::open(o.dataDir, o.auth, &why);
    if (!impl->accounts)
        return fail(pg ? why : "cannot open the accounts in " + o.dataDir.string() + ": " + why);
    if (pg && !o.dataDir.empty()) {
        std::error_code dirError;
        std::filesystem::create_directories(o.dataDir, dirError);
    }
    if (o.dataDir.empty()) {
        unsigned char raw[32];
        randombytes_buf(raw, sizeof raw);
        char hex[65];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        impl->opKey = hex;
    } else {
        impl->opKey = readOrCreateKey(o.dataDir / "operator.key", &why);
        if (impl->opKey.empty()) return fail(why);
    }
    const tcp::endpoint ep(addr, static_cast<unsigned short>(portNum));
    impl->acceptor.open(ep.protocol(), ec);
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(ep, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("cannot listen on " + l + ": " + ec.message());
    impl->pool = std::make_unique<HashPool>(
        o.signIn.threads > 0 ? o.signIn.threads : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)),
        static_cast<size_t>(std::max(0, o.signIn.queue)));
    impl->lookupWork.emplace(impl->lookupCtx.get_executor());
    impl->lookupThread = std::thread([c = &impl->lookupCtx] { c->run(); });
    auto s = std::unique_ptr<Server>(new Server(std::move(impl)));
    s->impl_->accept();
    return s;
}

uint16_t Server::port() const { return impl_->acceptor.local_endpoint().port(); }
const std::string& Server::operatorKey() const { return impl_->opKey; }
EmbeddedDb& Server::db() { return *impl_->db; }
size_t Server::connections() const { return impl_->conns.size(); }
bool Server::settled(int64_t rev) {
    bool done = false;
    call([&] { done = impl_->pg && impl_->pg->settled(rev); });
    return done;
}

void Server::run() {
    asio::signal_set signals(impl_->ioc, SIGTERM, SIGINT);
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->shutdown();
    });
    impl_->ioThreadId = std::this_thread::get_id();
    impl_->log("listening on " + impl_->acceptor.local_endpoint().address().to_string() + ":" +
               std::to_string(port()) + (impl_->tls ? " (TLS)" : "") + (impl_->pg ? ", store PostgreSQL" : ""));
    impl_->ioc.run();
    impl_->closeAll();
}

void Server::start() {
    impl_->ioThread = std::thread([this] {
        impl_->ioThreadId = std::this_thread::get_id();
        impl_->ioc.run();
    });
}

void Server::stop() {
    asio::post(impl_->ioc, [i = impl_.get()] { i->shutdown(); });
}

void Server::call(const std::function<void()>& fn) {
    if (std::this_thread::get_id() == impl_->ioThreadId || !impl_->ioThread.joinable()) {
        fn();
        return;
    }
    std::promise<void> done;
    asio::post(impl_->ioc, [&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

void Server::step(double dt) {
    call([&] { impl_->loop.frameMicros(Loop::toMicros(dt)); });
}

}  // namespace gm
