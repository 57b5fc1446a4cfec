/*
 * Checks which servers share an arena ladder, and what opening the arena does to that ladder and
 * to the player's screen. The ladder tests run several simulated players over one database:
 * place() puts an entry on the ladder, openarena() starts the read, and frames() lets the answers
 * arrive before anything is compared. Results are looked at from both sides, as the player's own
 * state (ownscore, rows, wait panel) and as the entries stored under serverXs/server1/sarena.
 * Simulated time is moved by hand where the 30 second limit on reads or the timeout of a read
 * matters.
 */
#include "social/sarena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arenaworld.h"

namespace gm {
namespace {

using test::ArenaWorld;

// Compares whole paths, so a read of a single place below the ladder node is not counted.
int ladderreads(test::HubWorld& w) {
    return static_cast<int>(std::count(w.reads.begin(), w.reads.end(), "serverXs/server1/sarena"));
}

TEST(ArenaGroup, ServersOneToTenShareAGroupAndEveryOtherHasItsOwn) {
    // server10 is the last server of the shared group and server11 the first outside it. server100
    // would land in the wrong group if names were matched by their first characters.
    const std::pair<const char*, const char*> cases[] = {
        {"server1", "server1"}, {"server4", "server1"},  {"server5", "server1"},     {"server9", "server1"},
        {"server10", "server1"}, {"server100", "server100"}, {"server11", "server11"}, {"server12", "server12"}};
    for (const auto& [server, group] : cases) EXPECT_EQ(sarena::group(server), group) << server;
    EXPECT_EQ(sarena::servernumber("server7"), "7");
    EXPECT_EQ(sarena::servernumber("server100"), "100");
}

using ArenaLadder = ArenaWorld;

TEST_F(ArenaLadder, TheFirstPlayerOnAnEmptyLadderTakesPlaceOne) {
    pb.openarena();
    frames();
    EXPECT_EQ(pb.arena().ownscore, 1);
    EXPECT_EQ(pb.arena().sserver, "server1");
    EXPECT_EQ(pb.row(1), "Bob");
    EXPECT_FALSE(pb.waiting());
    const Snapshot one = a.get("serverXs/server1/sarena/1");
    EXPECT_EQ(one.child("uid").text(), "uid2");
    EXPECT_EQ(one.child("server").text(), "server7");
    EXPECT_EQ(one.child("name").text(), "Bob");
    EXPECT_TRUE(one.child("prof").value().is_number_integer());
    EXPECT_EQ(one.child("prof").toInt(), 3);
    // Its small hero model: the third display model of hero kind 3.
    const Object* model = b.find("mainob/sarena/screen/rows/row1")->childAt(2);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), pb.bm().herotemplates[3]->anis()[2]->name());
    EXPECT_FLOAT_EQ(model->scale.x, 0.035f);
}

TEST_F(ArenaLadder, APlayerOffTheLadderJoinsAfterTheLastPlaceAndRowsFollowPlaceNumbers) {
    for (int p = 1; p <= 12; ++p) place(p, "other" + std::to_string(p), "server4", "P" + std::to_string(p));
    // The player's own id on another server of the group is another entry.
    place(5, "uid1", "server4", "Ann elsewhere");
    pa.openarena();
    frames();
    EXPECT_EQ(pa.arena().ownscore, 13);
    EXPECT_EQ(pa.row(13), "Ann");
    // Rows must go by number: sorted as text, places 10 to 12 would come before place 2.
    for (int p = 1; p <= 12; ++p) EXPECT_EQ(pa.row(p), p == 5 ? "Ann elsewhere" : "P" + std::to_string(p)) << p;
    EXPECT_EQ(pa.row(14), "");
    EXPECT_EQ(placesof("uid1", "server3"), std::vector<int>{13});
}

