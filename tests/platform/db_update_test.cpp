// Multi-path updates, transactions and refused writes, run against every backend.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "backends.h"

namespace gm {
namespace {

using test::Backend;
using test::Instance;

// Collects the answer of one transaction. The fields start out as a failure that is not committed,
// so a transaction that is never answered cannot pass for a completed one.
struct TxOut {
    int calls = 0;
    DbResult result = DbResult::fail("no answer");
    bool committed = false;
    Snapshot snap;
    // The returned function writes through this, so the TxOut must stay in place until the
    // transaction has answered.
    TransactionDoneFn fn() {
        return [this](const DbResult& r, bool c, const Snapshot& s) {
            // Counted rather than flagged, so that a second answer to the same transaction would
            // show up.
            ++calls;
            result = r;
            committed = c;
            snap = s;
        };
    }
};

// Gives each test a new database from the backend under test, with two clients, a and b, on it. A
// client moves only when its own frames are run, so a test decides exactly when each one sends and
// hears. db is declared first because both clients are built from it.
class DbUpdateTest : public ::testing::TestWithParam<Backend> {
protected:
    std::shared_ptr<test::TestDb> db = GetParam().make();
    Instance a{db};
    Instance b{db};

    // Reads through the asynchronous get and runs frames until the answer should be in. If none
    // comes, the returned snapshot is a default one and the expectation inside the callback never
    // runs, so it is the caller's comparison that notices.
    Snapshot read(Instance& in, const DbRef& ref) {
        Snapshot out;
        ref.get([&](const DbResult& r, const Snapshot& s) {
            EXPECT_TRUE(r.completed()) << r.reason;
            out = s;
        });
        in.frames(2);
        return out;
    }
    DbResult update(Instance& in, const DbRef& ref, const DbEntries& e) {
        // Starts as a failure, so a missing answer makes a caller's completed() check fail.
        DbResult out = DbResult::fail("no answer");
        ref.update(e, [&out](const DbResult& r) { out = r; });
        in.frames(2);
        return out;
    }
    // Seeds data through a and does not check the result. Only a is advanced: a listener on b
    // still needs b's own frames to hear of the write.
    void put(const std::string& path, Json v) {
        a.root.child(path).set(std::move(v));
        a.frames(2);
    }
};

TEST_P(DbUpdateTest, UpdateWritesEveryEntryAsOneStep) {
    put("P", Json{{"gems", 100}, {"hero", {{"3", {{"lvl", 5}}}}}, {"keep", "x"}});
    std::vector<std::string> seen, seenB;
    auto l1 = a.root.child("P").listen([&](const DbResult&, const Snapshot& s) { seen.push_back(s.json()); });
    auto l2 = b.root.child("P").listen([&](const DbResult&, const Snapshot& s) { seenB.push_back(s.json()); });
    // Both listeners take their first value here. Without these frames the seed and the update
    // could not be counted apart: size 2 below means one initial event plus one for the update.
    // Removing hero/3/lvl leaves 3 and then hero empty, so hero is gone from the result, while
    // keep, which the update does not name, survives.
    a.frames(2);
    b.frames(2);
    // Nested paths, a removal that empties a parent, and a new branch.
    const DbResult r = update(a, a.root.child("P"),
                              {{"gems", 40}, {"hero/3/lvl", nullptr}, {"books/book1", 2}, {"stats/pulls", 1}});
    b.frames(2);
    ASSERT_TRUE(r.completed()) << r.reason;
    const std::string after = R"({"books":{"book1":2},"gems":40,"keep":"x","stats":{"pulls":1}})";
    ASSERT_EQ(seen.size(), 2u) << "one event for the whole update";
    EXPECT_EQ(seen[1], after);
    ASSERT_EQ(seenB.size(), 2u);
    EXPECT_EQ(seenB[1], after);
    EXPECT_EQ(read(b, b.root.child("P")).json(), after);

    // An update of nothing answers Completed and changes nothing.
    EXPECT_TRUE(update(a, a.root, {}).completed());
    // The count is unchanged, so an empty update raises no event either.
    EXPECT_EQ(seen.size(), 2u);
}

// Most cases pair a good gems entry with a bad one. Since gems is still 100 after each case, one
// bad entry refuses the whole update and not just itself.
TEST_P(DbUpdateTest, RefusedUpdatesWriteNothing) {
    put("P/gems", 100);
    struct Case {
        std::string name;
        DbEntries entries;
        std::string reason;   // expected in the failure's reason
    };
    std::string deep = "z";
    // Puts "a/" in front 40 times, which gives a path of 41 segments ending in z.
    for (int i = 0; i < 40; ++i) deep = "a/" + deep;
    const std::vector<Case> cases = {
        {"ancestor", {{"gems", 1}, {"hero", 1}, {"hero/2", 3}}, "overlap"},
        {"same node twice", {{"a/b", 1}, {"a//b", 2}}, "empty"},
        {"bad segment", {{"gems", 1}, {"ban/dev.1", true}}, "dev.1"},
        {"empty path", {{"gems", 1}, {"", 5}}, "empty"},
        {"bad value", {{"gems", 1}, {"x", std::numeric_limits<double>::infinity()}}, "finite"},
        {"too deep", {{"gems", 1}, {deep, 1}}, "deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DbResult r = update(a, a.root.child("P"), c.entries);
        EXPECT_TRUE(r.failed());
        // Only a fragment is compared, so the wording around it may change while the cause must
        // still be named.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        EXPECT_EQ(read(a, a.root.child("P")).json(), R"({"gems":100})");
    }
    // An update on a bad reference is refused too.
    EXPECT_TRUE(update(a, a.root.child("P.x"), {{"gems", 1}}).failed());
}

// Covers three outcomes: a function that returns nothing aborts, an increment starts an absent
// node from 0, and an increment of a text fails.
TEST_P(DbUpdateTest, TransactionSeesNullOnAbsentNodeAndAbortWritesNothing) {
    std::vector<Json> runs;
    TxOut out;
    a.root.child("cnt").transaction(
        [&](const Json& cur) -> std::optional<Json> {
            runs.push_back(cur);
            return std::nullopt;
        },
        out.fn());
    EXPECT_TRUE(runs.empty()) << "the function runs on a later frame";
    a.frames(2);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].is_null());
    EXPECT_EQ(out.calls, 1);
    // An abort is an answer of Completed with committed false. Callers must check both to tell it
    // from a stored value.
    EXPECT_TRUE(out.result.completed());
    EXPECT_FALSE(out.committed);
    EXPECT_FALSE(read(a, a.root.child("cnt")).exists());

