// Clients that are careless or hostile: each case is something one client or one address
// can do, and the server keeps serving the others with bounded memory and log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/db_embedded.h"
#include "server/server.h"
#include "pgcluster.h"
#include "serverproc.h"

namespace gm {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;
namespace beast = boost::beast;

// Under the address sanitizer every allocation carries shadow and red zones: the memory
// bounds grow by this much, and the server frees at once instead of keeping freed blocks.
// (The sanitizers come together: this also says the undefined-behaviour checks are on.)
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryScale = 3;
#else
constexpr long kMemoryScale = 1;
#endif

constexpr const char* kRules = R"({"rules": [{"path": "chat", "read": "signed-in", "write": "signed-in"}]})";

// One client socket, opened from `from` (any 127.x.y.z address is this machine), with an
// optional small receive buffer; `upgrade` false leaves it a bare TCP connection.
class Peer {
public:
    Peer(uint16_t port, const std::string& from = "127.0.0.1", int receiveBuffer = 0, bool upgrade = true)
        : ws_(ioc_) {
        auto& sock = beast::get_lowest_layer(ws_).socket();
        beast::error_code ec;
        sock.open(asio::ip::tcp::v4(), ec);
        if (receiveBuffer > 0) sock.set_option(asio::socket_base::receive_buffer_size(receiveBuffer), ec);
        sock.bind(asio::ip::tcp::endpoint(asio::ip::make_address(from), 0), ec);
        sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (ec || !upgrade) return;
        ws_.handshake("127.0.0.1", "/", ec);
        ws_.read_message_max(uint64_t(64) << 20);
        upgraded = !ec;
    }
    bool upgraded = false;

    void send(const json& j) {
        beast::error_code ec;
        ws_.text(true);
        ws_.write(asio::buffer(j.dump()), ec);
    }
    void sendText(const std::string& text) {
        beast::error_code ec;
        ws_.write(asio::buffer(text), ec);
    }
    std::optional<json> read(double seconds = 10) {
        beast::flat_buffer buf;
        std::optional<json> out;
        bool done = false;
        ws_.async_read(buf, [&](beast::error_code ec, size_t) {
            done = true;
            if (!ec) out = json::parse(beast::buffers_to_string(buf.data()), nullptr, false);
        });
        ioc_.restart();
        ioc_.run_for(std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6)));
        if (!done) {
            beast::get_lowest_layer(ws_).close();
            ioc_.restart();
            ioc_.run();
        }
        return out;
    }
    // Reads until the answer to `id`, passing the events by.
    json answerTo(int64_t id) {
        for (;;) {
            auto m = read();
            if (!m) return json{{"error", "no answer"}};
            if (m->contains("re") && (*m)["re"] == id) return *m;
        }
    }
    json ask(const json& request) {
        send(request);
        return answerTo(request["id"].get<int64_t>());
    }
    bool hello() { return upgraded && ask({{"id", 0}, {"op", "hello"}, {"version", 1}})["ok"] == true; }

    // The bytes still on their way are passed by; true once the server has ended the
    // connection, within `seconds`.
    bool endedWithin(double seconds) {
        const int fd = beast::get_lowest_layer(ws_).socket().native_handle();
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        char buf[65536];
        while (Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
        }
        return false;
    }
    // Without waiting: whether the server has ended it by now.
    bool endedNow() { return endedWithin(0.001); }
    void close() {
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

private:
    asio::io_context ioc_;
    beast::websocket::stream<beast::tcp_stream> ws_;
};

long statusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
    return -1;
}
long rssKb(pid_t pid) { return statusKb(pid, "VmRSS"); }

// Seconds of processor time the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

size_t openFiles(pid_t pid) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++n;
    return n;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A server process with the chat open to players, and what the cases share. With a
