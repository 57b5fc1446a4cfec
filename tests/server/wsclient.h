#pragma once
// A bare WebSocket client for protocol tests: sends raw messages and reads answers with a
// time limit, so that a test can send what the game never would.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gm::test {

class WsClient {
public:
    // `from`: the loopback address to connect from (127.0.0.0/8), as another machine would.
    // `receiveBuffer`: the socket's receive buffer in bytes (0: the system's), small for a
    // peer whose unread answers soon fill the server's socket.
    explicit WsClient(uint16_t port, const char* from = nullptr, int receiveBuffer = 0) : ws_(ioc_) {
        boost::asio::ip::tcp::endpoint ep(boost::asio::ip::make_address("127.0.0.1"), port);
        if (from || receiveBuffer > 0) {
            auto& sock = boost::beast::get_lowest_layer(ws_).socket();
            sock.open(boost::asio::ip::tcp::v4());
            if (receiveBuffer > 0) sock.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer));
            if (from) sock.bind({boost::asio::ip::make_address(from), 0});
            sock.connect(ep);
        } else {
            boost::beast::get_lowest_layer(ws_).connect(ep);
        }
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
        ws_.read_message_max(uint64_t(64) << 20);
    }
    // The socket's receive buffer from now on, in bytes.
    void receiveBuffer(int bytes) {
        boost::beast::get_lowest_layer(ws_).socket().set_option(boost::asio::socket_base::receive_buffer_size(bytes));
    }
    void sendText(const std::string& text) {
        ws_.text(true);
        ws_.write(boost::asio::buffer(text));
    }
    void sendBinary(const std::string& bytes) {
        ws_.binary(true);
        ws_.write(boost::asio::buffer(bytes));
    }
    void send(const nlohmann::json& j) { sendText(j.dump()); }
    // The messages as masked text frames in one write of the socket, so that they reach
    // the server together.
    void sendTogether(const std::vector<nlohmann::json>& messages) {
        std::string wire;
        uint32_t key = 0x9E3779B9;
        for (const auto& j : messages) {
            const std::string m = j.dump();
            const size_t n = m.size();
            wire.push_back(static_cast<char>(0x81));
            if (n < 126) {
                wire.push_back(static_cast<char>(0x80 | n));
            } else if (n <= 0xFFFF) {
                wire.push_back(static_cast<char>(0x80 | 126));
                wire.push_back(static_cast<char>(n >> 8));
                wire.push_back(static_cast<char>(n & 0xFF));
            } else {
                wire.push_back(static_cast<char>(0x80 | 127));
                for (int b = 7; b >= 0; --b) wire.push_back(static_cast<char>((static_cast<uint64_t>(n) >> (8 * b)) & 0xFF));
            }
            key = key * 1664525u + 1013904223u;
            char mask[4];
            for (int b = 0; b < 4; ++b) mask[b] = static_cast<char>(key >> (8 * b));
            wire.append(mask, 4);
            for (size_t k = 0; k < n; ++k) wire.push_back(static_cast<char>(m[k] ^ mask[k % 4]));
        }
        boost::asio::write(boost::beast::get_lowest_layer(ws_).socket(), boost::asio::buffer(wire));
    }
    // The next message, or nothing within `seconds` (the connection is then unusable).
    std::optional<nlohmann::json> read(double seconds = 10) {
        boost::beast::flat_buffer buf;
        std::optional<nlohmann::json> out;
        bool done = false;
        ws_.async_read(buf, [&](boost::beast::error_code ec, size_t) {
            done = true;
            if (!ec) out = nlohmann::json::parse(boost::beast::buffers_to_string(buf.data()), nullptr, false);
        });
        ioc_.restart();
        ioc_.run_for(std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6)));
        if (!done) {
            boost::beast::get_lowest_layer(ws_).close();
            ioc_.restart();
            ioc_.run();
        }
        return out;
    }
    // Sends a request and reads messages until its answer.
    nlohmann::json ask(nlohmann::json request) {
        const auto id = request["id"];
        send(request);
        for (;;) {
            auto m = read();
            if (!m) return nlohmann::json{{"error", "no answer"}};
            if (m->contains("re") && (*m)["re"] == id) return *m;
        }
    }
    nlohmann::json hello() { return ask({{"id", 0}, {"op", "hello"}, {"version", 1}}); }
    // Ends what this side sends, as a peer going away right after its last message; what
    // the server sends back may still be read.
    void endSending() {
        boost::beast::error_code ec;
        boost::beast::get_lowest_layer(ws_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    }
    // Hangs up, as a player closing the game: a server stopping then has no one to wait for.
    void close() {
        boost::beast::error_code ec;
        boost::beast::get_lowest_layer(ws_).socket().close(ec);
    }

private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
};

}  // namespace gm::test
