// Two game instances on one database, their frames interleaved as two phones would run:
// shared nodes written by both keep every change.
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "platform/widgets.h"
#include "social/referral.h"

namespace gm {
namespace {

using test::HubWorld;

// `db` is declared before the two worlds because members are built in that order and both take it
// in their initializers. SetUp signs b in as uid2 on server3, while a plays as uid1 on the same
// server.
struct TwoPlayers : ::testing::Test {
    std::shared_ptr<EmbeddedDb> db = EmbeddedDb::openInMemory();
    HubWorld a{db};
    HubWorld b{db, {2026, 3, 7, 9, 5, 2}, 2};
    void SetUp() override { b.signin("uid2", "server3"); }
    // Gives each world one frame in turn, so neither runs ahead of the other by more than a single
    // frame.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            a.engine.advanceFrames(1);
            b.engine.advanceFrames(1);
        }
    }
};

TEST_F(TwoPlayers, IncrementsOfOneCounterFromBothAreAllKept) {
    const std::string counter = "guilds/guild/g1/total";
    int committed = 0, failed = 0;
    // Counts answers from both worlds. It holds references to the test's locals, so the answers
    // have to arrive before the test ends.
    auto done = [&](const DbResult& r, bool c, const Snapshot&) {
        if (!r.completed()) ++failed;
        committed += c ? 1 : 0;
    };
    // Both ask in the same frame, each before seeing the other's last change.
    for (int i = 0; i < 100; ++i) {
        a.root().child(counter).increment(1, done);
        b.root().child(counter).increment(1, done);
        frames();
    }
    // Lets the last increments finish: 100 rounds of two make 200 commits, and a lost update would
    // leave the stored total below that.
    frames(5);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(committed, 200);
    EXPECT_EQ(a.get(counter).toInt(), 200);
    EXPECT_TRUE(a.get(counter).value().is_number_integer());
}

TEST_F(TwoPlayers, RaceForTheLastPlaceOfAFriendListHasOneWinner) {
    for (HubWorld* w : {&a, &b}) {
        // Progress and level are set before `load`, so that the loaded game already has the
        // referral screen open to it.
        w->pasttutorial();
        w->atlevel(10);   // the referral screen opens from level 10
        ASSERT_TRUE(w->load());
    }
    a.comp<herochoice>("mainob/herochoice").playername = "Ann";
    b.comp<herochoice>("mainob/herochoice").playername = "Bob";
    a.put("referral/CODE/data/val", 1);
    // Fills places 0 to kFriends - 2, which leaves just the last index, kFriends - 1, free.
    for (int i = 0; i < referral::kFriends - 1; ++i)
        a.put("referral/CODE/refs/" + std::to_string(i), Json{{"name", "F"}, {"pic", 0}, {"score", 0}});
    const std::string screen = "mainob/referral/screen";
    for (HubWorld* w : {&a, &b}) {
        w->tap("mainob/referral/open");
        w->engine.advanceFrames(3);
        w->tap(screen + "/friends");
        w->engine.advanceFrames(3);
        w->type(screen + "/friend/notchoosen/referal", "CODE");
    }
    // Both read the list with one place left, then both take it.
    a.tap(screen + "/friend/notchoosen/join");
    b.tap(screen + "/friend/notchoosen/join");
    frames(10);

    const referral& ra = a.comp<referral>("mainob/referral");
    const referral& rb = b.comp<referral>("mainob/referral");
    // The two bools add up to 0 if both joined and 2 if neither did; 1 means a single winner, and
    // the lines below rely on that to tell winner from loser.
    EXPECT_EQ(ra.codesubbedto.empty() + rb.codesubbedto.empty(), 1) << "exactly one joined";
    const referral& winner = ra.codesubbedto.empty() ? rb : ra;
    HubWorld& loser = ra.codesubbedto.empty() ? a : b;
    EXPECT_EQ(winner.codeindex, referral::kFriends - 1);
    EXPECT_EQ(loser.comp<Label>(screen + "/error/text").text(), "Referral code is full");
    const Snapshot refs = a.get("referral/CODE/refs");
    // The count shows that the loser added no extra entry, and the name in the last place that it
    // did not overwrite the winner's.
    EXPECT_EQ(refs.childCount(), static_cast<size_t>(referral::kFriends));
    const std::string last = refs.child(std::to_string(referral::kFriends - 1) + "/name").text();
    EXPECT_EQ(last, &winner == &ra ? "Ann" : "Bob");
    const std::string uid = &winner == &ra ? "uid1" : "uid2";
    EXPECT_EQ(a.get("serverXs/server3/users/" + uid + "/codesubbedto").text(), "CODE");
}

}  // namespace
}  // namespace gm