// PostgreSQL URL, a second process serves the same world: writers go there, so that what
// the first process's listeners see comes from the other process.
struct World {
    // `memoryDisk`: the store on a memory file system, for cases that write much.
    explicit World(bool memoryDisk = false) {
        const auto base = memoryDisk && std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "gm_limits_XXXXXX").string();
        dir.path = mkdtemp(tmpl.data());
    }
    ~World() {
        proc.stop(SIGKILL);
        other.stop(SIGKILL);
        std::filesystem::remove_all(dir.path);
    }
    struct {
        std::filesystem::path path;
    } dir;
    test::ServerProcess proc, other;
    bool pair = false;

    bool start(const std::vector<std::string>& flags = {}, int openFileLimit = 0, const std::string& pgUrl = "") {
        const auto rules = dir.path / "rules.json";
        std::ofstream(rules) << kRules;
        std::vector<std::string> extra{"--rules", rules.string()};
        if (!pgUrl.empty()) extra.insert(extra.end(), {"--store", pgUrl});
        extra.insert(extra.end(), flags.begin(), flags.end());
        if (openFileLimit > 0) proc.limitOpenFiles(openFileLimit);
        pair = !pgUrl.empty();
        const char* had = getenv("ASAN_OPTIONS");
        const std::string before = had ? had : "";
        if (kMemoryScale > 1) setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
        const bool up = proc.start(dir.path / "srv", 0, extra) && (!pair || other.start(dir.path / "srv2", 0, extra));
        if (kMemoryScale > 1) {
            if (had) setenv("ASAN_OPTIONS", before.c_str(), 1);
            else unsetenv("ASAN_OPTIONS");
        }
        return up;
    }
    std::string log() { return readFile(test::ServerProcess::logOf(dir.path / "srv")); }
    uint16_t port() const { return proc.port(); }
    uint16_t writerPort() const { return pair ? other.port() : proc.port(); }
    pid_t pid() const { return proc.pid(); }
};

// Signs up a player on `c` and returns its token; `resume` signs other connections in.
std::string signUp(Peer& c, const std::string& email) {
    json a = c.ask({{"id", 1}, {"op", "createAccount"}, {"email", email}, {"password", "secret1"}});
    return a.value("token", std::string());
}
bool resume(Peer& c, const std::string& token) { return c.ask({{"id", 2}, {"op", "resume"}, {"token", token}})["ok"] == true; }

json set(int64_t id, const std::string& path, const json& value) {
    return {{"id", id}, {"op", "set"}, {"path", path}, {"value", value}};
}
json listen(int64_t id, uint64_t listener, const std::string& path) {
    return {{"id", id}, {"op", "listen"}, {"listener", listener}, {"path", path}};
}

