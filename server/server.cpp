/*
 * Builds, runs and stops a network server in front of a database. create() checks the options,
 * opens the rules, store, accounts and listening socket, and only then starts threads; run() or
 * start() drives the main context `ioc`, where connections are admitted and database frames run.
 * Connections are spread over socket contexts with a thread each, and flushSends() hands them
 * their outgoing messages in batches. Work finished on other threads comes back by a post to
 * `ioc`, so connection lists and the loop need no lock, while the log and the list of finished
 * commits have one each. Stopping goes from shutdown() through waitStored() and waitClosed() to
 * the end of `ioc`, after which the socket threads are joined and the connections let go.
 */
#include "server/server.h"

#include <sodium.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "server/conn.h"
#include "server/pg_conn.h"
#include "server/server_impl.h"

namespace gm {

using srv::Conn;

int64_t srv::systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Gives the stored key, or makes one when the file is missing or its first line is not 64
// characters long. An empty result means failure, with the reason in `error`.
std::string readOrCreateKey(const std::filesystem::path& file, std::string* error) {
    // As ssh does with its keys: one that others may read is no secret any more.
    struct stat st {};
    // Tests the group and other bits: mode 0640 leaves 040 and is refused, 0600 leaves 0. A
    // missing file fails stat and goes on to be created.
    if (stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        if (error) *error = "the operator key " + file.string() + " is open to other users: chmod 600 it";
        return {};
    }
    std::ifstream in(file);
    std::string key;
    if (in && std::getline(in, key) && key.size() == 64) return key;
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    // Written beside the real file and renamed over it, so a stop in the middle of writing does
    // not leave half a key under the real name.
    const std::string tmp = file.string() + ".new";
    // The file is closed to others from the moment it is created. The mask belongs to the whole
    // process, so both ways out of the block put the old one back.
    const mode_t old = umask(077);
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << hex << "\n";
        if (!out) {
            umask(old);
            if (error) *error = "cannot write the operator key " + file.string();
            return {};
        }
    }
    umask(old);
    // The mask does not touch a ".new" file left from an earlier run; this narrows its mode before
    // the rename.
    chmod(tmp.c_str(), 0600);
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot write the operator key " + file.string() + ": " + ec.message();
        return {};
    }
    return hex;
}

}  // namespace

namespace {

// A clock that does not jump when the system time is set, so the log's windows keep their length.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// May be called from other threads, hence the lock. The line goes through the limiter, and a timer
// is started when flush() says that something is still held back.
void Server::Impl::log(const std::string& line, bool always) {
    std::lock_guard<std::mutex> lock(logMutex);
    logLimit.line(line, steadySeconds(), always);
    if (logTimerSet || !logLimit.flush(steadySeconds())) return;
    logTimerSet = true;
    // The timer is touched on the loop's thread and not on the caller's, since asio timers may not
    // be shared between threads. logTimerSet is already true by now, so further lines do not start
    // a second one.
    asio::post(ioc, [this] {
        logTimer.expires_after(std::chrono::seconds(static_cast<int>(srv::LogLimiter::kWindow)));
        logTimer.async_wait([this](beast::error_code ec) {
            if (!ec) flushLog();
        });
    });
}

// The count of what was held back goes out once its window is over.
void Server::Impl::flushLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    logTimerSet = false;
    if (!logLimit.flush(steadySeconds())) return;
    logTimerSet = true;
    logTimer.expires_after(std::chrono::seconds(static_cast<int>(srv::LogLimiter::kWindow)));
    logTimer.async_wait([this](beast::error_code ec) {
        if (!ec) flushLog();
    });
}

