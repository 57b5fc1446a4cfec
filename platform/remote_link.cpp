/*
 * Keeps a WebSocket connection to the server and carries requests, answers and events over it. Io
 * owns a thread that resolves, connects, reads, writes and redials, while RemoteLink's own methods
 * keep the request bookkeeping on the loop's side. Data crosses by posting: send() collects texts
 * in an outbox that drain() empties on the I/O thread, and deliver() posts parsed messages to the
 * loop for dispatch(). Each dial gets a new generation number, by which leftovers of an earlier
 * connection are told apart. Once a connection opens, connectedOn() sends the handshake, then the
 * resuming requests, then what waited.
 */
#include "platform/remote_link.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "platform/at_once.h"
#include "platform/loop.h"
#include "platform/ws_frame.h"

namespace gm {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Ids of the pings that tests wait for; far above any request id a session reaches.
constexpr int64_t kFirstSyncId = int64_t(1) << 52;
// Messages already in the read buffer taken in one go before the loop hears of them.
constexpr int kReadsInOneGo = 64;

struct Url {
    bool tls = false;
    std::string host, port, target = "/";
};

// On bad input this fills error, when given, and returns nothing. After the scheme is taken off,
// HOST:9000/play is cut at index 9 into HOST:9000 and the target /play, and the last colon then
// parts host and port.
std::optional<Url> parseUrl(const std::string& text, std::string* error) {
    Url u;
    std::string rest;
    if (text.rfind("ws://", 0) == 0) rest = text.substr(5);
    else if (text.rfind("wss://", 0) == 0) {
        u.tls = true;
        rest = text.substr(6);
    } else {
        if (error) *error = "the server address " + text + " must start with ws:// or wss://";
        return std::nullopt;
    }
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        u.target = rest.substr(slash);
        rest = rest.substr(0, slash);
    }
    // Brackets shield a host that itself has colons: in [A:B]:9000 the closing one is at index 4,
    // so the host is the three characters A:B and the port 9000.
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) {
            if (error) *error = "bad server address " + text;
            return std::nullopt;
        }
        u.host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest[0] == ':') u.port = rest.substr(1);
    } else {
        const size_t colon = rest.rfind(':');
        u.host = rest.substr(0, colon);
        if (colon != std::string::npos) u.port = rest.substr(colon + 1);
    }
    if (u.port.empty()) u.port = u.tls ? "443" : "80";
    if (u.host.empty() || u.port.find_first_not_of("0123456789") != std::string::npos) {
        if (error) *error = "bad server address " + text + " (ws://HOST:PORT)";
        return std::nullopt;
    }
    return u;
}

}  // namespace

// The I/O thread's side: the socket, redialling, and the pings tests wait for.
struct RemoteLink::Io : std::enable_shared_from_this<RemoteLink::Io> {
    // Hides whether the stream runs over TLS, so Io handles both kinds through one pointer. All
    // calls come on the I/O thread.
    struct Conn {
        virtual ~Conn() = default;
        virtual void start() = 0;
        virtual void write(std::vector<std::string> texts) = 0;
        virtual void kill() = 0;
    };

    // One dial and its connection, not reused for the next. Each pending operation holds a
    // shared_ptr to it, so it can outlive Io's pointer until its last handler has run.
    template <class Next>
    struct ConnT : Conn, std::enable_shared_from_this<ConnT<Next>> {
        static constexpr bool kTls = std::is_same_v<Next, beast::ssl_stream<beast::tcp_stream>>;
        template <class... A>
        ConnT(Io& io, uint64_t gen, A&&... a)
            : io(io), gen(gen), resolver(io.ioc), ws(std::forward<A>(a)...), atOnce(io.ioc.get_executor(), &inRead) {}

        Io& io;
        uint64_t gen;
        tcp::resolver resolver;
        ws::stream<Next> ws;
        beast::flat_buffer buf;
        std::deque<std::string> out;
        std::string burst;   // frames being written straight to the socket
        bool open = false, writing = false, corked = false;
        bool burstWriting = false;   // `burst` is half written: the socket is full
        bool pinged = false;         // the stream answers a ping itself: the next write goes after it
        std::mt19937 maskKeys{std::random_device{}()};
        bool inRead = false, readAgain = false;   // read's loop is running; it reads again
        AtOnce atOnce;

