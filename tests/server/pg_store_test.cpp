// The PostgreSQL store's commits: revisions in order per order, compare-and-set, resends
// applied once, the rows a write replaces, a revision log that no longer reaches back, and
// a store made before revisions had orders.
#include <gtest/gtest.h>

#include "pgcluster.h"

#include <functional>
#include <map>

#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "server/pg_sort.h"
#include "server/pg_store.h"

namespace gm {
namespace {

class PgStoreTest : public ::testing::Test {
protected:
    // A store as a first start makes it (making it from nothing is the migration's case).
    void SetUp() override {
        GM_PG_DATABASE(u);
        std::string why;
        url = u;
        c = PgConn::connect(u, "gm_tests", &why);
        ASSERT_TRUE(c) << why;
        ASSERT_TRUE(pgstore::prepare(*c, &why)) << why;
    }
    PgChange write(const std::string& path, Json value) {
        PgChange ch;
        std::vector<std::string> p;
        if (!path.empty()) splitPath(path, p);
        ch.writes.push_back(DbWrite{p, std::move(value)});
        ch.seq = ++seq;
        return ch;
    }
    PgChange cas(const std::string& path, Json expect, Json value, std::string tx = {}) {
        PgChange ch;
        ch.kind = PgChange::Kind::Cas;
        splitPath(path, ch.path);
        ch.expect = std::move(expect);
        ch.value = std::move(value);
        ch.tx = std::move(tx);
        ch.seq = ++seq;
        return ch;
    }
    bool commit(std::vector<PgChange*> changes, bool resent = false) {
        std::string why;
        const bool ok = pgstore::commit(*c, "me", changes, resent, &why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }
    Json at(const std::string& path) {
        std::vector<std::string> p;
        if (!path.empty()) splitPath(path, p);
        Json out;
        std::string why;
        EXPECT_TRUE(pgstore::readNode(*c, p, out, &why)) << why;
        return out;
    }
    int64_t rows() { return c->exec("SELECT count(*) FROM gm_leaves").integer(0, 0); }
    static int order(const std::string& path) {
        std::vector<std::string> p;
        splitPath(path, p);
        return pgOrderOf(p).value_or(-1);
    }
    // Each order's revisions after `after`, from the whole log.
    std::vector<PgRevision> since(const PgHeads& after, std::vector<int>& gaps, PgHeads& heads) {
        std::vector<PgRevision> revs;
        std::string why;
        EXPECT_TRUE(pgstore::since(*c, after, {}, 1000, revs, gaps, heads, &why)) << why;
        return revs;
    }
    // The log replayed in an order the commits allow: each order in turn, a change of
    // several orders once every one of them is at it, and a change of subtrees' orders
    // between the wide revision it follows and the next.
    static Json replay(const std::vector<PgRevision>& revs) {
        std::map<std::pair<int, int64_t>, const PgRevision*> whole;
        for (const auto& r : revs)
            if (!r.part) whole[{r.ord, r.rev}] = &r;
        PgHeads at(kPgOrderRows, 0);
        DbTree tree;
        auto next = [&](const PgRevision& r) {
            for (const auto& p : r.parts)
                if (at[static_cast<size_t>(p.ord)] + 1 != p.rev) return false;
            if (r.ord != kPgWide) return r.wide == at[kPgWide];
            for (const auto& [k, o] : whole)   // every change that came before it is in
                if (k.first != kPgWide && o->wide < r.rev) return false;
            return true;
        };
        for (bool moved = true; moved;) {
            moved = false;
            for (auto it = whole.begin(); it != whole.end();) {
                if (!next(*it->second)) {
                    ++it;
                    continue;
                }
                for (const auto& w : it->second->writes) tree.write(w.path, w.value);
                for (const auto& p : it->second->parts) at[static_cast<size_t>(p.ord)] = p.rev;
                it = whole.erase(it);
                moved = true;
            }
        }
        EXPECT_TRUE(whole.empty()) << "changes left that never came next in their orders";
        return DbTree::toJson(tree.find({}));
    }
    std::string url;
    std::unique_ptr<PgConn> c;
    uint64_t seq = 0;
};

// A store set up by another version of the program (its mark differs) is set up again at
// the next start, and then bears this version's mark.
TEST_F(PgStoreTest, AStoreSetUpByAnotherVersionIsSetUpAgain) {
    std::string why;
    const std::string mine = c->exec("SELECT obj_description('gm_head'::regclass, 'pg_class')").text(0, 0);
    EXPECT_EQ(mine.rfind("gm-store ", 0), 0u) << mine;
    ASSERT_TRUE(c->run("DROP INDEX gm_sessions_expires", {}, &why)) << why;
    ASSERT_TRUE(c->run("COMMENT ON TABLE gm_head IS 'gm-store 0123456789abcdef'", {}, &why)) << why;
    ASSERT_TRUE(pgstore::prepare(*c, &why)) << why;
    EXPECT_EQ(c->exec("SELECT count(*) FROM pg_indexes WHERE indexname = 'gm_sessions_expires'").integer(0, 0), 1);
    EXPECT_EQ(c->exec("SELECT obj_description('gm_head'::regclass, 'pg_class')").text(0, 0), mine);
}

TEST_F(PgStoreTest, WritesReplaceWhatStoodThereAndTakeRevisionsInOrder) {
    auto a = write("chat/u1", Json{{"gold", 5}, {"name", "Ann"}});
    auto b = write("chat/u1/gold/extra", 1);   // a leaf becomes a node
    auto d = write("chat/u1/name", nullptr);
    ASSERT_TRUE(commit({&a, &b, &d}));
    EXPECT_EQ(a.rev, 1);
    EXPECT_EQ(b.rev, 2);
    EXPECT_EQ(d.rev, 3);
    EXPECT_EQ(at("chat"), (Json{{"u1", {{"gold", {{"extra", 1}}}}}}));
    EXPECT_EQ(rows(), 1);
    auto e = write("chat/u1", "flat");   // a node becomes a leaf
    ASSERT_TRUE(commit({&e}));
    EXPECT_EQ(at(""), (Json{{"chat", {{"u1", "flat"}}}}));
    EXPECT_EQ(rows(), 1);
    // Keys that sort next to a node's range stay out of it.
    auto f = write("chat/u1-x", 2);
    auto g = write("chat/u10", 3);
    ASSERT_TRUE(commit({&f, &g}));
    auto h = write("chat/u1", nullptr);
    ASSERT_TRUE(commit({&h}));
    EXPECT_EQ(at("chat"), (Json{{"u1-x", 2}, {"u10", 3}}));
    EXPECT_EQ(h.rev, 5) << "the other players' writes took revisions of their own orders";

    const int o = order("chat/u1");
    PgHeads after(kPgOrderRows, 0), heads;
    std::vector<int> gaps;
    after[static_cast<size_t>(o)] = 2;
    std::vector<PgRevision> revs;
    for (auto& r : since(after, gaps, heads))
        if (r.ord == o) revs.push_back(std::move(r));
    EXPECT_TRUE(gaps.empty());
    EXPECT_EQ(heads[static_cast<size_t>(o)], 5);
    ASSERT_EQ(revs.size(), 3u);
    EXPECT_EQ(revs[0].rev, 3);
    EXPECT_EQ(revs.back().rev, 5);
    EXPECT_EQ(joinPath(revs[1].writes[0].path), "chat/u1");
    EXPECT_EQ(revs[1].writes[0].value, "flat");
    // A log that no longer reaches back says so, for that order alone.
    ASSERT_TRUE(c->run(("DELETE FROM gm_revisions WHERE ord = " + std::to_string(o) + " AND rev <= 4").c_str()));
    since(after, gaps, heads);
    EXPECT_EQ(gaps, std::vector<int>{o});
    // An empty log: only a process at an order's head is up to date in it.
    ASSERT_TRUE(c->run("DELETE FROM gm_revisions"));
    PgHeads atHead = heads;
    EXPECT_TRUE(since(atHead, gaps, heads).empty());
    EXPECT_TRUE(gaps.empty());
    atHead[static_cast<size_t>(o)] = 4;
    since(atHead, gaps, heads);
    EXPECT_EQ(gaps, std::vector<int>{o});
    DbTree tree;
    PgHeads loaded;
    std::string why;
    ASSERT_TRUE(pgstore::load(*c, tree, loaded, &why)) << why;
    EXPECT_EQ(loaded, heads);
    EXPECT_EQ(DbTree::toJson(tree.find({})), at(""));
}

TEST_F(PgStoreTest, AWriteUnderARootThatWasALeafLeavesNoRootRow) {
    auto a = write("", 5);
    ASSERT_TRUE(commit({&a}));
    auto b = write("a/b", 1);
    ASSERT_TRUE(commit({&b}));
    EXPECT_EQ(at(""), (Json{{"a", {{"b", 1}}}}));
    EXPECT_EQ(rows(), 1) << "the root's old leaf is gone";
    DbTree tree;
    PgHeads heads;
    std::string why;
    ASSERT_TRUE(pgstore::load(*c, tree, heads, &why)) << why;
    EXPECT_EQ(DbTree::toJson(tree.find({})), (Json{{"a", {{"b", 1}}}}));
}

TEST_F(PgStoreTest, AChangeOfSeveralOrdersTakesARevisionInEachAndIsLoggedWholeOnce) {
    const int oa = order("serverXs/s1/users/a"), ob = order("serverXs/s1/users/b");
    ASSERT_NE(oa, ob);
    auto one = write("serverXs/s1/users/a/x", 1);
    ASSERT_TRUE(commit({&one}));
    PgChange both;
    both.writes = {DbWrite{{"serverXs", "s1", "users", "a", "x"}, 2}, DbWrite{{"serverXs", "s1", "users", "b", "x"}, 2}};
    both.seq = ++seq;
    ASSERT_TRUE(commit({&both}));
    std::vector<PgPart> want{{oa, 2}, {ob, 1}};
    if (ob < oa) want = {{ob, 1}, {oa, 2}};
    EXPECT_EQ(both.parts, want) << "each order once, ascending";
    std::vector<int> gaps;
    PgHeads heads;
    const auto revs = since(PgHeads(kPgOrderRows, 0), gaps, heads);
    int whole = 0, parts = 0;
    for (const auto& r : revs)
        if (r.rev == (r.ord == oa ? 2 : 1) && (r.ord == oa || r.ord == ob)) {
            if (r.part) {
                ++parts;
                EXPECT_EQ(r.parts, std::vector<PgPart>{want[0]}) << "names the order that logs it whole";
            } else {
                ++whole;
                EXPECT_EQ(r.parts, want);
                EXPECT_EQ(r.writes.size(), 2u);
            }
        }
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(replay(revs), at(""));
    // A write above the orders' subtrees takes the wide order, and what follows it says so.
    auto all = write("serverXs/s1/users", Json{{"c", 1}});
    ASSERT_TRUE(commit({&all}));
    EXPECT_EQ(all.parts, (std::vector<PgPart>{PgPart{kPgWide, 1}}));
    auto after = write("serverXs/s1/users/a/y", 3);
    ASSERT_TRUE(commit({&after}));
    EXPECT_EQ(after.wide, 1);
    EXPECT_EQ(both.wide, 0);
    EXPECT_EQ(replay(since(PgHeads(kPgOrderRows, 0), gaps, heads)),
              (Json{{"serverXs", {{"s1", {{"users", {{"c", 1}, {"a", {{"y", 3}}}}}}}}}}));
}

TEST_F(PgStoreTest, CommitsOfOtherOrdersDoNotWaitForAnOrderHeldByAnother) {
    auto first = write("serverXs/s1/users/a/x", 1);
    ASSERT_TRUE(commit({&first}));
    std::string why;
    auto other = PgConn::connect(url, "gm_tests other", &why);
    ASSERT_TRUE(other) << why;
    // Another process's commit of that player stands half done, holding its order.
    ASSERT_TRUE(other->run("BEGIN"));
    ASSERT_TRUE(other->run(("SELECT rev FROM gm_orders WHERE ord = " + std::to_string(order("serverXs/s1/users/a")) +
                            " FOR UPDATE").c_str()));
    // A wait on it would fail here rather than hang.
    ASSERT_TRUE(c->run("SET lock_timeout = '20s'"));
    std::string b = "serverXs/s1/users/b";
    for (int i = 0; order(b) == order("serverXs/s1/users/a"); ++i) b = "serverXs/s1/users/b" + std::to_string(i);
    auto next = write(b + "/x", 2);
    ASSERT_TRUE(commit({&next}));
    EXPECT_EQ(next.rev, 1);
    ASSERT_TRUE(other->run("COMMIT"));
}

// A store made before revisions had orders: one revision for the whole world and one log.
TEST(PgStoreMigration, AStoreWithOneRevisionOrderOpensWithItsTreeAndTransactionIds) {
    GM_PG_EMPTY_DATABASE(u);
    std::string why;
    auto c = PgConn::connect(u, "gm_tests", &why);
    ASSERT_TRUE(c) << why;
    for (const char* s : {
             "CREATE TABLE gm_leaves(path text COLLATE \"C\" PRIMARY KEY, value text NOT NULL, rev bigint NOT NULL)",
             "CREATE TABLE gm_head(id int PRIMARY KEY, rev bigint NOT NULL, sorts bigint NOT NULL DEFAULT 0)",
             "INSERT INTO gm_head VALUES(1, 7, 0)",
             "CREATE TABLE gm_revisions(rev bigint PRIMARY KEY, origin text NOT NULL, seq bigint NOT NULL, "
             "writes text NOT NULL)",
             "INSERT INTO gm_revisions VALUES(7, 'old', 3, '[{\"path\":\"players/a/gold\",\"value\":9}]')",
             "CREATE TABLE gm_tx_ids(owner text NOT NULL, tx text NOT NULL, rev bigint NOT NULL, PRIMARY KEY(owner, tx))",
             "INSERT INTO gm_tx_ids VALUES('u1', 'tx-old', 7)",
             "INSERT INTO gm_leaves VALUES('players/a/gold', '9', 7), ('players/b/name', '\"Bo\"', 2)",
         })
        ASSERT_TRUE(c->run(s, {}, &why)) << why;
    ASSERT_TRUE(pgstore::prepare(*c, &why)) << why;
    ASSERT_TRUE(pgstore::prepare(*c, &why)) << "a second open finds it done: " << why;
    DbTree tree;
    PgHeads heads;
    ASSERT_TRUE(pgstore::load(*c, tree, heads, &why)) << why;
    EXPECT_EQ(DbTree::toJson(tree.find({})), (Json{{"players", {{"a", {{"gold", 9}}}, {"b", {{"name", "Bo"}}}}}}));
    EXPECT_EQ(heads, PgHeads(kPgOrderRows, 0));
    // A transaction committed before is still known, and new ones are numbered after it.
    PgChange again;
    again.kind = PgChange::Kind::Cas;
    again.path = {"players", "a", "gold"};
    again.expect = 8;
    again.value = 10;
    again.tx = "tx-old";
    again.txOwner = "u1";
    again.seq = 1;
    PgChange fresh = again;
    fresh.tx = "tx-new";
    fresh.expect = 9;
    fresh.seq = 2;
    std::vector<PgChange*> both{&again, &fresh};
    ASSERT_TRUE(pgstore::commit(*c, "me", both, false, &why)) << why;
    EXPECT_TRUE(again.committed);
    EXPECT_TRUE(fresh.committed);
    EXPECT_EQ(fresh.rev, 1);
    EXPECT_GT(c->exec("SELECT rev FROM gm_tx_ids WHERE tx = 'tx-new'").integer(0, 0), 7);
    Json gold;
    ASSERT_TRUE(pgstore::readNode(*c, {"players", "a", "gold"}, gold, &why)) << why;
    EXPECT_EQ(gold, 10);
}

// Commits sent down the pipeline before the outcome of the one before: each takes the
// revisions after those before it, the log replays to the rows, and one whose premise fails
// (an order registered meanwhile) stores nothing, nor does the one sent after it.
TEST_F(PgStoreTest, CommitsSentAheadFollowOnAndFailTogether) {
    pgsort::Registry sorts;
    auto first = write("chat/u1/gold", 1);
    std::vector<PgChange*> one{&first};
    std::string why;
    ASSERT_TRUE(pgstore::commit(*c, "me", one, false, &why, &sorts)) << why;
    auto unseen = cas("chat/u1/gold", 1, 2);
    EXPECT_FALSE(pgstore::canSendAhead({&unseen}, sorts)) << "a compare-and-set reads before it writes";
    auto above = write("", Json{{"x", 1}});
    EXPECT_FALSE(pgstore::canSendAhead({&above}, sorts)) << "a write above the subtrees locks them all";

    auto a1 = write("chat/u1", Json{{"gold", 5}, {"name", "Ann"}});
    auto a2 = write("chat/u2/gold", 7);
    auto a3 = write("chat/u1/gold/extra", 1);   // a leaf becomes a node
    auto b1 = write("chat/u1/name", nullptr);
    auto b2 = write("chat/u2", "flat");
    std::vector<PgChange*> a{&a1, &a2, &a3}, b{&b1, &b2};
    ASSERT_TRUE(pgstore::canSendAhead(a, sorts));
    PgPrunes prunes;
    PgAhead sentA, sentB;
    const size_t out = c->groupsOut();   // the first commit's notification, maybe
    ASSERT_TRUE(pgstore::sendAhead(*c, "me", a, sorts, nullptr, prunes, sentA, &why)) << why;
    ASSERT_TRUE(pgstore::sendAhead(*c, "me", b, sorts, &a3, prunes, sentB, &why)) << why;
    EXPECT_EQ(c->groupsOut(), out + 2);
    std::string told;
    ASSERT_TRUE(pgstore::receiveAhead(*c, "me", sentA, prunes, &told, &why)) << why;
    const int u1 = order("chat/u1"), u2 = order("chat/u2");
    EXPECT_EQ(a1.parts, (std::vector<PgPart>{{u1, 2}}));
    EXPECT_EQ(a2.parts, (std::vector<PgPart>{{u2, 1}}));
    EXPECT_EQ(a3.parts, (std::vector<PgPart>{{u1, 3}}));
    EXPECT_NE(told.find(std::to_string(u1) + ":3:1"), std::string::npos) << told;
    ASSERT_TRUE(pgstore::receiveAhead(*c, "me", sentB, prunes, &told, &why)) << why;
    EXPECT_EQ(b1.rev, 4);
    EXPECT_EQ(b2.rev, 2);
    EXPECT_TRUE(b1.committed && b2.committed);
    const Json want{{"chat", {{"u1", {{"gold", {{"extra", 1}}}}}, {"u2", "flat"}}}};
    EXPECT_EQ(at(""), want);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(c->exec("SELECT string_agg(path || '@' || rev, ' ' ORDER BY path) FROM gm_leaves").text(0, 0),
              "chat/u1/gold/extra@3 chat/u2@2")
        << "each leaf under the revision of the change that wrote it";
    PgHeads after(kPgOrderRows, 0), heads;
    std::vector<int> gaps;
    EXPECT_EQ(replay(since(after, gaps, heads)), want);
    EXPECT_EQ(heads[static_cast<size_t>(u1)], 4);

    // Another connection registers an order: a commit sent with the old registry is not
    // stored, nor the one sent after it; stored in turn, both go in.
    auto other = PgConn::connect(url, "gm_tests", &why);
    ASSERT_TRUE(other) << why;
    pgsort::Registry theirs;
    QuerySpec byValue;
    byValue.order = QuerySpec::Order::Value;
    Json window;
    std::vector<std::string> order, child;
    ASSERT_TRUE(pgsort::window(*other, theirs, {"chat"}, byValue, child, window, order, &why)) << why;
    auto c1 = write("chat/u1/gold", 9);
    auto d1 = write("chat/u3", 4);
    std::vector<PgChange*> cs{&c1}, ds{&d1};
    ASSERT_TRUE(pgstore::sendAhead(*c, "me", cs, sorts, nullptr, prunes, sentA, &why)) << why;
    ASSERT_TRUE(pgstore::sendAhead(*c, "me", ds, sorts, &c1, prunes, sentB, &why)) << why;
    EXPECT_FALSE(pgstore::receiveAhead(*c, "me", sentA, prunes, &told, &why));
    EXPECT_NE(why.find("sort orders changed"), std::string::npos) << why;
    EXPECT_FALSE(pgstore::receiveAhead(*c, "me", sentB, prunes, &told, &why));
    EXPECT_TRUE(c->alive());
    EXPECT_EQ(at(""), want) << "nothing of either was stored";
    ASSERT_TRUE(pgstore::commit(*c, "me", cs, false, &why, &sorts)) << why;
    ASSERT_TRUE(pgstore::commit(*c, "me", ds, false, &why, &sorts)) << why;
    EXPECT_EQ(c1.rev, 5);
    EXPECT_EQ(at("chat/u3"), 4);
    ASSERT_TRUE(pgsort::window(*other, theirs, {"chat"}, byValue, child, window, order, &why)) << why;
    EXPECT_EQ(order, (std::vector<std::string>{"u3", "u2", "u1"})) << "the sort rows kept up with the writes";
}

TEST_F(PgStoreTest, ChangesSentTogetherAreReadBackOneByOneAndFoundWhenSentAgain) {
    pgsort::Registry sorts;
    auto first = write("chat/u1/gold", 1);
    std::vector<PgChange*> one{&first};
    std::string why;
    ASSERT_TRUE(pgstore::commit(*c, "me", one, false, &why, &sorts)) << why;
    auto a = write("chat/u1/gold", 2);
    auto other = write("chat/u2/gold", 7);
    auto b = write("chat/u1", Json{{"gold", 3}, {"name", "Ann"}});
    auto d = write("chat/u1/name", nullptr);
    std::vector<PgChange*> batch{&a, &other, &b, &d};
    PgPrunes prunes;
    PgAhead sent;
    ASSERT_TRUE(pgstore::sendAhead(*c, "me", batch, sorts, nullptr, prunes, sent, &why)) << why;
    std::string told;
    ASSERT_TRUE(pgstore::receiveAhead(*c, "me", sent, prunes, &told, &why)) << why;
    const int u1 = order("chat/u1");
    EXPECT_EQ(d.parts, (std::vector<PgPart>{{u1, 4}}));
    EXPECT_EQ(c->exec(("SELECT count(*) FROM gm_revisions WHERE ord = " + std::to_string(u1)).c_str()).integer(0, 0), 2)
        << "the first commit's row and one row of the three sent together";

    // Read from before, inside and at the end of that row: each revision once, in turn.
    for (int64_t from : {0, 1, 2, 3, 4}) {
        PgHeads after(kPgOrderRows, 0), heads;
        after[static_cast<size_t>(u1)] = from;
        std::vector<int> gaps;
        std::vector<int64_t> got;
        std::vector<Json> values;
        for (const auto& r : since(after, gaps, heads))
            if (r.ord == u1) {
                got.push_back(r.rev);
                ASSERT_EQ(r.writes.size(), 1u);
                values.push_back(r.writes[0].value);
            }
        std::vector<int64_t> want;
        for (int64_t k = from + 1; k <= 4; ++k) want.push_back(k);
        EXPECT_EQ(got, want) << "after " << from;
        EXPECT_TRUE(gaps.empty());
        if (from == 1) {
            EXPECT_EQ(values, (std::vector<Json>{2, Json{{"gold", 3}, {"name", "Ann"}}, nullptr}));
        }
    }

    // Their answers were lost: sent again, each is found in that row and none is applied twice.
    auto later = write("chat/u1/gold", 9);
    ASSERT_TRUE(commit({&later}));
    PgChange againB = b, againA = a;
    ASSERT_TRUE(commit({&againA, &againB}, true));
    EXPECT_EQ(againA.parts, (std::vector<PgPart>{{u1, 2}}));
    EXPECT_EQ(againB.parts, (std::vector<PgPart>{{u1, 3}}));
    EXPECT_EQ(at("chat/u1"), (Json{{"gold", 9}}));
}

TEST_F(PgStoreTest, CompareAndSetWritesOnlyOverTheValueItExpects) {
    auto a = write("counter", 1);
    auto ok = cas("counter", 1, 2, "tx-1");
    auto stale = cas("counter", 1, 5);
    ASSERT_TRUE(commit({&a, &ok, &stale}));
    EXPECT_TRUE(ok.committed);
    EXPECT_EQ(ok.rev, 2);
    EXPECT_FALSE(stale.committed);
    EXPECT_EQ(stale.rev, 0);
    EXPECT_EQ(stale.current, 2) << "the value it found";
    // The same transaction sent again (a lost answer) is not applied twice.
    auto again = cas("counter", 1, 2, "tx-1");
    ASSERT_TRUE(commit({&again}));
    EXPECT_TRUE(again.committed);
    EXPECT_EQ(again.parts, ok.parts);
    EXPECT_EQ(at("counter"), 2);
    auto absent = cas("none/here", nullptr, Json{{"a", 1}});
    ASSERT_TRUE(commit({&absent}));
    EXPECT_TRUE(absent.committed);
    EXPECT_EQ(at("none"), (Json{{"here", {{"a", 1}}}}));
}

TEST_F(PgStoreTest, ResentChangesAlreadyInTheLogAreNotAppliedAgain) {
    auto a = write("log/a", 1);
    ASSERT_TRUE(commit({&a}));
    auto b = write("log/a", 2);
    ASSERT_TRUE(commit({&b}));
    // The answer to `a` was lost with the connection: sent again, it must not undo `b`.
    PgChange resend = a;
    auto fresh = write("log/c", 3);
    ASSERT_TRUE(commit({&resend, &fresh}, true));
    EXPECT_TRUE(resend.committed);
    EXPECT_EQ(resend.rev, 1);
    EXPECT_EQ(resend.parts, a.parts);
    EXPECT_TRUE(fresh.committed);
    EXPECT_EQ(at("log"), (Json{{"a", 2}, {"c", 3}}));
}

// Many writes in one transaction end as they would one by one: each case is a run of
// writes, committed together (and, where it may go so, sent ahead together), that must
// leave the tree (and no stray row) that the same writes applied in order leave in memory,
// and a log that replays to the same tree.
struct BatchCase {
    const char* name;
    std::vector<std::pair<std::string, Json>> writes;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class PgStoreBatchTest : public PgStoreTest, public ::testing::WithParamInterface<BatchCase> {
protected:
    void check(bool ahead);
};

TEST_P(PgStoreBatchTest, EndsAsTheSameWritesOneByOne) { check(false); }
TEST_P(PgStoreBatchTest, SentAheadEndsAsTheSameWritesOneByOne) { check(true); }

void PgStoreBatchTest::check(bool ahead) {
    auto seed = write("", Json{{"p", {{"a", {{"x", 1}, {"y", 2}}}, {"b", "leaf"}, {"a-z", 3}}}});
    pgsort::Registry sorts;
    std::vector<PgChange*> first{&seed};
    std::string why;
    ASSERT_TRUE(pgstore::commit(*c, "me", first, false, &why, &sorts)) << why;
    DbTree expected;
    expected.write({}, seed.writes[0].value);
    std::vector<PgChange> changes;
    for (const auto& [path, value] : GetParam().writes) {
        changes.push_back(write(path, value));
        std::vector<std::string> p;
        if (!path.empty()) splitPath(path, p);
        Json v = value;
        ASSERT_FALSE(normaliseValue(v, kDbMaxDepth - p.size()));
        expected.write(p, v);
    }
    std::vector<PgChange*> all;
    for (auto& ch : changes) all.push_back(&ch);
    if (!ahead) {
        ASSERT_TRUE(commit(all));
    } else {
        // Only plain writes under one subtree's order go ahead: a write above them does not.
        if (!pgstore::canSendAhead(all, sorts)) GTEST_SKIP() << "writes above the subtrees are not sent ahead";
        PgPrunes prunes;
        PgAhead sent;
        std::string told;
        ASSERT_TRUE(pgstore::sendAhead(*c, "me", all, sorts, nullptr, prunes, sent, &why)) << why;
        ASSERT_TRUE(pgstore::receiveAhead(*c, "me", sent, prunes, &told, &why)) << why;
    }
    const Json want = DbTree::toJson(expected.find({}));
    EXPECT_EQ(at(""), want);
    DbTree loaded;
    PgHeads heads;
    ASSERT_TRUE(pgstore::load(*c, loaded, heads, &why)) << why;
    EXPECT_EQ(DbTree::toJson(loaded.find({})), want) << "rows left over or missing";
    std::function<int64_t(const Json&)> leaves = [&](const Json& v) -> int64_t {
        if (!v.is_object()) return v.is_null() ? 0 : 1;
        int64_t n = 0;
        for (const auto& [k, child] : v.items()) n += leaves(child);
        return n;
    };
    EXPECT_EQ(rows(), leaves(want)) << "a row for each leaf, none hidden under another";
    // A process that catches up from the log rebuilds the same tree.
    std::vector<int> gaps;
    const auto revs = since(PgHeads(kPgOrderRows, 0), gaps, heads);
    ASSERT_TRUE(gaps.empty());
    EXPECT_EQ(replay(revs), want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PgStoreBatchTest,
    ::testing::Values(
        BatchCase{"SameLeafManyTimes", {{"p/b", 1}, {"p/b", 2}, {"p/b", "three"}}},
        BatchCase{"NodeBecomesALeaf", {{"p/a", 5}, {"p/b", 6}}},
        BatchCase{"NodeWrittenAgainWithOneOfItsLeaves", {{"p/a", Json{{"x", 4}}}}},
        BatchCase{"LeafBecomesANodeAndBack", {{"p/b/c", 1}, {"p/b/d", 2}, {"p/b", "flat"}}},
        BatchCase{"NodeRemovedThenPartlyWrittenAgain", {{"p/a", nullptr}, {"p/a/y", 5}, {"p/a-z", nullptr}}},
        BatchCase{"OnlyRemovals", {{"p/a", nullptr}, {"p/b", nullptr}}},
        BatchCase{"NewLeafWhereNothingStoodAndUnderANewNode", {{"p/n/m", 1}, {"p/o", 2}, {"p/n/m/k", 3}}},
        BatchCase{"ChildWrittenThenParentReplaced", {{"p/a/x", 9}, {"p/a", Json{{"q", 1}}}, {"p/a/q/r", 2}}},
        BatchCase{"WholeTreeReplacedMidway", {{"p/a/x", 7}, {"", Json{{"n", {{"m", 1}}}}}, {"n/k", 2}, {"p/z", 4}}},
        BatchCase{"QuotesBackslashesAndCommasInKeysAndValues",
                  {{"p/a \"quoted\", b", "say \"hi\", \\ {x}"}, {"p/back\\slash", Json{{"k,{}", "v\\\""}}},
                   {"p/NULL", "NULL"}}},
        BatchCase{"RootLeafThenWritesUnderIt", {{"", 5}, {"p/x", 1}, {"p/x/y", 2}, {"p/z", 3}}},
        BatchCase{"LeafUnderWritesSharingTheNodesAbove", {{"p/q", 1}, {"p/q/r/s", 2}, {"p/q/r", 3}, {"p/q/t", 4}}},
        BatchCase{"ControlBytesAndUtf8InKeysAndValues", {{"p/t\tab \xc3\xa9/\x01", "\xc3\xb1\n"}, {"p/\xe2\x82\xac \"", 1}}},
        BatchCase{"DeepObjectThenOneOfItsLeavesRemoved",
                  {{"p/d", Json{{"e", {{"f", 1}, {"g", 2}}}, {"h", 3}}}, {"p/d/e/f", nullptr}}}),
    [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gm
