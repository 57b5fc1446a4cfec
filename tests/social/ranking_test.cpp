/*
 * Entries are written straight into a server's boards, a board is opened by its button, and the
 * drawn rows are compared with what was stored. Opening a board reads it at most once in 15
 * seconds, and the kept result is drawn in between. The read gives the entries in rising order, so
 * the drawing turns them round, highest first, and looks for the player's own entry on the way.
 * The fifty row objects are made by the first drawing and reused by every board, so each drawing
 * must also empty the rows it does not need.
 */
#include "social/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string kRank = "mainob/ranking";
const std::string kPanel = kRank + "/edp";

class Boards : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        ASSERT_TRUE(w.load());
        // Taken after the load, because the path of every board contains it. An empty name would
        // put the entries where the screen does not look, so it is asserted.
        srv = w.comp<inventory>("mainob/inventory").servername;
        ASSERT_FALSE(srv.empty());
        heroc.pics = {"pic0", "pic1", "pic2", "pic3"};
        w.reads.clear();
    }
    std::string boardpath(const std::string& board) { return "serverXs/" + srv + "/" + board; }
    void entry(const std::string& board, const std::string& uid, Json e) { w.put(boardpath(board) + "/" + uid, std::move(e)); }
    void open(const std::string& board) {
        w.tap(kRank + "/" + board);
        // The tap only starts the read; the rows are drawn when its answer arrives some frames
        // later.
        w.engine.advanceFrames(5);
    }
    std::string row(int n, const char* part) {
        return w.comp<Label>(kPanel + "/rows/row" + std::to_string(n) + "/" + part).text();
    }
    std::string pic(int n) { return w.comp<Image>(kPanel + "/rows/row" + std::to_string(n) + "/pic").sprite; }
    std::string own(const char* part) { return w.comp<Label>(kPanel + "/" + part).text(); }
    int boardreads(const std::string& board) {
        // Compares the whole path, so only reads of the board itself count and not those of a
        // single entry below it.
        return static_cast<int>(std::count(w.reads.begin(), w.reads.end(), boardpath(board)));
    }

    // Must stay above the two references, since members are initialised in order and both
    // references point into this world.
    HubWorld w;
    std::string srv;
    ranking& rk = w.comp<ranking>(kRank);
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
};

// The board's rows wait through the load and its frames; the first drawing lists them all,
// whoever asks for it.
TEST_F(Boards, TheRowsWaitUntilTheFirstDrawingListsThemAll) {
    w.engine.advanceFrames(2);
    ASSERT_TRUE(w.engine.scene().find(kPanel + "/rows")->childrenWaiting());
    EXPECT_TRUE(rk.sm.empty());
    heroc.playername = "Me";
    // An empty snapshot stands for a board without entries. Even that makes the rows, so `sm` can
    // be indexed after any drawing.
    rk.shows(Snapshot());
    ASSERT_EQ(rk.sm.size(), static_cast<size_t>(ranking::kRows));
    // The list starts at 0 and the row names at 1: `sm[0]` is row1 and `sm[49]` is row50. Both
    // ends are checked to fix the order.
    EXPECT_EQ(&rk.sm.front()->object(), w.engine.scene().find(kPanel + "/rows/row1"));
    EXPECT_EQ(&rk.sm.back()->object(), w.engine.scene().find(kPanel + "/rows/row50"));
    EXPECT_EQ(own("showname"), "Me");
}

