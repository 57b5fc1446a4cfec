// Ordered windows read from PostgreSQL's sort rows agree with the tree in memory, and
// keep agreeing while commits change, remove and replace what they order.
#include <gtest/gtest.h>

#include "pgcluster.h"

#include "platform/db_tree.h"
#include "platform/db_values.h"
#include "server/pg_sort.h"
#include "server/pg_store.h"

namespace gm {
namespace {

// One query run at each step. An empty path means the root, and the name only labels failures.
struct Case {
    const char* name;
    std::string path;
    QuerySpec q;
};

// The child may be a slash path such as "score/deep". It stays raw here, and checkQuery() later
// yields the key list that both readers take.
QuerySpec byChild(std::string child) {
    QuerySpec q;
    q.order = QuerySpec::Order::Child;
    q.child = std::move(child);
    return q;
}
QuerySpec byValue() {
    QuerySpec q;
    q.order = QuerySpec::Order::Value;
    return q;
}
// Relies on a default QuerySpec ordering by key, with no limits or bounds.
QuerySpec byKey() { return QuerySpec{}; }
// Like the helpers below, takes the query by value and returns the changed copy, so calls nest:
// last(to(from(...))) sets two bounds and a limit on one query.
QuerySpec first(QuerySpec q, int n) {
    q.limitFirst = n;
    return q;
}
QuerySpec last(QuerySpec q, int n) {
    q.limitLast = n;
    return q;
}
// The optional key places the bound inside a tie: with scores of 7 at "3", "12" and "b", a start
// of 7 at key "12" leaves "3" out.
QuerySpec from(QuerySpec q, Json v, std::optional<std::string> key = std::nullopt) {
    q.start = Bound{std::move(v), std::move(key)};
    return q;
}
QuerySpec to(QuerySpec q, Json v, std::optional<std::string> key = std::nullopt) {
    q.end = Bound{std::move(v), std::move(key)};
    return q;
}
QuerySpec equal(QuerySpec q, Json v, std::optional<std::string> key = std::nullopt) {
    q.equal = Bound{std::move(v), std::move(key)};
    return q;
}

// Long enough that two texts can share 1500 characters and differ only in the one after.
const std::string kLong(1500, 'q');

// Built on the first call, from a test body, when kLong already exists. "scores" holds bare
// numbers, so ordering by value compares leaves there, while under "board" it meets whole objects.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"ByChild", "board", byChild("score")},
        {"ByChildFirstThree", "board", first(byChild("score"), 3)},
        {"ByChildLastThree", "board", last(byChild("score"), 3)},
        {"ByChildFromSevenFirstTwo", "board", first(from(byChild("score"), 7), 2)},
        {"ByChildFromSevenAtKeyFirstThree", "board", first(from(byChild("score"), 7, "12"), 3)},
        {"ByChildToSevenAtKeyLastTwo", "board", last(to(byChild("score"), 7, "12"), 2)},
        {"ByChildSixToSevenLastTwo", "board", last(to(from(byChild("score"), 6), 7), 2)},
        {"ByChildEqualSeven", "board", equal(byChild("score"), 7)},
        {"ByChildTrueToSix", "board", to(from(byChild("score"), true), 6)},
        {"ByChildFromText", "board", first(from(byChild("score"), "7"), 5)},
        {"ByChildFromNull", "board", first(from(byChild("score"), nullptr, "k"), 4)},
        {"ByChildFromLongText", "board", from(byChild("score"), kLong + "a")},
        {"ByNestedChild", "board", last(byChild("score/deep"), 4)},
        {"ByValue", "board", byValue()},
        {"ByValueLastTwo", "scores", last(byValue(), 2)},
        {"ByValueFromTwenty", "scores", from(byValue(), 20)},
        {"ByKey", "board", byKey()},
        {"ByKeyFromThreeFirstThree", "board", first(from(byKey(), "3"), 3)},
        {"ByKeyToBLastThree", "board", last(to(byKey(), "b"), 3)},
        {"ByKeyNegativeToZero", "board", to(from(byKey(), "-4"), "0")},
        {"ByKeyEndBeforeStart", "board", to(from(byKey(), "b"), "a")},
        {"RootByKey", "", last(byKey(), 2)},
        {"AbsentParent", "none/here", first(byChild("score"), 3)},
    };
    return all;
}

