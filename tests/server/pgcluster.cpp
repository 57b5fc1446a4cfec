#include "pgcluster.h"

#include <arpa/inet.h>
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

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "server/pg_conn.h"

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

int shell(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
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

std::unique_ptr<PgCluster>& theCluster() {
    static std::unique_ptr<PgCluster> c;
    return c;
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
    if (!n->start(durable, why)) return nullptr;
    c = std::move(n);
    return c.get();
}

// Where clusters go: a memory file system when it has room, as nothing there needs to
// outlive the tests; the disk for a cluster whose commits must reach it.
static std::string scratchDir(bool durable) {
    struct statvfs fs {};
    if (!durable && statvfs("/dev/shm", &fs) == 0 && access("/dev/shm", W_OK) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= (1ull << 30))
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
    if (shell(runAs_ + bin_ + "/initdb -D " + data + " -U gm -A trust -E UTF8 --locale=C --no-sync --wal-segsize=1 > " + making +
              "/initdb.log 2>&1") != 0) {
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

bool PgCluster::start(bool durable, std::string* why) {
    bin_ = findBin();
    if (bin_.empty()) {
        *why = "PostgreSQL is not installed (no initdb in /usr/lib/postgresql/*/bin or GM_PG_BIN): run "
               "scripts/setup.sh, or set GM_SKIP_POSTGRES=1 to skip the tests that need it";
        return false;
    }
    const std::string base = scratchDir(durable);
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
        runAs_ = "runuser -u postgres -- ";
    }
    const std::string data = dir_ + "/data";
    // A copy of a cluster made once takes a tenth of the time of a new one.
    const std::string tmplDir = templateCluster(base, why);
    if (tmplDir.empty()) return false;
    if (shell(runAs_ + "cp -a " + tmplDir + " " + data + " > " + dir_ + "/copy.log 2>&1") != 0) {
        *why = "cannot copy the prepared cluster " + tmplDir + ": " + slurp(dir_ + "/copy.log");
        return false;
    }
    const std::string opts = std::string("-c listen_addresses=127.0.0.1 -k ") + dir_ +
                             " -c max_connections=300 -c shared_buffers=32MB" +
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
        if (shell(runAs_ + bin_ + "/pg_ctl -D " + data + " -l " + dir_ + "/server.log -W -o \"-p " +
                  std::to_string(port_) + " " + opts + "\" start > " + dir_ + "/pg_ctl.log 2>&1") == 0 &&
            awaitReady(data, changes, 60)) {
            close(changes);
            return true;
        }
        // A postmaster that lost its port to another process has ended by now, or is stopped.
        shell(runAs_ + bin_ + "/pg_ctl -D " + data + " -m immediate -w stop > /dev/null 2>&1");
    }
    close(changes);
    *why = "PostgreSQL did not start: " + slurp(dir_ + "/server.log");
    return false;
}

PgCluster::~PgCluster() {
    if (getpid() != owner_) return;
    // An immediate stop, waited for by the postmaster's end rather than pg_ctl's looks.
    pid_t pid = 0;
    postmaster(dir_ + "/data", pid);
    const int ended = pid > 0 ? endOf(pid) : -1;
    pollfd gone{ended, POLLIN, 0};
    if (ended < 0 || kill(pid, SIGQUIT) != 0 || poll(&gone, 1, 30'000) != 1)
        shell(runAs_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop > /dev/null 2>&1");
    if (ended >= 0) close(ended);
    std::error_code ec;
    fs::remove_all(dir_, ec);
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

std::string PgCluster::newDatabase() {
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    const std::string base = "postgresql://gm@127.0.0.1:" + std::to_string(port_) + "/";
    // Copying the files of the small template beats writing it all to the WAL (the default
    // since PostgreSQL 15).
    const bool fileCopy = std::atoi(fs::path(bin_).parent_path().filename().c_str()) >= 15;
    if (!sql(base + "postgres", "CREATE DATABASE " + name + (fileCopy ? " STRATEGY FILE_COPY" : ""))) return {};
    return base + name;
}

}  // namespace gm::test
