#pragma once
// A PostgreSQL cluster of this test process: a copy, in a temporary folder, of a cluster
// that initdb made once; run as the postgres user when the tests run as root (initdb
// refuses root), on a free loopback port, stopped and removed when the process ends.
// Each test takes a database of its own: one that holds the store's tables as a server
// makes them on its first start (copied from a database the cluster prepares once; the
// tree is empty), or an empty one for tests of that making.
//
// Under CTest the entries that need PostgreSQL share one cluster instead: an entry of its
// own starts it before them and another stops it after them (tests/CMakeLists.txt); they
// find it in the folder GM_PG_SHARED names, by the process id of the runner that started
// them all. Their databases stay until the cluster ends: a drop costs PostgreSQL a
// checkpoint, and the cluster's folder goes as a whole. A process of its own, started
// with the cluster, keeps a few databases with the store's tables made ahead, each
// named by a file that a test takes by removing it: most test processes then open no
// connection of their own to make databases, and wait for none. Run any other way, a process
// starts its own. Either cluster ends with the process it was
// started for (the test process, or the runner), also when that process crashes.
//
// Without PostgreSQL's programs the tests that need it fail, saying how to install them;
// a developer may set GM_SKIP_POSTGRES=1 to skip them instead. GM_PG_BIN names the folder
// of initdb and pg_ctl when they are not in /usr/lib/postgresql/VERSION/bin.
#include <memory>
#include <string>
#include <vector>

#include "server/pg_conn.h"

namespace gm::test {

class PgCluster {
public:
    // The process's cluster, started on first use; null with `why` when it cannot start.
    // `durable`: commits reach the disk (benchmarks); tests run without fsync.
    static PgCluster* get(std::string* why, bool durable = false);
    // True when PostgreSQL's programs are missing and GM_SKIP_POSTGRES=1 allows skipping.
    static bool skipAllowed();
    // The shared cluster of the runner of this process: started (nothing is started when
    // skipping is allowed), and stopped.
    static bool startShared(std::string* why);
    static bool stopShared(std::string* why);
    // The shared cluster's maker of databases ahead (a process of its own, started by
    // startShared): returns once the cluster has ended.
    static bool makeAhead(std::string* why);
    ~PgCluster();

    // A new database holding the store's empty tables, or none: its postgresql:// URL.
    std::string newDatabase();
    std::string newEmptyDatabase();
    uint16_t port() const { return port_; }
    // SQL as the superuser on `url`'s database; false with `why`.
    static bool sql(const std::string& url, const std::string& statement, std::string* why = nullptr);

private:
    PgCluster() = default;
    bool start(bool durable, bool shared, std::string* why);
    bool useShared(const std::string& runFile);
    // Stops the cluster once process `pid` (or the postmaster) has ended, and removes
    // its folder and `alsoRemove`; a process of its own that outlives this one.
    bool watch(int pid, const std::string& alsoRemove, std::string* why);
    // Runs `statement` on the cluster's own database, on a connection kept for it.
    bool admin(const std::string& statement, std::string* why = nullptr);
    // The database that newDatabase() copies: made once.
    bool storeTemplate(std::string* why);
    std::string makeDatabase(const std::string& from);
    // A database made ahead in the shared cluster, taken for this process; empty when none is ready.
    std::string takeMadeAhead();
    bool startMaker(const std::string& runFile, std::string* why);
    std::string templateCluster(const std::string& base, std::string* why) const;
    std::string dir_, bin_;
    std::vector<std::string> runAs_;   // what runs a program as the cluster's owner, when that is another user
    unsigned ownerUid_ = 0, ownerGid_ = 0;   // the user PostgreSQL runs as, when not this one
    uint16_t port_ = 0;
    int owner_ = 0;          // the process that started it stops it
    bool shared_ = false;    // the runner's: this process only makes databases in it
    int databases_ = 0;
    bool templated_ = false;
    std::unique_ptr<PgConn> admin_;
};

// The URL of a new database for the running test; fails it (or skips it, as allowed).
#define GM_PG_DATABASE(url) GM_PG_DATABASE_MADE(url, newDatabase)
// The same, without the store's tables.
#define GM_PG_EMPTY_DATABASE(url) GM_PG_DATABASE_MADE(url, newEmptyDatabase)
#define GM_PG_DATABASE_MADE(url, make)                                                      \
    std::string url;                                                                        \
    do {                                                                                    \
        std::string pg_why_;                                                                \
        auto* pg_cluster_ = ::gm::test::PgCluster::get(&pg_why_);                           \
        if (!pg_cluster_ && ::gm::test::PgCluster::skipAllowed()) GTEST_SKIP() << pg_why_;  \
        ASSERT_TRUE(pg_cluster_) << pg_why_;                                                \
        url = pg_cluster_->make();                                                          \
        ASSERT_FALSE(url.empty()) << "cannot create a test database";                       \
    } while (0)

}  // namespace gm::test