void Server::Impl::accept() {
    // Contexts are taken in turn: with four of them, the fifth accept uses the first again.
    // create() makes at least one, so the remainder is defined.
    auto& ctx = *sockets[nextSocket++ % sockets.size()];
    auto socket = std::make_shared<tcp::socket>(ctx);
    acceptor.async_accept(*socket, [this, socket](beast::error_code ec) {
        // Leaving without another accept() ends the chain; otherwise each handler starts the next
        // accept, at once or by timer.
        if (stopping || ec == asio::error::operation_aborted) return;
        if (!ec) {
            acceptPauseMs = 0;
            admit(std::move(*socket));
            return accept();
        }
        log("accept failed: " + ec.message());
        // Out of descriptors: the one waiting longest is answered and closed through the
        // reserve, and the next tried at once; other failures wait a little longer each time.
        if ((ec == asio::error::no_descriptors || ec.value() == ENFILE) && shedOne()) return accept();
        // Doubles from 10 ms up to a second: 10, 20, 40 and so on to 640, then 1000. A successful
        // accept sets it back to 0.
        acceptPauseMs = std::min(std::max(acceptPauseMs * 2, 10), 1000);
        acceptTimer.expires_after(std::chrono::milliseconds(acceptPauseMs));
        acceptTimer.async_wait([this](beast::error_code e) {
            if (!e && !stopping) accept();
        });
    });
}

namespace {

constexpr std::string_view kBusy = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// A short answer where there is room for it, then the connection ends.
void refuseFd(int fd) {
    // The flags keep this from blocking the loop and from raising SIGPIPE when the peer has gone.
    // The result does not matter, as the descriptor is closed next.
    [[maybe_unused]] const ssize_t sent = ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

}  // namespace

// Closing the reserve frees one descriptor, accept4 uses it for the waiting connection, and
// refuseFd frees it again for the new reserve. Without this the connection would stay in the queue
// and accept would go on failing. False means that none was taken, and accept() then waits on its
// timer.
bool Server::Impl::shedOne() {
    if (reserveFd >= 0) ::close(reserveFd);
    const int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) refuseFd(fd);
    reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return fd >= 0;
}

void Server::Impl::admit(tcp::socket socket) {
    beast::error_code pec;
    const auto ep = socket.remote_endpoint(pec);
    // A peer that has already gone has no address; such connections share the count under "?".
    const std::string addr = pec ? std::string("?") : ep.address().to_string();
    const std::string peer = pec ? addr : addr + ":" + std::to_string(ep.port());
    const bool full = conns.size() >= connectionCap;
    // A maxPerAddress of 0 sets no limit for an address. The lookup creates an entry when there is
    // none, which the refusal below removes again, so refused addresses do not pile up in the map.
    if (full || (opts.maxPerAddress > 0 && perAddress[addr] >= opts.maxPerAddress)) {
        log("refused a connection from " + peer + ": " +
            (full ? std::to_string(conns.size()) + " connections are open"
                  : std::to_string(perAddress[addr]) + " connections from its address are open"));
        if (perAddress[addr] == 0) perAddress.erase(addr);
        // release() takes the descriptor away from the socket object, so it is closed once, by
        // refuseFd.
        refuseFd(socket.release(pec));
        return;
    }
    // Small answers go out at once instead of waiting for the peer's acknowledgement.
    socket.set_option(tcp::no_delay(true), pec);
    ++perAddress[addr];
    const uint64_t n = nextConn++;
    auto c = srv::openConn(*this, n, addr, peer, std::move(socket));
    // The map holds a weak reference and does not keep the connection alive, which is why its
    // other users call lock() first.
    conns[n] = c;
    c->start();
}

// Every connection lets go of its database client while the loop and the database still
// live; what is left of the connections goes with the I/O context, last.
void Server::Impl::closeAll() {
    // Strong references are gathered first, so that nothing closed() does to `conns` can upset the
    // loop over it.
    std::vector<std::shared_ptr<Conn>> open;
    for (auto& [n, w] : conns)
        if (auto c = w.lock()) open.push_back(c);
    for (auto& c : open) c->closed("the server stopped");
    conns.clear();
    toFlush.clear();
}

