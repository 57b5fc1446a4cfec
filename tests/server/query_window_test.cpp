// Ordered queries that combine a range with a limit give the same window on every
// backend, the PostgreSQL server pair included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/backends.h"

namespace gm {
namespace {

class QueryWindowTest : public ::testing::TestWithParam<test::Backend> {
protected:
    std::shared_ptr<test::TestDb> db = GetParam().make();
    test::Instance a{db};

    std::vector<std::string> keys(const Query& q) {
        std::vector<std::string> k;
        bool got = false;
        q.get([&](const DbResult& r, const Snapshot& s) {
            got = r.completed();
            for (const auto& c : s.children()) k.push_back(c.key());
        });
        a.frames(2);
        EXPECT_TRUE(got);
        return k;
    }
    using Keys = std::vector<std::string>;
};

TEST_P(QueryWindowTest, RangesWithLimitsKeepTiesInKeyOrder) {
    // Equal scores of mixed number forms, integer-like and plain keys, every kind of value.
    bool written = false;
    a.root.child("board").set(Json::parse(R"({
        "3": {"score": 7}, "12": {"score": 7.0}, "b": {"score": 7}, "0": {"score": 7.5},
        "a": {"score": "7"}, "-4": {"score": false}, "x": {"score": true}, "n": {"name": "none"},
        "z": {"score": {"deep": 1}}, "c": {"score": 6}
    })"),
                              [&](const DbResult& r) { written = r.completed(); });
    a.frames(2);
    ASSERT_TRUE(written);
    auto board = a.root.child("board");
    // The whole order: absent, false, true, numbers (ties by key), texts, objects.
    EXPECT_EQ(keys(board.orderByChild("score")), (Keys{"n", "-4", "x", "c", "3", "12", "b", "0", "a", "z"}));
    EXPECT_EQ(keys(board.orderByChild("score").startAt(7).limitToFirst(2)), (Keys{"3", "12"}));
    EXPECT_EQ(keys(board.orderByChild("score").startAt(7, "12").limitToFirst(3)), (Keys{"12", "b", "0"}));
    EXPECT_EQ(keys(board.orderByChild("score").endAt(7, "12").limitToLast(2)), (Keys{"3", "12"}));
    EXPECT_EQ(keys(board.orderByChild("score").startAt(6).endAt(7).limitToLast(2)), (Keys{"12", "b"}));
    EXPECT_EQ(keys(board.orderByChild("score").equalTo(7).limitToLast(1)), (Keys{"b"}));
    EXPECT_EQ(keys(board.orderByChild("score").startAt(true).endAt(6)), (Keys{"x", "c"}));
    EXPECT_EQ(keys(board.orderByChild("score").startAt("7").limitToFirst(5)), (Keys{"a", "z"}));
    // By key: integer keys first, numerically, then the rest by bytes.
    EXPECT_EQ(keys(board.orderByKey().startAt("3").limitToFirst(3)), (Keys{"3", "12", "a"}));
    EXPECT_EQ(keys(board.orderByKey().endAt("b").limitToLast(3)), (Keys{"12", "a", "b"}));
    EXPECT_EQ(keys(board.orderByKey().startAt("-4").endAt("0")), (Keys{"-4", "0"}));
}

TEST_P(QueryWindowTest, AWindowAfterChangesHoldsTheNewOrder) {
    auto board = a.root.child("scores");
    board.set(Json::parse(R"({"p1": 10, "p2": 20, "p3": 30, "p4": 40})"));
    a.frames(2);
    EXPECT_EQ(keys(board.orderByValue().limitToLast(2)), (Keys{"p3", "p4"}));
    // A value moves across the window, one leaves, one arrives at a tie.
    board.update({{"p1", 50}, {"p4", nullptr}, {"p5", 30}});
    a.frames(2);
    EXPECT_EQ(keys(board.orderByValue().limitToLast(3)), (Keys{"p3", "p5", "p1"}));
    EXPECT_EQ(keys(board.orderByValue().startAt(30, "p5")), (Keys{"p5", "p1"}));
}

TEST_P(QueryWindowTest, LongTextsAndKeysThatExtendAnotherKeepTheirOrderAndTheirOwnValues) {
    // Texts that differ only past their first kilobyte, and keys with another key as prefix.
    const std::string body(1500, 'm');
    auto list = a.root.child("list");
    list.set(Json{{"k", {{"v", body + "b"}, {"n", 1}}},
                  {"k-1", {{"v", body + "a"}, {"n", 2}}},
                  {"k 2", {{"v", body.substr(0, 1024)}, {"n", 3}}},
                  {"j", {{"v", "short"}, {"n", 4}}}});
    a.frames(2);
    EXPECT_EQ(keys(list.orderByChild("v")), (Keys{"k 2", "k-1", "k", "j"}));
    EXPECT_EQ(keys(list.orderByChild("v").startAt(body + "a", "k-1").limitToFirst(2)), (Keys{"k-1", "k"}));
    // Each child of a window comes with its own subtree only.
    Json got;
    list.orderByChild("n").limitToFirst(2).get([&](const DbResult&, const Snapshot& s) { got = s.value(); });
    a.frames(2);
    EXPECT_EQ(got, (Json{{"k", {{"v", body + "b"}, {"n", 1}}}, {"k-1", {{"v", body + "a"}, {"n", 2}}}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryWindowTest, ::testing::ValuesIn(test::sharedBackends()), test::backendName);

}  // namespace
}  // namespace gm