    TxOut inc;
    a.root.child("cnt").increment(3, inc.fn());
    a.frames(2);
    EXPECT_TRUE(inc.committed);
    // The absent node counts as 0, so 0 + 3 gives 3, and b reads the same value.
    EXPECT_EQ(inc.snap.toInt(), 3);
    EXPECT_EQ(read(b, b.root.child("cnt")).text(), "3");

    // A node that holds no number is left alone.
    put("name", "Ada");
    TxOut bad;
    a.root.child("name").increment(1, bad.fn());
    a.frames(2);
    EXPECT_TRUE(bad.result.failed());
    EXPECT_EQ(read(a, a.root.child("name")).text(), "Ada");
}

// The first run sees only u0 and offers to add ua, but b's ub lands first, so the commit finds a
// changed node and the function runs again. The second run sees two entries, meets the capacity of
// 2 and aborts.
TEST_P(DbUpdateTest, TransactionRunsAgainWhenAnotherClientChangedTheNode) {
    put("slots", Json{{"u0", 1}});
    // b changes the node after a's read and before a's commit: its write goes out from
    // inside the first run, so that it is sent before a's compare even on two servers.
    std::vector<std::string> seenByFn;
    std::vector<std::string> heard;
    auto l3 = b.root.child("slots").listen([&](const DbResult&, const Snapshot& s) { heard.push_back(s.json()); });
    b.frames(2);
    TxOut out;
    a.root.child("slots").transaction(
        [&](const Json& cur) -> std::optional<Json> {
            seenByFn.push_back(cur.dump());
            // Sent in the first run only, so that the second run meets a node nobody is changing.
            if (seenByFn.size() == 1) b.root.child("slots/ub").set(1);
            Json next = cur.is_null() ? Json::object() : cur;
            if (next.size() >= 2) return std::nullopt;   // capacity 2
            next["ua"] = 1;
            return next;
        },
        out.fn());
    // Both clients must move, as b's write and a's commit each travel on their own client's
    // frames. The bound of 20 rounds turns a lost answer into a failed test instead of a hang.
    for (int i = 0; i < 20 && out.calls == 0; ++i) {
        a.frames(1);
        b.frames(1);
    }
    b.frames(2);
    EXPECT_EQ(seenByFn, (std::vector<std::string>{R"({"u0":1})", R"({"u0":1,"ub":1})"}));
    EXPECT_TRUE(out.result.completed());
    EXPECT_FALSE(out.committed) << "the place was taken";
    // After an abort the snapshot holds the value the last run saw, not the one the first run
    // proposed.
    EXPECT_EQ(out.snap.json(), R"({"u0":1,"ub":1})");
    // Listeners saw only committed values.
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"u0":1})", R"({"u0":1,"ub":1})"}));
}

