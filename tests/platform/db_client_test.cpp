/*
 * Runs the same client checks on each backend that sharedBackends() returns: writes, reads,
 * queries, listeners, injected faults and handle lifetimes. Each test builds a fresh backend with
 * one game instance, queues requests, and then runs frames so that the answers can arrive.
 * Callbacks store what they receive in locals of the test or helper, captured by reference, so
 * those locals have to live until the answer has come or the listener handle is gone. Listener
 * tests compare the full sequence of events, which also catches a missing, doubled or reordered
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends.h"

namespace gm {
namespace {

// Collects what a get() callback delivers. The call count stays 0 without an answer, which the
// default result alone would not show.
struct Got {
    int calls = 0;
    DbResult result;
    Snapshot snap;
};

using test::Instance;

class DbClientTest : public ::testing::TestWithParam<test::Backend> {
protected:
    // Declared before the instance because members are initialised in order and the instance
    // connects through it. On the PostgreSQL pair this instance is the first client, so it is
    // served by the first server.
    std::shared_ptr<test::TestDb> db = GetParam().make();
    Instance a{db};

    // The callback writes into a local, so this suits only requests answered within the two
    // frames. Delayed or hanging requests need their own get() and frame count, as in the fault
    // test.
    Got read(Instance& in, const DbRef& ref) {
        Got g;
        ref.get([&g](const DbResult& r, const Snapshot& s) { ++g.calls; g.result = r; g.snap = s; });
        // An answer comes on a later frame than its request, so the frames have to run before the
        // result is returned. They run on the loop of the instance passed in, since another
        // instance's frames would not run its callbacks.
        in.frames(2);
        return g;
    }
    Got read(const DbRef& ref) { return read(a, ref); }
    Got readQuery(const Query& q) {
        Got g;
        q.get([&g](const DbResult& r, const Snapshot& s) { ++g.calls; g.result = r; g.snap = s; });
        a.frames(2);
        return g;
    }
    DbResult write(const DbRef& ref, Json v) {
        // Starts as a failure, so a write that is never answered cannot pass for a completed one.
        DbResult out = DbResult::fail("no answer");
        ref.set(std::move(v), [&out](const DbResult& r) { out = r; });
        a.frames(2);
        return out;
    }
    // Keeps the order in which the snapshot lists its children, so comparing the result checks the
    // ordering as well as the membership.
    static std::vector<std::string> keys(const Snapshot& s) {
        std::vector<std::string> k;
        for (const auto& c : s.children()) k.push_back(c.key());
        return k;
    }
};

TEST_P(DbClientTest, AnswersArriveOnALaterFrameNeverInline) {
    // Requested between frames, inside an update and inside a continuation: never in that frame.
    std::vector<uint64_t> answered;
    // The frame number is captured by value because the callback runs after this lambda has
    // returned. The counter has to be greater by then, which proves that the answer came on a
    // later frame.
    auto ask = [&] {
        const uint64_t f = a.loop.frameCount();
        a.root.child("x").set(1, [&, f](const DbResult& r) {
            EXPECT_TRUE(r.completed());
            EXPECT_GT(a.loop.frameCount(), f);
            answered.push_back(f);
        });
    };
    ask();
    EXPECT_TRUE(answered.empty());
    bool once = false;
    // The hook runs on every update, so the flag limits it to a single request.
    a.loop.setUpdateHook([&](float) {
        if (!once) { once = true; ask(); }
    });
    a.frames(1);
    a.loop.post([&] { ask(); });
    a.frames(4);
    // The checks inside the callback prove nothing if it never runs. Three requests, one from each
    // place, have to give exactly three answers.
    EXPECT_EQ(answered.size(), 3u);
}

TEST_P(DbClientTest, SetCreatesParentsAndReadsBackTypedValues) {
    auto p = a.root.child("P/uid1");
    // Five billion is above 4294967296, the range of 32 bits, so a narrower integer anywhere on
    // the way would change it.
    EXPECT_TRUE(write(p.child("gold"), 5000000000LL).completed());
    // 2.5 has an exact binary form, so widening it from float to double loses nothing and the
    // equality check below is exact.
    write(p.child("exp"), 2.5f);
    write(p.child("whole"), 4.0);
    write(p.child("name"), "Ayla");
    write(p.child("empty"), "");
    write(p.child("void/voidzowned3"), true);
    auto g = read(p);
    ASSERT_TRUE(g.result.completed());
    EXPECT_EQ(g.calls, 1);
    EXPECT_TRUE(g.snap.value()["gold"].is_number_integer());
    EXPECT_EQ(g.snap.child("gold").toInt(), 5000000000LL);
    EXPECT_EQ(g.snap.child("exp").toFloat(), 2.5);
    EXPECT_TRUE(g.snap.value()["whole"].is_number_integer()) << "a whole float reads back as an integer";
    EXPECT_EQ(g.snap.child("whole").text(), "4");
    EXPECT_EQ(g.snap.child("name").text(), "Ayla");
    EXPECT_TRUE(g.snap.hasChild("empty")) << "an empty text is a value";
    EXPECT_TRUE(g.snap.child("void").child("voidzowned3").value().get<bool>());
    // A snapshot's key is the last segment of its path, even though the reference was made from a
    // path of two segments.
    EXPECT_EQ(g.snap.key(), "uid1");
    EXPECT_EQ(read(a.root.child("P/uid1/void/voidzowned3")).snap.text(), "true");
}

TEST_P(DbClientTest, RemovingLastChildRemovesEmptyParents) {
    write(a.root.child("room/r1/members/u1"), 1);
    write(a.root.child("room/r2"), 1);
    // Writing null removes the value. Here u1 was all that r1 held, so members and r1 vanish with
    // it, while room stays because r2 is still there.
    EXPECT_TRUE(write(a.root.child("room/r1/members/u1"), nullptr).completed());
    EXPECT_FALSE(read(a.root.child("room/r1")).snap.exists());
    EXPECT_EQ(keys(read(a.root.child("room")).snap), (std::vector<std::string>{"r2"}));
    a.root.child("room/r2").remove();
    a.frames(2);
    // With r2 gone room is empty too, and the removal goes all the way up to the root.
    EXPECT_FALSE(read(a.root).snap.exists());
    // Empty trees store nothing; a leaf replaced by a tree and back.
    write(a.root.child("t"), Json::object());
    EXPECT_FALSE(read(a.root.child("t")).snap.exists());
    write(a.root.child("t"), 3);
    // Writing below a leaf replaces the leaf: the 3 is gone and t becomes a tree that holds only
    // x.
    write(a.root.child("t/x"), 4);
    EXPECT_EQ(read(a.root.child("t")).snap.json(), R"({"x":4})");
    write(a.root.child("t"), "leaf");
    EXPECT_EQ(read(a.root.child("t")).snap.json(), R"("leaf")");
}

TEST_P(DbClientTest, SetJsonStoresATreeAndRefusesBadInputWithoutWriting) {
    DbResult r;
    a.root.child("chat/1").setJson(R"({"uid":"u","msg":"hi","pic":3,"list":[1,null,2],"n":null})",
                                   [&](const DbResult& x) { r = x; });
    a.frames(2);
    EXPECT_TRUE(r.completed());
    // An array is stored as a tree keyed by index, and nulls store nothing. So [1,null,2] keeps
    // the keys 0 and 2 without closing the gap, and n disappears.
    EXPECT_EQ(read(a.root.child("chat/1")).snap.json(), R"({"list":{"0":1,"2":2},"msg":"hi","pic":3,"uid":"u"})");

    struct Bad {
        std::string what;
        std::function<void(DoneFn)> run;
    };
    // The cases cover text that does not parse, numbers that are not finite, forbidden characters
    // in keys and in paths, an empty name, and a UTF-8 lead byte without its continuation byte.
    const std::vector<Bad> bad = {
        {"bad json", [&](DoneFn d) { a.root.child("chat/1").setJson("{\"msg\":", d); }},
        {"nan", [&](DoneFn d) { a.root.child("chat/1").set(std::nan(""), d); }},
        {"inf in tree", [&](DoneFn d) { a.root.child("chat/1").set(Json{{"x", INFINITY}}, d); }},
        {"bad key", [&](DoneFn d) { a.root.child("chat/1").set(Json{{"a.b", 1}}, d); }},
        {"slash key", [&](DoneFn d) { a.root.child("chat/1").set(Json{{"a/b", 1}}, d); }},
        {"bad path", [&](DoneFn d) { a.root.child("chat").child("x#").set(1, d); }},
        {"empty name", [&](DoneFn d) { a.root.child("chat").child("").set(1, d); }},
        {"bad utf8", [&](DoneFn d) { a.root.child("chat/1").set("\xc3", d); }},
    };
    for (const auto& b : bad) {
        DbResult got;
        int calls = 0;
        b.run([&](const DbResult& x) { got = x; ++calls; });
        // Even input that can be refused without asking the database is answered on a later frame,
        // so callers have one timing to deal with.
        EXPECT_EQ(calls, 0) << b.what << ": answered inline";
        a.frames(2);
        EXPECT_EQ(calls, 1) << b.what;
        EXPECT_TRUE(got.failed()) << b.what;
        EXPECT_FALSE(got.reason.empty()) << b.what;
    }
    // Only the entry written at the start remains, so the cases with a bad path or an empty name
    // created no sibling.
    EXPECT_EQ(read(a.root.child("chat")).snap.childCount(), 1u);
    EXPECT_EQ(read(a.root.child("chat/1/msg")).snap.text(), "hi");
    // A bad segment taken from data fails the request instead of changing where it goes.
    auto g = read(a.root.child("ban").child("dev/../x"));
    EXPECT_TRUE(g.result.failed());
    // child() does not throw on a bad segment. The reference carries the error, and a valid child
    // below it still reports it.
    EXPECT_FALSE(a.root.child("a.b").valid());
    EXPECT_TRUE(a.root.child("a.b").child("c").error().has_value());
}

TEST_P(DbClientTest, ListenersFireFirstWithCurrentDataThenOnEveryChange) {
    std::vector<std::string> seen;
    auto node = a.root.child("U/checker");
    DbListener id = node.listen([&](const DbResult& r, const Snapshot& s) {
        // An ASSERT inside a lambda returns from the callback only, so the test itself goes on.
        // The comparison of the collected events then shows the missing one.
        ASSERT_TRUE(r.completed());
        seen.push_back(s.exists() ? s.text() : "<absent>");
    });
    EXPECT_TRUE(seen.empty());
    a.frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"<absent>"}));
    write(node, "tok1");
    write(node, "tok1");   // same value: nothing
    write(a.root.child("U/other"), 1);   // a sibling: nothing
    // The write goes to the parent, but the listener below it fires because its own value changes
    // from tok1 to tok2.
    write(a.root.child("U"), Json{{"checker", "tok2"}, {"other", 1}});
    node.remove();
    a.frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"<absent>", "tok1", "tok2", "<absent>"}));
    // Dropping the handle detaches the listener, so tok3 adds no fifth event.
    id.reset();
    write(node, "tok3");
    EXPECT_EQ(seen.size(), 4u);
}

TEST_P(DbClientTest, SeveralListenersOnOnePathAndAcrossInstances) {
    // The second client is connected before anything is written. On the PostgreSQL pair it starts
    // the second server, and connect() expects the first server to hold no revisions yet.
    Instance b(db);
    std::vector<std::string> one, two, other, parent;
    auto node = a.root.child("news");
    DbListener first = node.listen([&](const DbResult&, const Snapshot& s) { one.push_back(s.text()); });
    auto l1 = node.listen([&](const DbResult&, const Snapshot& s) { two.push_back(s.text()); });
    auto l2 = b.root.child("news").listen([&](const DbResult&, const Snapshot& s) { other.push_back(s.text()); });
    auto l3 = b.root.listen([&](const DbResult&, const Snapshot& s) { parent.push_back(s.json()); });
    a.frames(2);
    b.frames(2);
    // Detached after its first event and before the write, so its list has to stop at the empty
    // text while the other listener on the same path goes on.
    first.reset();
    write(node, "hello");
    // write() runs only the first instance's frames. The change waits for b until b's own loop
    // runs.
    EXPECT_TRUE(other.size() == 1) << "instance b runs its own loop";
    b.frames(2);
    EXPECT_EQ(one, (std::vector<std::string>{""}));
    EXPECT_EQ(two, (std::vector<std::string>{"", "hello"}));
    EXPECT_EQ(other, (std::vector<std::string>{"", "hello"}));
    // The root listener sees the same write as a whole tree. An absent value gives an empty text()
    // but "null" as json().
    EXPECT_EQ(parent, (std::vector<std::string>{"null", R"({"news":"hello"})"}));
    // b's write reaches a's listener; b reads what a wrote.
    b.root.child("news").set("bye");
    b.frames(2);
    a.frames(2);
    EXPECT_EQ(two.back(), "bye");
}

TEST_P(DbClientTest, OneClientsWritesApplyInIssueOrder) {
    std::vector<std::string> seen;
    auto rec = a.root.child("req/u1");
    auto l4 = rec.listen([&](const DbResult&, const Snapshot& s) { seen.push_back(s.json()); });
    a.frames(2);
    // Three writes without a frame between them still give three events. They are not merged into
    // the final state, so the middle one shows winner 1 beside reward 5.
    rec.child("winner").set(1);
    rec.child("reward").set(5);
    rec.child("winner").set(2);
    a.frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"null", R"({"winner":1})", R"({"reward":5,"winner":1})",
                                              R"({"reward":5,"winner":2})"}));
    // The client reads its own write at once, before the write is answered.
    rec.child("x").set(9);
    // The get is issued before any frame has run, so it sees 9 only because it is handled after
    // the write that the same client issued first.
    auto g = read(rec.child("x"));
    EXPECT_EQ(g.snap.toInt(), 9);
}

TEST_P(DbClientTest, QueryOrdersAndLimits) {
    // Keys and values that a plain map or a text sort gets wrong.
    write(a.root.child("board"), Json::parse(R"({
        "10": {"value": 5, "name": "x"},
        "9": {"value": 5},
        "a": {"value": "5"},
        "-1": {"value": 2.5},
        "b": {"value": true},
        "c": {"name": "no value"},
        "007": {"value": 100},
        "force": 1,
        "d": {"value": {"deep": 1}},
        "e": {"value": false}
    })"));
    auto board = a.root.child("board");
    // Keys that are plain integers come first in numeric order, so 9 is before 10. "007" has
    // leading zeros and counts as text, which puts it after the integers and before the letters.
    EXPECT_EQ(keys(readQuery(board.orderByKey()).snap),
              (std::vector<std::string>{"-1", "9", "10", "007", "a", "b", "c", "d", "e", "force"}));
    // Children without the value come first (force is a bare number, so it has none), then false,
    // true, numbers, text and trees. The 5 of key 9 and the 5 of key 10 are ordered by key.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value")).snap),
              (std::vector<std::string>{"c", "force", "e", "b", "-1", "9", "10", "007", "a", "d"}));
    // limitToLast takes from the end but keeps ascending order, so the greatest entry is the last
    // one.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").limitToLast(3)).snap),
              (std::vector<std::string>{"007", "a", "d"}));
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").limitToFirst(3)).snap),
              (std::vector<std::string>{"c", "force", "e"}));
    EXPECT_EQ(keys(readQuery(board.orderByKey().limitToFirst(3)).snap), (std::vector<std::string>{"-1", "9", "10"}));
    // Bounds are inclusive; a key breaks ties among equal values.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").startAt(2.5).endAt(5)).snap),
              (std::vector<std::string>{"-1", "9", "10"}));
    // The key narrows the bound among equal values: 9 also has the value 5 but sorts before 10, so
    // it is left out. Without an upper bound, text and trees follow the numbers.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").startAt(5, "10")).snap),
              (std::vector<std::string>{"10", "007", "a", "d"}));
    // The mirror case: 9 is kept and 10 is cut, and everything that sorts below the numbers is
    // included.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").endAt(5, "9")).snap),
              (std::vector<std::string>{"c", "force", "e", "b", "-1", "9"}));
    // Equality respects the type, so the number 5 does not match the text "5" of key a, and the
    // next query finds only that one.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").equalTo(5)).snap), (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").equalTo("5")).snap), (std::vector<std::string>{"a"}));
    // Null matches the children that have no such value.
    EXPECT_EQ(keys(readQuery(board.orderByChild("value").equalTo(nullptr)).snap),
              (std::vector<std::string>{"c", "force"}));
    EXPECT_EQ(keys(readQuery(board.orderByKey().startAt("10").endAt("b")).snap),
              (std::vector<std::string>{"10", "007", "a", "b"}));
    // A range whose start lies after its end is a valid query with an empty result, not an error.
    EXPECT_FALSE(readQuery(board.orderByKey().startAt("z").endAt("a")).snap.exists());
    EXPECT_FALSE(readQuery(board.orderByChild("value").startAt(9).endAt(1)).snap.exists());
    // Nested order-by child and order by value.
    write(a.root.child("g"), Json::parse(R"({"x": 3, "y": 1, "z": "t", "w": 2})"));
    EXPECT_EQ(keys(readQuery(a.root.child("g").orderByValue()).snap), (std::vector<std::string>{"y", "w", "x", "z"}));
    write(a.root.child("m"), Json::parse(R"({"p": {"s": {"v": 2}}, "q": {"s": {"v": 1}}})"));
    // The order-by child may be a path: q has 1 at s/v and p has 2, so q comes first although its
    // key is greater.
    EXPECT_EQ(keys(readQuery(a.root.child("m").orderByChild("s/v")).snap), (std::vector<std::string>{"q", "p"}));
    // A snapshot child of a query result is the whole child.
    EXPECT_EQ(readQuery(board.orderByChild("value").limitToLast(1)).snap.child("d/value/deep").toInt(), 1);
}

TEST_P(DbClientTest, BadQueriesFail) {
    auto board = a.root.child("board");
    // Building a bad query raises nothing; the error arrives as the answer. The list holds a zero
    // limit, two limits, a bound that is no key, a tie-breaking key where keys are already the
    // order, unusable child paths, a tree as a bound, equalTo with a second bound, and NaN.
    const std::vector<Query> bad = {
        board.orderByKey().limitToFirst(0),
        board.orderByKey().limitToFirst(1).limitToLast(1),
        board.orderByKey().startAt(5),
        board.orderByKey().startAt("a", "k"),
        board.orderByChild("a.b"),
        board.orderByChild(""),
        board.orderByValue().startAt(Json::object({{"a", 1}})),
        board.orderByValue().equalTo(1).startAt(0),
        board.orderByValue().startAt(NAN),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        auto g = readQuery(bad[i]);
        EXPECT_EQ(g.calls, 1) << i;
        EXPECT_TRUE(g.result.failed()) << i;
        int events = 0;
        DbResult ev;
        // Listening to a bad query gives one failed event, just as get() gives one failed answer.
        auto l5 = bad[i].listen([&](const DbResult& r, const Snapshot&) { ++events; ev = r; });
        a.frames(2);
        EXPECT_EQ(events, 1) << i;
        EXPECT_TRUE(ev.failed()) << i;
    }
}

TEST_P(DbClientTest, QueryListenerWindowMoves) {
    auto chat = a.root.child("globalchat/en");
    std::vector<std::vector<std::string>> windows;
    auto l6 = chat.orderByKey().limitToLast(3).listen([&](const DbResult& r, const Snapshot& s) {
        ASSERT_TRUE(r.completed());
        windows.push_back(keys(s));
    });
    a.frames(2);
    for (const char* k : {"202601010001", "202601010002", "202601010003", "202601010004"})
        chat.child(k).set(Json{{"msg", k}});
    a.frames(2);
    // One event for the empty start and one for each of the four writes. ASSERT stops the test
    // here, since the lines below index into the list.
    ASSERT_EQ(windows.size(), 5u);
    EXPECT_TRUE(windows[0].empty());
    EXPECT_EQ(windows[3], (std::vector<std::string>{"202601010001", "202601010002", "202601010003"}));
    EXPECT_EQ(windows[4], (std::vector<std::string>{"202601010002", "202601010003", "202601010004"}));
    // A change outside the window fires nothing; one inside fires.
    write(chat.child("202601010001/msg"), "edited");
    // The first entry has left the window of three, so editing it fires nothing. The fourth is
    // inside, and its edit fires although the keys stay the same.
    EXPECT_EQ(windows.size(), 5u);
    write(chat.child("202601010004/msg"), "edited");
    EXPECT_EQ(windows.size(), 6u);

    // Order by child: a re-ranked entry moves the window.
    auto boss = a.root.child("worldboss/w1");
    std::vector<std::vector<std::string>> top;
    auto l7 = boss.orderByChild("value").limitToLast(2).listen([&](const DbResult&, const Snapshot& s) { top.push_back(keys(s)); });
    write(boss, Json::parse(R"({"u1":{"value":10},"u2":{"value":20},"u3":{"value":5}})"));
    write(boss.child("u3/value"), 30);
    // One first event and two changes. The values 10, 20 and 5 put u1 and u2 on top, then raising
    // u3 to 30 pushes out u1 with its 10.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[1], (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(top[2], (std::vector<std::string>{"u2", "u3"}));
    write(boss.child("u1/name"), "n");   // outside the window
    // Removing u2 frees a place, and u1 moves back in from outside the window.
    write(boss.child("u2"), nullptr);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[3], (std::vector<std::string>{"u1", "u3"}));
}

TEST_P(DbClientTest, FaultsFailHangCancelOrDelay) {
    if (!db->faults()) GTEST_SKIP() << "fault injection reaches one store; the server pair has two processes";
    write(a.root.child("appdata/v"), 1);
    struct Case {
        DbFault fault;
        int framesBefore;   // frames without an answer
        Outcome outcome;
        bool answered;
    };
    // At 1/60 second a frame, 170 frames are about 2.83 seconds, just short of the 3 second delay,
    // and the extra second below passes it. The hanging request gets 600 frames, 10 seconds, and
    // still no answer; its outcome is not compared.
    const std::vector<Case> cases = {
        {{DbFault::Kind::Fail, 0, 1, "offline"}, 0, Outcome::Failed, true},
        {{DbFault::Kind::Unfinished, 0, 1}, 0, Outcome::Unfinished, true},
        {{DbFault::Kind::Hang, 0, 1}, 600, Outcome::Completed, false},
        {{DbFault::Kind::Delay, 3.0, 1}, 170, Outcome::Completed, true},
    };
    for (const auto& c : cases) {
        // Each fault is armed for a single request, so one case leaves nothing behind for the
        // next.
        db->injectFault("appdata", c.fault);
        int calls = 0;
        DbResult got;
        Snapshot snap;
        a.root.child("appdata/v").get([&](const DbResult& r, const Snapshot& s) { ++calls; got = r; snap = s; });
        a.frames(c.framesBefore);
        EXPECT_EQ(calls, 0);
        a.seconds(1);
        EXPECT_EQ(calls, c.answered ? 1 : 0);
        if (!c.answered) continue;
        EXPECT_EQ(got.outcome, c.outcome);
        if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(got.reason, "offline");
        }
        if (c.outcome == Outcome::Completed) {
            EXPECT_EQ(snap.toInt(), 1);
        }
    }
    // The fault was used up; other prefixes never matched.
    EXPECT_TRUE(read(a.root.child("appdata/v")).result.completed());
    // A count of -1 keeps the fault active until clearFaults(), so both the write below the prefix
    // and the read at it fail.
    db->injectFault("appdata", {DbFault::Kind::Fail, 0, -1});
    // The prefix matches whole path segments, so appdatax is not covered by appdata.
    EXPECT_TRUE(read(a.root.child("appdatax")).result.completed());
    EXPECT_TRUE(write(a.root.child("appdata/v"), 2).failed());
    EXPECT_TRUE(read(a.root.child("appdata")).result.failed());
    db->clearFaults();
    EXPECT_EQ(read(a.root.child("appdata/v")).snap.toInt(), 1) << "a failed write changes nothing";

    // Error events reach listeners, which stay attached.
    std::vector<Outcome> events;
    auto l8 = a.root.child("room").listen([&](const DbResult& r, const Snapshot&) { events.push_back(r.outcome); });
    a.frames(2);
    // The error goes to a listener that is already attached. The write after it still brings an
    // event, which proves that the listener survived.
    db->failListeners("room", "permission denied");
    a.frames(2);
    write(a.root.child("room/x"), 1);
    EXPECT_EQ(events, (std::vector<Outcome>{Outcome::Completed, Outcome::Failed, Outcome::Completed}));

    // A refused listener gets one event and no more; a delayed one attaches late.
    std::vector<Outcome> refused, late;
    db->injectFault("lobby", {DbFault::Kind::Unfinished, 0, 1});
    auto l9 = a.root.child("lobby").listen([&](const DbResult& r, const Snapshot&) { refused.push_back(r.outcome); });
    // Both faults use the same prefix, so the order matters: the first listen has to use up its
    // fault before the second is armed. On a served backend this holds because injectFault() goes
    // through with(), which first releases what the client has sent.
    db->injectFault("lobby", {DbFault::Kind::Delay, 2.0, 1});
    auto l10 = a.root.child("lobby").listen([&](const DbResult& r, const Snapshot& s) {
        late.push_back(r.outcome);
        EXPECT_EQ(s.toInt(), 7);
    });
    // The value is written while the second listener is still held back, so its first event shows
    // 7 and never an absent value. The refused listener hears nothing of it.
    write(a.root.child("lobby"), 7);
    EXPECT_EQ(refused, (std::vector<Outcome>{Outcome::Unfinished}));
    EXPECT_TRUE(late.empty());
    a.seconds(2.1);
    EXPECT_EQ(late, (std::vector<Outcome>{Outcome::Completed}));
}

TEST_P(DbClientTest, DestroyedClientGetsNoEvents) {
    int events = 0;
    DbListener outlives;   // dropped after its client: does nothing
    {
        Instance b(db);
        // The one expected event is the first one, for the absent value. The write below comes
        // after the instance is destroyed and must not reach the callback.
        outlives = b.root.child("n").listen([&](const DbResult&, const Snapshot&) { ++events; });
        b.frames(2);
    }
    write(a.root.child("n"), 1);
    EXPECT_EQ(events, 1);
    // A server hears of the closed connection from its socket, on a thread of its own.
    for (int i = 0; i < 500 && db->remote() && db->listenerCount() != 0; ++i) a.frames(1);
    EXPECT_EQ(db->listenerCount(), 0u);
}

TEST_P(DbClientTest, ListenerEndsWithItsHandle) {
    int events = 0;
    auto count = [&](const DbResult&, const Snapshot&) { ++events; };
    auto node = a.root.child("n");
    {
        DbListener h = node.listen(count);
        // Listening takes effect without a frame: on a served backend, counting goes through
        // with(), which first sends the waiting request.
        EXPECT_EQ(db->listenerCount(), 1u);
        DbListener copied(h);   // a copied component listens on its own
        EXPECT_FALSE(copied.active());
        DbListener moved = std::move(h);
        EXPECT_FALSE(h.active());
        EXPECT_TRUE(moved.active());
        node.set(1);   // events are queued, then the handle goes
    }
    // The moved handle ended with the block before any frame ran, so neither the first event nor
    // the one for the write may be delivered.
    a.frames(2);
    EXPECT_EQ(db->listenerCount(), 0u);
    EXPECT_EQ(events, 0) << "no event after the handle is dropped, not even a queued one";
    // Giving a handle another listener detaches the first.
    DbListener h = node.listen(count);
    // The new listener is created first, and the assignment then drops the old one. No frame ran
    // in between, so the single event counted below is the first one of m.
    h = a.root.child("m").listen(count);
    EXPECT_EQ(db->listenerCount(), 1u);
    a.frames(2);
    EXPECT_EQ(events, 1);
}

// Registers each test once for each backend, with the backend's name at the end of the test name
// so that one can be selected by filter. The PostgreSQL pair is left out of the list where
// skipping it is allowed.
INSTANTIATE_TEST_SUITE_P(Backends, DbClientTest, ::testing::ValuesIn(test::sharedBackends()), test::backendName);

}  // namespace
}  // namespace gm
