/*
 * Checks the life of co-op rooms in both modes, the world raid and the lair, with three simulated
 * phones on one shared database. Joining, picking, readying and leaving change a member record
 * below the room, whose id is the host's user id, and membership is also kept in a state entry per
 * user. Listeners on the other phones redraw from those changes, so tests let frames or seconds
 * pass before looking there. Some leave that pause out on purpose, to make a phone act on a room
 * that has already changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "coop/raidsmall.h"
#include "coopworld.h"
#include "platform/db_embedded.h"

namespace gm {
namespace {

const std::string W = "mainob/worldbattle/screen/";
const std::string L = "mainob/klair/screen/";

class Rooms : public test::CoopWorld {
protected:
    // Ann hosts a world-raid room; the next `others` players join it.
    void raidroom(int others, bool pick = true) {
        // Joins are a second apart so that members arrive one by one and the rows come out as Ann,
        // Bob, Cid. With `pick` off nobody has chosen a hero, so ready would be refused.
        p(0).wb().createroom();
        seconds(1);
        for (int i = 1; i <= others; ++i) {
            p(i).wb().joinroomas("player1");
            seconds(1);
        }
        if (pick)
            for (int i = 0; i <= others; ++i) p(i).wb().sendherodata(0);
        frames();
    }
    // A member record put straight into a room, as another phone would have written it.
    void member(const std::string& mode, const std::string& room, const std::string& uid) {
        p(0).w->put(mode + "/rooms/" + room + "/" + uid, Json{{"ready", 0}, {"name", uid}, {"pos", 0}});
    }
    std::vector<std::string> rownames(test::Phone& ph) {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i)
            if (ph.on(W + "room/rows/row" + std::to_string(i)))
                out.push_back(ph.label(W + "room/rows/row" + std::to_string(i) + "/name"));
        return out;
    }
    raidsmall& listrow(test::Phone& ph, const std::string& screen, int i) {
        return ph.w->comp<raidsmall>(screen + "list/rows/row" + std::to_string(i));
    }
};

TEST_F(Rooms, CreateWritesRecordWelcomeAndMembershipTogetherAndShowsTheHost) {
    p(0).wb().createroom();
    seconds(1);
    const Snapshot room = node("worldraid/rooms/player1");
    EXPECT_EQ(room.child("player1/name").text(), "Ann");
    EXPECT_EQ(room.child("player1/ready").toInt(), 0);
    EXPECT_TRUE(room.child("player1/pos").exists());
    EXPECT_EQ(room.child("chat").childCount(), 1u);
    EXPECT_EQ(node("worldraid/state/player1").text(), "player1");
    EXPECT_TRUE(p(0).on(W + "room"));
    EXPECT_FALSE(p(0).on(W + "list"));
    EXPECT_EQ(p(0).label(W + "room/rows/row0/name"), "Ann");
    EXPECT_TRUE(p(0).on(W + "room/rows/row0/choose"));
    EXPECT_FALSE(p(0).on(W + "room/rows/row0/kick"));
    EXPECT_TRUE(p(0).on(W + "room/rows/row0/move"));
    // The feed announces the room.
    bool posted = false;
    for (const Snapshot& line : node("chat").children())
        posted = posted || line.child("msg").text() == "Player Ann has created a Raid room, come join!";
    EXPECT_TRUE(posted);
}

TEST_F(Rooms, TheListCountsMembersAndHidesRoomsWithoutTheirHost) {
    raidroom(1, false);
    p(0).wb().forceplay();   // no ready yet: `force` only
    // `force` and `chat` are children of the room beside its members, so the room has four
    // children while the count must read 2/3. The second room has a chat but no record for its
    // host, so it gets no row.
    p(0).w->put("worldraid/rooms/player1/force", 0);
    p(0).w->put("worldraid/rooms/ghosthost/chat/1", Json{{"msg", "left over"}});
    p(2).wb().checker();
    frames();
    raidsmall& row = listrow(p(2), W, 0);
    EXPECT_TRUE(row.object().activeSelf());
    EXPECT_EQ(row.uid, "player1");
    EXPECT_EQ(row.showroomname->text(), "Ann");
    EXPECT_EQ(row.showmemcount->text(), "2/3");
    EXPECT_TRUE(row.join->activeSelf());
    EXPECT_FALSE(row.max->activeSelf());
    EXPECT_FALSE(listrow(p(2), W, 1).object().activeSelf());
    // A join of the listed room goes through.
    row.sendas();
    seconds(1);
    EXPECT_EQ(node("worldraid/rooms/player1").childCount(), 5u);   // 3 members, force, chat
    EXPECT_EQ(p(2).wb().joinedroom, "player1");
    EXPECT_EQ(rownames(p(2)).size(), 3u);
}

TEST_F(Rooms, AFullRoomRefusesAJoinAndTheLairTakesFive) {
    raidroom(1, false);
    // Ann, Bob and this written member fill the raid's three places. The refusal must write
    // nothing for Cid and put him back on a list that shows the current count.
    member("worldraid", "player1", "someone1");
    p(2).wb().joinroomas("player1");
    seconds(1);
    EXPECT_EQ(p(2).error("worldbattle"), "Room is full");
    EXPECT_TRUE(p(2).wb().joinedroom.empty());
    EXPECT_FALSE(node("worldraid/rooms/player1/player3").exists());
    EXPECT_TRUE(p(2).on(W + "list"));
    EXPECT_EQ(listrow(p(2), W, 0).showmemcount->text(), "3/3");
    EXPECT_TRUE(listrow(p(2), W, 0).max->activeSelf());

    p(0).kl().createroom();
    seconds(1);
    // Ann and three written members make four, so Bob takes the fifth and last place and Cid is
    // refused.
    for (const char* m : {"lairmate1", "lairmate2", "lairmate3"}) member("lair", "player1", m);
    p(1).kl().joinroomas("player1");   // the fifth
    seconds(1);
    EXPECT_EQ(p(1).kl().joinedroom, "player1");
    p(2).kl().joinroomas("player1");   // a sixth
    seconds(1);
    EXPECT_EQ(p(2).error("klair"), "Room is full");
    EXPECT_EQ(node("lair/rooms/player1").childCount(), 6u);   // 5 members and the chat
}

TEST_F(Rooms, TwoPlayersJoiningTheLastPlaceAtOnceGetOneEach) {
    raidroom(0, false);
    member("worldraid", "player1", "someone1");
    // Both joins are issued before either has settled, with one place left. Counting first and
    // writing in a separate step could let both in; the rule tested is that exactly one gets the
    // place and the other is told the room is full.
    p(1).wb().joinroomas("player1");
    p(2).wb().joinroomas("player1");
    seconds(1);
    const bool bob = p(1).wb().joinedroom == "player1", cid = p(2).wb().joinedroom == "player1";
    EXPECT_NE(bob, cid);
    EXPECT_EQ((bob ? p(2) : p(1)).error("worldbattle"), "Room is full");
    EXPECT_EQ(CoopWorld::members_of(node("worldraid/rooms/player1")), 3);
}

TEST_F(Rooms, AMissingRoomAnswersRoomNoLongerExists) {
    p(1).wb().joinroomas("nosuchroom");
    seconds(1);
    EXPECT_EQ(p(1).error("worldbattle"), "Room no longer exists");
    EXPECT_FALSE(node("worldraid/rooms/nosuchroom").exists());
    EXPECT_TRUE(p(1).on(W + "list"));
}

TEST_F(Rooms, APickOrReadyAfterTheHostLeftRecreatesNothing) {
    raidroom(1, false);
    p(1).wb().sendherodata(0);
    frames();
    // The host leaves; Bob acts before his listener has told him.
    p(0).wb().leave();
    // No frame has run since `leave`, so Bob's phone still holds the room id. Writing his pick or
    // ready regardless would create a room containing just his record, so these writes must depend
    // on the room still being there.
    p(1).wb().sendherodata(1);
    p(1).wb().readyf();
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1").exists());
    EXPECT_FALSE(node("worldraid/state/player2").exists());
    EXPECT_FALSE(node("worldraid/state/player1").exists());
    EXPECT_TRUE(p(1).wb().joinedroom.empty());
    EXPECT_TRUE(p(1).on(W + "kicked"));
    // The same once the listener has run: the pick answers that the room is gone.
    p(1).wb().joinedroom = "player1";
    p(1).wb().sendherodata(0);
    frames();
    EXPECT_EQ(p(1).error("worldbattle"), "Room no longer exists");
    EXPECT_FALSE(node("worldraid/rooms/player1").exists());
}

TEST_F(Rooms, KickAndLeaveRemoveStateAndRecordTogether) {
    raidroom(2);
    p(0).wb().kick(1);
    p(0).wb().kick(0);   // the host's own row is not kicked
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1/player2").exists());
    EXPECT_FALSE(node("worldraid/state/player2").exists());
    EXPECT_TRUE(node("worldraid/rooms/player1/player1").exists());
    EXPECT_TRUE(p(1).on(W + "kicked"));
    EXPECT_TRUE(p(1).on(W + "list"));
    EXPECT_FALSE(p(1).wb().listening());
    EXPECT_EQ(rownames(p(0)), (std::vector<std::string>{"Ann", "Cid"}));

    p(2).wb().leave();
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1/player3").exists());
    EXPECT_FALSE(node("worldraid/state/player3").exists());
    EXPECT_EQ(rownames(p(0)), (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(p(0).on(W + "room/rows/row1"));
    // Hiding the row is not enough: its hero index must also return to -1, the value for no hero.
    EXPECT_EQ(p(0).wb().indexes[1], -1);
}

TEST_F(Rooms, RaidGoAfterAMemberLeftRecreatesNoRecord) {
    raidroom(2);
    for (int i = 0; i < 3; ++i) p(i).wb().readyf();
    frames();
    // Cid leaves before the others run their reset.
    p(2).wb().leave();
    // `go` sets ready and `force` back to 0 for the next round. No frame has passed since Cid
    // left, so a reset written to his record as well would bring it back with little more than a
    // ready flag.
    p(0).wb().go();
    p(1).wb().go();
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1/player3").exists());
    EXPECT_EQ(node("worldraid/rooms/player1/player2/ready").toInt(), 0);
    EXPECT_EQ(node("worldraid/rooms/player1/force").toInt(), 0);
}

TEST_F(Rooms, ReopeningTheMenuKeepsOneRoomListenerAndOneChatListener) {
    raidroom(1);
    // A second listener on the same room would handle each change twice, so the database's
    // listener total has to be the same after three re-openings.
    const size_t before = shared->listenerCount();
    for (int i = 0; i < 3; ++i) {
        p(1).wb().checker();
        seconds(1.5);
    }
    EXPECT_EQ(shared->listenerCount(), before);
    EXPECT_TRUE(p(1).wb().listening());
    EXPECT_TRUE(p(1).chat().listening());
    // Re-joining a stored room after a reload restores the pick, so ready is accepted.
    p(1).wb().sent = false;
    p(1).wb().checker();
    seconds(1.5);
    EXPECT_TRUE(p(1).wb().sent);
    p(1).wb().readyf();
    frames();
    EXPECT_EQ(node("worldraid/rooms/player1/player2/ready").toInt(), 1);
}

TEST_F(Rooms, ReadyNeedsAChanceOrEnergyAndAPick) {
    raidroom(1, false);
    p(0).kl().createroom();
    seconds(1);
    for (int i : {0, 1}) {
        p(i).wb().chances = 0;
        p(i).kl().klairchance = 0;
        // 9 books are one short of the raid's price of 10, so with no chances left the raid
        // refuses ready. The lair accepts it with the same 9 books and no chance, so the two modes
        // do not share this limit.
        p(i).inv().benergy = 9;
    }
    p(0).wb().sendherodata(0);
    frames();
    p(0).wb().readyf();
    EXPECT_EQ(p(0).error("worldbattle"), "Out of energy books");
    p(0).kl().sendherodata(0);
    frames();
    p(0).kl().readyf();
    frames();
    EXPECT_EQ(node("lair/rooms/player1/player1/ready").toInt(), 1);
    EXPECT_TRUE(p(0).on(L + "room/notready"));
    // Bob has a chance but no hero yet.
    p(1).wb().chances = 1;
    p(1).wb().readyf();
    EXPECT_EQ(p(1).error("worldbattle"), "Choose your hero first");
    // Nobody in the raid room is ready at this point, so `forceplay` must leave `force` unwritten.
    p(0).wb().forceplay();
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1/force").exists());
}

TEST_F(Rooms, SwitchingPositionsReordersTheRowsByTheWrittenValues) {
    raidroom(2);
    ASSERT_EQ(rownames(p(0)), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    // Ann's record gets 1 and Bob's 0, yet Ann ends up last: she passes Cid as well instead of
    // just trading places with Bob. The phones order the rows from the same stored values, so all
    // three must agree.
    p(0).wb().switchpol(0);
    frames();
    EXPECT_EQ(node("worldraid/rooms/player1/player1/pos").toInt(), 1);
    EXPECT_EQ(node("worldraid/rooms/player1/player2/pos").toInt(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rownames(p(i)), (std::vector<std::string>{"Bob", "Cid", "Ann"})) << i;
    EXPECT_EQ(p(2).wb().storeuids[2], "player1");
}

TEST_F(Rooms, TheOwnRowGoesByUserIdNotByName) {
    // Bob takes Ann's name, so matching by name would mark row 0 as his too. On his phone `choose`
    // and `change` belong to row 1 and not to row 0, and on Ann's phone row 1 keeps its kick
    // button.
    p(1).heroc().playername = "Ann";
    raidroom(1, false);
    EXPECT_EQ(rownames(p(1)), (std::vector<std::string>{"Ann", "Ann"}));
    EXPECT_TRUE(p(1).on(W + "room/rows/row1/choose"));
    EXPECT_FALSE(p(1).on(W + "room/rows/row0/choose"));
    p(1).wb().sendherodata(0);
    frames();
    EXPECT_TRUE(p(1).on(W + "room/rows/row1/change"));
    EXPECT_FALSE(p(1).on(W + "room/rows/row0/change"));
    EXPECT_TRUE(p(0).on(W + "room/rows/row1/kick"));
}

TEST_F(Rooms, StartingCountsDownAndAnUnreadyCancelsItEverywhere) {
    raidroom(1);
    for (int i : {0, 1}) p(i).wb().readyf();
    frames();
    EXPECT_TRUE(p(0).on(W + "room/start"));
    EXPECT_FALSE(p(1).on(W + "room/start"));
    p(0).wb().forceplay();
    frames();
    for (int i : {0, 1}) {
        EXPECT_TRUE(p(i).on(W + "room/prepare")) << i;
        EXPECT_TRUE(p(i).wb().isInvoking("battle")) << i;
    }
    EXPECT_FALSE(p(0).on(W + "room/start"));
    // The countdown is a pending call to `battle` on each phone. Withdrawing ready must cancel it
    // on both, or one phone would enter the battle alone. The 2 seconds waited below are longer
    // than a normal countdown, so unchanged chances show that no late call went through.
    p(1).wb().notreadyf();
    frames();
    for (int i : {0, 1}) {
        EXPECT_FALSE(p(i).on(W + "room/prepare")) << i;
        EXPECT_FALSE(p(i).wb().isInvoking("battle")) << i;
    }
    const float chances = p(0).wb().chances;
    seconds(2);
    EXPECT_EQ(p(0).wb().chances, chances);
}

TEST_F(Rooms, ABattleDoesNotStartWhileAnotherRunsAndChargesNothing) {
    raidroom(0);
    p(0).wb().chances = 2;
    // Both refusals must come before payment: the first with chances in hand while a battle runs,
    // the second with 9 books against a price of 10.
    p(0).w->comp<battlesys>("battle").started = true;
    p(0).wb().battle();
    EXPECT_EQ(p(0).error("worldbattle"), "You are already in battle");
    EXPECT_EQ(p(0).wb().chances, 2);
    p(0).w->comp<battlesys>("battle").started = false;
    p(0).wb().chances = 0;
    p(0).inv().benergy = 9;
    p(0).wb().battle();
    EXPECT_EQ(p(0).error("worldbattle"), "Out of energy books");
    EXPECT_EQ(p(0).inv().benergy, 9);
}

TEST_F(Rooms, LairPicksFillTheChosenTileOnlyOnTheOwnRow) {
    p(0).kl().createroom();
    seconds(1);
    p(1).kl().joinroomas("player1");
    seconds(1);
    klair& kl = p(1).kl();
    // `dfrs` takes the row. Bob is in row 1, so row 0, which is Ann's, and the unoccupied row 4
    // are refused.
    kl.dfrs(0);
    EXPECT_EQ(p(1).error("klair"), "You can only modify your heroes");
    kl.dfrs(4);
    EXPECT_EQ(p(1).error("klair"), "You can only modify your heroes");
    kl.dfrs(1);
    EXPECT_TRUE(p(1).on("mainob/raidshow/shows"));
    kl.settarget(1);
    kl.sendherodata(0);
    frames();
    EXPECT_EQ(node("lair/rooms/player1/player2/heroes/1/index").toInt(), 20);
    kl.settarget(0);
    // Slot 2 is another roster hero of the same kind 20, so the duplicate check goes by kind and
    // not by slot. The refusal leaves the target at tile 0, which the next pick then fills.
    p(1).hero(2, 20, 5);
    kl.sendherodata(2);
    frames();
    EXPECT_EQ(p(1).error("klair"), "You can't choose the same hero twice");
    EXPECT_FALSE(node("lair/rooms/player1/player2/heroes/0").exists());
    kl.sendherodata(1);
    frames();
    EXPECT_EQ(node("lair/rooms/player1/player2/heroes/0/void").toInt(), 5);
    for (int i : {0, 1}) {
        klair& k = p(i).kl();
        // The lair arrays are flat with two tiles per row, so tile t of row r sits at 2 * r + t:
        // Bob's row 1 fills entries 2 and 3, while Ann has picked nothing and entry 0 stays -1.
        EXPECT_EQ(k.indexes[2], 12) << i;
        EXPECT_EQ(k.indexes[3], 20) << i;
        EXPECT_EQ(k.artifacts[2], 5) << i;
        EXPECT_EQ(k.indexes[0], -1) << i;
        EXPECT_FALSE(p(i).on(L + "room/rows/row1/tile0/add")) << i;
        EXPECT_TRUE(p(i).on(L + "room/rows/row0/tile0/add")) << i;
    }
    EXPECT_TRUE(kl.sent);
    // When Bob leaves, his row's heroes go with him.
    kl.leave();
    frames();
    EXPECT_EQ(p(0).kl().indexes[2], -1);
    EXPECT_EQ(p(0).kl().indexes[3], -1);
    EXPECT_FALSE(p(0).on(L + "room/rows/row1"));
}

TEST_F(Rooms, ThePickBeingSavedHoldsTheRoomUntilItIsIn) {
    p(0).w->find("mainob/klair/screen")->setActive(true);   // opened from the hub
    p(0).kl().createroom();
    seconds(1);
    klair& kl = p(0).kl();
    kl.settarget(0);
    kl.sendherodata(0);
    // Ready tapped now would be refused as if no hero were chosen: the room waits instead.
    EXPECT_TRUE(p(0).on(L + "wait"));
    EXPECT_FALSE(p(0).w->reachable(L + "room/ready"));
    // Once the save has been answered the panel drops and the button can be reached; ready is then
    // accepted because the pick is recorded.
    frames();
    EXPECT_FALSE(p(0).on(L + "wait"));
    p(0).w->tap(L + "room/ready");
    frames();
    EXPECT_EQ(node("lair/rooms/player1/player1/ready").toInt(), 1);
}

TEST_F(Rooms, AFailedOrUnansweredListReadLowersTheWaitPanel) {
    shared->injectFault("worldraid/rooms", DbFault{DbFault::Kind::Fail});
    p(0).wb().showrooms();
    EXPECT_TRUE(p(0).on(W + "wait"));
    frames();
    EXPECT_FALSE(p(0).on(W + "wait"));
    // A hung read gives no answer, so the panel can come down only through a time limit: it is
    // still up at 9.5 seconds and down at 10.5, which puts the limit at about ten.
    shared->injectFault("worldraid/rooms", DbFault{DbFault::Kind::Hang});
    p(0).wb().showrooms();
    seconds(9.5);
    EXPECT_TRUE(p(0).on(W + "wait"));
    seconds(1);
    EXPECT_FALSE(p(0).on(W + "wait"));
}

TEST_F(Rooms, TheHostsLeaveDissolvesTheRoomForEveryone) {
    raidroom(2);
    // The host leaving ends the room for all three: the state entries, the joined ids and both
    // listeners go. Bob gets the kicked notice, but the host, who left by choice, does not.
    p(0).wb().leave();
    frames();
    EXPECT_FALSE(node("worldraid/rooms/player1").exists());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(node("worldraid/state/" + p(i).uid).exists()) << i;
        EXPECT_TRUE(p(i).wb().joinedroom.empty()) << i;
        EXPECT_TRUE(p(i).on(W + "list")) << i;
        EXPECT_FALSE(p(i).wb().listening()) << i;
        EXPECT_FALSE(p(i).chat().listening()) << i;
    }
    EXPECT_TRUE(p(1).on(W + "kicked"));
    EXPECT_FALSE(p(0).on(W + "kicked"));
}

}  // namespace
}  // namespace gm
