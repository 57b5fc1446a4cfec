// One server process's share of a PostgreSQL world, driven by hand: what the process's
// threads hand to its owner thread waits until the test lets it through.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

#include "pgcluster.h"

#include "platform/db_values.h"
#include "platform/loop.h"
#include "server/pg_store.h"
#include "server/pg_world.h"

namespace gm {
namespace {

// What the world's threads post to the owner thread, run only when the test says.
struct Held {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<std::function<void()>> fns;

    PgWorld::Post post() {
        return [this](std::function<void()> fn) {
            {
                std::lock_guard lk(mu);
                fns.push_back(std::move(fn));
            }
            cv.notify_all();
        };
    }
    // Runs what has come, waiting up to `seconds` for something to come; false if nothing did.
    bool runFor(double seconds) {
        std::deque<std::function<void()>> now;
        {
            std::unique_lock lk(mu);
            if (!cv.wait_for(lk, std::chrono::duration<double>(seconds), [&] { return !fns.empty(); })) return false;
            now.swap(fns);
        }
        for (auto& fn : now) fn();
        return true;
    }
};

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> p;
    splitPath(path, p);
    return p;
}
int orderOf(const std::string& path) { return pgOrderOf(split(path)).value_or(-1); }

// Three chat lines whose orders stand so: `r` below `q`, `p` below `q`.
struct Lines {
    std::string p, q, r;
};
Lines linesInOrder() {
    Lines l;
    for (int i = 0; l.r.empty(); ++i) {
        const std::string a = "chat/p" + std::to_string(i), b = "chat/q" + std::to_string(i),
                          c = "chat/r" + std::to_string(i);
        if (orderOf(a) < orderOf(b) && orderOf(c) < orderOf(b) && orderOf(a) != orderOf(c)) l = Lines{a, b, c};
    }
    return l;
}

class PgWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        GM_PG_DATABASE(u);
        url = u;
        std::string why;
        other = PgConn::connect(url, "gm_tests", &why);
        ASSERT_TRUE(other) << why;
        ASSERT_TRUE(pgstore::prepare(*other, &why)) << why;
    }
    // One change committed by another process.
    void commit(std::vector<std::pair<std::string, Json>> writes) {
        PgChange ch;
        for (auto& [path, value] : writes) ch.writes.push_back(DbWrite{split(path), std::move(value)});
        ch.seq = ++seq;
        std::vector<PgChange*> one{&ch};
        std::string why;
        ASSERT_TRUE(pgstore::commit(*other, "another process", one, false, &why)) << why;
    }

    std::string url;
    std::unique_ptr<PgConn> other;
    uint64_t seq = 0;
    Held held;
    Loop loop;
};

// A node first read while the process is behind comes at the snapshot's revision, and so
// does every change in its order's log that also took other orders (and theirs in turn):
// the listener never sees what came before.
TEST_F(PgWorldTest, ANodeFirstReadJoinsTheTreeWithEveryChangeItsOrderSharedWithOthers) {
    const Lines l = linesInOrder();
    std::string why;
    auto world = PgWorld::open(url, loop, held.post(), [](const std::string&) {}, &why);
    ASSERT_TRUE(world) << why;
    ASSERT_NO_FATAL_FAILURE(commit({{l.r + "/n", 1}}));
    ASSERT_NO_FATAL_FAILURE(commit({{l.q + "/n", 1}, {l.r + "/n", 2}}));   // logged whole under r's order
    ASSERT_NO_FATAL_FAILURE(commit({{l.p + "/n", 1}, {l.q + "/n", 2}}));   // logged whole under p's order
    ASSERT_NO_FATAL_FAILURE(commit({{l.p + "/n", 2}}));

    auto db = world->cache().connect(loop);
    std::vector<int64_t> seen;
    db->listen(split(l.p), nullptr, [&](const DbResult& r, const Snapshot& s) {
        if (r.completed()) seen.push_back(s.child("n").toInt());
    });
    loop.advanceFrames(1);
    ASSERT_EQ(seen, std::vector<int64_t>{2});
    for (const auto& o : {l.p, l.q, l.r})
        EXPECT_EQ(world->applied()[static_cast<size_t>(orderOf(o))], 2) << o << ": its order is behind the node";

    // What the process's reader brings in meanwhile changes nothing; a later write shows.
    ASSERT_NO_FATAL_FAILURE(commit({{l.p + "/n", 3}}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen.back() != 3 && std::chrono::steady_clock::now() < end) {
        held.runFor(0.05);
        loop.advanceFrames(1);
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 3}));
}

// Commits in quick succession are announced together: each notification names the
// process and the revisions of the order it took since the one before, so that together
// they name every revision once, in order; none comes empty (which tells every process to
// read every order's log).
TEST_F(PgWorldTest, CommitsInQuickSuccessionAreAnnouncedTogetherAndWhole) {
    std::string why;
    ASSERT_TRUE(other->run("LISTEN gravenmoor_changes", {}, &why)) << why;
    auto world = PgWorld::open(url, loop, held.post(), [](const std::string&) {}, &why);
    ASSERT_TRUE(world) << why;
    const int o = orderOf("bench/c0");
    constexpr int kCommits = 30;
    int answered = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < kCommits && std::chrono::steady_clock::now() < end; ++i) {
        PgChange ch;
        ch.writes.push_back(DbWrite{split("bench/c0/k" + std::to_string(i % 4)), Json(i)});
        world->submit(std::move(ch), [&](const PgChange&, const DbResult& r) { answered += r.completed() ? 1 : 0; });
        while (answered <= i && std::chrono::steady_clock::now() < end) held.runFor(0.05);
    }
    ASSERT_EQ(answered, kCommits);
    std::vector<std::string> told;
    int64_t upTo = 0;   // the revisions named so far, in order
    std::string origin;
    while (upTo < kCommits && std::chrono::steady_clock::now() < end) {
        pollfd p{PQsocket(other->raw()), POLLIN, 0};
        poll(&p, 1, 50);
        ASSERT_TRUE(PQconsumeInput(other->raw()));
        while (PGnotify* n = PQnotifies(other->raw())) {
            const std::string payload = n->extra ? n->extra : "";
            PQfreemem(n);
            told.push_back(payload);
            const size_t at = payload.find(' ');
            ASSERT_NE(at, std::string::npos) << "\"" << payload << "\" names no revision";
            if (origin.empty()) origin = payload.substr(0, at);
            EXPECT_EQ(payload.substr(0, at), origin) << payload;
            int ord = -1;
            long long to = 0, from = 0;
            ASSERT_EQ(std::sscanf(payload.c_str() + at + 1, "%d:%lld:%lld", &ord, &to, &from), 3) << payload;
            EXPECT_EQ(ord, o) << payload;
            EXPECT_EQ(payload.find(' ', at + 1), std::string::npos) << payload << ": one order was written";
            EXPECT_EQ(from, upTo) << payload << ": follows on from the one before";
            EXPECT_GT(to, from) << payload;
            upTo = to;
        }
    }
    EXPECT_EQ(upTo, kCommits) << "the last revisions were never announced";
    EXPECT_LE(told.size(), static_cast<size_t>(kCommits));
}

}  // namespace
}  // namespace gm
