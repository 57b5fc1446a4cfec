/*
 * Checks the public chat feed between two hubs, a and b, that share one database. A line is stored
 * under chat/ with a key that begins with the time of posting, reaches the other hub as frames run
 * on both, and fills the list from the bottom row, 19, upwards. Five marks on the hub announce a
 * line from another player while the window is closed. Cases post either through sendmessage on b
 * or by writing the record directly, which skips the sender's own conditions.
 */
#include "social/chats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chatworld.h"

namespace gm {
namespace {

using test::ChatWorld;

const std::string kFeed = "mainob/chats/mainz/feed";

// The time key of second `s` of 09:05 on the test day.
std::string key(int s) { return "2603070905" + std::string(s < 10 ? "0" : "") + std::to_string(s); }

class Feed : public ChatWorld {
protected:
    chats& feed(test::HubWorld& w) { return w.comp<chats>("mainob/chats"); }
    // True only when all five marks are up. Its counterpart anymark is true for a single one, so
    // checking both also catches a state where some marks show and others do not.
    bool marks(test::HubWorld& w) {
        for (int i = 0; i < 5; ++i)
            if (!w.shown("mainob/chats/notf/" + std::to_string(i))) return false;
        return true;
    }
    bool anymark(test::HubWorld& w) {
        for (int i = 0; i < 5; ++i)
            if (w.shown("mainob/chats/notf/" + std::to_string(i))) return true;
        return false;
    }
    // A line at `key`, as another phone would have posted it.
    void line(const std::string& key, const std::string& msg, const std::string& uid = "uid9") {
        // Written through a's connection but under another uid, so a's feed treats it as someone
        // else's line. The frames that follow deliver it.
        a.put("chat/" + key, Json{{"uid", uid}, {"msg", msg}, {"pic", 1}, {"frame", 0}});
        frames();
    }
};

TEST_F(Feed, ALinePostedByOnePlayerReachesTheOthersFeed) {
    // The text starts with a space because the sender's name and "has" are put in front of it.
    feed(b).sendmessage(" created a Raid room, come join!");
    frames();

    // Stored at the root under the time key of posting, pictures as integers.
    const Snapshot stored = a.get("chat/260307090502-uid2-0000");
    ASSERT_TRUE(stored.exists());
    EXPECT_EQ(stored.child("uid").text(), "uid2");
    EXPECT_EQ(stored.child("msg").text(), "Player Bob has created a Raid room, come join!");
    // toInt alone would not show how the number is stored, so the type of the stored value is
    // checked as well.
    EXPECT_TRUE(stored.child("pic").value().is_number_integer());
    EXPECT_EQ(stored.child("pic").toInt(), 2);
    EXPECT_TRUE(stored.child("frame").value().is_number_integer());
    EXPECT_EQ(stored.child("frame").toInt(), 1);
    // One write, as JSON, with the record's members in their order.
    EXPECT_EQ(feed(b).msg.json(), R"({"uid":"uid2","msg":"Player Bob has created a Raid room, come join!","pic":2,"frame":1})");

    // A single line takes the bottom row, and its picture and frame are looked up by the numbers
    // stored with it.
    EXPECT_EQ(pa.lines(kFeed), std::vector<std::string>{"19: Player Bob has created a Raid room, come join!"});
    EXPECT_EQ(pa.picture(kFeed, 19), pa.heroc().pics.at(2));
    EXPECT_EQ(pa.frame(kFeed, 19), pa.heroc().framepics.at(1));
    EXPECT_TRUE(marks(a));
    // The sender's own line raises no marks on the sender's hub.
    EXPECT_EQ(pb.lines(kFeed).size(), 1u);
    EXPECT_FALSE(anymark(b));

    // Opening the window hides the marks; a tap on the row picks its sender.
    a.tap("mainob/chats/open");
    EXPECT_FALSE(anymark(a));
    a.tap(kFeed + "/row19");
    EXPECT_EQ(feed(a).saver, "uid2");
}

TEST_F(Feed, TwoLinesPostedInOneSecondAreBothShownInOrder) {
    feed(b).sendmessage(" created a Lair room, come join!");
    // Sent before any frame runs, so both posts fall in the same second; the number at the end of
    // the key goes from 0000 to 0001 and keeps them apart and in order.
    feed(b).sendmessage(" disbanded Lair room.");
    frames();
    EXPECT_EQ(pa.lines(kFeed), (std::vector<std::string>{"18: Player Bob has created a Lair room, come join!",
                                                         "19: Player Bob has disbanded Lair room."}));
    EXPECT_TRUE(a.get("chat/260307090502-uid2-0001").exists());
}

TEST_F(Feed, OnlyPlayersPastTheTutorialFromLevel10Post) {
    struct Case {
        int tutorial;
        float level;
        bool posts;
    };
    // Both conditions must hold, and level 10 itself is enough.
    const Case cases[] = {{2, 40, false}, {3, 9, false}, {3, 10, true}};
    // b's clock starts at 09:05:02 and moves on one second before each post, so the first case is
    // looked up under second 03. The number rises for refused posts too.
    int second = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tutorial " << c.tutorial << " level " << c.level);
        pb.heroc().tutorailstate = c.tutorial;
        pb.heroc().level = c.level;
        b.engine.advanceSeconds(1);
        feed(b).sendmessage(" disbanded Raid room.");
        frames();
        EXPECT_EQ(a.get("chat/" + key(second++) + "-uid2-0000").exists(), c.posts);
    }
}

TEST_F(Feed, MarksNeedLevel40MarksOnAndTheWindowClosed) {
    struct Case {
        const char* name;
        float level;
        int subbed;
        bool window;
        bool marks;
    };
    // A subbed value of 1 means the marks are off. Each of the first three cases breaks just one
    // condition.
    const Case cases[] = {{"level 39", 39, 0, false, false},
                          {"marks off", 40, 1, false, false},
                          {"window showing", 40, 0, true, false},
                          {"all hold", 40, 0, false, true}};
    int second = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes down marks left by the case before, so that only the new line can raise them.
        feed(a).gopen();
        pa.heroc().level = c.level;
        feed(a).subbed = c.subbed;
        // Set after gopen, so the window's state is the one the case asks for whatever gopen did
        // to it.
        a.find("mainob/chats/mainz")->setActive(c.window);
        line(key(second++), c.name);
        EXPECT_EQ(marks(a), c.marks);
        EXPECT_EQ(anymark(a), c.marks);
    }
    // Hidden by the window's control, the marks stay down until the next line of another player.
    feed(a).gopen();
    // Ten frames without a new line: the line already received must not raise the marks again.
    frames(10);
    EXPECT_FALSE(anymark(a));
    line("260307090520", "again");
    EXPECT_TRUE(marks(a));
}