TEST_P(DbUpdateTest, TransactionGivesUpAfterTwentyFiveRuns) {
    // The node must start as a number, because get<int> in the function throws on null.
    put("hot", 0);
    int runs = 0;
    TxOut out;
    // Every run, another client's write slips in before the commit.
    a.root.child("hot").transaction(
        [&](const Json& cur) -> std::optional<Json> {
            ++runs;
            // Sent before the function returns, so a's commit always compares against an outdated
            // value. Run 1 sees 0 and leaves 100, run 2 sees 100 and leaves 200, and run 25 leaves
            // 2500.
            b.client->set({"hot"}, Json(cur.get<int>() + 100), {});
            return Json(cur.get<int>() + 1);
        },
        out.fn());
    // Each run waits for the server's answer when there is one.
    for (int i = 0; i < 100 && out.calls == 0; ++i) {
        a.frames(1);
        b.frames(1);
    }
    b.frames(2);
    // The limit is checked through the constant and, just below, through the text "25 runs", so
    // changing the constant means changing that text and the 2500 too.
    EXPECT_EQ(runs, kTransactionRuns);
    EXPECT_TRUE(out.result.failed());
    EXPECT_NE(out.result.reason.find("25 runs"), std::string::npos) << out.result.reason;
    EXPECT_FALSE(out.committed);
    EXPECT_EQ(read(a, a.root.child("hot")).toInt(), 2500) << "only b's writes landed";
}

TEST_P(DbUpdateTest, TransactionValueIsCheckedLikeASet) {
    put("t", 1);
    TxOut out;
    // The dot makes "a.b" an invalid key. The value is refused after the function has run, and the
    // node keeps its 1.
    a.root.child("t").transaction([](const Json&) -> std::optional<Json> { return Json{{"a.b", 1}}; }, out.fn());
    a.frames(2);
    EXPECT_TRUE(out.result.failed());
    EXPECT_EQ(read(a, a.root.child("t")).toInt(), 1);
    // Returning null removes the node.
    TxOut rm;
    // Json() is a null value and not an empty optional: it commits and removes the node, whereas
    // std::nullopt would abort.
    a.root.child("t").transaction([](const Json&) -> std::optional<Json> { return Json(); }, rm.fn());
    a.frames(2);
    EXPECT_TRUE(rm.committed);
    EXPECT_FALSE(read(a, a.root.child("t")).exists());
}

