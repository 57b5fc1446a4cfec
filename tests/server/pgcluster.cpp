#include "pgcluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "programrun.h"
#include "server/pg_conn.h"
#include "server/pg_store.h"

namespace gm::test {

namespace {

namespace fs = std::filesystem;

// The newest installed PostgreSQL's programs (GM_PG_BIN names another folder).
std::string findBin() {
    if (const char* e = std::getenv("GM_PG_BIN"); e && *e) {
        std::error_code ec;
        return fs::exists(fs::path(e) / "initdb", ec) ? std::string(e) : std::string();
    }
    std::string best;
    int bestVersion = -1;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = d.path().filename().string();
        const int v = std::atoi(name.c_str());
        if (v > bestVersion && fs::exists(d.path() / "bin" / "initdb")) {
            bestVersion = v;
            best = (d.path() / "bin").string();
        }
    }
    return best;
}

uint16_t freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

// Runs `argv` after `runAs`, its output and messages to `log` (empty: none); its exit status.
int run(const std::vector<std::string>& runAs, std::vector<std::string> argv, const std::string& log = {}) {
    argv.insert(argv.begin(), runAs.begin(), runAs.end());
    return test::runProgram({std::move(argv), {}, log});
}

std::string slurp(const std::string& file) {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
}

// A descriptor that becomes readable once process `pid` has ended (-1 when it cannot).
int endOf(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// The postmaster's process id from its lock file, and whether it says it takes connections.
bool postmaster(const std::string& data, pid_t& pid) {
    std::ifstream in(data + "/postmaster.pid");
    std::string line;
    bool ready = false;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == 1) pid = static_cast<pid_t>(std::atoi(line.c_str()));
        if (n == 8) ready = line.rfind("ready", 0) == 0;
    }
    return ready && pid > 0;
}