TEST_F(Feed, FewLinesSinkToTheBottomAndTheNewest20FillTheList) {
    for (int s = 3; s <= 5; ++s) line(key(s), "line " + std::to_string(s));
    // Three lines take rows 17 to 19 and the rows above stay empty; storeuids uses the same row
    // numbers.
    EXPECT_EQ(pa.lines(kFeed), (std::vector<std::string>{"17: line 3", "18: line 4", "19: line 5"}));
    EXPECT_EQ(feed(a).storeuids[17], "uid9");
    EXPECT_EQ(feed(a).storeuids[16], "");

    for (int s = 6; s <= 30; ++s) line(key(s), "line " + std::to_string(s));
    const std::vector<std::string> shown = pa.lines(kFeed);
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front(), "0: line 11");
    EXPECT_EQ(shown.back(), "19: line 30");
}

class FeedWithOldLines : public Feed {
protected:
    // Set in the constructor because SetUp calls beforeLoad just ahead of loading the hubs.
    FeedWithOldLines() {
        // Lines stored before the player's feed opens at 09:05:02.
        beforeLoad = [this] {
            a.put("chat/260307090501", Json{{"uid", "uid9"}, {"msg", "before"}, {"pic", 0}});
            a.put("chat/260307090502", Json{{"uid", "uid9"}, {"msg", "same second"}, {"pic", 0}});
        };
    }
};

TEST_F(FeedWithOldLines, ShowsOnlyLinesFromTheSecondItOpened) {
    // The opening second itself counts: the line of 09:05:02 is shown, the one of 09:05:01 is not.
    EXPECT_EQ(pa.lines(kFeed), std::vector<std::string>{"19: same second"});
}

TEST_F(Feed, TheToggleSavesTheSettingAndShowsItsState) {
    EXPECT_TRUE(a.shown("mainob/chats/open"));
    a.tap("mainob/chats/open");
    EXPECT_TRUE(a.shown("mainob/chats/mainz/subbedob"));
    EXPECT_FALSE(a.shown("mainob/chats/mainz/subob"));

    // The control on show names the present state: subbedob while subbed is 0, subob while it is
    // 1. Tapping it switches to the other and stores the value.
    a.tap("mainob/chats/mainz/subbedob");
    frames();
    EXPECT_EQ(feed(a).subbed, 1);
    EXPECT_EQ(a.get(pa.user("subbed")).toInt(), 1);
    EXPECT_TRUE(a.shown("mainob/chats/mainz/subob"));
    EXPECT_FALSE(a.shown("mainob/chats/mainz/subbedob"));

    a.tap("mainob/chats/mainz/subob");
    frames();
    EXPECT_EQ(feed(a).subbed, 0);
    EXPECT_EQ(a.get(pa.user("subbed")).toInt(), 0);
    EXPECT_TRUE(a.shown("mainob/chats/mainz/subbedob"));
}

}  // namespace
}  // namespace gm