TEST_P(DbUpdateTest, RefusedWriteIsTakenBackInTheLocalView) {
    if (!db->faults()) GTEST_SKIP() << "fault injection reaches one store; the server pair has two processes";
    put("P", Json{{"gems", 100}, {"vip", 2}});
    std::vector<std::string> mine, theirs;
    auto l4 = a.root.child("P").listen([&](const DbResult&, const Snapshot& s) { mine.push_back(s.json()); });
    auto l5 = b.root.child("P").listen([&](const DbResult&, const Snapshot& s) { theirs.push_back(s.json()); });
    a.frames(2);
    b.frames(2);
    db->injectFault("P/gems", {DbFault::Kind::Fail, 0, 1, "permission denied"});
    // Starts as ok, so the failure expected below can only come from a real answer.
    DbResult r = DbResult::ok();
    a.root.child("P").update({{"gems", 0}, {"vip", 3}}, [&](const DbResult& x) { r = x; });
    // A later write of the same client that goes through stays.
    a.root.child("P/vip").set(5);
    a.frames(3);
    b.frames(3);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.reason, "permission denied");
    // Only a lower bound, since a's own view may pass through passing values before the refusal
    // arrives. What counts is the last one: gems is back at 100, and vip holds the later 5 rather
    // than the refused 3 or the old 2.
    ASSERT_GE(mine.size(), 2u);
    EXPECT_EQ(mine.back(), R"({"gems":100,"vip":5})");
    EXPECT_EQ(read(a, a.root.child("P")).json(), R"({"gems":100,"vip":5})");
    EXPECT_EQ(theirs, (std::vector<std::string>{R"({"gems":100,"vip":2})", R"({"gems":100,"vip":5})"}))
        << "other clients never see the refused write";
}

// A write that cannot be stored yet holds back the answers of those after it: the set on Q touches
// another path and still has to wait behind the update.
TEST_P(DbUpdateTest, StoreFailureKeepsWritesQueuedInOrderUntilStored) {
    if (!db->faults()) GTEST_SKIP() << "fault injection reaches one store; the server pair has two processes";
    db->failStore("P/gems", 3);
    std::vector<std::string> answered;
    a.root.child("P").update({{"gems", 10}, {"hero/1", 1}}, [&](const DbResult& r) {
        EXPECT_TRUE(r.completed()) << r.reason;
        answered.push_back("update");
    });
    a.root.child("Q").set(1, [&](const DbResult& r) {
        EXPECT_TRUE(r.completed());
        answered.push_back("later set");
    });
    a.frames(3);
    EXPECT_TRUE(answered.empty()) << "nothing is answered before it is stored";
    // A get from another client already returns the unstored 10. Listeners are stricter, as the
    // next test shows.
    EXPECT_EQ(read(b, b.root.child("P/gems")).toInt(), 10) << "the write is applied, only not stored yet";
    a.seconds(2);
    EXPECT_EQ(answered, (std::vector<std::string>{"update", "later set"}));
}

TEST_P(DbUpdateTest, OthersSeeAChangeOnlyOnceItIsStored) {
    if (!db->faults()) GTEST_SKIP() << "fault injection reaches one store; the server pair has two processes";
    std::vector<std::string> theirs;
    auto l = b.root.child("P/gems").listen([&](const DbResult&, const Snapshot& s) { theirs.push_back(s.text()); });
    // Delivers the initial event for the absent node, whose text is empty. That is the first entry
    // expected in both comparisons.
    b.frames(3);
    db->failStore("P/gems", 3);
    a.root.child("P/gems").set(10);
    a.frames(3);
    b.frames(3);
    EXPECT_EQ(theirs, std::vector<std::string>{""}) << "nothing of a change the store did not take";
    a.seconds(2);
    // b needs time of its own to hear the change once a's write has been stored.
    b.seconds(2);
    EXPECT_EQ(theirs, (std::vector<std::string>{"", "10"}));
}

// Runs every test above once for each shared backend, so an expectation here has to hold for all
// of them.
INSTANTIATE_TEST_SUITE_P(Backends, DbUpdateTest, ::testing::ValuesIn(test::sharedBackends()), test::backendName);

}  // namespace
}  // namespace gm
