/*
 * Exercises the room chat on two simulated phones that share one database, from sending a line to
 * its row, preview and notification marks. `pol` attaches a phone to the chat of a room in a given
 * mode, arriving lines refill the rows and both previews, and `unsub` detaches it. Creating or
 * joining a room attaches the phone as well, while the tests of display alone write lines straight
 * into the database and call `pol` themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/console_screen.h"
#include "coopworld.h"
#include "gear/smallhero.h"
#include "social/chatrows.h"

namespace gm {
namespace {

const std::string R = "mainob/chats/mainz/roomchat/";

class RoomChat : public test::CoopWorld {
protected:
    RoomChat() { players = 2; }

    std::string row(test::Phone& ph, int i) { return ph.label(R + "list/row" + std::to_string(i) + "/content/showlevel"); }
    bool filled(test::Phone& ph, int i) { return ph.on(R + "list/row" + std::to_string(i) + "/content"); }
    std::vector<int> filledrows(test::Phone& ph) {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i)
            if (filled(ph, i)) out.push_back(i);
        return out;
    }
    // The preview as shown: two player lines, one per row.
    static std::string shown(const Label* l) { return l ? visibleText(l->rich()) : "?"; }
    std::string preview(test::Phone& ph) { return shown(ph.chat().preivew.get()); }
    // Lines "line1".."line<n>" in the room, oldest first.
    void lines(const std::string& room, int n) {
        for (int i = 1; i <= n; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "260307090%03d", i);
            p(0).w->put("worldraid/rooms/" + room + "/chat/" + key, Json{{"uid", "x"}, {"msg", "line" + std::to_string(i)}, {"pic", 1}});
        }
    }
    void type(test::Phone& ph, const std::string& text) {
        ph.chat().sendtochat->setText(text);
        ph.chat().sendmessage();
        frames();
    }
};

TEST_F(RoomChat, ALineCarriesTheSendersNameTextAndServerAndEveryMemberSeesIt) {
    p(0).wb().createroom();
    frames();
    p(1).wb().joinroomas("player1");
    seconds(1);
    type(p(0), "hi");
    const Snapshot chat = node("worldraid/rooms/player1/chat");
    ASSERT_EQ(chat.childCount(), 2u);
    // The welcome line written with the room is child 0, so the first typed line is child 1. The
    // sender's name is part of the stored text and not added by the reading phone.
    const Snapshot line = chat.children()[1];
    EXPECT_EQ(line.child("msg").text(), "Ann: hi");
    EXPECT_EQ(line.child("server").text(), "server3");
    EXPECT_EQ(line.child("uid").text(), "player1");
    EXPECT_EQ(line.child("pic").toInt(), 2);
    EXPECT_EQ(line.child("frame").toInt(), 1);
    for (int i : {0, 1}) {
        EXPECT_EQ(row(p(i), 19), "Ann: hi") << i;
        EXPECT_EQ(row(p(i), 18), "System: Welcome to Raid") << i;
        EXPECT_EQ(preview(p(i)), "System: Welcome to Raid\nAnn: hi") << i;
    }
    // The welcome line: the system's picture and frame, the host's server.
    const Snapshot welcome = chat.children()[0];
    EXPECT_EQ(welcome.child("pic").toInt(), 28);
    EXPECT_EQ(welcome.child("frame").toInt(), 4);
    EXPECT_EQ(welcome.child("server").text(), "server3");
}

TEST_F(RoomChat, TwoLinesInOneSecondKeepBothUnderDistinctKeys) {
    p(0).wb().createroom();
    frames();
    p(1).wb().joinroomas("player1");
    seconds(1);
    // No frame passes between the two sends. A key made from the time alone would be the same for
    // both, and the second line would replace the first, leaving 2 children instead of 3.
    p(0).chat().sendtochat->setText("one");
    p(0).chat().sendmessage();
    p(1).chat().sendtochat->setText("two");
    p(1).chat().sendmessage();
    frames();
    std::vector<std::string> msgs;
    for (const Snapshot& l : node("worldraid/rooms/player1/chat").children()) msgs.push_back(l.child("msg").text());
    EXPECT_EQ(msgs.size(), 3u);
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Ann: one"), msgs.end());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Bob: two"), msgs.end());
}

TEST_F(RoomChat, RowsFillFromTheBottomAndThePreviewShowsTheTwoNewest) {
    struct Case {
        int lines;
        std::vector<int> rows;
        std::string first, last, preview;
    };
    const std::vector<int> all = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(i);
        return v;
    }();
    const Case cases[] = {
        {1, {19}, "line1", "line1", "\nline1"},
        {3, {17, 18, 19}, "line1", "line3", "line2\nline3"},
        {25, all, "line6", "line25", "line24\nline25"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string room = "room" + std::to_string(++n) + "host";
        lines(room, c.lines);
        // Text from elsewhere is planted so that a preview that was not refreshed is noticed.
        p(0).chat().preivew->setText("stale preview of another room");
        p(0).chat().pol(room, "worldraid");
        frames();
        EXPECT_EQ(filledrows(p(0)), c.rows);
        EXPECT_EQ(row(p(0), c.rows.front()), c.first);
        EXPECT_EQ(row(p(0), 19), c.last);
        EXPECT_EQ(preview(p(0)), c.preview);
        EXPECT_EQ(shown(p(0).chat().preivew2.get()), c.preview);
        EXPECT_EQ(p(0).chat().storeuids[19], "x");
    }
}

TEST_F(RoomChat, MarksRiseOnLaterLinesWhileTheChatIsClosedAndOpeningHidesThem) {
    raidchat& c = p(0).chat();
    auto marks = [&] { return c.notf1[0]->activeSelf() && c.notf1[1]->activeSelf(); };
    lines("markroom1", 2);
    c.pol("markroom1", "worldraid");
    frames();
    EXPECT_TRUE(c.first);
    EXPECT_FALSE(marks());   // the first event only sets `first`
    lines("markroom1", 3);
    frames();
    EXPECT_TRUE(marks());
    c.openz();
    EXPECT_FALSE(c.notf1[0]->activeSelf() || c.notf1[1]->activeSelf());
    // With the room-chat panel open in the chat window no mark rises.
    show(c.main);
    show(c.panel);
    lines("markroom1", 4);
    frames();
    EXPECT_FALSE(marks());
}

TEST_F(RoomChat, NothingIsWrittenForAnEmptyTextOrARoomThatIsGone) {
    p(0).wb().createroom();
    frames();
    type(p(0), "");
    EXPECT_EQ(node("worldraid/rooms/player1/chat").childCount(), 1u);
    EXPECT_EQ(p(0).chat().sendtochat->text(), "");
    // A member who sends into a dissolved room does not bring it back.
    p(1).chat().pol("player1", "worldraid");
    p(0).wb().leave();
    frames();
    ASSERT_FALSE(node("worldraid/rooms/player1").exists());
    type(p(1), "anyone?");
    EXPECT_FALSE(node("worldraid/rooms/player1").exists());
    // The input box is emptied even though the line was not written.
    EXPECT_EQ(p(1).chat().sendtochat->text(), "");
}

TEST_F(RoomChat, StoppingHidesTheEntryAndEndsTheListener) {
    p(0).wb().createroom();
    frames();
    raidchat& c = p(0).chat();
    EXPECT_TRUE(c.listening());
    EXPECT_TRUE(c.mini->activeSelf());
    // The panel is opened first so that its hiding can be credited to `unsub`.
    show(c.panel);
    c.unsub();
    EXPECT_FALSE(c.listening());
    EXPECT_FALSE(c.mini->activeSelf());
    EXPECT_FALSE(c.panel->activeSelf());
}

}  // namespace
}  // namespace gm
