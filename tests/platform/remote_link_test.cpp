// The link's writes as a WebSocket server reads them: bursts of requests framed together, and
// the pings a server sends meanwhile, which the client's stream answers itself.
#include "platform/remote_link.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop.h"

namespace gm {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Ws = websocket::stream<tcp::socket>;

// A WebSocket server on loopback that runs `script` on its own thread, one accepted connection
// after another.
struct FakeServer {
    // `receiveBuffer`: the accepted sockets' receive buffer in bytes (0: the system's).
    explicit FakeServer(std::function<void(FakeServer&)> script, int receiveBuffer = 0) {
        acceptor.open(tcp::v4());
        if (receiveBuffer > 0) acceptor.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        acceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor.listen();
        thread = std::thread([this, script = std::move(script)] { script(*this); });
    }
    ~FakeServer() { join(); }
    // Once the script has ended: it ends when its last connection does.
    void join() {
        if (thread.joinable()) thread.join();
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()); }

    std::unique_ptr<Ws> accept() {
        auto ws = std::make_unique<Ws>(ioc);
        acceptor.accept(ws->next_layer());
        ws->read_message_max(uint64_t(256) << 20);
        ws->accept();
        return ws;
    }
    // Reads one message as text; empty when the connection ended, with why in `ended`.
    static std::string read(Ws& ws, beast::error_code& ended) {
        beast::flat_buffer b;
        ws.read(b, ended);
        return ended ? std::string() : beast::buffers_to_string(b.data());
    }
    static int64_t idOf(const std::string& text) {
        const size_t at = text.find("\"id\":");
        return at == std::string::npos ? -1 : std::stoll(text.substr(at + 5));
    }
    static void answer(Ws& ws, int64_t id) {
        ws.text(true);
        ws.write(asio::buffer("{\"ok\":true,\"re\":" + std::to_string(id) + "}"));
    }

    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    std::thread thread;
};

// One client's link and loop, run in real time until a condition holds.
struct Client {
    explicit Client(const std::string& url) {
        RemoteOptions o;
        o.url = url;
        o.firstRetry = 0.01;
        o.maxRetry = 0.05;
        std::string error;
        link = RemoteLink::open(loop, o, &error);
        EXPECT_TRUE(link) << error;
    }
    bool until(const std::function<bool()>& done, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(Loop::toMicros(seconds));
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.waitForThreadPosts(0.005);
            loop.frame(1.0f / 60);
        }
        return true;
    }
    // `n` requests issued in one go, each carrying `bytes` of text; answered ones counted.
    void issue(int n, size_t bytes) {
        for (int i = 0; i < n; ++i)
            link->request(
                {{"op", "set"}, {"path", "p/" + std::to_string(i)}, {"value", std::string(bytes, 'x')}},
                [this](const wire::ServerMessage& m) { answered += m.ok ? 1 : 0; }, true);
    }
    Loop loop;
    std::shared_ptr<RemoteLink> link;
    int answered = 0;
};

TEST(RemoteLinkWrites, BurstsAndAPingBetweenThemReachTheServerWholeAndInOrder) {
    constexpr int kRequests = 60;
    std::vector<int64_t> ids;
    std::atomic<int> pongs{0};
    bool broken = false;
    FakeServer server([&](FakeServer& s) {
        auto ws = s.accept();
        ws->control_callback([&](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong) ++pongs;
        });
        beast::error_code ec;
        // The handshake, then the requests; a ping after the tenth.
        for (int i = 0; i <= kRequests; ++i) {
            const std::string text = FakeServer::read(*ws, ec);
            if (ec) return;
            const int64_t id = FakeServer::idOf(text);
            broken = broken || id < 0 || text.back() != '}';
            ids.push_back(id);
            FakeServer::answer(*ws, id);
            if (i == 10) ws->ping({});
        }
        // The pong of the last ping comes before the close.
        while (pongs.load() == 0 && !ec) FakeServer::read(*ws, ec);
    });
    Client c(server.url());
    c.issue(20, 100);
    ASSERT_TRUE(c.until([&] { return c.answered == 20; }));
    c.issue(40, 3000);
    ASSERT_TRUE(c.until([&] { return c.answered == kRequests; }));
    ASSERT_TRUE(c.until([&] { return pongs.load() == 1; })) << "the ping was never answered";
    c.link.reset();
    server.join();
    EXPECT_FALSE(broken);
    ASSERT_EQ(ids.size(), size_t(kRequests + 1));
    // The handshake first (its id is taken when the connection opens), then the requests.
    for (size_t i = 2; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]) << "message " << i;
}

// The server stops reading while a burst larger than the sockets hold is half sent, and pings:
// the stream's answer would land inside a frame of the burst. The link drops that connection
// instead, and sends every request again on the next one.
TEST(RemoteLinkWrites, APingWhileABurstIsHalfSentDropsTheConnectionAndNothingBrokenArrives) {
    constexpr int kRequests = 40;
    constexpr size_t kBytes = 256 << 10;   // 10 MB in all: far more than the sockets hold
    bool broken = false;
    beast::error_code firstEnded;
    int again = 0;
    FakeServer server(
        [&](FakeServer& s) {
            auto first = s.accept();
            beast::error_code ec;
            const std::string hello = FakeServer::read(*first, ec);
            if (ec) return;
            FakeServer::answer(*first, FakeServer::idOf(hello));
            // Unread, the requests fill the sockets; once nothing more comes, the client's
            // write is half done.
            int held = -1, still = 0;
            while (still < 40) {
                int n = 0;
                ioctl(first->next_layer().native_handle(), FIONREAD, &n);
                still = n > 0 && n == held ? still + 1 : 0;
                held = n;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            first->ping({});
            // Whatever arrives on it is whole frames of whole requests, then its end.
            for (;;) {
                const std::string text = FakeServer::read(*first, ec);
                if (ec) break;
                broken = broken || FakeServer::idOf(text) < 0 || text.size() < kBytes || text.back() != '}';
            }
            firstEnded = ec;
            auto second = s.accept();
            for (int i = 0; i <= kRequests; ++i) {
                const std::string text = FakeServer::read(*second, ec);
                if (ec) return;
                FakeServer::answer(*second, FakeServer::idOf(text));
                again += i > 0 ? 1 : 0;
            }
            while (!ec) FakeServer::read(*second, ec);
        },
        64 << 10);
    Client c(server.url());
    ASSERT_TRUE(c.link->waitConnected(10));
    c.issue(kRequests, kBytes);
    ASSERT_TRUE(c.until([&] { return c.answered == kRequests; }, 60));
    c.link.reset();
    server.join();
    EXPECT_FALSE(broken) << "a frame of the first connection was broken";
    EXPECT_NE(firstEnded, websocket::condition::protocol_violation) << firstEnded.message();
    EXPECT_EQ(again, kRequests);
}

}  // namespace
}  // namespace gm