// One connection listens on the chat and never reads while another writes 900 KB lines:
// the reader is dropped once a few MiB wait for it, and the server's memory stays small.
// The lines stop a few after the drop; a server that kept queueing for the reader would
// take all 40, 36 MB.
void readerThatNeverReads() {
    World w(true);
    ASSERT_TRUE(w.start());
    Peer writer(w.port());
    ASSERT_TRUE(writer.hello());
    const std::string token = signUp(writer, "writer@x.io");
    ASSERT_FALSE(token.empty());
    Peer stalled(w.port(), "127.0.0.1", 4096);
    ASSERT_TRUE(stalled.hello());
    ASSERT_TRUE(resume(stalled, token));
    ASSERT_EQ(stalled.ask(listen(3, 1, "chat"))["ok"], true);
    ASSERT_TRUE(stalled.read()) << "the first event";
    const long before = rssKb(w.pid());
    const std::string dropped = "closed: the peer does not read its answers";
    int after = -1;   // lines written since the drop
    for (int i = 0; i < 40 && after < 3; ++i) {
        // The message written out whole: the test's own encoding of 900 KB is not what is measured.
        writer.sendText(R"({"id": )" + std::to_string(10 + i) + R"(, "op": "set", "path": "chat/line", "value": ")" +
                        std::string(900'000, static_cast<char>('a' + i % 26)) + "\"}");
        json a = writer.answerTo(10 + i);
        ASSERT_EQ(a["ok"], true) << a.dump();
        if (after >= 0 || w.log().find(dropped) != std::string::npos) ++after;
    }
    const long grown = rssKb(w.pid()) - before;
    EXPECT_LT(grown, 24 * 1024 * kMemoryScale) << "kB the server grew by while one reader did not read its events";
    EXPECT_TRUE(stalled.endedWithin(10)) << "the reader that does not read is dropped";
    EXPECT_EQ(writer.ask({{"id", 500}, {"op", "ping"}})["ok"], true);
    // Its listener and its place among the open connections went with it.
    EXPECT_NE(w.log().find(dropped), std::string::npos) << w.log();
}

// 1,000 listeners of one connection on a chat holding a 1 MB line: one text of the line
// is shared by all their events, the connection that cannot take 1 GB of events is
// dropped, and a short write of another player is answered at once.
void fanOutOfOneChange(bool pgPair) {
    std::string url;
    if (pgPair) {
        GM_PG_DATABASE(pg);
        url = pg;
    }
    World w;
    ASSERT_TRUE(w.start({}, 0, url));
    Peer writer(w.writerPort());
    ASSERT_TRUE(writer.hello());
    const std::string token = signUp(writer, "writer@x.io");
    ASSERT_EQ(writer.ask(set(3, "chat/first", "hello"))["ok"], true);
    auto listenMany = [&](Peer& p) {
        for (uint64_t l = 1; l <= 1000; ++l) p.send(listen(static_cast<int64_t>(100 + l), l, "chat"));
    };
    // Listening while the chat is small; the big line comes after.
    Peer early(w.port());
    ASSERT_TRUE(early.hello());
    ASSERT_TRUE(resume(early, token));
    listenMany(early);
    ASSERT_EQ(early.answerTo(1100)["ok"], true) << "the last listener";
    const long before = rssKb(w.pid());
    ASSERT_EQ(writer.ask(set(4, "chat/big", std::string(1'000'000, 'x')))["ok"], true);
    // Listening once the line is there.
    Peer late(w.port());
    ASSERT_TRUE(late.hello());
    ASSERT_TRUE(resume(late, token));
    listenMany(late);
    json small = writer.ask(set(5, "chat/small", "twenty bytes of chat"));
    EXPECT_EQ(small["ok"], true) << small.dump();
    Peer other(w.port());
    ASSERT_TRUE(other.hello());
    ASSERT_TRUE(resume(other, token));
    // The other process of a pair shows the write a moment later.
    json seen;
    for (auto end = Clock::now() + std::chrono::seconds(10); seen != "twenty bytes of chat" && Clock::now() < end;)
        seen = other.ask({{"id", 6}, {"op", "get"}, {"path", "chat/small"}})["value"];
    EXPECT_EQ(seen, "twenty bytes of chat") << "served by the process that holds the listeners";
    EXPECT_LT(rssKb(w.pid()) - before, 64 * 1024 * kMemoryScale) << "kB the server grew by for 2,000 listeners of a 1 MB node";
    EXPECT_TRUE(early.endedWithin(10));
    EXPECT_TRUE(late.endedWithin(10));
}

// Caps of 6 connections, 4 from one address: the ones past a cap end at once; other
// addresses are served until the total is reached; a slot freed is taken again.
void connectionCaps() {
    World w;
    ASSERT_TRUE(w.start({"--max-connections", "6", "--max-per-address", "4"}));
    std::vector<std::unique_ptr<Peer>> held;
    for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<Peer>(w.port(), "127.0.0.1", 0, false));
    Peer fifth(w.port(), "127.0.0.1", 0, false);
    EXPECT_TRUE(fifth.endedWithin(10)) << "past the cap of one address";
    Peer a(w.port(), "127.0.0.2"), b(w.port(), "127.0.0.2");
    EXPECT_TRUE(a.hello());
    EXPECT_TRUE(b.hello());
    Peer seventh(w.port(), "127.0.0.3", 0, false);
    EXPECT_TRUE(seventh.endedWithin(10)) << "past the total cap";
    for (auto& h : held) EXPECT_FALSE(h->endedNow()) << "the ones within the caps stay";
    // Tries made before the server sees the close below may be refused too.
    EXPECT_EQ(countOf(w.log(), "refused a connection"), 2u) << w.log();
    held[0]->close();
    bool served = false;
    for (auto end = Clock::now() + std::chrono::seconds(10); !served && Clock::now() < end;) {
        Peer again(w.port(), "127.0.0.3");
        served = again.hello();
    }
    EXPECT_TRUE(served) << "a closed connection frees its slot";
}

