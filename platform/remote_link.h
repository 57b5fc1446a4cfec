#pragma once
// One game instance's WebSocket connection to gravenmoor-server, shared by its remote
// database and sign-in backends. The socket lives on an I/O thread of its own; every
// answer and event is handed to the instance's loop and handled there, never inline. A
// lost connection is dialled again with growing delays; on each new connection the
// backends resume (sign in with the session token, listen again) and the requests not
// answered yet go again in the order they were issued.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wire.h"

namespace gm {

class Loop;
class SendGate;

struct RemoteOptions {
    std::string url;             // ws://HOST:PORT or wss://HOST:PORT
    std::string operatorKey;     // the operator tool: its key, sent after the handshake
    std::string caFile;          // wss: a certificate file to trust besides the system's
    double firstRetry = 0.25;    // seconds before the first redial; doubles up to maxRetry
    double maxRetry = 5;
    std::shared_ptr<SendGate> gate;   // tests only
};

class RemoteLink : public std::enable_shared_from_this<RemoteLink> {
public:
    // Starts dialling at once; null with `error` when the URL is not ws:// or wss://.
    static std::shared_ptr<RemoteLink> open(Loop& loop, RemoteOptions options, std::string* error);
    ~RemoteLink();

    using AnswerFn = std::function<void(const wire::ServerMessage&)>;
    // Sends a request (its "id" is filled in) now or once connected. `again`: when the
    // connection is lost before the answer, it goes again on the next one; otherwise it is
    // dropped without an answer.
    void request(Json message, AnswerFn done, bool again);
    // Events of listeners, on the loop.
    void onEvent(std::function<void(const wire::ServerMessage&)> fn) { events_ = std::move(fn); }
    // Runs on the loop at each new connection, after the handshake and before the requests
    // waiting go out: the place for requests that restore state (sign-in, listeners).
    // `first`: before the others (signing in again, which the others' requests need).
    void onResume(std::function<void()> fn, bool first = false) {
        resumers_.insert(first ? resumers_.begin() : resumers_.end(), std::move(fn));
    }
    bool connected() const { return ready_; }
    // Why the last dial failed or the last connection was lost; empty while connected.
    const std::string& lastFailure() const { return lastFailure_; }
    // Requests not answered yet (sent or waiting to go).
    size_t unanswered() const { return pending_.size(); }
    Loop& loop() { return loop_; }

    // Tests: blocks until connected (up to `seconds`) and resumes at once; true when connected.
    bool waitConnected(double seconds);
    // Tests: blocks until the server has answered a ping sent now, so that everything sent
    // before it has been handled and every answer and event before it is on the loop.
    bool sync(double seconds);
    // Tests: drops the connection as a network failure would.
    void dropConnection();

    struct Io;

private:
    RemoteLink(Loop& loop, RemoteOptions options);
    void connectedOn(uint64_t generation);
    void lost(uint64_t generation, const std::string& why);
    void dispatch(const wire::ServerMessage& m);
    void sendNow(int64_t id);
    void sendRaw(std::string text);
    void pump();

    struct Pending {
        Json message;
        AnswerFn done;
        bool again = false;
        bool sent = false;
    };

    Loop& loop_;
    RemoteOptions opts_;
    std::shared_ptr<Io> io_;
    std::map<int64_t, Pending> pending_;   // by id, which is issue order
    std::deque<int64_t> queue_;            // ids to send, in sending order
    int64_t nextId_ = 1;
    size_t inFlight_ = 0;
    uint64_t generation_ = 0;              // of the connection the loop knows
    bool ready_ = false;
    std::string lastFailure_;
    std::function<void(const wire::ServerMessage&)> events_;
    std::vector<std::function<void()>> resumers_;

    friend class SendGate;
};

// Tests: holds what every link sharing it sends until release(), then sends it in the
// order it was issued across links, waiting for the server to have handled one link's
// messages before the next link's go out.
class SendGate {
public:
    void hold(const std::shared_ptr<RemoteLink::Io>& io, uint64_t generation, std::string text);
    // Sends everything held; true when the server confirmed each piece in time.
    bool release(double seconds = 10);
    size_t held() const { return held_.size(); }

private:
    struct Held {
        std::weak_ptr<RemoteLink::Io> io;
        uint64_t generation;
        std::string text;
    };
    std::vector<Held> held_;
};

}  // namespace gm