TEST_F(ArenaLadder, TwoPlayersJoiningAtOnceTakeTwoPlaces) {
    for (int p = 1; p <= 4; ++p) place(p, "other" + std::to_string(p), "server4", "P" + std::to_string(p));
    // Both open before a frame runs, so both can find place 5 free. Who gets it is left open,
    // hence the comparison of the smaller and the larger place below.
    pa.openarena();
    pb.openarena();
    frames(8);
    const std::vector<int> ann = placesof("uid1", "server3"), bob = placesof("uid2", "server7");
    ASSERT_EQ(ann.size(), 1u);
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(std::min(ann[0], bob[0]), 5);
    EXPECT_EQ(std::max(ann[0], bob[0]), 6);
    EXPECT_EQ(pa.arena().ownscore, ann[0]);
    EXPECT_EQ(pb.arena().ownscore, bob[0]);
    // No place mixes the fields of two players.
    for (int p : {5, 6}) {
        const Snapshot s = a.get("serverXs/server1/sarena/" + std::to_string(p));
        // Both sides are true for Ann's entry and both false for Bob's; an entry with Ann's uid
        // and Bob's name makes them differ.
        EXPECT_EQ(s.child("uid").text() == "uid1", s.child("name").text() == "Ann") << p;
        EXPECT_EQ(s.child("uid").text() == "uid1", s.child("server").text() == "server3") << p;
    }
}

TEST_F(ArenaLadder, AFullLadderWritesNothing) {
    for (int p = 1; p <= 50; ++p) place(p, "other" + std::to_string(p), "server4", "P" + std::to_string(p));
    const Snapshot before = ladder();
    pa.openarena();
    frames();
    EXPECT_EQ(pa.arena().ownscore, 0);
    EXPECT_EQ(ladder().value(), before.value());
    EXPECT_FALSE(pa.waiting());
    EXPECT_EQ(pa.row(50), "P50");
}

TEST_F(ArenaLadder, TheLadderIsReadAtMostOnceIn30Seconds) {
    a.reads.clear();
    pa.openarena();
    frames();
    pa.openarena();
    // The opening 29 seconds later still falls within the limit; another 1.1 seconds make 30.1,
    // and the next opening reads again.
    a.engine.advanceSeconds(29);
    pa.openarena();
    frames();
    EXPECT_EQ(ladderreads(a), 1);
    a.engine.advanceSeconds(1.1);
    pa.openarena();
    frames();
    EXPECT_EQ(ladderreads(a), 2);
}

TEST_F(ArenaLadder, ARowKeepsItsHoldersNameUntilThePlaceChangesHands) {
    place(1, "other1", "server4", "Old");
    pa.openarena();
    frames();
    place(1, "other1", "server4", "New");
    // Going past 30 seconds makes the next opening read the ladder, so the old name stays because
    // the holder is the same and not because the read was skipped.
    a.engine.advanceSeconds(31);
    pa.openarena();
    frames();
    EXPECT_EQ(pa.row(1), "Old");
    place(1, "other9", "server4", "Nine");
    a.engine.advanceSeconds(31);
    pa.openarena();
    frames();
    EXPECT_EQ(pa.row(1), "Nine");
}

TEST_F(ArenaLadder, AReadThatFailsOrNeverAnswersLowersTheWaitPanelAndWritesNothing) {
    shared->injectFault("serverXs/server1/sarena", {DbFault::Kind::Fail});
    pa.openarena();
    frames();
    EXPECT_FALSE(pa.waiting());
    // A failed read must not pass for an empty ladder, or Ann would be written to place 1.
    EXPECT_FALSE(ladder().exists());

    shared->injectFault("serverXs/server1/sarena", {DbFault::Kind::Hang});
    a.engine.advanceSeconds(31);
    pa.openarena();
    // The wait panel is still up after 9 seconds and gone after 10.1, so an unanswered read is
    // given up in between.
    a.engine.advanceSeconds(9);
    EXPECT_TRUE(pa.waiting());
    a.engine.advanceSeconds(1.1);
    EXPECT_FALSE(pa.waiting());
    EXPECT_FALSE(ladder().exists());
}

}  // namespace
}  // namespace gm