// Runs the callbacks of finished commits on the loop's thread. One call may take the work of
// several posts; the later ones then find the flag down and return.
void Server::Impl::takeStored() {
    if (!storedPending.load(std::memory_order_acquire) || !storedPending.exchange(false)) return;
    std::vector<std::function<void()>> fns;
    {
        std::lock_guard<std::mutex> lock(storedMutex);
        fns.swap(storedFns);
    }
    // Run outside the lock, so the committing thread can add more meanwhile. The callbacks may
    // queue work in the loop and answers for connections, hence the kick and the flush after them.
    for (auto& fn : fns) fn();
    kick();
    flushSends();
}

void Server::Impl::flushLater(std::shared_ptr<Conn> c) {
    toFlush.push_back(std::move(c));
    // A change with many listeners: the I/O threads start sending while the rest is built.
    if (toFlush.size() >= kFlushEvery) return flushSends();
    // One post serves all connections added before it runs, so the answers made by one handler
    // leave together.
    if (flushPosted) return;
    flushPosted = true;
    asio::post(ioc, [this] {
        flushPosted = false;
        flushSends();
    });
}

void Server::Impl::flushSends() {
    // One hand-over to each I/O thread for all its connections, instead of one wake-up of
    // a thread per connection: a change seen by many listeners reaches all of them sooner.
    if (toFlush.empty()) return;
    using Batch = std::vector<std::pair<std::shared_ptr<Conn>, std::vector<srv::Outgoing>>>;
    std::vector<Batch> perIo(sockets.size());
    std::vector<size_t> count(sockets.size(), 0);
    for (const auto& c : toFlush) ++count[c->ioIndex()];
    for (size_t i = 0; i < perIo.size(); ++i) perIo[i].reserve(count[i]);
    for (auto& c : toFlush) {
        auto sent = c->takeSent();
        // A connection listed twice gives its messages the first time and is passed over the
        // second time.
        if (!sent.empty()) perIo[c->ioIndex()].emplace_back(std::move(c), std::move(sent));
    }
    toFlush.clear();
    for (size_t i = 0; i < perIo.size(); ++i) {
        if (perIo[i].empty()) continue;
        // The write runs on the context that the connection's socket belongs to. The batch holds
        // strong references, so the connections live until then.
        asio::post(*sockets[i], [b = std::move(perIo[i])]() mutable {
            for (auto& [c, sent] : b) c->write(std::move(sent));
        });
    }
}

void Server::Impl::kick() {
    // With manualFrames the caller drives the loop through step(). Otherwise many kicks before the
    // next frame make a single frame.
    if (opts.manualFrames || frameQueued) return;
    frameQueued = true;
    asio::post(ioc, [this] { runFrame(); });
}

// The database answers on its loop; frames run while it has work queued, back to back
// for a few, then a millisecond apart (a store that fails is retried on its own timer).
void Server::Impl::runFrame() {
    // Cleared before the work, so that a kick during this frame queues another one.
    frameQueued = false;
    const auto t = std::chrono::steady_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t - lastFrame).count();
    lastFrame = t;
    loop.frameMicros(us);
    flushSends();
    eventTexts.clear();
    // Nothing left to do: no frame runs until the next kick().
    if (loop.postedCount() == 0 && loop.pendingCount() == 0) {
        quickFrames = 0;
        return;
    }
    // Frames with posted work follow at once while quickFrames is 0, 1 or 2; the next one waits
    // for the timer and the count starts again. Work that is merely pending goes straight to the
    // timer, which leaves the thread free for other handlers.
    if (loop.postedCount() > 0 && quickFrames < 3) {
        ++quickFrames;
        kick();
        return;
    }
    quickFrames = 0;
    if (timerSet) return;
    timerSet = true;
    frameTimer.expires_after(std::chrono::milliseconds(1));
    frameTimer.async_wait([this](beast::error_code) {
        timerSet = false;
        kick();
    });
}

