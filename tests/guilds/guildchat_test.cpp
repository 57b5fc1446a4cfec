/*
 * Runs the guild chat between two phones whose players, on different servers, belong to the same
 * guild. Lines are sent through the same taps and typing a player uses, then read back from the
 * other phone's rows, sender ids and new-message marks. Other tests cover when a line is refused
 * and how the chat moves to another guild.
 */
#include <gtest/gtest.h>

#include <string>

#include "gear/smallhero.h"
#include "guildworld.h"
#include "social/chatrows.h"

namespace gm {
namespace {

using test::GuildWorld;

class GuildChat : public GuildWorld {
protected:
    void SetUp() override {
        // The memberships must be stored before the phones load, since the chat picks its guild
        // during loading. Their keys join player and server, as in player1server3.
        beforeLoad = [this] {
            put("guilds/state/player1server3", "Wolves");
            put("guilds/state/player2server4", "Wolves");
            put("guilds/guild/Wolves", Json{{"type", 0}, {"disc", "x"}});
        };
        GuildWorld::SetUp();
    }
    std::string row(int phone, int r) { return chatrows::text(p(phone).chat().sm[static_cast<size_t>(r)]); }
    // Opens the guild chat as a player does (and closes it again when it was closed), then
    // types and sends.
    void send(int phone, const std::string& text) {
        test::HubWorld& w = *p(phone).w;
        // Remembered before anything is tapped, so the window is left as it was found; the test of
        // the marks needs it closed.
        const bool closed = !w.shown("mainob/chats/mainz/guild");
        if (closed) {
            if (!w.shown("mainob/chats/mainz")) w.tap("mainob/chats/open");
            w.tap("mainob/chats/mainz/guildtab");
        }
        p(phone).type("mainob/chats/mainz/guild/sendtochat", text);
        w.tap("mainob/chats/mainz/guild/send");
        if (closed) {
            w.tap("mainob/chats/mainz/guild/close");
            w.tap("mainob/chats/mainz/close");
        }
        frames();
    }
    std::string mainerror(int phone) { return p(phone).message("mainob/mainhero/error"); }
};

TEST_F(GuildChat, ThreeLinesStandInTheLastRowsNewestLast) {
    ASSERT_EQ(p(0).chat().gname, "Wolves");
    send(0, "one");
    seconds(1.1);
    send(1, "two");
    seconds(1.1);
    send(0, "three");
    frames();
    // There are twenty rows filled from the bottom, so three lines take rows 17 to 19 and the rest
    // stay empty.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(row(1, i), "") << i;
    EXPECT_EQ(row(1, 17), "Ann: one");
    EXPECT_EQ(row(1, 18), "Bob: two");
    EXPECT_EQ(row(1, 19), "Ann: three");
    EXPECT_EQ(p(1).chat().storeuids[18], "player2");
    EXPECT_EQ(p(1).chat().storeservers[17], "server3");
    EXPECT_EQ(p(1).chat().storeuids[0], "");
}

// The first event after the chat starts raises no mark; later lines do.
TEST_F(GuildChat, NewLinesRaiseTheMarksWhileTheWindowIsClosedButNotTheFirstEvent) {
    send(0, "one");
    for (const ObjRef& m : p(1).chat().notf1) EXPECT_FALSE(m->activeSelf());
    send(0, "two");
    seconds(1.1);
    send(0, "three");
    for (const ObjRef& m : p(1).chat().notf1) EXPECT_TRUE(m->activeSelf());
}

TEST_F(GuildChat, RefusedSendsWriteNothing) {
    p(0).heroc().tutorailstate = 2;
    send(0, "hello");
    EXPECT_EQ(mainerror(0), "Error, please refresh chat");
    p(0).heroc().tutorailstate = 3;
    // With state 3 sending is allowed, so here the empty text alone stops the write.
    send(0, "");
    EXPECT_FALSE(node("guildchat/Wolves").exists());
    // Out of the guild since the chat started: the line does not go to it.
    put("guilds/state/player1server3", "");
    // Hides the earlier refusal, so the message read next must come from the new attempt.
    p(0).w->find("mainob/mainhero/error")->setActive(false);
    send(0, "still here?");
    EXPECT_EQ(mainerror(0), "Error, please refresh chat");
    EXPECT_FALSE(node("guildchat/Wolves").exists());
}

TEST_F(GuildChat, TheChatFollowsTheGuildAndStopsWithIt) {
    p(0).chat().detach();
    EXPECT_FALSE(p(0).chat().listening());
    send(1, "hi");
    EXPECT_EQ(row(0, 19), "");
    // The stored membership has to change along with the followed guild, because sending compares
    // the two.
    put("guilds/state/player1server3", "Bears");
    p(0).chat().follow("Bears");
    send(0, "bears here");
    EXPECT_EQ(row(0, 19), "Ann: bears here");
    EXPECT_TRUE(node("guildchat/Bears").exists());
}

TEST_F(GuildChat, ARowWithoutASenderOpensNoProfile) {
    send(0, "one");
    // The only line stands in row 19, so row 0 has no sender.
    p(1).chat().sendgchat(0);
    frames();
    EXPECT_FALSE(p(1).on("mainob/profile/show"));
    p(1).chat().sendgchat(19);
    seconds(0.5);
    EXPECT_TRUE(p(1).on("mainob/profile/show"));
}

}  // namespace
}  // namespace gm