TEST_F(Boards, FewEntriesShowHighestFirstAndTheRestEmpty) {
    // Keys and scores are in different orders, so a list sorted by key would fail. The third entry
    // has no picture number and has to show the default one.
    entry("level", "a", {{"value", 10}, {"name", "Ann"}, {"prof", 1}});
    entry("level", "b", {{"value", 30}, {"name", "Bob"}, {"prof", 2}});
    entry("level", "c", {{"value", 20}, {"name", "Cid"}});
    open("level");
    EXPECT_TRUE(w.shown(kPanel));
    EXPECT_FALSE(w.shown(kRank + "/ban"));
    const std::string names[] = {"Bob", "Cid", "Ann"};
    const std::string scores[] = {"30", "20", "10"};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(row(n, "showname"), names[n - 1]);
        EXPECT_EQ(row(n, "showscore"), scores[n - 1]);
    }
    EXPECT_EQ(pic(1), heroc.pics.at(2));
    EXPECT_EQ(pic(2), rk.ddeful);
    EXPECT_EQ(pic(3), heroc.pics.at(1));
    for (int n = 4; n <= 50; ++n) {
        EXPECT_EQ(row(n, "showname"), "") << n;
        EXPECT_EQ(row(n, "showscore"), "") << n;
        EXPECT_EQ(pic(n), rk.ddeful) << n;
    }
    // Nobody in the board has the player's uid, so there is no rank to show.
    EXPECT_EQ(own("showrank"), "??");
    EXPECT_EQ(own("showscore"), "??");
}

TEST_F(Boards, OnlyTheBestFiftyShowAndTiesRankInReverseKeyOrder) {
    // 60 players; k07..k09 share one value and are read in key order, so k09 ranks first.
    for (int i = 0; i < 60; ++i) {
        char uid[16];
        // Two digits keep the order of the keys the same as that of the numbers; k7 would sort
        // after k10.
        std::snprintf(uid, sizeof uid, "k%02d", i);
        // The scores fall by ten from k00 with 1000. k08 and k09 are raised to the 930 that k07
        // has anyway, so three players tie between k06 with 940 and k10 with 900.
        const int value = i >= 7 && i <= 9 ? 930 : 1000 - i * 10;
        entry("power", uid, {{"value", value}, {"name", uid}});
    }
    // The player becomes one of the tied three, so the own rank has to follow the same tie order
    // as the rows. The second argument keeps the current server.
    w.signin("k09", w.engine.scene().find("server")->get<data>()->stringo[1]);
    open("power");
    EXPECT_EQ(row(1, "showname"), "k00");
    EXPECT_EQ(row(7, "showname"), "k06");
    EXPECT_EQ(row(8, "showname"), "k09");
    EXPECT_EQ(row(9, "showname"), "k08");
    EXPECT_EQ(row(10, "showname"), "k07");
    // Sixty entries are stored and fifty rows exist, so k50 to k59 fall off the end.
    EXPECT_EQ(row(50, "showname"), "k49");
    EXPECT_EQ(own("showrank"), "8");
    EXPECT_EQ(own("showscore"), "930");
}

TEST_F(Boards, ScoresNamelessEntriesAndTaps) {
    entry("idle", "best", {{"value", 1500}, {"name", "Best"}});
    entry("idle", "noname", {{"value", 1400}});
    // The own entry is third by score, but the nameless one above it is dropped before ranks are
    // given, which makes the rank 2. Its score also shows the rounding to one decimal.
    entry("idle", "uid1", {{"value", 1234.56}, {"name", "Me"}});
    entry("idle", "zero", {{"value", 0}, {"name", "Zero"}});
    entry("idle", "half", {{"value", 0.5}, {"name", "Half"}});
    open("idle");
    EXPECT_EQ(row(1, "showname"), "Best");
    EXPECT_EQ(row(1, "showscore"), "1500");
    EXPECT_EQ(row(2, "showname"), "Me");   // the nameless entry is gone
    EXPECT_EQ(row(2, "showscore"), "1234.6");
    EXPECT_EQ(row(3, "showname"), "Half");
    // No zero is written before the point, and by the same format a score of 0 gives an empty
    // text. The row of a zero score is still a real one, with name and uid.
    EXPECT_EQ(row(3, "showscore"), ".5");
    EXPECT_EQ(row(4, "showname"), "Zero");
    EXPECT_EQ(row(4, "showscore"), "");
    EXPECT_EQ(row(5, "showname"), "");
    EXPECT_EQ(own("showrank"), "2");
    EXPECT_EQ(own("showscore"), "1234.6");
    EXPECT_EQ(rk.sm[1]->uid, "uid1");
    EXPECT_EQ(rk.sm[3]->uid, "zero");
    // A row without an entry must have no uid, or a tap on it would open the player an earlier
    // drawing left there.
    EXPECT_TRUE(rk.sm[4]->uid.empty());
}

