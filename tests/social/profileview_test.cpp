/*
 * One profile panel serves the feed, the leaderboards and global chat, and these tests follow a
 * view from the `showdata` call through a single database read to the filled panel. A wait panel
 * covers the time of the read, and the target of a view changes only when a profile arrives. The
 * feed and global chat each keep a target of their own, and a report goes by the feed's. The read
 * log is emptied before most views, so that the tests can compare exactly what a view has read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chatworld.h"
#include "core/accounts.h"
#include "gear/smallhero.h"
#include "social/chats.h"
#include "social/globalchat.h"
#include "social/ranking.h"

namespace gm {
namespace {

using test::ChatWorld;

const std::string kPanel = "mainob/profile/show";

class ProfileView : public ChatWorld {
protected:
    void SetUp() override {
        ChatWorld::SetUp();
        // Three frames make 2 the highest valid frame number, which the tests of bad numbers rely
        // on. The logs are cleared last, so the reads of the load do not count.
        pa.heroc().framepics = {"frame0", "frame1", "frame2"};
        a.reads.clear();
        a.sets.clear();
    }
    chats& feed() { return a.comp<chats>("mainob/chats"); }
    globalchat& gchat() { return a.comp<globalchat>("mainob/globalchat"); }
    // A stored public profile of `uid` on `server`.
    void profile(const std::string& uid, Json forshow, const std::string& server = "server3") {
        a.put("serverXs/" + server + "/playerdata/" + uid + "/forshow", std::move(forshow));
        // Storing a profile is preparation, so the log starts empty again for the view that
        // follows.
        a.reads.clear();
    }
    // A read is answered in later frames, not inside the call that starts it. Checks on the filled
    // panel need this wait first.
    void settle() { a.engine.advanceFrames(5); }
    std::string text(const std::string& child) { return a.comp<Label>(kPanel + "/" + child).text(); }
    std::string sprite(const std::string& child) { return a.comp<Image>(kPanel + "/" + child).sprite; }
    // Collects the numbers of the visible titles instead of testing one, so a title left over from
    // an earlier view shows up as an extra element.
    std::vector<int> titlesshown() {
        std::vector<int> out;
        for (int i = 0; i < 12; ++i)
            if (a.shown(kPanel + "/titleobs/" + std::to_string(i))) out.push_back(i);
        return out;
    }
    std::string message() { return a.comp<Label>("mainob/profile/error/text").text(); }
    int profilereads() {
        // Counts by a part of the path, so other reads that happen along the way, such as those of
        // opening the chat, do not disturb the number.
        return static_cast<int>(std::count_if(a.reads.begin(), a.reads.end(), [](const std::string& p) {
            return p.find("/forshow") != std::string::npos;
        }));
    }
    void tap(const std::string& control) {
        a.tap(kPanel + "/" + control);
        settle();
    }
};

TEST_F(ProfileView, TheFeedsViewShowsTheStoredProfileAndKeepsItsLineup) {
    profile("player77", {{"name", "Cid"}, {"power", 1250}, {"level", 37}, {"title", 6},
                         {"lineupdefense1", 4}, {"lineupdefense6", 11}});
    feed().showdata("player77");
    // Checked before any frame runs: the wait panel is raised within the call, while the profile
    // panel stays down until the answer is there.
    EXPECT_TRUE(a.shown("mainob/profile/ban"));
    EXPECT_FALSE(a.shown(kPanel));
    settle();
    ASSERT_TRUE(a.shown(kPanel));
    EXPECT_FALSE(a.shown("mainob/profile/ban"));
    EXPECT_EQ(text("showname"), "Cid");
    EXPECT_EQ(text("showpower"), "Power 1250");
    EXPECT_EQ(text("showlvl"), "Lv. 37");
    // The stored profile has neither a picture nor a frame, so both fall back to number 0.
    EXPECT_EQ(sprite("profpic"), "pic0");
    EXPECT_EQ(sprite("profframe"), "frame0");
    EXPECT_EQ(titlesshown(), std::vector<int>{6});
    // The lineup has nine slots, and each one missing from the profile becomes -1. Only slots 1
    // and 6 were stored, with heroes 4 and 11.
    EXPECT_EQ(feed().lineups, (std::vector<int>{-1, 4, -1, -1, -1, -1, 11, -1, -1}));
    EXPECT_EQ(feed().saved, "player77");
    EXPECT_EQ(a.reads, std::vector<std::string>{"serverXs/server3/playerdata/player77/forshow"});
    // Not staff: no user id shown. The feed's view offers the report.
    EXPECT_FALSE(a.shown(kPanel + "/showtexts"));
    EXPECT_TRUE(a.shown(kPanel + "/report"));
}

TEST_F(ProfileView, NumbersThatNameNoPictureFrameOrTitleShowTheDefaults) {
    // The numbers miss on both sides: 99 and 40 are far too high, -4 and -1 are negative, and
    // frame 3 is just one past the last of the three frames.
    for (const Json& bad : {Json{{"pic", 99}, {"frame", -4}, {"title", 40}}, Json{{"pic", -1}, {"frame", 3}, {"title", -1}}}) {
        SCOPED_TRACE(bad.dump());
        // A good profile is shown first, so the bad one has to replace picture 2, frame 2 and
        // title 2. On a fresh panel the defaults could be there by chance.
        profile("player77", {{"name", "Cid"}, {"title", 2}, {"pic", 2}, {"frame", 2}});
        feed().showdata("player77");
        settle();
        ASSERT_EQ(titlesshown(), std::vector<int>{2});
        profile("player77", bad);
        feed().showdata("player77");
        settle();
        EXPECT_EQ(sprite("profpic"), "pic0");
        EXPECT_EQ(sprite("profframe"), "frame0");
        EXPECT_TRUE(titlesshown().empty());
    }
}

TEST_F(ProfileView, StaffSeeTheViewedUserId) {
    // uid1 is the viewing player, not the one viewed: the staff list decides who may see ids.
    a.comp<accounts>("start").staff = {"uid1"};
    profile("player77", {{"name", "Cid"}});
    feed().showdata("player77");
    settle();
    EXPECT_TRUE(a.shown(kPanel + "/showtexts"));
    EXPECT_EQ(text("showtexts"), "UID: player77");
    // Global chat's view never shows it.
    profile("player88", {{"name", "Dee"}}, "server7");
    // The id text is still on from the feed's view, so this view has to switch it off, not merely
    // leave it alone.
    gchat().showdata("player88", "server7");
    settle();
    EXPECT_FALSE(a.shown(kPanel + "/showtexts"));
}

TEST_F(ProfileView, NothingToViewLeavesTheViewAndItsTarget) {
    profile("player77", {{"name", "Cid"}, {"lineupdefense0", 3}});
    feed().showdata("player77");
    settle();
    a.tap(kPanel + "/close");

    // A feed row without a sender: the terminal leaves it off the screen, and what the
    // window's empty row does reads nothing.
    a.reads.clear();
    a.tap("mainob/chats/open");
    EXPECT_FALSE(a.reachable("mainob/chats/mainz/feed/row0"));
    // The row's action is called directly because a tap cannot reach a row that is off the screen.
    a.comp<smallhero>("mainob/chats/mainz/feed/row0").gocjhat();
    settle();
    EXPECT_EQ(message(), "Data not available");
    EXPECT_EQ(profilereads(), 0);
    EXPECT_FALSE(a.shown(kPanel));

    // A player without a stored profile: the view does not open and keeps the last target.
    feed().showdata("nobody");
    settle();
    EXPECT_EQ(profilereads(), 1);
    EXPECT_EQ(message(), "Data not available");
    EXPECT_FALSE(a.shown(kPanel));
    EXPECT_EQ(feed().saved, "player77");
    // The lineup belongs to the target, so both must survive the failed view together. A new
    // lineup beside an old uid would describe two different players.
    EXPECT_EQ(feed().lineups[0], 3);

    // Global chat's view of nobody neither opens nor changes its target.
    gchat().showdata("", "server7");
    gchat().showdata("nobody", "server7");
    settle();
    EXPECT_FALSE(a.shown(kPanel));
    EXPECT_TRUE(gchat().saved.empty());
    EXPECT_TRUE(gchat().sezv.empty());
}

TEST_F(ProfileView, AReadThatFailsOrNeverAnswersLowersTheWaitPanel) {
    feed().showdata("bad.id");   // not a key: the read fails
    settle();
    EXPECT_FALSE(a.shown("mainob/profile/ban"));
    EXPECT_FALSE(a.shown(kPanel));

    profile("player77", {{"name", "Cid"}});
    // The database takes the read and gives no answer. The wait ends after ten seconds: the panel
    // is still up at 9 and down at 10.1.
    a.db->injectFault("serverXs/server3/playerdata/player77/forshow", {DbFault::Kind::Hang});
    feed().showdata("player77");
    a.engine.advanceSeconds(9);
    EXPECT_TRUE(a.shown("mainob/profile/ban"));
    a.engine.advanceSeconds(1.1);
    EXPECT_FALSE(a.shown("mainob/profile/ban"));
    EXPECT_FALSE(a.shown(kPanel));
    // The profile does exist, but its answer never came, so the target must not have been set when
    // the read was started.
    EXPECT_TRUE(feed().saved.empty());
}

TEST_F(ProfileView, GlobalChatsViewReadsTheSendersServerAndOffersNoReport) {
    // No profile is put for uid2 in this test. The one that is read comes from Bob's own world,
    // which makes this a check of the stored form as well.
    pb.heroc().playername = "Bob";
    b.tap("mainob/chats/open");
    b.type("mainob/chats/mainz/global/sendtochat", "hi");
    b.tap("mainob/chats/mainz/global/send");
    frames();
    a.reads.clear();
    a.tap("mainob/chats/open");
    a.tap("mainob/chats/mainz/global/list/row19");
    settle();
    // The path has to carry server7, taken from the row, and not server3, where the viewer plays.
    // The exact list also proves that the view needs just one read.
    EXPECT_EQ(a.reads, std::vector<std::string>{"serverXs/server7/playerdata/uid2/forshow"});
    ASSERT_TRUE(a.shown(kPanel));
    EXPECT_EQ(text("showname"), "Bob");
    EXPECT_EQ(text("showlvl"), "Lv. 40");
    EXPECT_EQ(gchat().saved, "uid2");
    EXPECT_EQ(gchat().sezv, "server7");
    EXPECT_FALSE(a.shown(kPanel + "/report"));
    // The two views keep their own targets.
    EXPECT_TRUE(feed().saved.empty());
}

TEST_F(ProfileView, AReportNamesTheViewedPlayerOnce) {
    // Before any view: no mark, nothing written.
    EXPECT_FALSE(a.reachable(kPanel + "/report"));
    // Called directly because the control is out of reach, so the refusal must lie in the method
    // itself and not just in the hidden button.
    feed().report();
    settle();
    EXPECT_FALSE(a.shown(kPanel + "/reported"));
    EXPECT_FALSE(a.get("report").exists());

    profile("player77", {{"name", "Cid"}});
    feed().showdata("player77");
    settle();
    EXPECT_FALSE(a.shown(kPanel + "/reported"));
    tap("report");
    // The record lies under the reported player and the reporter, so a second report has no new
    // place to go, and its value stays 1 instead of counting up.
    tap("report");
    EXPECT_TRUE(a.shown(kPanel + "/reported"));
    const Snapshot all = a.get("report");
    ASSERT_EQ(all.childCount(), 1u);
    const Snapshot r = a.get("report/player77/uid1");
    EXPECT_TRUE(r.value().is_number_integer());
    EXPECT_EQ(r.toInt(), 1);

    // A leaderboard row opens the same view and sets the player a report names.
    profile("boarduser", {{"name", "Eve"}});
    // Two records are needed: this one makes the board's row, and the public profile above is what
    // a tap on that row opens.
    a.put("serverXs/server3/power/boarduser", Json{{"value", 10}, {"name", "Eve"}});
    a.tap("mainob/ranking/power");
    settle();
    a.tap("mainob/ranking/edp/rows/row1");
    settle();
    EXPECT_EQ(text("showname"), "Eve");
    // The mark belongs to one target. Opening another player has to clear it, or Eve would look
    // already reported.
    EXPECT_FALSE(a.shown(kPanel + "/reported"));
    tap("report");
    EXPECT_TRUE(a.get("report/boarduser/uid1").exists());

    // Global chat's view reports nobody, even through the feed's control.
    profile("player88", {{"name", "Dee"}}, "server7");
    gchat().showdata("player88", "server7");
    settle();
    // The feed's report is called while global chat's profile is on screen. It must not take the
    // player on screen for its own target.
    feed().report();
    settle();
    EXPECT_FALSE(a.get("report/player88").exists());
}

}  // namespace
}  // namespace gm
