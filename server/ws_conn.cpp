// The stream side of a connection: the TLS and WebSocket handshakes, reading messages and
// writing what goes out, on the connection's I/O thread. Messages read are handed to the
// server's thread; what that thread sends in one go is handed back as one batch, and every
// message waiting goes out in one write.
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <mutex>

#include "platform/at_once.h"
#include "platform/ws_frame.h"
#include "server/conn.h"

namespace gm::srv {

namespace {

// A peer with more than this waiting behind the write under way does not read what it
// asked for; it is dropped at once and its queue freed. Small, so that a thousand stalled
// readers hold little; a burst of events the game reads is far smaller.
constexpr size_t kMaxQueuedOutput = size_t(4) << 20;
// Past this a message breaks the stream; between kMaxMessage and it, the message is read
// to its end, dropped and answered with an error.
constexpr uint64_t kHardMessageLimit = uint64_t(64) << 20;
// Bytes read and not yet handled by the server's thread past which reading waits, so that
// a peer that sends faster than it is served cannot fill the memory.
constexpr size_t kMaxUnhandledInput = size_t(4) << 20;
// Messages a batch of the server's thread has room for when it starts: the answers of
// the writes a client typically keeps in flight.
constexpr size_t kBatchRoom = 8;
// Messages up to this size are copied together into one buffer for their write.
constexpr size_t kCopyBelow = 16 * 1024;
// Messages already in the read buffer that one connection takes in one go before the
// others of its I/O thread get a turn.
constexpr int kReadsInOneGo = 16;

template <class Stream>
class WsConn : public Conn {
    static constexpr bool kTls = std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>;

public:
    WsConn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, Stream stream)
        : Conn(s, n, std::move(addr), std::move(peer), beast::get_lowest_layer(stream).get_executor()),
          ws_(std::move(stream)),
          io_(beast::get_lowest_layer(ws_).get_executor()),
          atOnce_(static_cast<asio::io_context&>(asio::query(io_, asio::execution::context)).get_executor(),
                  &inRead_),
          pongTimer_(io_) {}

    void start() override {
        asio::post(io_, [self = self()] {
            self->awaitHello();
            if constexpr (kTls) {
                beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(30));
                self->ws_.next_layer().async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                    if (ec) return self->ended("TLS handshake failed: " + ec.message());
                    self->acceptWs();
                });
            } else {
                self->acceptWs();
            }
        });
    }

    // What the server's thread sends while it handles one thing goes over as one batch.
    void send(Outgoing message) override {
        if (gone_) return;
        // A batch handed over leaves none behind: room for a burst of answers at once.
        if (batch_.capacity() == 0) batch_.reserve(kBatchRoom);
        batch_.push_back(std::move(message));
        if (batch_.size() == 1) s_.flushLater(self());   // which may hand it over at once
    }

    std::vector<Outgoing> takeSent() override { return std::move(batch_); }
    void write(std::vector<Outgoing> batch) override { queue(std::move(batch)); }

    void close(ws::close_code code, const std::string& why) override {
        if (gone_ || closeAsked_) return;
        closeAsked_ = true;
        handOver();
        asio::post(io_, [self = self(), code, why] { self->closeOnIo(code, why); });
    }

    void drop(const std::string& why) override {
        if (gone_) return;
        batch_.clear();
        asio::post(io_, [self = self()] { self->dropOnIo(); });
        closed(why);
    }

