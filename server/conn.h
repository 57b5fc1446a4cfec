#pragma once
// The protocol side of one client connection: requests checked against the rules and
// passed to the store or the accounts, answers and listener events sent back. It runs on
// the server's thread; the stream side (WebSocket, TLS, in server/ws_conn.cpp) runs on the
// connection's I/O thread and hands messages over both ways.
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/db_values.h"
#include "platform/wire.h"
#include "server/event_text.h"
#include "server/server_impl.h"

namespace gm::srv {

class Conn : public std::enable_shared_from_this<Conn> {
public:
    Conn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, const asio::any_io_executor& io)
        : s_(s), n_(n), addr_(std::move(addr)), peer_(std::move(peer)), helloTimer_(io) {}
    virtual ~Conn() = default;
    // These four are called on the server's thread.
    virtual void start() = 0;
    virtual void send(Outgoing message) = 0;
    virtual void close(ws::close_code code, const std::string& why) = 0;
    // Closes the socket at once and frees what waits to be sent.
    virtual void drop(const std::string& why) = 0;
    // What was sent so far, taken for the I/O thread (Server::Impl::flushSends hands the
    // batches of all connections of one I/O thread over together).
    virtual std::vector<Outgoing> takeSent() = 0;
    // On the connection's I/O thread: writes a batch takeSent gave.
    virtual void write(std::vector<Outgoing> batch) = 0;
    // Which of the server's I/O contexts serves the socket.
    size_t ioIndex() const { return ioIndex_; }
    void setIoIndex(size_t i) { ioIndex_ = i; }

    uint64_t number() const { return n_; }
    const std::string& uid() const { return caller_.uid; }
    const std::string& token() const { return token_; }
    // A sign-in request of this connection is being answered; its outcome may be a new token.
    bool authPending() const { return paused_; }
    // Asks for the session check again once the pending sign-in request is answered.
    void recheckAfterAuth() { recheck_ = true; }

    // Another connection changed the account's password or e-mail: this session is over.
    void endSession() {
        const std::string why = "the account's password or e-mail was changed elsewhere; sign in again";
        token_.clear();
        setUid({});
        sendJson(Json{{"notice", "signed-out"}, {"error", why}});
        close(ws::close_code::policy_error, why);
    }

    // One message as the connection's I/O thread read it: parsed there, so that the
    // server's thread only handles it.
    struct Incoming {
        wire::Request req;
        std::optional<wire::Error> error;
        bool oversize = false, binary = false;
        size_t bytes = 0;   // what it holds while it waits, text and parsed values
    };
    static Incoming parse(std::string_view text, bool oversize, bool binary);

    void opened() {
        client_ = s_.pg ? s_.pg->connect(s_.loop) : s_.db->connect(s_.loop);
        s_.log("conn " + std::to_string(n_) + " open from " + peer_);
    }

    // A peer that has not said hello within the server's time is dropped. The timer runs
    // on the connection's I/O thread (before anything else there uses the connection).
    void awaitHello() {
        helloTimer_.expires_after(std::chrono::milliseconds(static_cast<int64_t>(s_.opts.helloSeconds * 1000)));
        helloTimer_.async_wait([w = weak_from_this(), secs = s_.opts.helloSeconds](beast::error_code ec) {
            auto c = w.lock();
            if (ec || !c) return;
            asio::post(c->s_.ioc, [c, secs] {
                if (c->gone_ || c->hello_) return;
                std::ostringstream t;
                t << secs;
                c->drop("no hello within " + t.str() + " s");
            });
        });
    }

    void closed(const std::string& why) {
        if (gone_) return;
        gone_ = true;
        listeners_.clear();
        client_.reset();
        s_.conns.erase(n_);
        if (auto it = s_.perAddress.find(addr_); it != s_.perAddress.end() && --it->second == 0) s_.perAddress.erase(it);
        s_.log("conn " + std::to_string(n_) + " closed: " + why);
    }

