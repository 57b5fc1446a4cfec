#pragma once
// Connections that speak the database protocol straight over their sockets, as the
// operator, a few threads serving them all: the client side of many players without a game
// instance (and its I/O thread) for each.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/wire.h"
#include "platform/ws_frame.h"

namespace gm {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using RawWs = websocket::stream<boost::beast::tcp_stream>;

// `onMessage(c, text)` runs on the connection's thread.
struct RawClients {
    struct Conn {
        explicit Conn(asio::io_context& ioc) : ws(ioc) {}
        RawWs ws;
        boost::beast::flat_buffer buf;
        std::vector<char> in;   // read from the socket; the first `used` bytes not taken yet
        size_t used = 0;
        std::vector<std::string> out;
        std::string wire;   // the frames being written
        uint64_t mask = 0x9E3779B97F4A7C15ULL;
        bool writing = false, dirty = false;
        int64_t next = 0;   // writes issued
    };
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<std::unique_ptr<Conn>> conns;   // conn i on contexts[i % threads]
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> dirty;   // by thread: connections with messages to write
    std::function<void(int, std::string_view)> onMessage;

    struct Endpoint {
        uint16_t port;
        std::string key;   // the server's operator key
    };
    // Opens `n` connections (handshake, hello, operator) before any thread runs; connection
    // i goes to ends[i % ends.size()].
    RawClients(int n, int threadCount, const std::vector<Endpoint>& ends) {
        for (int t = 0; t < threadCount; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
        dirty.resize(static_cast<size_t>(threadCount));
        for (int i = 0; i < n; ++i) {
            const Endpoint& e = ends[static_cast<size_t>(i) % ends.size()];
            auto c = std::make_unique<Conn>(*contexts[static_cast<size_t>(i % threadCount)]);
            auto& sock = boost::beast::get_lowest_layer(c->ws).socket();
            sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), e.port));
            sock.set_option(asio::ip::tcp::no_delay(true));
            c->ws.handshake("127.0.0.1", "/");
            c->ws.write(asio::buffer(nlohmann::json{{"id", 1}, {"op", "hello"}, {"version", 1}}.dump()));
            c->ws.write(asio::buffer(nlohmann::json{{"id", 2}, {"op", "operator"}, {"key", e.key}}.dump()));
            for (int k = 0; k < 2; ++k) {
                c->ws.read(c->buf);
                c->buf.consume(c->buf.size());
            }
            conns.push_back(std::move(c));
        }
    }
    RawClients(int n, int threadCount, uint16_t port, const std::string& key)
        : RawClients(n, threadCount, std::vector<Endpoint>{{port, key}}) {}
    ~RawClients() { stop(); }

    void start() {
        for (size_t i = 0; i < conns.size(); ++i) read(static_cast<int>(i));
        // Each thread handles everything that is ready, then writes what that queued.
        for (size_t t = 0; t < contexts.size(); ++t)
            threads.emplace_back([this, t] {
                asio::io_context& ctx = *contexts[t];
                auto work = asio::make_work_guard(ctx);
                while (!ctx.stopped()) {
                    auto ready = std::move(dirty[t]);
                    dirty[t].clear();
                    for (int i : ready) {
                        conns[static_cast<size_t>(i)]->dirty = false;
                        write(i);
                    }
                    ctx.run_one();
                    ctx.poll();
                }
            });
    }
    void stop() {
        for (auto& ctx : contexts) ctx->stop();
        for (auto& t : threads) t.join();
        threads.clear();
    }
    // On the connection's thread (or before start).
    void send(int i, std::string text) {
        Conn& c = *conns[static_cast<size_t>(i)];
        c.out.push_back(std::move(text));
        markDirty(i);
    }

private:
    void markDirty(int i) {
        Conn& c = *conns[static_cast<size_t>(i)];
        if (c.dirty) return;
        c.dirty = true;
        dirty[static_cast<size_t>(i) % contexts.size()].push_back(i);
    }
    // Every whole frame the socket holds is taken in one go (the server's frames are
    // unmasked and unfragmented): one completion for a burst of answers, as a client that
    // reads its socket itself takes them, instead of a turn of the loop for each.
    void read(int i) {
        Conn& c = *conns[static_cast<size_t>(i)];
        if (c.used == c.in.size()) c.in.resize(std::max<size_t>(64 * 1024, 2 * c.in.size()));
        auto& sock = boost::beast::get_lowest_layer(c.ws).socket();
        sock.async_read_some(asio::buffer(c.in.data() + c.used, c.in.size() - c.used),
                             [this, i, &c](boost::beast::error_code ec, size_t n) {
                                 if (ec) return;
                                 c.used += n;
                                 size_t at = 0;
                                 for (;;) {
                                     const size_t left = c.used - at;
                                     if (left < 2) break;
                                     const auto* b = reinterpret_cast<const unsigned char*>(c.in.data() + at);
                                     size_t len = b[1] & 0x7F, head = 2;
                                     if (len == 126) {
                                         if (left < 4) break;
                                         len = (size_t(b[2]) << 8) | b[3];
                                         head = 4;
                                     } else if (len == 127) {
                                         if (left < 10) break;
                                         len = 0;
                                         for (int k = 2; k < 10; ++k) len = (len << 8) | b[k];
                                         head = 10;
                                     }
                                     if (left - head < len) break;
                                     if ((b[0] & 0x0F) == 0x8) return;   // the server closes
                                     if ((b[0] & 0x0F) == 0x1) onMessage(i, std::string_view(c.in.data() + at + head, len));
                                     at += head + len;
                                 }
                                 std::memmove(c.in.data(), c.in.data() + at, c.used - at);
                                 c.used -= at;
                                 read(i);
                             });
    }

    // Every message queued goes out in one write, as masked client frames, the way a
    // client that answers a burst of answers with a burst of writes sends them.
    void write(int i) {
        Conn& c = *conns[static_cast<size_t>(i)];
        if (c.out.empty() || c.writing) return;
        c.writing = true;
        c.wire.clear();
        for (const auto& m : c.out) frame(c, m);
        c.out.clear();
        auto& sock = boost::beast::get_lowest_layer(c.ws).socket();
        asio::async_write(sock, asio::buffer(c.wire), [this, i, &c](boost::beast::error_code ec, size_t) {
            c.writing = false;
            if (!ec) markDirty(i);
        });
    }
    static void frame(Conn& c, const std::string& m) {
        c.mask = c.mask * 6364136223846793005ULL + 1442695040888963407ULL;
        wsframe::appendMasked(c.wire, m, static_cast<uint32_t>(c.mask >> 32));
    }
};

// Whether `text` answers a request as done; the server's usual form is told without parsing,
// so that the clients' threads stay ahead of the server's.
inline bool doneAnswer(std::string_view text) {
    if (text.starts_with("{\"ok\":true,\"re\":")) return true;
    const wire::ServerMessage m = wire::parseServerMessage(text);
    return m.kind == wire::ServerMessage::Kind::Answer && m.ok;
}

// Request `id` setting `path` to the number `value`, written without building a JSON value.
inline std::string setRequest(int64_t id, const std::string& path, int64_t value) {
    return "{\"id\":" + std::to_string(id) + ",\"op\":\"set\",\"path\":\"" + path + "\",\"value\":" +
           std::to_string(value) + "}";
}

}  // namespace gm