        void fail(const std::string& why) { io.failed(gen, why); }

        void start() override {
            auto self = this->shared_from_this();
            resolver.async_resolve(io.url.host, io.url.port, [self](beast::error_code ec, tcp::resolver::results_type r) {
                if (ec) return self->fail("cannot resolve " + self->io.url.host + ": " + ec.message());
                // The ten seconds cover the TCP connect and, as the deadline is left standing, the
                // TLS handshake too; resolving comes before and is outside it.
                beast::get_lowest_layer(self->ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(self->ws).async_connect(r, [self](beast::error_code ec, const tcp::endpoint&) {
                    if (ec) return self->fail("cannot connect: " + ec.message());
                    beast::error_code nec;
                    beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), nec);
                    self->secure();
                });
            });
        }

        void secure() {
            auto self = this->shared_from_this();
            if constexpr (kTls) {
                // Both settings have to precede the handshake: the first names the host to the
                // server so that it can choose its certificate, the second makes a certificate for
                // another host fail verification.
                SSL_set_tlsext_host_name(ws.next_layer().native_handle(), io.url.host.c_str());
                ws.next_layer().set_verify_callback(asio::ssl::host_name_verification(io.url.host));
                ws.next_layer().async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
                    if (ec) return self->fail("TLS handshake failed: " + ec.message());
                    self->upgrade();
                });
            } else {
                upgrade();
            }
        }

        void upgrade() {
            auto self = this->shared_from_this();
            // The WebSocket stream brings timeouts of its own, and the deadline set for the
            // connect would otherwise cut the connection after its ten seconds.
            beast::get_lowest_layer(ws).expires_never();
            ws.set_option(ws::stream_base::timeout::suggested(beast::role_type::client));
            ws.read_message_max(uint64_t(64) << 20);
            // The stream answers a ping itself, past the frames written here.
            ws.control_callback([this](ws::frame_type kind, beast::string_view) {
                if (kind != ws::frame_type::ping) return;
                pinged = true;
                // Its answer would land inside a frame of the burst half written.
                if (burstWriting) {
                    // fail() drops Io's pointer to this connection, so keep holds it alive until
                    // the callback returns.
                    auto keep = this->shared_from_this();
                    kill();
                    fail("a ping came while a burst was half sent");
                }
            });
            ws.async_handshake(io.url.host + ":" + io.url.port, io.url.target, [self](beast::error_code ec) {
                if (ec) return self->fail("WebSocket handshake failed: " + ec.message());
                if constexpr (!kTls) {
                    beast::error_code nec;
                    // writeBurst writes to the socket directly and expects would_block from a full
                    // one; a blocking socket would stall the I/O thread there.
                    beast::get_lowest_layer(self->ws).socket().non_blocking(true, nec);
                }
                // Texts handed over before this point were only queued in out, since write() sends
                // nothing until open is set; next() starts them.
                self->open = true;
                self->io.opened(self->gen);
                if (!self->out.empty()) self->next();
                self->read();
            });
        }

        // The messages already read run inside async_read (AtOnce) and are taken one after
        // the other, until a read waits for the socket; then the loop gets all of them in
        // one hand-over, so that it wakes once for a burst of answers instead of once each.
        void read() {
            // A handler that completes inside async_read comes back here through onRead while the
            // loop below runs; it only sets the flag, so a burst of messages does not grow the
            // stack.
            if (inRead) {
                readAgain = true;
                return;
            }
            inRead = true;
            int reads = 0;
            do {
                readAgain = false;
                ws.async_read(buf, asio::bind_executor(atOnce, [self = this->shared_from_this()](beast::error_code ec,
                                                                                                 size_t) {
                                  self->onRead(ec);
                              }));
            } while (readAgain && ++reads < kReadsInOneGo);
            inRead = false;
            // After 64 messages the rest is posted, which lets other work on this thread, such as
            // a drain of outgoing texts, take its turn. The check skips a connection that Io has
            // since let go.
            if (readAgain)
                asio::post(io.ioc, [self = this->shared_from_this()] {
                    if (self->io.conn.get() == self.get()) self->read();
                });
            io.deliver(gen);
        }

        void onRead(const beast::error_code& ec) {
            if (ec) return fail(ec == ws::error::closed ? "closed by the server" : ec.message());
            const auto data = buf.data();
            io.received(gen, std::string_view(static_cast<const char*>(data.data()), data.size()));
            // The text passed to received() points into buf, so it is consumed only after parsing;
            // the next read starts on an empty buffer.
            buf.consume(buf.size());
            read();
        }

        void write(std::vector<std::string> texts) override {
            for (auto& t : texts) out.push_back(std::move(t));
            if (!open || writing) return;
            next();
        }

        void cork(bool on) {
            // TCP_CORK makes the kernel hold back partial segments while further messages follow.
            // The option is set only on a change, which spares a system call per message.
            if (corked == on) return;
            corked = on;
            const int v = on ? 1 : 0;
            ::setsockopt(beast::get_lowest_layer(ws).socket().native_handle(), IPPROTO_TCP, TCP_CORK, &v, sizeof v);
        }

        // Without TLS a burst of requests goes framed in one buffer, in one write. Through
        // the stream, with TLS and for the first message after a ping (the stream sends it
        // after its answer), one message a write: the socket holds them until the last.
        void next() {
            if (out.empty()) return cork(false);
            if constexpr (!kTls)
                if (!pinged) return writeBurst();
            pinged = false;
            if (out.size() > 1) cork(true);
            writing = true;
            auto self = this->shared_from_this();
            ws.text(true);
            // out.front() is the buffer being written, so it is popped only in the handler. Texts
            // arriving meanwhile are appended, which leaves a deque's existing elements in place.
            ws.async_write(asio::buffer(out.front()), [self](beast::error_code ec, size_t) {
                self->writing = false;
                self->out.pop_front();
                if (ec) return self->fail("cannot send: " + ec.message());
                self->next();
            });
        }

        // Writing beneath the WebSocket stream is possible only while the stream has no frame of
        // its own to send, hence the check of pinged in next().
        void writeBurst() {
            burst.clear();
            for (const auto& m : out) wsframe::appendMasked(burst, m, static_cast<uint32_t>(maskKeys()));
            out.clear();
            auto& sock = beast::get_lowest_layer(ws).socket();
            // Most bursts fit the socket at once; only the rest waits for it.
            beast::error_code ec;
            size_t wrote = sock.write_some(asio::buffer(burst), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) {
                ec = {};
                wrote = 0;
            }
            if (ec) return fail("cannot send: " + ec.message());
            if (wrote == burst.size()) return;
            // If 3000 of 5000 bytes went out, the other 2000 follow from offset 3000. burst must
            // not change until then: writing keeps write() from starting another burst, and new
            // texts pile up in out.
            writing = burstWriting = true;
            asio::async_write(sock, asio::buffer(burst.data() + wrote, burst.size() - wrote),
                              [self = this->shared_from_this()](beast::error_code e, size_t) {
                                  self->writing = self->burstWriting = false;
                                  if (e) return self->fail("cannot send: " + e.message());
                                  self->next();
                              });
        }

        // Closing makes the pending operations end with an error; their handlers report it through
        // fail(), which is what starts a redial.
        void kill() override {
            beast::error_code ec;
            beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ec);
            beast::get_lowest_layer(ws).socket().close(ec);
        }
    };

    Io(Loop& loop, Url url, const RemoteOptions& o)
        : loop(loop), url(std::move(url)), first(o.firstRetry), max(o.maxRetry), delay(o.firstRetry) {
        if (this->url.tls) {
            beast::error_code ec;
            ssl.set_default_verify_paths(ec);
            if (!o.caFile.empty()) ssl.load_verify_file(o.caFile, ec);
            ssl.set_verify_mode(asio::ssl::verify_peer);
        }
    }

    Loop& loop;
    Url url;
    double first, max, delay;
    asio::io_context ioc{1};
    asio::ssl::context ssl{asio::ssl::context::tls_client};
    // Keeps ioc.run() from returning when nothing is pending; stop() resets it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    asio::steady_timer redial{ioc};
    // Weak because RemoteLink owns Io; tasks posted to the loop lock it and do nothing once the
    // link is gone.
    std::weak_ptr<RemoteLink> link;
    std::shared_ptr<Conn> conn;
    // Number of the latest dial, from 1 up. Like conn, syncs and got, it is touched on the I/O
    // thread only, which is why they need no lock.
    uint64_t gen = 0;
    bool stopping = false;
    std::unordered_map<int64_t, std::shared_ptr<std::promise<void>>> syncs;
    int64_t nextSync = kFirstSyncId;
    std::vector<wire::ServerMessage> got;   // read, not handed to the loop yet

    std::mutex outMutex;
    std::vector<std::pair<uint64_t, std::string>> outbox;   // under outMutex, by connection
    bool outPosted = false;                                 // under outMutex: a drain is posted

    std::mutex m;
    std::condition_variable cv;
    uint64_t openGen = 0;   // guarded by m

    void dial() {
        if (stopping) return;
        ++gen;
        if (url.tls)
            conn = std::make_shared<ConnT<beast::ssl_stream<beast::tcp_stream>>>(*this, gen, ioc, ssl);
        else
            conn = std::make_shared<ConnT<beast::tcp_stream>>(*this, gen, ioc);
        conn->start();
    }

    // The delay goes back to its first value only after a whole handshake, so a server that takes
    // connections and then refuses the upgrade keeps the delay growing.
    void opened(uint64_t g) {
        delay = first;
        {
            std::lock_guard<std::mutex> lock(m);
            openGen = g;
        }
        cv.notify_all();
        loop.postFromThread([w = link, g] {
            if (auto l = w.lock()) l->connectedOn(g);
        });
    }

    void failed(uint64_t g, const std::string& why) {
        // A broken connection can report twice, once from its read and once from its write; the
        // first call clears conn, and this check turns the later one away.
        if (g != gen || !conn) return;
        deliver(g);   // what came before the end is handled first
        conn.reset();
        syncs.clear();
        {
            std::lock_guard<std::mutex> lock(m);
            openGen = 0;
        }
        loop.postFromThread([w = link, g, why] {
            if (auto l = w.lock()) l->lost(g, why);
        });
        if (stopping) return;
        redial.expires_after(std::chrono::microseconds(Loop::toMicros(delay)));
        // Doubles up to the cap: with a first delay of 1 and a maximum of 5 the waits are 1, 2, 4,
        // 5, 5.
        delay = std::min(delay * 2, max);
        redial.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->dial();
        });
    }

    // Kept until deliver: the messages of one burst of reads.
    void received(uint64_t g, std::string_view text) {
        if (g != gen) return;
        wire::ServerMessage msg = wire::parseServerMessage(text);
        if (msg.kind == wire::ServerMessage::Kind::Answer && msg.re >= kFirstSyncId) {
            if (auto it = syncs.find(msg.re); it != syncs.end()) {
                // What came before the ping is on the loop before the waiter goes on.
                deliver(g);
                it->second->set_value();
                syncs.erase(it);
            }
            return;
        }
        got.push_back(std::move(msg));
    }

    void deliver(uint64_t g) {
        if (got.empty() || g != gen) return;
        loop.postFromThread([w = link, msgs = std::move(got)] {
            // A handler may let go of the link.
            for (const auto& m : msgs)
                if (auto l = w.lock()) l->dispatch(m);
                else return;
        });
        got.clear();
    }

    void write(uint64_t g, std::vector<std::string> texts) {
        if (conn && g == gen) conn->write(std::move(texts));
    }

    // From the loop's thread: what it sends while it runs goes over in one hand-over.
    void send(uint64_t g, std::string text) {
        {
            std::lock_guard<std::mutex> lock(outMutex);
            outbox.emplace_back(g, std::move(text));
            if (outPosted) return;
            outPosted = true;
        }
        asio::post(ioc, [self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        std::vector<std::pair<uint64_t, std::string>> batch;
        {
            std::lock_guard<std::mutex> lock(outMutex);
            batch.swap(outbox);
            // Cleared under the same lock as the swap: a text added afterwards posts a new drain
            // and cannot be left lying in the outbox.
            outPosted = false;
        }
        std::vector<std::string> texts;
        texts.reserve(batch.size());
        for (auto& [g, text] : batch)
            if (g == gen) texts.push_back(std::move(text));
        if (!texts.empty()) write(gen, std::move(texts));
    }

    // Blocks the calling (non-I/O) thread until the server answered a ping.
    bool ping(double seconds) {
        // Shared by both threads, as the wait may time out first and a late answer still set the
        // promise. With no connection nothing is sent, and the call returns false once the time is
        // up.
        auto done = std::make_shared<std::promise<void>>();
        auto fut = done->get_future();
        asio::post(ioc, [self = shared_from_this(), done] {
            if (!self->conn) return;
            const int64_t id = self->nextSync++;
            self->syncs[id] = done;
            self->conn->write({wire::dump(wire::requestJson(id, "ping"))});
        });
        return fut.wait_for(std::chrono::microseconds(Loop::toMicros(seconds))) == std::future_status::ready;
    }

    // The shutdown runs on the I/O thread, where conn may be touched. conn is cleared after
    // kill(), so failed() returns at once for the aborted operations and plans no redial. With
    // work gone, run() ends after the remaining handlers, and the join waits for that.
    void stop() {
        asio::post(ioc, [self = shared_from_this()] {
            self->stopping = true;
            self->redial.cancel();
            if (self->conn) self->conn->kill();
            self->conn.reset();
            self->work.reset();
        });
        if (thread.joinable()) thread.join();
    }
};

RemoteLink::RemoteLink(Loop& loop, RemoteOptions options) : loop_(loop), opts_(std::move(options)) {}

std::shared_ptr<RemoteLink> RemoteLink::open(Loop& loop, RemoteOptions options, std::string* error) {
    auto url = parseUrl(options.url, error);
    if (!url) return nullptr;
    auto link = std::shared_ptr<RemoteLink>(new RemoteLink(loop, options));
    link->io_ = std::make_shared<Io>(loop, *url, options);
    link->io_->link = link;
    link->io_->work.emplace(link->io_->ioc.get_executor());
    loop.addThreadSource();
    Io* io = link->io_.get();
    asio::post(io->ioc, [io] { io->dial(); });
    io->thread = std::thread([io] { io->ioc.run(); });
    return link;
}

RemoteLink::~RemoteLink() {
    io_->stop();
    loop_.removeThreadSource();
}

// done is kept until the answer comes. A request without again is dropped when the connection
// changes, and its done is then not called. While the link is not ready, the id only queues.
void RemoteLink::request(Json message, AnswerFn done, bool again) {
    const int64_t id = nextId_++;
    message["id"] = id;
    Pending p;
    p.message = std::move(message);
    p.done = std::move(done);
    p.again = again;
    pending_.emplace(id, std::move(p));
    queue_.push_back(id);
    pump();
}

void RemoteLink::pump() {
    // Stops at kMaxInFlight unanswered requests; dispatch() calls again when an answer frees a
    // place.
    while (ready_ && inFlight_ < wire::kMaxInFlight && !queue_.empty()) {
        const int64_t id = queue_.front();
        queue_.pop_front();
        auto it = pending_.find(id);
        if (it == pending_.end() || it->second.sent) continue;
        it->second.sent = true;
        ++inFlight_;
        sendRaw(wire::dump(it->second.message));
    }
}

void RemoteLink::sendRaw(std::string text) {
    if (opts_.gate) {
        opts_.gate->hold(io_, generation_, std::move(text));
        return;
    }
    io_->send(generation_, std::move(text));
}

void RemoteLink::connectedOn(uint64_t generation) {
    // waitConnected() may have handled this generation before the posted task arrives; without
    // this test the handshake would go out twice.
    if (generation <= generation_) return;
    generation_ = generation;
    // Set before the requests below, so that request() pumps the handshake out at once, ahead of
    // everything else.
    ready_ = true;
    lastFailure_.clear();
    inFlight_ = 0;
    // What was waiting goes after the handshake and the resuming requests, in issue order.
    // Requests that the resuming ones stand for (listening, the handshake) are dropped.
    std::vector<int64_t> waiting;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!it->second.again) {
            it = pending_.erase(it);
            continue;
        }
        it->second.sent = false;
        waiting.push_back(it->first);
        ++it;
    }
    queue_.clear();
    Json hello = wire::requestJson(0, "hello");
    hello["version"] = wire::kVersion;
    request(std::move(hello),
            [](const wire::ServerMessage& m) {
                if (!m.ok) std::cerr << "gravenmoor: the server refused the handshake: " << m.error.message << "\n";
            },
            false);
    if (!opts_.operatorKey.empty()) {
        Json op = wire::requestJson(0, "operator");
        op["key"] = opts_.operatorKey;
        request(std::move(op),
                [](const wire::ServerMessage& m) {
                    if (!m.ok) std::cerr << "gravenmoor: the server refused the operator key: " << m.error.message << "\n";
                },
                false);
    }
    for (auto& r : resumers_) r();
    for (int64_t id : waiting) queue_.push_back(id);
    pump();
}