// A connection that upgrades and never says hello, and one that never upgrades, are
// closed after the hello time; one that said hello stays.
void silentConnections() {
    World w;
    ASSERT_TRUE(w.start({"--hello-timeout", "0.3"}));
    Peer talker(w.port());
    ASSERT_TRUE(talker.hello());
    Peer silent(w.port());
    ASSERT_TRUE(silent.upgraded);
    Peer bare(w.port(), "127.0.0.1", 0, false);
    EXPECT_TRUE(silent.endedWithin(10));
    EXPECT_TRUE(bare.endedWithin(10));
    EXPECT_EQ(talker.ask({{"id", 3}, {"op", "ping"}})["ok"], true);
    EXPECT_EQ(countOf(w.log(), "no hello within 0.3 s"), 2u) << w.log();
}

// With every descriptor of the process taken, each further connection is accepted through
// the reserve and closed at once: no spinning on accept, a short log, and once the
// connections go the server serves again.
void acceptAtTheOpenFileLimit() {
    // The sanitizers' runtime opens descriptors of its own to check memory, and with none
    // left it reports objects as broken that are not.
    if (kMemoryScale > 1) GTEST_SKIP() << "not under the sanitizers";
    World w;
    constexpr int kLimit = 48;
    ASSERT_TRUE(w.start({"--max-connections", "1000", "--max-per-address", "1000"}, kLimit));
    const size_t room = kLimit - openFiles(w.pid());
    const double cpuBefore = cpuSeconds(w.pid());
    constexpr size_t kPeers = 80;
    std::vector<std::unique_ptr<Peer>> peers;
    for (size_t i = 0; i < kPeers; ++i) peers.push_back(std::make_unique<Peer>(w.port(), "127.0.0.1", 0, false));
    size_t ended = 0;
    std::vector<bool> gone(kPeers, false);
    // The room is read from outside: a file the server holds for a moment may take a slot.
    const size_t past = kPeers - room - 2;
    for (auto end = Clock::now() + std::chrono::seconds(8); ended < past && Clock::now() < end;)
        for (size_t i = 0; i < kPeers; ++i)
            if (!gone[i] && peers[i]->endedNow()) gone[i] = true, ++ended;
    EXPECT_GE(ended, past) << "the connections past the limit are closed at once";
    EXPECT_LT(ended, kPeers) << "the ones within it stay";
    peers.clear();
    bool served = false;
    for (auto end = Clock::now() + std::chrono::seconds(10); !served && Clock::now() < end;) {
        Peer again(w.port());
        served = again.hello();
    }
    EXPECT_TRUE(served);
    EXPECT_LT(cpuSeconds(w.pid()) - cpuBefore, 3.0);
    const std::string log = w.log();
    EXPECT_LE(countOf(log, "accept failed"), 25u);
    EXPECT_LT(log.size(), 32u * 1024) << log.substr(0, 2000);
}

// 2,000 malformed messages, four times what the log takes of all kinds in its window: each
// is answered, and the log holds a few of their lines.
void floodOfBadMessages() {
    World w;
    ASSERT_TRUE(w.start());
    Peer c(w.port());
    ASSERT_TRUE(c.hello());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1000; ++i) c.sendText("{\"id\": " + std::to_string(i) + ", \"op\":");
        for (int i = 0; i < 1000; ++i) ASSERT_TRUE(c.read()) << "answer " << i << " of round " << round;
    }
    EXPECT_EQ(c.ask({{"id", 1}, {"op", "ping"}})["ok"], true);
    const std::string log = w.log();
    EXPECT_LT(log.size(), 16u * 1024) << "2,000 lines would be about 200 KB";
    EXPECT_GE(countOf(log, "malformed"), 1u);
}

// An in-process server on a store that can be made to fail, with frames run by the test;
// on disk, its commits run on the server's commit thread.
struct FailingStore {
    std::mutex m;
    std::vector<std::string> lines;   // before the server, which logs until it is gone
    std::filesystem::path dir;
    std::shared_ptr<EmbeddedDb> db;
    std::unique_ptr<Server> server;