TEST_F(Boards, ANamelessLowestEntryStaysWithItsScore) {
    entry("tower", "a", {{"value", 5}});
    entry("tower", "b", {{"value", 9}, {"name", "B"}, {"prof", 999}});
    open("tower");
    EXPECT_EQ(row(1, "showname"), "B");
    EXPECT_EQ(pic(1), rk.ddeful);   // a picture number the scene lacks
    EXPECT_EQ(row(2, "showname"), "");
    EXPECT_EQ(row(2, "showscore"), "");
    EXPECT_EQ(row(50, "showname"), "");
    EXPECT_EQ(row(50, "showscore"), "5");
}

TEST_F(Boards, EachBoardIsReadAtMostOnceIn15Seconds) {
    entry("level", "a", {{"value", 3}, {"name", "A"}});
    entry("tower", "t", {{"value", 8}, {"name", "T"}});
    open("level");
    // The other board has a limit of its own: having just read the level board must not hold this
    // read back.
    open("tower");
    EXPECT_EQ(row(1, "showname"), "T");
    // Stored after the first read, so this entry shows whether the next opening uses the kept
    // result or reads again.
    entry("level", "b", {{"value", 9}, {"name", "B"}});
    open("level");
    EXPECT_EQ(boardreads("level"), 1);
    EXPECT_EQ(boardreads("tower"), 1);
    // The rows showed the tower board a moment ago, so the kept result has to be drawn anew and
    // not just left standing.
    EXPECT_EQ(row(1, "showname"), "A");   // drawn from the kept result
    w.engine.advanceSeconds(15.1);
    open("level");
    EXPECT_EQ(boardreads("level"), 2);
    EXPECT_EQ(row(1, "showname"), "B");
}

TEST_F(Boards, AnEmptyOrUnreadableBoardShowsNoRows) {
    open("power");
    EXPECT_TRUE(w.shown(kPanel));
    EXPECT_EQ(row(1, "showname"), "");
    EXPECT_EQ(own("showrank"), "??");
    // A server key that is not one database key reads nothing and keeps the rows.
    entry("level", "a", {{"value", 3}, {"name", "A"}});
    // The slash would split the key and point to another place in the database. The check that the
    // wait panel is down matters because no answer will come to lower it.
    w.comp<inventory>("mainob/inventory").servername = "a/b";
    open("level");
    EXPECT_FALSE(w.shown(kRank + "/ban"));
    EXPECT_EQ(row(1, "showname"), "");
}

TEST_F(Boards, HeaderShowsTheOwnPlayer) {
    heroc.playername = "Hero";
    // An index into the four pictures given in SetUp, so 3 is the last valid one.
    heroc.profilepic = 3;
    entry("level", "a", {{"value", 3}, {"name", "A"}});
    open("level");
    EXPECT_EQ(own("showname"), "Hero");
    EXPECT_EQ(w.comp<Image>(kPanel + "/showprof").sprite, heroc.pics.at(3));
}

TEST_F(Boards, TheWaitPanelBlocksTheBoardButtons) {
    // Raised by hand to stand for a read under way. It has to cover the buttons, so that no second
    // board can be asked for meanwhile.
    w.find(kRank + "/ban")->setActive(true);
    EXPECT_FALSE(w.reachable(kRank + "/level"));
    w.engine.advanceFrames(5);
    EXPECT_EQ(boardreads("level"), 0);
    EXPECT_FALSE(w.shown(kPanel));
}

}  // namespace
}  // namespace gm