// Writer and reader each have a connection and a registry of their own, as two processes would. An
// order registered through the reader is therefore unknown to the writer's registry until a commit
// finds it.
class PgSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        GM_PG_DATABASE(u);
        std::string why;
        writer = PgConn::connect(u, "gm_tests writer", &why);
        ASSERT_TRUE(writer) << why;
        reader = PgConn::connect(u, "gm_tests reader", &why);
        ASSERT_TRUE(reader) << why;
        ASSERT_TRUE(pgstore::prepare(*writer, &why)) << why;
    }

    // One commit of (path, value) writes, each its own change, on the writer's connection.
    void commit(std::vector<std::pair<std::string, Json>> writes) {
        // Sized up front because `all` keeps pointers to the elements; growing the vector would
        // leave them dangling.
        std::vector<PgChange> changes(writes.size());
        std::vector<PgChange*> all;
        for (size_t i = 0; i < writes.size(); ++i) {
            std::vector<std::string> p;
            if (!writes[i].first.empty()) {
                ASSERT_FALSE(splitPath(writes[i].first, p));
            }
            Json v = writes[i].second;
            // The value may only use the depth its path leaves: at "board/c/score" that is
            // kDbMaxDepth - 3.
            ASSERT_FALSE(normaliseValue(v, kDbMaxDepth - p.size()));
            changes[i].writes.push_back(DbWrite{p, std::move(v)});
            // Runs on across commits, so no two changes from "me" share a number.
            changes[i].seq = ++seq;
            all.push_back(&changes[i]);
        }
        std::string why;
        ASSERT_TRUE(pgstore::commit(*writer, "me", all, false, &why, &writerSorts)) << why;
    }

    // Every case through the sort rows, against the same query on the stored tree in memory.
    void expectEveryWindowAgrees(const std::string& step) {
        // Loaded afresh at each step, so the expected windows come from the stored leaves and not
        // from what the test meant to write.
        DbTree tree;
        PgHeads heads;
        std::string why;
        ASSERT_TRUE(pgstore::load(*reader, tree, heads, &why)) << why;
        for (const auto& c : cases()) {
            QuerySpec q = c.q;
            std::vector<std::string> path, child;
            if (!c.path.empty()) {
                ASSERT_FALSE(splitPath(c.path, path));
            }
            ASSERT_FALSE(checkQuery(q, child)) << c.name;
            Json want, got;
            std::vector<std::string> wantOrder, gotOrder;
            tree.query(path, q, child, want, wantOrder);
            ASSERT_TRUE(pgsort::window(*reader, readerSorts, path, q, child, got, gotOrder, &why)) << c.name << ": " << why;
            // Compared apart from the value, since equal Json objects say nothing of the order of
            // the window.
            EXPECT_EQ(gotOrder, wantOrder) << c.name << " after " << step;
            EXPECT_EQ(got, want) << c.name << " after " << step;
        }
    }

    int64_t count(const char* sql) { return reader->exec(sql).integer(0, 0); }

    std::unique_ptr<PgConn> writer, reader;
    pgsort::Registry writerSorts, readerSorts;
    uint64_t seq = 0;
};