// Waits until the postmaster of `data` takes connections: woken by each change in the
// folder (the postmaster marks its lock file ready) or by the postmaster's end. `changes`
// watches the folder from before the start, so that no change is missed.
bool awaitReady(const std::string& data, int changes, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int ended = -1;   // a pidfd: readable once the postmaster is gone
    bool ready = false, seen = false;
    for (;;) {
        pid_t pid = 0;
        ready = postmaster(data, pid);
        if (ready) break;
        // Its lock file gone once it was there, or its process: it did not start.
        if (pid <= 0 && seen) break;
        seen = seen || pid > 0;
        if (pid > 0 && ended < 0 && (ended = endOf(pid)) < 0 && errno == ESRCH) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{changes, POLLIN, 0}, {ended, POLLIN, 0}};
        if (poll(fds, ended >= 0 ? 2 : 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (ended >= 0 && (fds[1].revents & POLLIN)) break;
        char buf[4096];
        while (read(changes, buf, sizeof buf) > 0) {
        }
    }
    if (ended >= 0) close(ended);
    return ready;
}

// The test clusters take neither Kerberos nor TLS: the client's look for credentials and
// its offer of TLS cost each connection for nothing. Set before any thread starts; the
// servers the tests start inherit it.
[[maybe_unused]] const bool plainConnections = [] {
    setenv("PGGSSENCMODE", "disable", 0);
    setenv("PGSSLMODE", "disable", 0);
    return true;
}();

std::unique_ptr<PgCluster>& theCluster() {
    static std::unique_ptr<PgCluster> c;
    return c;
}

// The file that describes the shared cluster of the runner `runner` ("PORT FOLDER"), in
// the folder GM_PG_SHARED names; empty when it names none.
std::string runFileOf(pid_t runner) {
    const char* e = std::getenv("GM_PG_SHARED");
    if (!e || !*e) return {};
    return std::string(e) + "/run-" + std::to_string(runner);
}

bool readRunFile(const std::string& file, uint16_t& port, std::string& dir) {
    std::ifstream in(file);
    unsigned p = 0;
    if (!(in >> p >> dir) || p == 0 || p > 65535) return false;
    port = static_cast<uint16_t>(p);
    return true;
}

// Stops the postmaster of the cluster in `dir` (its data in dir/data) and waits for its end.
void stopPostmaster(const std::string& dir, const std::vector<std::string>& pgCtl) {
    pid_t pid = 0;
    postmaster(dir + "/data", pid);
    const int ended = pid > 0 ? endOf(pid) : -1;
    pollfd gone{ended, POLLIN, 0};
    // An immediate stop, waited for by the postmaster's end rather than pg_ctl's looks.
    if (ended < 0 || kill(pid, SIGQUIT) != 0 || poll(&gone, 1, 30'000) != 1)
        run(pgCtl, {"-D", dir + "/data", "-m", "immediate", "-w", "stop"});
    if (ended >= 0) close(ended);
}

// Where the shared cluster's databases made ahead are named, one empty file each.
std::string aheadDir(const std::string& dir) { return dir + "/ahead"; }
std::string makerPidFile(const std::string& dir) { return dir + "/maker.pid"; }
// Databases with the store's tables kept made ahead: a run's first entries take several at once.
constexpr int kAhead = 6;

// The cluster a run file describes, stopped and removed with the file (its maker first, so
// that nothing writes in the folder while it goes).
void stopRun(const std::string& file, const std::vector<std::string>& pgCtl) {
    uint16_t port = 0;
    std::string dir;
    std::error_code ec;
    if (readRunFile(file, port, dir)) {
        // The maker named there, unless that process is gone and its id taken by another.
        const pid_t maker = static_cast<pid_t>(std::atoi(slurp(makerPidFile(dir)).c_str()));
        if (maker > 0 && slurp("/proc/" + std::to_string(maker) + "/cmdline").find("DISABLED_MakeAhead") != std::string::npos) {
            const int ended = endOf(maker);
            pollfd gone{ended, POLLIN, 0};
            if (ended >= 0 && kill(maker, SIGTERM) == 0) poll(&gone, 1, 30'000);
            if (ended >= 0) close(ended);
        }
        stopPostmaster(dir, pgCtl);
        fs::remove_all(dir, ec);
    }
    fs::remove(file, ec);
}

// What runs a program as the postgres user when this process is root's.
std::vector<std::string> runAsOwner() {
    if (geteuid() != 0) return {};
    return {"runuser", "-u", "postgres", "--"};
}

std::vector<std::string> pgCtl(const std::string& bin) {
    std::vector<std::string> argv = runAsOwner();
    argv.push_back(bin + "/pg_ctl");
    return argv;
}

}  // namespace

bool PgCluster::skipAllowed() {
    const char* e = std::getenv("GM_SKIP_POSTGRES");
    return e && std::string(e) == "1" && findBin().empty();
}

PgCluster* PgCluster::get(std::string* why, bool durable) {
    auto& c = theCluster();
    if (c) return c.get();
    std::unique_ptr<PgCluster> n(new PgCluster());
    // The runner's cluster when it started one; never for commits that must reach the disk.
    if (const std::string run = durable ? std::string() : runFileOf(getppid()); !run.empty() && n->useShared(run)) {
        c = std::move(n);
        return c.get();
    }
    n.reset(new PgCluster());
    if (!n->start(durable, false, why)) return nullptr;
    if (!n->watch(getpid(), {}, why)) return nullptr;
    c = std::move(n);
    return c.get();
}

bool PgCluster::useShared(const std::string& runFile) {
    pid_t pid = 0;
    if (!readRunFile(runFile, port_, dir_) || !postmaster(dir_ + "/data", pid)) return false;
    bin_ = findBin();
    shared_ = true;
    owner_ = getpid();
    return !bin_.empty();
}

bool PgCluster::startShared(std::string* why) {
    const std::string run = runFileOf(getppid());
    if (run.empty()) {
        *why = "GM_PG_SHARED names no folder for the shared cluster";
        return false;
    }
    if (skipAllowed()) return true;   // each test skips itself
    const std::string bin = findBin();
    // Clusters of runners that have ended (their watchers gone too), and one left under
    // this runner's id by an earlier process of that id.
    std::error_code ec;
    const fs::path folder = fs::path(run).parent_path();
    fs::create_directories(folder, ec);
    for (const auto& f : fs::directory_iterator(folder, ec)) {
        const std::string name = f.path().filename().string();
        if (name.rfind("run-", 0) != 0) continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + 4));
        if (pid == getppid() || (kill(pid, 0) != 0 && errno == ESRCH)) stopRun(f.path().string(), pgCtl(bin));
    }
    PgCluster c;
    if (!c.start(false, true, why) || !c.storeTemplate(why)) return false;
    const std::string made = run + ".new";
    std::ofstream(made) << c.port_ << ' ' << c.dir_ << '\n';
    if (rename(made.c_str(), run.c_str()) != 0 || !c.watch(getppid(), run, why)) {
        if (why->empty()) *why = "cannot write " + run;
        fs::remove(run, ec);
        return false;
    }
    c.owner_ = 0;   // it outlives this process
    // Without its maker each test makes its own databases.
    std::string ignored;
    c.startMaker(run, &ignored);
    return true;
}

bool PgCluster::startMaker(const std::string& runFile, std::string* why) {
    std::error_code ec;
    if (!fs::create_directory(aheadDir(dir_), ec)) {
        *why = "cannot make " + aheadDir(dir_);
        return false;
    }
    // This program again, running the maker's entry; all it needs is made before the fork.
    std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=PgSharedCluster.DISABLED_MakeAhead",
                                  "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
    std::vector<std::string> env{"GM_PG_MAKER=" + runFile};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GM_PG_MAKER=", 0) != 0) env.push_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t m = fork();
    if (m == 0) {
        // Off the runner's pipes, which it must not hold open.
        setsid();
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        syscall(SYS_close_range, 3u, ~0u, 0u);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (m < 0) {
        *why = "cannot start the maker of databases";
        return false;
    }
    std::ofstream(makerPidFile(dir_)) << m << '\n';
    return true;
}

bool PgCluster::makeAhead(std::string* why) {
    const char* run = std::getenv("GM_PG_MAKER");
    PgCluster c;
    pid_t server = 0;
    if (!run || !readRunFile(run, c.port_, c.dir_) || !postmaster(c.dir_ + "/data", server)) {
        *why = "no shared cluster to make databases in";
        return false;
    }
    c.bin_ = findBin();
    c.shared_ = true;
    const std::string ahead = aheadDir(c.dir_);
    const int taken = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const int ended = endOf(server);
    if (taken < 0 || ended < 0 || inotify_add_watch(taken, ahead.c_str(), IN_DELETE) < 0) {
        *why = "cannot watch " + ahead;
        return false;
    }
    // Named by this process's id, as a test names its own: no name is made twice.
    for (;;) {
        int ready = 0;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(ahead, ec)) ready += f.path().filename().string()[0] == 't';
        for (; ready < kAhead; ++ready) {
            const std::string url = c.makeDatabase("gm_store");
            if (url.empty()) return true;   // the cluster is going
            const std::string name = url.substr(url.rfind('/') + 1);
            std::ofstream(ahead + "/." + name).flush();
            if (rename((ahead + "/." + name).c_str(), (ahead + "/" + name).c_str()) != 0) return true;
        }
        pollfd fds[2] = {{taken, POLLIN, 0}, {ended, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
        if (fds[1].revents & POLLIN) return true;
        char buf[4096];
        while (read(taken, buf, sizeof buf) > 0) {
        }
    }
}

std::string PgCluster::takeMadeAhead() {
    const std::string ahead = aheadDir(dir_);
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(ahead, ec)) {
        const std::string name = f.path().filename().string();
        // Whoever removes the file has the database.
        if (name[0] == 't' && unlink(f.path().c_str()) == 0)
            return "postgresql://gm@127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    return {};
}

bool PgCluster::stopShared(std::string* why) {
    const std::string run = runFileOf(getppid());
    if (run.empty()) {
        *why = "GM_PG_SHARED names no folder for the shared cluster";
        return false;
    }
    stopRun(run, pgCtl(findBin()));
    return true;
}

bool PgCluster::watch(int pid, const std::string& alsoRemove, std::string* why) {
    pid_t server = 0;
    postmaster(dir_ + "/data", server);
    const int ends[2] = {endOf(pid), server > 0 ? endOf(server) : -1};
    if (ends[0] < 0 || ends[1] < 0) {
        for (int fd : ends)
            if (fd >= 0) close(fd);
        *why = "cannot watch the PostgreSQL cluster's processes";
        return false;
    }
    // All it needs is made before the fork: after it, only system calls are safe.
    std::vector<std::string> args{"/bin/rm", "-rf", "--", dir_};
    if (!alsoRemove.empty()) args.push_back(alsoRemove);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t w = fork();
    if (w == 0) {
        // In a session of its own and off the runner's pipes, which it must not hold open.
        setsid();
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const int lo = std::min(ends[0], ends[1]), hi = std::max(ends[0], ends[1]);
        syscall(SYS_close_range, 3u, static_cast<unsigned>(lo - 1), 0u);
        syscall(SYS_close_range, static_cast<unsigned>(lo + 1), static_cast<unsigned>(hi - 1), 0u);
        syscall(SYS_close_range, static_cast<unsigned>(hi + 1), ~0u, 0u);
        pollfd fds[2] = {{ends[0], POLLIN, 0}, {ends[1], POLLIN, 0}};
        while (poll(fds, 2, -1) < 0 && errno == EINTR) {
        }
        if (!(fds[1].revents & POLLIN)) {   // the process it was for ended first
            kill(server, SIGQUIT);
            pollfd gone{ends[1], POLLIN, 0};
            if (poll(&gone, 1, 30'000) != 1) kill(server, SIGKILL);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    for (int fd : ends) close(fd);
    if (w < 0) {
        *why = "cannot start the PostgreSQL cluster's watcher";
        return false;
    }
    return true;
}

// Where clusters go: a memory file system when it has room, as nothing there needs to
// outlive the tests; the disk for a cluster whose commits must reach it. A shared cluster
// keeps every database of a run (near a gigabyte).
static std::string scratchDir(bool durable, bool shared) {
    struct statvfs fs {};
    if (!durable && statvfs("/dev/shm", &fs) == 0 && access("/dev/shm", W_OK) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= (shared ? 3ull << 30 : 1ull << 30))
        return "/dev/shm";
    return "/tmp";
}

std::string PgCluster::templateCluster(const std::string& base, std::string* why) const {
    // Kept between runs beside the other processes' temporary clusters; one per user and
    // PostgreSQL version, made whole under another name and then renamed, so a folder of
    // that name is complete. One owned by anyone else is not used.
    const std::string version = fs::path(bin_).parent_path().filename().string();
    // WAL segments of 1 MB instead of 16 make a copy a third of the size.
    const std::string done = base + "/gm-pg-template-" + std::to_string(geteuid()) + "-" + version + "-wal1m";
    const uid_t owner = runAs_.empty() ? geteuid() : ownerUid_;
    auto usable = [&] {
        struct stat st{};
        return lstat(done.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner &&
               (st.st_mode & 077) == 0 && lstat((done + "/PG_VERSION").c_str(), &st) == 0;
    };
    if (usable()) return done;
    std::string tmpl = base + "/gm-pg-making-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *why = "cannot make a temporary folder";
        return {};
    }
    const std::string making = tmpl;
    if (!runAs_.empty() && chown(making.c_str(), ownerUid_, ownerGid_) != 0) {
        *why = "cannot hand " + making + " to the postgres user";
        return {};
    }
    const std::string data = making + "/data";
    if (run(runAs_,
            {bin_ + "/initdb", "-D", data, "-U", "gm", "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync",
             "--wal-segsize=1"},
            making + "/initdb.log") != 0) {
        *why = "initdb failed: " + slurp(making + "/initdb.log");
        std::error_code ec;
        fs::remove_all(making, ec);
        return {};
    }
    // Another process may have finished first: then its cluster is used.
    const bool renamed = rename(data.c_str(), done.c_str()) == 0;
    std::error_code ec;
    fs::remove_all(making, ec);
    if (renamed || usable()) return done;
    *why = done + " is not a cluster made by this user";
    return {};
}

bool PgCluster::start(bool durable, bool shared, std::string* why) {
    bin_ = findBin();
    if (bin_.empty()) {
        *why = "PostgreSQL is not installed (no initdb in /usr/lib/postgresql/*/bin or GM_PG_BIN): run "
               "scripts/setup.sh, or set GM_SKIP_POSTGRES=1 to skip the tests that need it";
        return false;
    }
    const std::string base = scratchDir(durable, shared);
    std::string tmpl = base + "/gm-pg-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        *why = "cannot make a temporary folder";
        return false;
    }
    dir_ = tmpl;
    owner_ = getpid();
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            *why = "running as root, and there is no postgres user to run PostgreSQL as";
            return false;
        }
        ownerUid_ = pw->pw_uid;
        ownerGid_ = pw->pw_gid;
        if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            *why = "cannot hand " + dir_ + " to the postgres user";
            return false;
        }
        runAs_ = runAsOwner();
    }
    const std::string data = dir_ + "/data";
    // A copy of a cluster made once takes a tenth of the time of a new one.
    const std::string tmplDir = templateCluster(base, why);
    if (tmplDir.empty()) return false;
    if (run(runAs_, {"cp", "-a", tmplDir, data}, dir_ + "/copy.log") != 0) {
        *why = "cannot copy the prepared cluster " + tmplDir + ": " + slurp(dir_ + "/copy.log");
        return false;
    }
    // Nothing a test needs runs in the background: no vacuum, replication or parallel
    // workers, and no table statistics, which only vacuum would read (each session's end
    // writes them out). A shared cluster serves several test processes at once.
    const std::string opts = std::string("-c listen_addresses=127.0.0.1 -k ") + dir_ +
                             (shared ? " -c max_connections=1000 -c shared_buffers=128MB"
                                     : " -c max_connections=300 -c shared_buffers=32MB") +
                             " -c autovacuum=off -c track_counts=off -c wal_level=minimal -c max_wal_senders=0"
                             " -c max_logical_replication_workers=0 -c max_parallel_workers_per_gather=0"
                             // Shared memory segments in the cluster's folder: gone with it
                             // also after an immediate stop, which leaves them behind.
                             " -c dynamic_shared_memory_type=mmap" +
                             (durable ? "" : " -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // pg_ctl's own wait looks every tenth of a second; this one wakes when the postmaster
    // writes that it is ready.
    const int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes < 0 || inotify_add_watch(changes, data.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
        if (changes >= 0) close(changes);
        *why = "cannot watch " + data;
        return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        if (run(runAs_,
                {bin_ + "/pg_ctl", "-D", data, "-l", dir_ + "/server.log", "-W", "-o",
                 "-p " + std::to_string(port_) + " " + opts, "start"},
                dir_ + "/pg_ctl.log") == 0 &&
            awaitReady(data, changes, 60)) {
            close(changes);
            return true;
        }
        // A postmaster that lost its port to another process has ended by now, or is stopped.
        run(runAs_, {bin_ + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"});
    }
    close(changes);
    *why = "PostgreSQL did not start: " + slurp(dir_ + "/server.log");
    return false;
}

PgCluster::~PgCluster() {
    if (getpid() != owner_) return;
    if (shared_) return;
    stopPostmaster(dir_, pgCtl(bin_));
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

bool PgCluster::admin(const std::string& statement, std::string* why) {
    std::string err;
    if (!admin_ || !admin_->alive())
        admin_ = PgConn::connect("postgresql://gm@127.0.0.1:" + std::to_string(port_) + "/postgres", "gm_tests", &err);
    if (!admin_) {
        if (why) *why = err;
        return false;
    }
    return admin_->run(statement.c_str(), {}, why ? why : &err);
}

bool PgCluster::sql(const std::string& url, const std::string& statement, std::string* why) {
    std::string err;
    auto c = PgConn::connect(url, "gm_tests", &err);
    if (!c) {
        if (why) *why = err;
        return false;
    }
    return c->run(statement.c_str(), {}, why ? why : &err);
}

bool PgCluster::storeTemplate(std::string* why) {
    if (templated_) return true;
    // Made under another name and renamed once whole, so that a half-made one is never copied.
    const std::string base = "postgresql://gm@127.0.0.1:" + std::to_string(port_) + "/";
    std::string err;
    if (!admin("CREATE DATABASE gm_store_making", &err)) {
        *why = "cannot make the store's template database: " + err;
        return false;
    }
    {
        auto c = PgConn::connect(base + "gm_store_making", "gm_tests", &err);
        if (!c || !pgstore::prepare(*c, &err)) {
            *why = "cannot make the store's template database: " + err;
            return false;
        }
    }
    // No session may stay on a database that is being copied.
    if (!admin("ALTER DATABASE gm_store_making RENAME TO gm_store", &err) ||
        !admin("ALTER DATABASE gm_store WITH IS_TEMPLATE true ALLOW_CONNECTIONS false", &err)) {
        *why = "cannot make the store's template database: " + err;
        return false;
    }
    templated_ = true;
    return true;
}

std::string PgCluster::newDatabase() {
    std::string why;
    if (!shared_ && !storeTemplate(&why)) {
        ADD_FAILURE() << why;
        return {};
    }
    if (shared_)
        if (std::string url = takeMadeAhead(); !url.empty()) return url;
    return makeDatabase("gm_store");
}

std::string PgCluster::newEmptyDatabase() { return makeDatabase("template1"); }

std::string PgCluster::makeDatabase(const std::string& from) {
    const std::string base = "postgresql://gm@127.0.0.1:" + std::to_string(port_) + "/";
    // Copying the files of the small template beats writing it all to the WAL (the default
    // since PostgreSQL 15).
    const bool fileCopy = std::atoi(fs::path(bin_).parent_path().filename().c_str()) >= 15;
    // A process of the same id may have left one of the name in a shared cluster.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
        if (!admin("CREATE DATABASE " + name + " TEMPLATE " + from + (fileCopy ? " STRATEGY FILE_COPY" : ""))) {
            if (!shared_) return {};
            continue;
        }
        return base + name;
    }
    return {};
}

}  // namespace gm::test