void Server::Impl::shutdown() {
    if (stopping) return;
    // Set before the acceptor closes, so that neither the aborted accept nor the retry timer
    // starts a new one.
    stopping = true;
    log("stopping", true);
    beast::error_code ec;
    acceptor.close(ec);
    // Answers for the writes already applied: each is durable before it goes out.
    for (int i = 0; i < 100 && loop.postedCount() > 0; ++i) loop.frameMicros(1000);
    // 100 rounds of 20 ms make the two seconds; waitClosed below counts the same way.
    waitStored(100);
}

// The writes on their way to the store (PostgreSQL, or a SQLite commit running) get up to
// two seconds for their answers.
void Server::Impl::waitStored(int left) {
    if (((pg && !pg->idle()) || (!pg && db->committing())) && left > 0) {
        stopTimer.expires_after(std::chrono::milliseconds(20));
        stopTimer.async_wait([this, left](beast::error_code) { waitStored(left - 1); });
        return;
    }
    // Writes that finished during the wait have put their answers in the loop, so it runs again
    // before the connections are told to close.
    for (int i = 0; i < 100 && loop.postedCount() > 0; ++i) loop.frameMicros(1000);
    std::vector<std::shared_ptr<Conn>> open;
    for (auto& [n, w] : conns)
        if (auto c = w.lock()) open.push_back(c);
    for (auto& c : open) c->close(ws::close_code::going_away, "the server is stopping");
    waitClosed(100);
}

// Ends the run once every connection has closed, or after two seconds.
void Server::Impl::waitClosed(int left) {
    if (conns.empty() || left == 0) {
        ioc.stop();
        return;
    }
    stopTimer.expires_after(std::chrono::milliseconds(20));
    stopTimer.async_wait([this, left](beast::error_code) { waitClosed(left - 1); });
}

// Dropping the work guards and stopping the contexts lets each run() return without waiting for
// queued handlers. run() and the destructor both call this; the second time the lists of guards
// and threads are empty.
void Server::Impl::stopSockets() {
    socketWork.clear();
    for (auto& c : sockets) c->stop();
    for (auto& t : socketThreads)
        if (t.joinable()) t.join();
    socketThreads.clear();
}

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
    // After start() the loop's thread still runs and is stopped and joined first. After run()
    // there is no such thread.
    if (impl_->ioThread.joinable()) {
        stop();
        impl_->ioThread.join();
    }
    impl_->stopSockets();
    impl_->pool.reset();
    impl_->lookupWork.reset();
    impl_->lookupCtx.stop();
    if (impl_->lookupThread.joinable()) impl_->lookupThread.join();
    // Comes after the joins, so no socket or lookup thread is still at work while the connections
    // are closed.
    impl_->closeAll();
    // The callback holds a pointer to Impl, and a database passed in through the options may
    // outlive this server.
    if (!impl_->pg) impl_->db->onStoreState(nullptr);
    if (impl_->reserveFd >= 0) ::close(impl_->reserveFd);
}

