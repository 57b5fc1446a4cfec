// The stream side of a connection: the TLS and WebSocket handshakes, reading messages and
// queueing what goes out.
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "server/conn.h"

namespace gm::srv {

namespace {

// A peer with more than this waiting behind the message being written does not read what
// it asked for; it is dropped at once and its queue freed. Small, so that a thousand
// stalled readers hold little; a burst of events the game reads is far smaller.
constexpr size_t kMaxQueuedOutput = size_t(4) << 20;
// Past this a message breaks the stream; between kMaxMessage and it, the message is read
// to its end, dropped and answered with an error.
constexpr uint64_t kHardMessageLimit = uint64_t(64) << 20;

template <class Stream>
class WsConn : public Conn {
public:
    WsConn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, Stream stream)
        : Conn(s, n, std::move(addr), std::move(peer)), ws_(std::move(stream)) {}

    void start() override {
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        awaitHello();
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

    void send(Outgoing message) override {
        if (gone_) return;
        queuedBytes_ += message.size();
        out_.push_back(std::move(message));
        const size_t inFlight = writing_ ? out_.front().size() : 0;
        if (queuedBytes_ - inFlight > kMaxQueuedOutput) return drop("the peer does not read its answers");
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

    // No close frame: it would wait behind what the peer does not read. The message being
    // written stays until its write ends with the socket.
    void drop(const std::string& why) override {
        if (gone_) return;
        if (writing_) out_.erase(out_.begin() + 1, out_.end());
        else out_.clear();
        queuedBytes_ = out_.empty() ? 0 : out_.front().size();
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
        closed(why);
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
                self->onMessage(text, over);
                self->s_.kick();
            }
            if (!self->gone_) self->readNext();
        });
    }

    void writeNext() {
        if (gone_) return;
        if (out_.empty()) {
            if (closing_) finishClose();
            return;
        }
        writing_ = true;
        auto self = std::static_pointer_cast<WsConn>(shared_from_this());
        ws_.text(true);
        ws_.async_write(out_.front().buffers(), [self](beast::error_code ec, size_t) {
            self->writing_ = false;
            if (!self->out_.empty()) {
                self->queuedBytes_ -= self->out_.front().size();
                self->out_.pop_front();
            }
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
    std::deque<Outgoing> out_;
    size_t queuedBytes_ = 0;
    bool writing_ = false, accepted_ = false, oversize_ = false, closing_ = false, closeSent_ = false;
    ws::close_code closeCode_ = ws::close_code::normal;
    std::string closeWhy_;
};

}  // namespace

std::shared_ptr<Conn> openConn(Server::Impl& s, uint64_t n, std::string addr, std::string peer, tcp::socket socket) {
    if (s.tls)
        return std::make_shared<WsConn<beast::ssl_stream<beast::tcp_stream>>>(
            s, n, std::move(addr), std::move(peer),
            beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *s.tls));
    return std::make_shared<WsConn<beast::tcp_stream>>(s, n, std::move(addr), std::move(peer),
                                                       beast::tcp_stream(std::move(socket)));
}

}  // namespace gm::srv
