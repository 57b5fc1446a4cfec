// A WebSocket ping over TLS while the server's events wait for a reader: the stream's own
// answer to it must not break the TLS records of the server's frames.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/server.h"
#include "tempdir.h"
#include "testcert.h"

namespace gm {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using nlohmann::json;

// A bare client over wss://, trusting the test's own certificate.
class TlsClient {
public:
    TlsClient(uint16_t port, const std::string& caFile, int receiveBuffer = 0) : ssl_(asio::ssl::context::tls_client) {
        ssl_.load_verify_file(caFile);
        ssl_.set_verify_mode(asio::ssl::verify_peer);
        ws_.emplace(ioc_, ssl_);
        auto& sock = beast::get_lowest_layer(*ws_).socket();
        sock.open(asio::ip::tcp::v4());
        if (receiveBuffer > 0) sock.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        sock.connect({asio::ip::make_address("127.0.0.1"), port});
        sock.set_option(asio::ip::tcp::no_delay(true));
        ws_->next_layer().handshake(asio::ssl::stream_base::client);
        ws_->handshake("127.0.0.1:" + std::to_string(port), "/");
        ws_->read_message_max(uint64_t(64) << 20);
    }
    void receiveBuffer(int bytes) {
        beast::get_lowest_layer(*ws_).socket().set_option(asio::socket_base::receive_buffer_size(bytes));
    }
    void send(const json& j) {
        ws_->text(true);
        ws_->write(asio::buffer(j.dump()));
    }
    void ping() { ws_->ping({}); }
    // The next message; empty with `error` set once the connection ends.
    std::optional<json> read(beast::error_code& error) {
        beast::flat_buffer buf;
        ws_->read(buf, error);
        if (error) return std::nullopt;
        return json::parse(beast::buffers_to_string(buf.data()), nullptr, false);
    }
    json ask(const json& request) {
        send(request);
        beast::error_code ec;
        for (;;) {
            auto m = read(ec);
            if (!m) return json{{"error", ec.message()}};
            if (m->contains("re") && (*m)["re"] == request["id"]) return *m;
        }
    }
    void asOperator(const std::string& key) {
        ask({{"id", 0}, {"op", "hello"}, {"version", 1}});
        ask({{"id", 1}, {"op", "operator"}, {"key", key}});
    }

private:
    asio::io_context ioc_;
    asio::ssl::context ssl_;
    std::optional<beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>>> ws_;
};

// Events a listener does not read fill the server's socket, so that its write of them is
// half done; the listener pings then, and reads: every event arrives whole and in order.
TEST(TlsPing, APingWhileEventsWaitBreaksNoRecord) {
    test::TempDir dir("gravenmoor-tls-ping");
    std::string cert, key, openssl;
    ASSERT_TRUE(test::makeTestCert(dir.path, cert, key, openssl)) << openssl;
    ServerOptions o;
    o.listen = "127.0.0.1:0";
    o.tlsCert = cert;
    o.tlsKey = key;
    o.rulesText = R"({"rules": []})";
    o.log = [](const std::string&) {};
    std::string error;
    auto server = Server::create(o, &error);
    ASSERT_TRUE(server) << error;
    server->start();
    {
        TlsClient listener(server->port(), cert, 4096);
        listener.asOperator(server->operatorKey());
        ASSERT_EQ(listener.ask({{"id", 2}, {"op", "listen"}, {"listener", 1}, {"path", "open/big"}})["ok"], true);
        TlsClient writer(server->port(), cert);
        writer.asOperator(server->operatorKey());
        constexpr int kWrites = 700;   // some 5.6 MB of events: more than the sockets take, less than may wait
        auto value = [](int i) { return std::to_string(i) + std::string(8000, 'v'); };
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(writer.ask({{"id", 10 + i}, {"op", "set"}, {"path", "open/big"}, {"value", value(i)}})["ok"], true)
                << i;
        listener.ping();
        listener.receiveBuffer(1 << 20);
        beast::error_code ec;
        ASSERT_TRUE(listener.read(ec)) << "the first event: " << ec.message();
        for (int i = 0; i < kWrites; ++i) {
            auto m = listener.read(ec);
            ASSERT_TRUE(m) << "event " << i << ": " << ec.message();
            ASSERT_EQ((*m)["value"], value(i)) << "event " << i;
        }
    }
    server->stop();
}

}  // namespace
}  // namespace gm