private:
    std::shared_ptr<WsConn> self() { return std::static_pointer_cast<WsConn>(shared_from_this()); }

    // Server's thread.
    void handOver() {
        if (batch_.empty()) return;
        asio::post(io_, [self = self(), b = std::move(batch_)]() mutable { self->queue(std::move(b)); });
        batch_.clear();
    }

    // I/O thread from here on.
    // The stream ended or failed: the server's thread is told once.
    void ended(const std::string& why) {
        if (ioGone_) return;
        ioGone_ = true;
        // What was read before the end is handled first.
        asio::post(s_.ioc, [self = self(), why] {
            self->handleInbox();
            self->closed(why);
        });
    }

    void queue(std::vector<Outgoing> batch) {
        if (ioGone_ || closeSent_) return;   // nothing goes after the close frame
        for (auto& m : batch) {
            queuedBytes_ += m.size();
            out_.push_back(std::move(m));
        }
        if (queuedBytes_ - sendingBytes_ > kMaxQueuedOutput) {
            ended("the peer does not read its answers");
            return dropOnIo();
        }
        if (!writing_ && accepted_) writeNext();
    }

    void closeOnIo(ws::close_code code, const std::string& why) {
        if (ioGone_ || closing_) return;
        closing_ = true;
        closeCode_ = code;
        closeWhy_ = why;
        if (!writing_ && accepted_ && out_.empty()) finishClose();
        if (!accepted_) {
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().close(ec);
        }
    }

    // No close frame: it would wait behind what the peer does not read. The messages being
    // written stay until their write ends with the socket. The server's thread has been
    // told already.
    void dropOnIo() {
        out_.clear();
        queuedBytes_ = sendingBytes_;
        pongTimer_.cancel();
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
        ioGone_ = true;
    }

    void acceptWs() {
        auto self = this->self();
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(ws::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kHardMessageLimit);
        // The stream answers a ping itself, writing past the frames written here (without
        // TLS): none of those start until its answer has had time to go out. With TLS our
        // frames go through the stream, which orders its answer with them.
        ws_.control_callback([this](ws::frame_type kind, beast::string_view) {
            if (kTls || kind != ws::frame_type::ping) return;
            // Frames of ours half written (the socket is full): the answer would land inside
            // one of them.
            if (writing_) {
                ended("a ping came while its answers waited to be read");
                return dropOnIo();
            }
            pongHold_ = true;
            pongTimer_.expires_after(std::chrono::milliseconds(5));
            pongTimer_.async_wait([self = this->self()](beast::error_code ec) {
                if (ec || self->ioGone_) return;
                self->pongHold_ = false;
                if (!self->writing_) self->writeNext();
            });
        });
        ws_.async_accept([self](beast::error_code ec) {
            if (ec) return self->ended("WebSocket handshake failed: " + ec.message());
            if (self->ioGone_) return;
            self->accepted_ = true;
            if constexpr (!kTls) {
                beast::error_code e;
                beast::get_lowest_layer(self->ws_).socket().non_blocking(true, e);
            }
            asio::post(self->s_.ioc, [self] { self->opened(); });
            if (self->closing_ && self->out_.empty()) return self->finishClose();
            if (!self->out_.empty()) self->writeNext();
            self->readNext();
        });
    }

    // The reads that complete at once (a frame already in the stream's buffer) run inside
    // async_read_some (AtOnce): they are taken here one after the other instead of nested,
    // until a read waits for the socket. What they read then goes to the server's thread in
    // one hand-over, so that it wakes once for a burst of frames instead of once for each.
    void readNext() {
        if (inRead_) {
            readAgain_ = true;
            return;
        }
        inRead_ = true;
        int reads = 0;
        do {
            readAgain_ = false;
            ws_.async_read_some(buf_, 64 * 1024,
                                asio::bind_executor(atOnce_, [self = self()](beast::error_code ec, size_t) {
                                    self->onRead(ec);
                                }));
        } while (readAgain_ && ++reads < kReadsInOneGo);
        inRead_ = false;
        // A peer that keeps the buffer full takes turns with the others.
        if (readAgain_)
            asio::post(io_, [self = self()] {
                if (!self->ioGone_) self->readNext();
            });
        tellServer();
    }

    void onRead(const beast::error_code& ec) {
        if (ec) return ended(ec == ws::error::closed ? "closed by the peer" : ec.message());
        if (ioGone_) return;
        if (buf_.size() > wire::kMaxMessage) oversize_ = true;
        if (oversize_) buf_.consume(buf_.size());
        if (!ws_.is_message_done()) return readNext();
        const bool over = oversize_, binary = ws_.got_binary();
        oversize_ = false;
        // Read where it lies: the message is in one piece of the buffer.
        const auto data = buf_.data();
        Incoming in = parse(std::string_view(static_cast<const char*>(data.data()), data.size()), over, binary);
        buf_.consume(buf_.size());
        unhandled_ += in.bytes;
        {
            std::lock_guard<std::mutex> lock(inboxMutex_);
            inbox_.push_back(std::move(in));
        }
        if (unhandled_ > kMaxUnhandledInput) {
            readPaused_ = true;
            if (unhandled_ > 0 || !readPaused_.exchange(false)) return tellServer();
        }
        readNext();
    }

    // What was read and not handed over yet goes to the server's thread, unless a
    // hand-over it has not taken yet will take it too.
    void tellServer() {
        if (inRead_) return;   // once the reads under way are done
        {
            std::lock_guard<std::mutex> lock(inboxMutex_);
            if (inbox_.empty() || handOverQueued_) return;
            handOverQueued_ = true;
        }
        asio::post(s_.ioc, [self = self()] { self->handleInbox(); });
    }

    // Server's thread: every message that came since the last time.
    void handleInbox() {
        // The two vectors trade places each time, so that the inbox keeps its room.
        std::vector<Incoming>& batch = handling_;
        {
            std::lock_guard<std::mutex> lock(inboxMutex_);
            batch.swap(inbox_);
            handOverQueued_ = false;
        }
        size_t bytes = 0;
        for (auto& in : batch) {
            bytes += in.bytes;
            onMessage(std::move(in));
        }
        batch.clear();
        if (batch.capacity() > kBatchRoom * 8) batch = {};   // after a flood
        s_.kick();
        s_.takeStored();
        s_.flushSends();
        // The last message handled lets a paused reader go on.
        if (unhandled_.fetch_sub(bytes) == bytes && readPaused_.exchange(false))
            asio::post(io_, [self = self()] {
                if (!self->ioGone_) self->readNext();
            });
    }

    // Every message waiting goes out in one write (without TLS): small ones copied together
    // with their frame headers, large ones from their own (shared) texts.
    void writeNext() {
        if (ioGone_ || writing_) return;
        if (out_.empty()) {
            if (closing_) finishClose();
            return;
        }
        if (pongHold_) return;
        sending_.clear();
        while (!out_.empty()) {
            sending_.push_back(std::move(out_.front()));
            out_.pop_front();
        }
        sendingBytes_ = 0;
        if constexpr (kTls) {
            // The stream's answer to a ping is encrypted into the same TLS stream: written
            // beside ours, the records of both would break. Through the WebSocket stream,
            // one message at a time, it goes between them.
            for (const auto& m : sending_) sendingBytes_ += m.size();
            writing_ = true;
            return writeThroughStream(0);
        }
        copied_.clear();
        // Ranges of copied_ (which may move while it grows) or buffers of a message's own.
        struct Piece {
            bool own;
            size_t at, len;
            asio::const_buffer buffer;
        };
        std::vector<Piece> pieces;
        size_t mark = 0;   // copied_ from here is in no piece yet
        auto cut = [&] {
            if (copied_.size() > mark) pieces.push_back({false, mark, copied_.size() - mark, {}});
            mark = copied_.size();
        };
        for (const auto& m : sending_) {
            const size_t n = m.size();
            sendingBytes_ += n;
            wsframe::appendTextHead(copied_, n, false);
            if (n < kCopyBelow) {
                m.appendTo(copied_);
                continue;
            }
            cut();
            for (const auto& b : m.buffers()) pieces.push_back({true, 0, 0, b});
        }
        cut();
        buffers_.clear();
        for (const auto& p : pieces)
            buffers_.push_back(p.own ? p.buffer : asio::const_buffer(copied_.data() + p.at, p.len));
        if constexpr (!kTls) {
            // Most writes fit the socket at once; only the rest waits for it.
            beast::error_code ec;
            const size_t wrote = beast::get_lowest_layer(ws_).socket().write_some(buffers_, ec);
            if (ec && ec != asio::error::would_block && ec != asio::error::try_again) return failed(ec);
            if (!ec && wrote == asio::buffer_size(buffers_)) return sent();
            auto rest = beast::buffers_suffix<std::vector<asio::const_buffer>>(buffers_);
            rest.consume(ec ? 0 : wrote);
            writing_ = true;
            asio::async_write(beast::get_lowest_layer(ws_).socket(), rest,
                              [self = self()](beast::error_code e, size_t) {
                                  self->writing_ = false;
                                  if (e) return self->failed(e);
                                  self->sent();
                              });
        }
    }

    void writeThroughStream(size_t i) {
        if (i == sending_.size()) {
            writing_ = false;
            return sent();
        }
        ws_.text(true);
        ws_.async_write(sending_[i].buffers(), [self = self(), i](beast::error_code e, size_t) {
            if (e) {
                self->writing_ = false;
                return self->failed(e);
            }
            self->writeThroughStream(i + 1);
        });
    }

    void sent() {
        queuedBytes_ -= sendingBytes_;
        sendingBytes_ = 0;
        sending_.clear();
        writeNext();
    }

    void failed(const beast::error_code& ec) {
        queuedBytes_ -= sendingBytes_;
        sendingBytes_ = 0;
        sending_.clear();
        ended("cannot send: " + ec.message());
    }

    void finishClose() {
        if (closeSent_ || ioGone_) return;
        closeSent_ = true;
        ws_.async_close(ws::close_reason(closeCode_, closeWhy_), [self = self()](beast::error_code) {
            self->ended(self->closeWhy_);
        });
    }

    // Server's thread.
    std::vector<Outgoing> batch_;
    std::vector<Incoming> handling_;   // empty between two handleInbox
    bool closeAsked_ = false;

    // I/O thread.
    ws::stream<Stream> ws_;
    asio::any_io_executor io_;
    beast::flat_buffer buf_;
    std::deque<Outgoing> out_;
    AtOnce atOnce_;
    bool inRead_ = false, readAgain_ = false;   // readNext's loop is running; it reads again
    std::vector<Outgoing> sending_;   // in the write under way
    std::string copied_;
    std::vector<asio::const_buffer> buffers_;
    size_t queuedBytes_ = 0, sendingBytes_ = 0;
    asio::steady_timer pongTimer_;
    bool writing_ = false, accepted_ = false, oversize_ = false, closing_ = false, closeSent_ = false;
    bool ioGone_ = false, pongHold_ = false;
    ws::close_code closeCode_ = ws::close_code::normal;
    std::string closeWhy_;

    // Both threads.
    std::mutex inboxMutex_;
    std::vector<Incoming> inbox_;   // read, not handled yet
    bool handOverQueued_ = false;   // under inboxMutex_: a handleInbox is posted and has not run
    std::atomic<size_t> unhandled_{0};
    std::atomic<bool> readPaused_{false};
};

}  // namespace

std::shared_ptr<Conn> openConn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, tcp::socket socket) {
    size_t io = 0;
    while (io + 1 < s.sockets.size() && &socket.get_executor().context() != s.sockets[io].get()) ++io;
    std::shared_ptr<Conn> c;
    if (s.tls)
        c = std::make_shared<WsConn<beast::ssl_stream<beast::tcp_stream>>>(
            s, n, std::move(addr), std::move(peer),
            beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *s.tls));
    else
        c = std::make_shared<WsConn<beast::tcp_stream>>(s, n, std::move(addr), std::move(peer),
                                                        beast::tcp_stream(std::move(socket)));
    c->setIoIndex(io);
    return c;
}

}  // namespace gm::srv