TEST_F(PgSortTest, WindowsAgreeWithTheTreeInMemoryThroughEveryKindOfChange) {
    // The writer's cache of registered orders is taken before any is registered: its later
    // commits must notice the orders the reader registers.
    commit({{"scores", Json{{"p1", 10}, {"p2", 20}, {"p3", 30}}}});
    // 7 and 7.0 tie across "3", "12" and "b", so the key decides. The other scores mix types or
    // are absent, and the long keys stand at and just past the 32-bit limits, where keys stop
    // sorting as numbers.
    commit({{"board", Json::parse(R"({
        "3": {"score": 7}, "12": {"score": 7.0}, "b": {"score": 7}, "0": {"score": 7.5},
        "a": {"score": "7"}, "-4": {"score": false}, "x": {"score": true}, "n": {"name": "none"},
        "z": {"score": {"deep": 1}}, "c": {"score": 6}, "k": {"score": 3}, "k-1": {"score": 1},
        "2147483648": {"score": 2}, "-2147483648": {"score": 2}, "2147483647": {"score": -1.5}
    })")}});
    expectEveryWindowAgrees("the first reads");
    // Taken once every case has been read, so each order they need is already registered.
    const int64_t pairs = count("SELECT count(*) FROM gm_sort_pairs");
    // Shows that the windows had sort rows to read.
    EXPECT_GT(count("SELECT count(*) FROM gm_sort"), 0);

    // p1 going from 10 to 50 turns p1, p2, p3 into p2, p3, p1, so the last two by value become p3
    // and p1.
    commit({{"board/c/score", 100}, {"board/b", nullptr}, {"board/new/score", 7}, {"scores/p1", 50}});
    expectEveryWindowAgrees("values moved, a child removed, one arrived at a tie");
    // "deep" was the only leaf under "z", so removing it takes the whole child away.
    commit({{"board/3/score", "text"}, {"board/x/score", Json{{"o", 1}}}, {"board/z/score/deep", nullptr}});
    expectEveryWindowAgrees("values changed type and a child emptied");
    commit({{"board/k", Json{{"score", 50}, {"other", 1}}}, {"board/a", 5}, {"board/k-1/score/deep", 9}});
    expectEveryWindowAgrees("children replaced whole");
    commit({{"board/a/score", 1}, {"none/here/p/score", 4}});
    expectEveryWindowAgrees("a leaf child became a node, and an absent parent got a child");
    // l1 and l2 differ only in their last character, and l3 is l4 without its final "a", so a
    // shortened text can't settle either pair. The bound of ByChildFromLongText is exactly l2's
    // text.
    commit({{"board/l1/score", kLong + "b"}, {"board/l2/score", kLong + "a"}, {"board/l3/score", kLong.substr(0, 1024)},
            {"board/l4/score", kLong.substr(0, 1024) + "a"}});
    expectEveryWindowAgrees("texts longer than the index keeps");
    commit({{"board", Json{{"p", {{"score", 2}}}, {"q", {{"score", 1}}}}}});
    expectEveryWindowAgrees("the parent replaced whole");
    commit({{"board/p", nullptr}, {"board/q", nullptr}});
    expectEveryWindowAgrees("the parent's last children removed");
    // Both scores are 1, so the keys decide: "3" comes before "12" as a number, though not as
    // text.
    commit({{"", Json{{"board", {{"12", {{"score", 1}}}, {"3", {{"score", 1}}}}}, {"scores", {{"s", 1}}}}}});
    expectEveryWindowAgrees("the root replaced");
    EXPECT_EQ(count("SELECT count(*) FROM gm_sort_pairs"), pairs) << "each order is registered once";
}

TEST_F(PgSortTest, KeySortFormsOrderAsTheDatabaseOrdersKeys) {
    // Listed in ascending order: 32-bit integers by value, then the rest as text. "-0" and "01"
    // are not plain integer spellings and 2147483648 is one too large, so all three fall in the
    // text part.
    const std::vector<std::string> keys = {"-2147483648", "-4", "0", "3", "12", "2147483647", "-0", "01",
                                           "2147483648", "a", "a b", "a-b", "b"};
    // Neighbours suffice, as a strict order carries over from pair to pair.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        EXPECT_TRUE(keyLess(keys[i], keys[i + 1])) << keys[i] << " " << keys[i + 1];
        EXPECT_LT(pgsort::keySortForm(keys[i]), pgsort::keySortForm(keys[i + 1])) << keys[i] << " " << keys[i + 1];
    }
}

}  // namespace
}  // namespace gm