void RemoteLink::lost(uint64_t generation, const std::string& why) {
    // A dial that failed before connecting tells only why.
    if (!ready_ || generation >= generation_) lastFailure_ = why;
    // Only the loss of the connection in use resets the bookkeeping; a failed redial carries a
    // newer number and changes nothing but lastFailure_.
    if (generation != generation_ || !ready_) return;
    ready_ = false;
    inFlight_ = 0;
    queue_.clear();
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.again) {
            it->second.sent = false;
            ++it;
        } else {
            it = pending_.erase(it);
        }
    }
}

void RemoteLink::dispatch(const wire::ServerMessage& m) {
    if (m.kind == wire::ServerMessage::Kind::Event) {
        if (events_) events_(m);
        return;
    }
    if (m.kind != wire::ServerMessage::Kind::Answer) return;
    auto it = pending_.find(m.re);
    if (it == pending_.end()) return;
    if (it->second.sent && inFlight_ > 0) --inFlight_;
    // The callback is moved out and the entry erased first, since the callback may issue requests
    // and so change pending_. The pump before it gives the freed place to what already waited.
    AnswerFn done = std::move(it->second.done);
    pending_.erase(it);
    pump();
    if (done) done(m);
}

// Takes the connecting step itself instead of waiting for the posted one, so it also works while
// the loop's thread is the one blocked here.
bool RemoteLink::waitConnected(double seconds) {
    uint64_t g = 0;
    {
        std::unique_lock<std::mutex> lock(io_->m);
        io_->cv.wait_for(lock, std::chrono::microseconds(Loop::toMicros(seconds)),
                         [&] { return io_->openGen > generation_; });
        g = io_->openGen;
    }
    if (g > generation_) connectedOn(g);
    return ready_;
}

