// The PostgreSQL store's commits: revisions in order, compare-and-set, resends applied
// once, the rows a write replaces, and a revision log that no longer reaches back.
#include <gtest/gtest.h>

#include "pgcluster.h"

#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "server/pg_store.h"

namespace gm {
namespace {

class PgStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        GM_PG_DATABASE(u);
        std::string why;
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

    std::unique_ptr<PgConn> c;
    uint64_t seq = 0;
};

TEST_F(PgStoreTest, WritesReplaceWhatStoodThereAndTakeRevisionsInOrder) {
    auto a = write("p/u1", Json{{"gold", 5}, {"name", "Ann"}});
    auto b = write("p/u1/gold/extra", 1);   // a leaf becomes a node
    auto d = write("p/u1/name", nullptr);
    ASSERT_TRUE(commit({&a, &b, &d}));
    EXPECT_EQ(a.rev, 1);
    EXPECT_EQ(b.rev, 2);
    EXPECT_EQ(d.rev, 3);
    EXPECT_EQ(at("p"), (Json{{"u1", {{"gold", {{"extra", 1}}}}}}));
    EXPECT_EQ(rows(), 1);
    auto e = write("p/u1", "flat");   // a node becomes a leaf
    ASSERT_TRUE(commit({&e}));
    EXPECT_EQ(at(""), (Json{{"p", {{"u1", "flat"}}}}));
    EXPECT_EQ(rows(), 1);
    // Keys that sort next to a node's range stay out of it.
    auto f = write("p/u1-x", 2);
    auto g = write("p/u10", 3);
    ASSERT_TRUE(commit({&f, &g}));
    auto h = write("p/u1", nullptr);
    ASSERT_TRUE(commit({&h}));
    EXPECT_EQ(at("p"), (Json{{"u1-x", 2}, {"u10", 3}}));

    std::vector<PgRevision> revs;
    bool gap = true;
    std::string why;
    ASSERT_TRUE(pgstore::since(*c, 2, 100, revs, gap, &why)) << why;
    EXPECT_FALSE(gap);
    ASSERT_EQ(revs.size(), 5u);
    EXPECT_EQ(revs[0].rev, 3);
    EXPECT_EQ(revs.back().rev, 7);
    EXPECT_EQ(joinPath(revs[1].writes[0].path), "p/u1");
    EXPECT_EQ(revs[1].writes[0].value, "flat");
    // A log that no longer reaches back says so.
    ASSERT_TRUE(c->run("DELETE FROM gm_revisions WHERE rev <= 4"));
    revs.clear();
    ASSERT_TRUE(pgstore::since(*c, 2, 100, revs, gap, &why)) << why;
    EXPECT_TRUE(gap);
    // An empty log: only a process at the head is up to date.
    ASSERT_TRUE(c->run("DELETE FROM gm_revisions"));
    ASSERT_TRUE(pgstore::since(*c, 7, 100, revs, gap, &why)) << why;
    EXPECT_FALSE(gap);
    ASSERT_TRUE(pgstore::since(*c, 5, 100, revs, gap, &why)) << why;
    EXPECT_TRUE(gap);
    DbTree tree;
    int64_t rev = 0;
    ASSERT_TRUE(pgstore::load(*c, tree, rev, &why)) << why;
    EXPECT_EQ(rev, 7);
    EXPECT_EQ(DbTree::toJson(tree.find({})), at(""));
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
    EXPECT_EQ(again.rev, 2);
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
    EXPECT_EQ(fresh.rev, 3);
    EXPECT_EQ(at("log"), (Json{{"a", 2}, {"c", 3}}));
}

// Many writes in one transaction end as they would one by one: each case is a run of
// writes, committed together, that must leave the tree (and no stray row) that the same
// writes applied in order leave in memory, and a log that replays to the same tree.
struct BatchCase {
    const char* name;
    std::vector<std::pair<std::string, Json>> writes;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class PgStoreBatchTest : public PgStoreTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(PgStoreBatchTest, EndsAsTheSameWritesOneByOne) {
    auto seed = write("", Json{{"p", {{"a", {{"x", 1}, {"y", 2}}}, {"b", "leaf"}, {"a-z", 3}}}});
    ASSERT_TRUE(commit({&seed}));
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
    ASSERT_TRUE(commit(all));
    const Json want = DbTree::toJson(expected.find({}));
    EXPECT_EQ(at(""), want);
    DbTree loaded;
    int64_t rev = 0;
    std::string why;
    ASSERT_TRUE(pgstore::load(*c, loaded, rev, &why)) << why;
    EXPECT_EQ(rev, static_cast<int64_t>(changes.size()) + 1);
    EXPECT_EQ(DbTree::toJson(loaded.find({})), want) << "rows left over or missing";
    // A process that catches up from the log rebuilds the same tree.
    std::vector<PgRevision> revs;
    bool gap = true;
    ASSERT_TRUE(pgstore::since(*c, 0, 1000, revs, gap, &why)) << why;
    ASSERT_FALSE(gap);
    DbTree replayed;
    for (const auto& r : revs)
        for (const auto& w : r.writes) replayed.write(w.path, w.value);
    EXPECT_EQ(DbTree::toJson(replayed.find({})), want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PgStoreBatchTest,
    ::testing::Values(
        BatchCase{"SameLeafManyTimes", {{"p/b", 1}, {"p/b", 2}, {"p/b", "three"}}},
        BatchCase{"LeafBecomesANodeAndBack", {{"p/b/c", 1}, {"p/b/d", 2}, {"p/b", "flat"}}},
        BatchCase{"NodeRemovedThenPartlyWrittenAgain", {{"p/a", nullptr}, {"p/a/y", 5}, {"p/a-z", nullptr}}},
        BatchCase{"ChildWrittenThenParentReplaced", {{"p/a/x", 9}, {"p/a", Json{{"q", 1}}}, {"p/a/q/r", 2}}},
        BatchCase{"WholeTreeReplacedMidway", {{"p/a/x", 7}, {"", Json{{"n", {{"m", 1}}}}}, {"n/k", 2}, {"p/z", 4}}},
        BatchCase{"QuotesBackslashesAndCommasInKeysAndValues",
                  {{"p/a \"quoted\", b", "say \"hi\", \\ {x}"}, {"p/back\\slash", Json{{"k,{}", "v\\\""}}},
                   {"p/NULL", "NULL"}}},
        BatchCase{"DeepObjectThenOneOfItsLeavesRemoved",
                  {{"p/d", Json{{"e", {{"f", 1}, {"g", 2}}}, {"h", 3}}}, {"p/d/e/f", nullptr}}}),
    [](const ::testing::TestParamInfo<BatchCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gm