// Gives null with a reason on the first failure. The threads it starts itself come after the last
// check that can fail, so the early returns have none to join.
std::unique_ptr<Server> Server::create(ServerOptions o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Server> {
        if (error) *error = why;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("the crypto library cannot start");
    auto impl = std::make_unique<Impl>();
    impl->opts = o;
    // HOST:PORT, with [v6]:PORT.
    std::string host, port;
    const std::string& l = o.listen;
    if (!l.empty() && l[0] == '[') {
        const size_t close = l.find(']');
        if (close == std::string::npos || close + 1 >= l.size() || l[close + 1] != ':')
            return fail("bad --listen address " + l + " (HOST:PORT)");
        // For [::1]:8080 the bracket closes at index 4, so the host is the 3 characters from index
        // 1 and the port starts at index 6.
        host = l.substr(1, close - 1);
        port = l.substr(close + 2);
    } else {
        const size_t colon = l.rfind(':');
        if (colon == std::string::npos) return fail("bad --listen address " + l + " (HOST:PORT)");
        host = l.substr(0, colon);
        port = l.substr(colon + 1);
    }
    beast::error_code ec;
    const auto addr = asio::ip::make_address(host, ec);
    if (ec) return fail("bad --listen address " + l + ": " + host + " is not an IP address");
    int portNum = -1;
    // stoi throws on an empty, non-numeric or too large text, which leaves -1, and `used` catches
    // a tail as in "80x". Port 0 is accepted: the system then chooses one, which port() tells.
    try {
        size_t used = 0;
        portNum = std::stoi(port, &used);
        if (used != port.size()) portNum = -1;
    } catch (...) {
    }
    if (portNum < 0 || portNum > 65535) return fail("bad --listen port " + port);
    if (o.tlsCert.empty() != o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    if (!addr.is_loopback() && o.tlsCert.empty())
        return fail("refusing to listen on " + host + " without TLS: only loopback addresses may go unencrypted");
    if (!o.tlsCert.empty()) {
        impl->tls.emplace(asio::ssl::context::tls_server);
        impl->tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                               asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                               asio::ssl::context::no_tlsv1_1);
        // Forward secrecy and authenticated encryption only: ECDHE with AES-GCM or
        // ChaCha20 in TLS 1.2; TLS 1.3's suites are all of that kind.
        SSL_CTX* native = impl->tls->native_handle();
        if (SSL_CTX_set_cipher_list(native, "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL") != 1 ||
            SSL_CTX_set_ciphersuites(native, "TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256:"
                                             "TLS_AES_128_GCM_SHA256") != 1)
            return fail("the TLS library lacks the ECDHE AES-GCM and ChaCha20 cipher suites");
        // The server's order of suites decides, not the client's.
        SSL_CTX_set_options(native, SSL_OP_CIPHER_SERVER_PREFERENCE);
        impl->tls->use_certificate_chain_file(o.tlsCert, ec);
        if (ec) return fail("cannot read the TLS certificate " + o.tlsCert + ": " + ec.message());
        impl->tls->use_private_key_file(o.tlsKey, asio::ssl::context::pem, ec);
        if (ec) return fail("cannot read the TLS key " + o.tlsKey + ": " + ec.message());
    }
    // Rules first: a bad file stops the server before it holds anything.
    std::string why;
    // Rules given as text win over the file, and their errors are reported under the name "rules".
    impl->rules = o.rulesText.empty() ? Rules::load(o.rulesFile, &why) : Rules::parse(o.rulesText, "rules", &why);
    if (!impl->rules) return fail(why);
    const bool pg = isPgUrl(o.store);
    // The message shows the part before the first colon alone, since the rest of a URL may hold a
    // password.
    if (!pg && !o.store.empty() && o.store != "sqlite")
        return fail("unknown --store " + o.store.substr(0, o.store.find(':')) +
                    ": give sqlite or a postgresql:// URL");
    if (pg) {
        // A plain pointer for the callbacks: `impl` is moved into the Server later, but the object
        // it points to stays where it is.
        Impl* i = impl.get();
        impl->pg = PgWorld::open(
            o.store, impl->loop,
            [i](std::function<void()> fn) {
                // The store's results are moved to the loop's thread, and the kick sees to the
                // work they queue there.
                asio::post(i->ioc, [i, fn = std::move(fn)] {
                    fn();
                    i->kick();
                });
            },
            [i](const std::string& line) { i->log(line); }, &why, o.memoryBudget);
        if (!impl->pg) return fail(why);
        impl->pg->onSessionsEnded([i](const std::string& uid) { i->checkSessions(uid); });
        // Points at the cache inside the PgWorld but shares ownership of the whole, so the cache
        // cannot outlive its owner.
        impl->db = std::shared_ptr<EmbeddedDb>(impl->pg, &impl->pg->cache());
    } else if (o.db) {
        impl->db = o.db;
    } else if (o.dataDir.empty()) {
        impl->db = EmbeddedDb::openInMemory();
    } else {
        std::error_code dirError;
        std::filesystem::create_directories(o.dataDir, dirError);
        impl->db = EmbeddedDb::open(o.dataDir, &why, o.memoryBudget);
        if (!impl->db) return fail("cannot open the database in " + o.dataDir.string() + ": " + why);
    }
    if (!pg) {
        // Commits run beside the reading of the next writes; each takes all that came meanwhile.
        Impl* i = impl.get();
        // The order matters: the function is in the list before the flag goes up, and the flag is
        // up before the post, so takeStored() cannot be woken and miss it.
        impl->db->commitInBackground([i](std::function<void()> fn) {
            {
                std::lock_guard<std::mutex> lock(i->storedMutex);
                i->storedFns.push_back(std::move(fn));
            }
            i->storedPending = true;
            asio::post(i->ioc, [i] { i->takeStored(); });
        });
    }
    impl->accounts = pg ? AccountStore::openPg(o.store, o.auth, &why) : AccountStore::open(o.dataDir, o.auth, &why);
    if (!impl->accounts)
        return fail(pg ? why : "cannot open the accounts in " + o.dataDir.string() + ": " + why);
    // With PostgreSQL the directory is still needed for operator.key.
    if (pg && !o.dataDir.empty()) {
        std::error_code dirError;
        std::filesystem::create_directories(o.dataDir, dirError);
    }
    // Without a directory the key lives in memory, differs at each start and can be had from
    // operatorKey().
    if (o.dataDir.empty()) {
        unsigned char raw[32];
        randombytes_buf(raw, sizeof raw);
        char hex[65];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        impl->opKey = hex;
    } else {
        impl->opKey = readOrCreateKey(o.dataDir / "operator.key", &why);
        if (impl->opKey.empty()) return fail(why);
    }
    const tcp::endpoint ep(addr, static_cast<unsigned short>(portNum));
    // Each step runs only if those before it worked, so `ec` keeps the first error.
    impl->acceptor.open(ep.protocol(), ec);
    // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(ep, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    // shedOne() calls accept4 on this descriptor directly and must not block when the waiting
    // connection has gone.
    if (!ec) impl->acceptor.non_blocking(true, ec);
    if (ec) return fail("cannot listen on " + l + ": " + ec.message());
    impl->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    impl->connectionCap = o.maxConnections;
    if (impl->connectionCap == 0) {
        // Room for the store, the accounts, the reserve and the PostgreSQL connections.
        rlimit files{};
        // The soft limit is what counts: 1024 descriptors give a cap of 960. Up to 128 half is
        // kept back instead, so 100 give 50.
        getrlimit(RLIMIT_NOFILE, &files);
        const rlim_t room = files.rlim_cur == RLIM_INFINITY ? 1'000'000 : files.rlim_cur;
        impl->connectionCap = room > 128 ? static_cast<size_t>(room - 64) : static_cast<size_t>(room / 2);
    }
    if (!pg) {
        Impl* i = impl.get();
        impl->db->onStoreState([i](bool storing, const std::string& error) {
            if (storing) i->log("the store is storing again", true);
            else i->log("the store cannot store changes: " + error + "; writes wait until it can", true);
        });
    }
    // hardware_concurrency() may return 0 when it is unknown; the lower bound of 1 covers that,
    // here and for the socket threads.
    impl->pool = std::make_unique<HashPool>(
        o.signIn.threads > 0 ? o.signIn.threads : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)),
        static_cast<size_t>(std::max(0, o.signIn.queue)));
    // The work guard must be there before the thread starts, or run() would return at once for
    // want of work. The socket contexts below follow the same rule.
    impl->lookupWork.emplace(impl->lookupCtx.get_executor());
    impl->lookupThread = std::thread([c = &impl->lookupCtx] { c->run(); });
    const unsigned socketThreads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u);
    for (unsigned t = 0; t < socketThreads; ++t) {
        impl->sockets.push_back(std::make_unique<asio::io_context>(1));
        impl->socketWork.emplace_back(impl->sockets.back()->get_executor());
    }
    for (auto& c : impl->sockets) impl->socketThreads.emplace_back([c = c.get()] { c->run(); });
    auto s = std::unique_ptr<Server>(new Server(std::move(impl)));
    // This only registers the first accept; its handler waits until run() or start() drives `ioc`.
    // The socket contexts must exist by now, as accept() picks one.
    s->impl_->accept();
    return s;
}