    explicit FailingStore(bool onDisk) {
        if (onDisk) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "gm-failing-XXXXXX").string();
            dir = mkdtemp(tmpl.data());
            std::string why;
            db = EmbeddedDb::open(dir, &why);
            EXPECT_TRUE(db) << why;
        } else {
            db = EmbeddedDb::openInMemory();
        }
        ServerOptions o;
        o.listen = "127.0.0.1:0";
        o.rulesText = kRules;
        o.auth.minimalCost = true;
        o.manualFrames = true;
        o.db = db;
        o.log = [this](const std::string& l) {
            std::lock_guard<std::mutex> lock(m);
            lines.push_back(l);
        };
        std::string error;
        server = Server::create(o, &error);
        EXPECT_TRUE(server) << error;
        server->start();
    }
    ~FailingStore() {
        server.reset();
        db.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) server->step(0.3);
    }
    size_t logged(const std::string& what) {
        std::lock_guard<std::mutex> lock(m);
        size_t n = 0;
        for (const auto& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }
};

// The store stops storing: another player's listener sees nothing of a write that is not
// stored, the writer waits for its answer, the log says so once; once storing works
// again both arrive and the log says that once.
void storeStopsStoring(bool onDisk) {
    FailingStore s(onDisk);
    ASSERT_TRUE(s.server);
    Peer writer(s.server->port()), reader(s.server->port());
    ASSERT_TRUE(writer.hello());
    ASSERT_TRUE(reader.hello());
    ASSERT_TRUE(resume(reader, signUp(writer, "writer@x.io")));
    ASSERT_EQ(reader.ask(listen(3, 1, "chat"))["ok"], true);
    s.frames();
    auto first = reader.read();
    ASSERT_TRUE(first && first->value("event", 0) == 1) << (first ? first->dump() : "nothing");

    s.db->failStore("", -1, "disk full");
    writer.send(set(10, "chat/line", "never stored yet"));
    ASSERT_EQ(writer.ask({{"id", 11}, {"op", "ping"}})["ok"], true) << "the write was read";
    s.frames(5);
    reader.send({{"id", 12}, {"op", "ping"}});
    auto m = reader.read();
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["re"], 12) << "no event of a change that is not stored: " << m->dump();
    writer.send({{"id", 13}, {"op", "ping"}});
    m = writer.read();
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["re"], 13) << "the write is not answered while not stored: " << m->dump();
    EXPECT_EQ(s.logged("cannot store changes: disk full"), 1u);
    EXPECT_EQ(s.logged("storing again"), 0u);

    s.db->clearFaults();
    s.frames();
    m = reader.read();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->value("event", 0), 1);
    EXPECT_EQ((*m)["value"], json({{"line", "never stored yet"}}));
    m = writer.read();
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["re"], 10);
    EXPECT_EQ((*m)["ok"], true);
    EXPECT_EQ(s.logged("cannot store changes"), 1u);
    EXPECT_EQ(s.logged("the store is storing again"), 1u);
}

struct Case {
    const char* name;
    std::function<void()> run;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ServerLimits : public ::testing::TestWithParam<Case> {};

TEST_P(ServerLimits, HoldsForEveryOtherPlayer) { GetParam().run(); }

INSTANTIATE_TEST_SUITE_P(Cases, ServerLimits,
                         ::testing::Values(Case{"ReaderThatNeverReads", readerThatNeverReads},
                                           Case{"FanOutOfOneChange", [] { fanOutOfOneChange(false); }},
                                           Case{"FanOutOfOneChangePgPair", [] { fanOutOfOneChange(true); }},
                                           Case{"ConnectionCaps", connectionCaps},
                                           Case{"SilentConnections", silentConnections},
                                           Case{"AcceptAtTheOpenFileLimit", acceptAtTheOpenFileLimit},
                                           Case{"FloodOfBadMessages", floodOfBadMessages},
                                           Case{"StoreStopsStoring", [] { storeStopsStoring(false); }},
                                           Case{"StoreOnDiskStopsStoring", [] { storeStopsStoring(true); }}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gm