    void onMessage(Incoming in) {
        if (gone_) return;
        // Every message is JSON in a text message.
        if (in.binary)
            return refuse(std::nullopt, "message",
                          {wire::code::kMalformed,
                           "a binary message is not read: send each request as JSON in a text message"},
                          false);
        if (in.oversize)
            return refuse(std::nullopt, "message",
                          {wire::code::kTooLarge,
                           "the message is larger than " + std::to_string(wire::kMaxMessage) + " bytes"},
                          false);
        if (in.error) return refuse(in.req.id, in.req.op.empty() ? "message" : in.req.op, *in.error, false);
        wire::Request& req = in.req;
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
        if (!gone_) send(Outgoing{wire::dump(j), nullptr, nullptr});
    }
    void sendEvent(uint64_t listener, const DbResult& r, const Snapshot& snap, bool query) {
        if (gone_) return;
        if (!r.completed()) return sendJson(wire::eventJson(listener, r, snap));
        send(s_.eventTexts.event(listener, snap, query));
    }

    void refuse(const std::optional<int64_t>& id, const std::string& what, const wire::Error& e, bool counted) {
        if (counted) --inflight_;
        s_.log("conn " + std::to_string(n_) + " refused " + what + (id ? " #" + std::to_string(*id) : "") + ": " +
               e.code + ": " + e.message);
        sendJson(wire::answerError(id, e));
    }
    void reply(int64_t id, Json body = Json::object()) {
        --inflight_;
        if (body.empty()) {
            // The answer of most requests; the same text as the dump of the object.
            if (!gone_) send(Outgoing::okAnswer(id));
            return;
        }
        body["re"] = id;
        body["ok"] = true;
        sendJson(body);
    }
    void answer(int64_t id, const std::string& op, const std::vector<std::string>& path, const DbResult& r,
                Json body = Json::object()) {
        if (r.completed()) return reply(id, std::move(body));
        refuse(id, op + " " + joinPath(path),
               {r.failed() ? wire::code::kFailed : wire::code::kUnfinished, r.failed() ? r.reason : "cancelled"},
               true);
    }
    void answer(const wire::Request& req, const DbResult& r, Json body = Json::object()) {
        answer(*req.id, req.op, req.path, r, std::move(body));
    }
    // What a request is called in the log.
    static std::string describe(const std::string& op, const std::vector<std::string>& path);

    // Answers run later on the database's loop: they find the connection through this.
    template <class F>
    auto guard(F f) {
        return [w = weak_from_this(), f = std::move(f)](auto&&... args) mutable {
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

    void handle(wire::Request req);

    // PostgreSQL: a rule that looks at the values a write replaces is decided in the commit,
    // against the committed tree (this process's copy may not hold another process's latest
    // write yet); the others are decided here. The reason when refused at once.
    std::optional<std::string> checkStored(const std::vector<DbWrite>& writes, PgChange& ch);
    // The stored tree as the rules read it (reads and embedded-store writes).
    Rules::Read stored() const;

    // The compare and the write in one PostgreSQL transaction; the tx id is remembered there.
    void casStored(wire::Request req, PgChange ch);

    void authDone(const wire::Request& req, const AccountStore::Result& r);

    struct AuthTask {
        wire::Request req;
        std::string uid;
        int64_t now;
        AccountStore::Source from;
    };
    // From any thread. A full queue refuses the request.
    void queueHash(bool first, std::function<void()> job, const std::shared_ptr<AuthTask>& task);

    // Listeners that the new caller may not read end with an error event.
    void setUid(const std::string& uid);

    struct Listening {
        DbListener handle;
        std::vector<std::string> path;
    };

protected:
    Server::Impl& s_;

private:
    uint64_t n_;
    size_t ioIndex_ = 0;
    std::string addr_, peer_;
    asio::steady_timer helloTimer_;
    std::shared_ptr<DbClient> client_;
    std::unordered_map<uint64_t, Listening> listeners_;
    Caller caller_;
    std::string token_;
    Server::Impl::Bucket bucket_;   // this connection's sign-in rate
    bool hello_ = false, paused_ = false, recheck_ = false;
    std::deque<wire::Request> queued_;
    size_t inflight_ = 0;
    size_t writesOpen_ = 0;   // PostgreSQL: writes sent to the store and not answered

protected:
    bool gone_ = false;
};

// A connection on an accepted socket, TLS when the server has a context.
std::shared_ptr<Conn> openConn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, tcp::socket socket);

}  // namespace gm::srv