bool RemoteLink::sync(double seconds) { return ready_ && io_->ping(seconds); }

// Only closes the socket; the handlers then report the failure, and the link redials as after
// another loss.
void RemoteLink::dropConnection() {
    asio::post(io_->ioc, [io = io_] {
        if (io->conn) io->conn->kill();
    });
}

void SendGate::hold(const std::shared_ptr<RemoteLink::Io>& io, uint64_t generation, std::string text) {
    held_.push_back(Held{io, generation, std::move(text)});
}

// Keeps the order across links: before the held texts move on to another link, the one before must
// answer a ping sent behind its own. For texts on A, A, B that is two writes, a ping on A, a
// write, a ping on B. Each ping may take the full time, and an empty gate returns true.
bool SendGate::release(double seconds) {
    bool ok = true;
    std::vector<Held> batch;
    batch.swap(held_);
    std::shared_ptr<RemoteLink::Io> last;
    for (auto& h : batch) {
        auto io = h.io.lock();
        if (!io) continue;
        // ping() stands left of && so that it runs even after an earlier one failed.
        if (last && last != io) ok = last->ping(seconds) && ok;
        last = io;
        asio::post(io->ioc, [io, g = h.generation, text = std::move(h.text)]() mutable { io->write(g, {std::move(text)}); });
    }
    if (last) ok = last->ping(seconds) && ok;
    return ok;
}

}  // namespace gm