// Asks the socket itself, so the port is right when 0 was given. It throws once shutdown() has
// closed the acceptor.
uint16_t Server::port() const { return impl_->acceptor.local_endpoint().port(); }
const std::string& Server::operatorKey() const { return impl_->opKey; }
EmbeddedDb& Server::db() { return *impl_->db; }
size_t Server::connections() const { return impl_->conns.size(); }
bool Server::settled(const std::vector<int64_t>& heads) {
    bool done = false;
    call([&] { done = impl_->pg && impl_->pg->settled(heads); });
    return done;
}

// Tests idle() and reads the heads in one call on the loop's thread, so no other handler runs
// between the two. When the store is not idle, or is not PostgreSQL, `heads` stays as it was.
bool Server::held(std::vector<int64_t>& heads) {
    bool idle = false;
    call([&] {
        idle = impl_->pg && impl_->pg->idle();
        if (idle) heads = impl_->pg->applied();
    });
    return idle;
}

void Server::run() {
    asio::signal_set signals(impl_->ioc, SIGTERM, SIGINT);
    // The handler runs as ordinary work on the loop, so shutdown() is not bound by the limits of a
    // signal handler. There is one wait, so a second signal does not start the stop again.
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) impl_->shutdown();
    });
    impl_->ioThreadId = std::this_thread::get_id();
    impl_->log("listening on " + impl_->acceptor.local_endpoint().address().to_string() + ":" +
                   std::to_string(port()) + (impl_->tls ? " (TLS)" : "") + (impl_->pg ? ", store PostgreSQL" : "") +
                   ", at most " + std::to_string(impl_->connectionCap) + " connections",
               true);
    // Blocks until waitClosed() stops the context. The socket threads are joined before closeAll()
    // touches the connections.
    impl_->ioc.run();
    impl_->stopSockets();
    impl_->closeAll();
}

// Runs the loop on a thread of its own and returns; signals are not handled here, so stop() or the
// destructor ends it.
void Server::start() {
    impl_->ioThread = std::thread([this] {
        impl_->ioThreadId = std::this_thread::get_id();
        impl_->ioc.run();
    });
}

void Server::stop() {
    // Returns at once; the stop itself runs on the loop, and the destructor waits for its end.
    asio::post(impl_->ioc, [i = impl_.get()] { i->shutdown(); });
}

void Server::call(const std::function<void()>& fn) {
    // On the loop's own thread, posting and waiting would wait for itself for ever. With no thread
    // from start() there is nobody to post to, so `fn` runs here.
    if (std::this_thread::get_id() == impl_->ioThreadId || !impl_->ioThread.joinable()) {
        fn();
        return;
    }
    std::promise<void> done;
    // Capturing by reference is sound because this function does not return before set_value().
    asio::post(impl_->ioc, [&] {
        fn();
        done.set_value();
    });
    done.get_future().wait();
}

void Server::step(double dt) {
    // Moves the loop on by hand, which is what manualFrames needs, since kick() then queues
    // nothing.
    call([&] { impl_->loop.frameMicros(Loop::toMicros(dt)); });
}

}  // namespace gm
