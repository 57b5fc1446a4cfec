/*
 * Two players, Bob on `b` and Ann on `a`, chat through one database, and the checks look at both
 * ends: the record a sent line leaves, and the rows, previews and per-row stores it fills on the
 * other side. A line goes from the chat input through `say` into the database and reaches the
 * lists once `frames()` has run, so lists are compared only after that call. The later fixtures
 * change the language or fill the channel before the load, since both decide what a player listens
 * to.
 */
#include "social/globalchat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chatworld.h"
#include "gear/inventory.h"

namespace gm {
namespace {

using test::ChatWorld;

// The base path for `lines` and `picture`, whose results name rows by number: row 19 is the bottom
// one and holds the newest line.
const std::string kList = "mainob/chats/mainz/global/list";

// Sends `text` as a player does: opens the chat window, types it and presses send.
void say(test::HubWorld& w, const std::string& text) {
    w.tap("mainob/chats/open");
    w.type("mainob/chats/mainz/global/sendtochat", text);
    w.tap("mainob/chats/mainz/global/send");
}

class GlobalChat : public ChatWorld {
protected:
    globalchat& chat(test::HubWorld& w) { return w.comp<globalchat>("mainob/globalchat"); }
    std::string typed(test::HubWorld& w) { return w.comp<InputField>("mainob/chats/mainz/global/sendtochat").text(); }
};

TEST_F(GlobalChat, ALineSentByOnePlayerReachesTheOtherWithTheSendersServer) {
    say(b, "hello");
    frames();
    EXPECT_EQ(typed(b), "");

    // The key is built from the second of sending, the sender's uid and a four-digit counter, so
    // key order is time order first.
    const Snapshot stored = a.get("globalchat/globalchat-en/260307090502-uid2-0000");
    ASSERT_TRUE(stored.exists());
    EXPECT_EQ(stored.child("uid").text(), "uid2");
    EXPECT_EQ(stored.child("msg").text(), "Bob: hello <Server 7>");
    EXPECT_EQ(stored.child("server").text(), "server7");
    // The type is checked as well as the presence: a number stored as a string would fail here.
    EXPECT_TRUE(stored.child("pic").value().is_number_integer());
    EXPECT_TRUE(stored.child("frame").value().is_number_integer());
    EXPECT_EQ(chat(b).msg.json(), R"({"uid":"uid2","msg":"Bob: hello <Server 7>","pic":2,"frame":1,"server":"server7"})");

    EXPECT_EQ(pa.lines(kList), std::vector<std::string>{"19: Bob: hello <Server 7>"});
    EXPECT_EQ(pa.picture(kList, 19), "pic2");
    // Both stores share the row's index with the list, which is how a row leads back to its sender
    // and to the server that holds the sender's profile.
    EXPECT_EQ(chat(a).storeuids[19], "uid2");
    EXPECT_EQ(chat(a).storeservers[19], "server7");
    EXPECT_EQ(a.comp<Label>("mainob/globalchat/showpreview").text(), "Bob: hello <Server 7>");
    EXPECT_EQ(a.comp<Label>("mainob/chats/open/preview").text(), "Bob: hello <Server 7>");

    // Ann's clock moves on so that her key starts with 260307090503. Within Bob's second, uid1
    // would sort before uid2 and her answer would stand above his line.
    a.engine.advanceSeconds(1);
    say(a, "hi Bob");
    frames();
    EXPECT_EQ(pb.lines(kList), (std::vector<std::string>{"18: Bob: hello <Server 7>", "19: Ann: hi Bob <Server 3>"}));
    // The stores move up together with the text: Bob's line went from row 19 to row 18 and its
    // server key went with it.
    EXPECT_EQ(chat(b).storeservers[18], "server7");
    EXPECT_EQ(chat(b).storeservers[19], "server3");
    EXPECT_EQ(b.comp<Label>("mainob/globalchat/showpreview").text(), "Ann: hi Bob <Server 3>");
}

TEST_F(GlobalChat, LinesSentInOneSecondAreAllKeptInOrder) {
    // One player twice in a second.
    say(b, "one");
    // The same second and the same uid leave only the counter to tell the two keys apart. This
    // line gets 0001; without the counter it would overwrite the first.
    say(b, "two");
    frames();
    EXPECT_EQ(pa.lines(kList), (std::vector<std::string>{"18: Bob: one <Server 7>", "19: Bob: two <Server 7>"}));
    EXPECT_TRUE(a.get("globalchat/globalchat-en/260307090502-uid2-0001").exists());

    // Two players in the same second.
    a.engine.advanceSeconds(1);
    // Each world has its own clock, so both must advance to give the two lines one timestamp. The
    // uid then keeps their keys apart, and each counter starts again at 0000.
    b.engine.advanceSeconds(1);
    say(a, "from Ann");
    say(b, "from Bob");
    frames();
    EXPECT_TRUE(a.get("globalchat/globalchat-en/260307090503-uid1-0000").exists());
    EXPECT_TRUE(a.get("globalchat/globalchat-en/260307090503-uid2-0000").exists());
    EXPECT_EQ(pb.lines(kList), (std::vector<std::string>{"16: Bob: one <Server 7>", "17: Bob: two <Server 7>",
                                                         "18: Ann: from Ann <Server 3>", "19: Bob: from Bob <Server 7>"}));
}

TEST(GlobalChatLabel, IsTheServerKeyWithoutItsLetters) {
    // server100 is the one case that does not keep its digits. server1000 guards it from the other
    // side: a match on the first characters alone would turn it into Server 1 too.
    const std::pair<const char*, const char*> cases[] = {
        {"server7", "Server 7"}, {"server12", "Server 12"}, {"server100", "Server 1"}, {"server1000", "Server 1000"}};
    for (const auto& [key, label] : cases) EXPECT_EQ(globalchat::serverlabel(key), label) << key;
}

TEST_F(GlobalChat, NothingIsSentBeforeLevel10OrDuringTheTutorialOrWithoutText) {
    struct Case {
        int tutorial;
        float level;
        const char* text;
        const char* stays;   // the input afterwards
    };
    // Each case breaks one condition and keeps the others good: tutorial state 2 at level 40,
    // level 9 with the tutorial at 3, and an empty text. A refused text stays in the input, so the
    // player does not lose it.
    const Case cases[] = {{2, 40, "hey", "hey"}, {3, 9, "hey", "hey"}, {3, 40, "", ""}};
    for (const Case& c : cases) {
        pb.heroc().tutorailstate = c.tutorial;
        pb.heroc().level = c.level;
        say(b, c.text);
        frames();
        EXPECT_EQ(typed(b), c.stays);
    }
    // The parent of the channels is checked, so a line sent to a wrong channel would be noticed as
    // well.
    EXPECT_FALSE(a.get("globalchat").exists());
}

TEST_F(GlobalChat, TheTestServerShowsAsServer1AndKeepsItsKey) {
    // The name is changed after the load, so the send has to read it at that moment. The label
    // goes into the message text, while the record keeps the full key for later lookups.
    b.comp<inventory>("mainob/inventory").servername = "server100";
    say(b, "test");
    frames();
    const Snapshot stored = a.get("globalchat/globalchat-en/260307090502-uid2-0000");
    EXPECT_EQ(stored.child("msg").text(), "Bob: test <Server 1>");
    EXPECT_EQ(stored.child("server").text(), "server100");
}

class GlobalChatTurkish : public GlobalChat {
protected:
    // Set in the constructor because gtest runs it before SetUp, so the language is in place when
    // the worlds load.
    GlobalChatTurkish() { language = 3; }
};

TEST_F(GlobalChatTurkish, UsesItsOwnChannel) {
    say(b, "merhaba");
    frames();
    EXPECT_TRUE(a.get("globalchat/globalchat-kr/260307090502-uid2-0000").exists());
    EXPECT_FALSE(a.get("globalchat/globalchat-en").exists());
    EXPECT_EQ(pa.lines(kList), std::vector<std::string>{"19: Bob: merhaba <Server 7>"});
}

class GlobalChatNoChannel : public GlobalChat {
protected:
    GlobalChatNoChannel() { language = 1; }
};

TEST_F(GlobalChatNoChannel, SendsNothingAndListensToNothing) {
    // A line waits in the English channel, so a player who listened there by mistake would show it
    // and fail the check for an empty list.
    a.put("globalchat/globalchat-en/260307090400", Json{{"uid", "uid9"}, {"msg", "old"}, {"pic", 0}});
    say(b, "hello");
    frames();
    // The input is emptied although nothing is stored, unlike the refusals for level or tutorial,
    // which keep the text.
    EXPECT_EQ(typed(b), "");
    EXPECT_FALSE(a.get("globalchat/globalchat-en/260307090502-uid2-0000").exists());
    EXPECT_FALSE(chat(b).exo.has_value());
    EXPECT_TRUE(pb.lines(kList).empty());
}

// A channel holding `count` lines before the player's load.
class GlobalChatStored : public GlobalChat, public testing::WithParamInterface<int> {
protected:
    GlobalChatStored() {
        beforeLoad = [this] {
            for (int i = 0; i < GetParam(); ++i)
                a.put("globalchat/globalchat-en/26030709" + std::to_string(10000 + i).substr(1),
                      Json{{"uid", "uid9"}, {"msg", "line " + std::to_string(i)}, {"pic", 0}, {"server", "server1"}});
        };
    }
};

TEST_P(GlobalChatStored, ShowsTheNewest20AtOnceAtTheBottom) {
    const int n = GetParam();
    const std::vector<std::string> shown = pa.lines(kList);
    const int rows = n < 20 ? n : 20;
    ASSERT_EQ(static_cast<int>(shown.size()), rows);
    for (int r = 0; r < rows; ++r)
        EXPECT_EQ(shown[r], std::to_string(20 - rows + r) + ": line " + std::to_string(n - rows + r));
    EXPECT_EQ(a.comp<Label>("mainob/globalchat/showpreview").text(), "line " + std::to_string(n - 1));
}

// One count below the 20 rows and one above, to cover both the partly filled list and the cut.
INSTANTIATE_TEST_SUITE_P(Lines, GlobalChatStored, testing::Values(2, 35));

}  // namespace
}  // namespace gm
