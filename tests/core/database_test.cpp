/*
 * Loads a player's hub from an in-memory database and checks the order in which the load proceeds
 * and what it leaves in the hub's components. Tests put records under w.user() and w.player(),
 * inject faults where needed, then start the load with getdata() or load(). The load writes a
 * session token, attaches a listener and then reads the record, so a fault at one stage shows what
 * the later ones must not have done. Records and faults have to be in place before the load
 * starts.
 */
#include "core/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/herochoice.h"
#include "core/time.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "hubworld.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

class HubLoad : public ::testing::Test {
protected:
    HubWorld w;
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
};

TEST_F(HubLoad, TokenWriteComesFirstThenTheListenerThenTheRecord) {
    w.put(w.user("gold"), 500);
    // Holding the token write for 2 s opens a gap to look into: at 1.5 s neither the listener nor
    // the gold may be there, though the server name is already set.
    w.db->injectFault(w.user("checker"), {DbFault::Kind::Delay, 2});
    w.hub().getdata();
    w.engine.advanceSeconds(1.5);
    EXPECT_FALSE(w.watcher().exo.has_value());
    EXPECT_EQ(inv().gold, 0);
    EXPECT_EQ(inv().servername, "server3");
    w.engine.advanceSeconds(1);
    EXPECT_TRUE(w.watcher().exo.has_value());
    EXPECT_EQ(inv().gold, 500);
    EXPECT_TRUE(w.shown("mainob"));
    // "ban" is the panel that covers the hub while it loads; the screen for banned players is
    // "bannedob".
    EXPECT_FALSE(w.shown("ban"));
    EXPECT_TRUE(w.engine.device().keepAwake());
}

TEST_F(HubLoad, FailedTokenWriteLogsFailedAndStops) {
    w.put(w.user("gold"), 500);
    w.db->injectFault(w.user("checker"), {DbFault::Kind::Fail});
    // Capturing has to begin before getdata(). The text is compared whole, so anything else
    // written to stderr meanwhile fails the test too.
    testing::internal::CaptureStderr();
    w.hub().getdata();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "failed\n");
    EXPECT_FALSE(w.watcher().exo.has_value());
    EXPECT_EQ(inv().gold, 0);
    EXPECT_TRUE(w.shown("ban"));
    EXPECT_FALSE(w.shown("mainob"));
}

TEST_F(HubLoad, UnfinishedTokenWriteStopsSilently) {
    // Unlike a failed write, an unfinished one stops the load without a word on stderr.
    w.db->injectFault(w.user("checker"), {DbFault::Kind::Unfinished});
    testing::internal::CaptureStderr();
    w.hub().getdata();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(w.shown("mainob"));
}

TEST_F(HubLoad, TokenIsRandomNumberThenSecondMinuteHour) {
    // A world of its own, because the token depends on the clock: at 7:05:09 it ends in second 9,
    // minute 5 and hour 7, unpadded, which gives "957".
    HubWorld at7(EmbeddedDb::openInMemory(), {2026, 3, 7, 7, 5, 9});
    at7.hub().getdata();
    at7.engine.advanceFrames(1);
    const std::string token = at7.watcher().pop;
    // At least one digit for each of the four parts, at most 4 + 2 + 2 + 2 = 10.
    ASSERT_GE(token.size(), 4u);
    ASSERT_LE(token.size(), 10u);
    EXPECT_EQ(token.substr(token.size() - 3), "957");
    // With this clock the last three characters are the time, and what stands before them is the
    // random number.
    const int random = std::stoi(token.substr(0, token.size() - 3));
    EXPECT_GE(random, 0);
    EXPECT_LE(random, 9998);
    at7.engine.advanceSeconds(0.5);
    EXPECT_EQ(at7.get(at7.user("checker")).text(), token);
}

TEST_F(HubLoad, BannedRecordShowsTheBannedScreenAndBlocksTheWriters) {
    w.put(w.user("ban"), 1);
    // The load of a banned player still completes; it is the writes that are blocked.
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.shown("bannedob"));
    w.engine.advanceSeconds(1);
    // The daily reset of this load went nowhere either.
    EXPECT_FALSE(w.get(w.user("fulltime")).exists());
    w.hub().sendnormaldata("gold", 1);
    // Past the three seconds after which an unanswered write would raise the mark, so its absence
    // shows that no writer is waiting.
    w.engine.advanceSeconds(4);
    EXPECT_FALSE(w.get(w.user("gold")).exists());
    EXPECT_FALSE(w.shown("nowifi"));
}

TEST_F(HubLoad, HooksRunInTwoGroupsAroundTheRosterFill) {
    w.put(w.user("tutorailstate"), 3);
    w.put(w.player("hero/0/heroesindex"), 12);
    w.put(w.player("hero/0/heroeslvl"), 7);
    w.put(w.player("forshow/level"), 30);
    std::vector<std::string> steps;
    std::vector<int> heroesseen;
    std::vector<float> levelseen;
    // Called with the name of each step. Recording the roster count and the level at that moment
    // shows what was already loaded when the step ran.
    w.hub().onstep = [&](std::string_view s) {
        steps.emplace_back(s);
        heroesseen.push_back(roster().getcount());
        levelseen.push_back(heroc().level);
        if (s == "update::open") {
            EXPECT_EQ(w.comp<time>("mainob/time").fulltime, 260307);   // the reset ran before
        }
    };
    ASSERT_TRUE(w.load());
    // Compared as a whole, order included. A hook added to the load must be added here at its
    // place, and if it belongs to the first group, profile below moves too.
    const std::vector<std::string> expected = {
        "time::go", "war2::giverew", "signin::open", "sarena::giverew", "oneheroarmy::resetmode",
        "update::open", "signin::openzz", "database::getmoredata", "funds::notfi", "newuserchallenges::notf",
        "battlepass::notfi", "chats::open", "trial::transaltorf", "milestone::stater",
        "worldboss::updtwb", "newevents::open", "voidz::dvfrvrs", "chestcap::showui", "newevents::updtad",
        "newevents::updtcollz", "hiring::saver", "Purchaser::rdy", "battlesys::goz", "heroinv::setui", "missions::goes",
        "zeventz::master", "lineup::pofs",
    };
    EXPECT_EQ(steps, expected);
    // The fourteen steps from time::go to milestone::stater, indexes 0 to 13, see an empty roster
    // and level 0. From worldboss::updtwb on, the one stored hero and level 30 are there.
    const size_t profile = 14;   // first hook of the profile group
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(heroesseen[i], i < profile ? 0 : 1) << steps[i];
        EXPECT_EQ(levelseen[i], i < profile ? 0.0f : 30.0f) << steps[i];
    }
    EXPECT_EQ(w.comp<Label>("mainob/mainhero/showcount").text(), "1/50");
}

TEST_F(HubLoad, ReturningPlayerWhoseHubDidNotComeUpSeesTheErrorPanelAtThreeSeconds) {
    struct Case {
        int tutorial;
        bool error;
    };
    // The panel depends on the tutorial state: 2 and 3 get it, 0 and 1 do not.
    for (const Case c : {Case{3, true}, Case{2, true}, Case{1, false}, Case{0, false}}) {
        HubWorld p;
        p.put(p.user("tutorailstate"), c.tutorial);
        // Hanging the player's path and not the user's lets the tutorial state load while the hub
        // still does not come up.
        p.db->injectFault(p.player(), {DbFault::Kind::Hang});
        p.hub().getdata();
        p.engine.advanceSeconds(2.9);
        EXPECT_FALSE(p.shown("error")) << c.tutorial;
        p.engine.advanceSeconds(0.2);
        EXPECT_EQ(p.shown("error"), c.error) << c.tutorial;
        EXPECT_TRUE(p.shown("ban"));
    }
    // A failed record read loads nothing and says so at once, over the load panel, with
    // a way to start again.
    HubWorld f;
    f.put(f.user("tutorailstate"), 3);
    f.db->injectFault(f.user("checker"), {DbFault::Kind::Delay, 0, 2});   // token write and listener pass
    f.db->injectFault(f.user(), {DbFault::Kind::Fail});                // the record read fails
    f.hub().getdata();
    f.engine.advanceSeconds(4);
    EXPECT_TRUE(f.watcher().exo.has_value());
    // The stored 3 did not reach memory. With state 0 the loop above expects no panel, so this one
    // answers the failed read itself.
    EXPECT_EQ(f.comp<herochoice>("mainob/herochoice").tutorailstate, 0);
    EXPECT_TRUE(f.shown("error"));
    EXPECT_EQ(f.comp<Label>("error/text").text(), "Failed to connect<br>Please restart the game.");
    EXPECT_TRUE(f.comp<Button>("error/restart").usable());
    EXPECT_FALSE(f.shown("mainob"));
}

TEST_F(HubLoad, HubShownBeforeTheCheckShowsNoError) {
    w.put(w.user("tutorailstate"), 3);
    ASSERT_TRUE(w.load());
    // Runs past the check at three seconds, which must find the hub already shown.
    w.engine.advanceSeconds(4);
    EXPECT_FALSE(w.shown("error"));
}

// A heroesindex of -1 marks an empty slot and makes the load ignore its other keys. A slot without
// the key counts as filled, with index 0.
TEST_F(HubLoad, HeroSlotsLoadByTheirRules) {
    // Slot 0 complete; slot 1 marked empty with stray keys; slot 2 without heroesindex,
    // voidf and herorunes2; slot 49 last.
    w.put(w.player("hero/0"), Json{{"heroesindex", 30}, {"heroeslvl", 150}, {"heroesform", 4}, {"eq1", 11},
                                   {"eq2", 12}, {"eq3", 13}, {"eq4", 14}, {"herorunes1", 5}, {"herorunes2", 6},
                                   {"tskill1", 1}, {"tskill7", 4}, {"voidf", 31}});
    w.put(w.player("hero/1"), Json{{"heroesindex", -1}, {"heroeslvl", 99}, {"voidf", 3}});
    w.put(w.player("hero/2"), Json{{"heroeslvl", 20}, {"eq1", 2}});
    w.put(w.player("hero/49"), Json{{"heroesindex", 54}, {"heroeslvl", 1}});
    ASSERT_TRUE(w.load());
    heroinv& r = roster();
    EXPECT_EQ(r.heroesindex[0], 30);
    EXPECT_EQ(r.heroeslvl[0], 150);
    EXPECT_EQ(r.heroesform[0], 4);
    EXPECT_EQ((std::vector<int>{r.eq1[0], r.eq2[0], r.eq3[0], r.eq4[0]}), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(r.herorunes1[0], 5);
    EXPECT_EQ(r.herorunes2[0], 6);
    EXPECT_EQ(r.tskill1[0], 1);
    EXPECT_EQ(r.tskill7[0], 4);
    EXPECT_EQ(r.voidf[0], 31);
    EXPECT_EQ(r.heroesindex[1], -1);
    // Neither the stored level 99 nor the voidf 3 is taken over.
    EXPECT_EQ(r.heroeslvl[1], 0);
    EXPECT_EQ(r.voidf[1], -1);
    EXPECT_EQ(r.heroesindex[2], 0);
    EXPECT_EQ(r.heroeslvl[2], 20);
    EXPECT_EQ(r.eq1[2], 2);
    EXPECT_EQ(r.herorunes2[2], 0);
    // A missing voidf becomes -1, whereas a missing rune key such as herorunes2 becomes 0.
    EXPECT_EQ(r.voidf[2], -1);
    EXPECT_EQ(r.heroesindex[49], 54);
    // Slots 0, 2 and 49; the one marked empty is not counted.
    EXPECT_EQ(r.getcount(), 3);
}

TEST_F(HubLoad, PublicProfileLoadsItsKeys) {
    w.put(w.user("sync"), 1);   // a following defence lineup would be copied over at the load's end
    w.put(w.player("forshow"), Json{{"level", 42}, {"name", "Ann"}, {"pic", 5}, {"frame", 2},
                                    {"lineupindex0", 3}, {"lineupindex8", 7}, {"lineupdefense4", 1}, {"power", 999}});
    ASSERT_TRUE(w.load());
    EXPECT_EQ(heroc().level, 42.0f);
    EXPECT_EQ(heroc().playername, "Ann");
    EXPECT_EQ(heroc().profilepic, 5);
    EXPECT_EQ(heroc().framespic, 2);
    EXPECT_EQ(heroc().title, -1);   // not stored: stays as it was
    lineup& l = w.comp<lineup>("mainob/lineup");
    // Two of the nine places are stored; the others stay at -1, which stands for nobody.
    EXPECT_EQ(l.lineupindex, (std::vector<int>{3, -1, -1, -1, -1, -1, -1, -1, 7}));
    EXPECT_EQ(l.lineupdefense[4], 1);
}

TEST_F(HubLoad, NewPlayerKeepsInitialValuesGetsTheResetsAndTheCharacterChoice) {
    // Nothing is stored for this player, and the load must succeed all the same.
    ASSERT_TRUE(w.load());
    EXPECT_EQ(inv().gold, 0);
    EXPECT_EQ(roster().getcount(), 0);
    EXPECT_EQ(heroc().tutorailstate, 0);
    w.engine.advanceSeconds(0.5);
    // The resets are written as dates: 260307 is year, month and day of 7 March 2026, and 202603
    // below is year and month.
    EXPECT_EQ(w.get(w.user("fulltime")).text(), "260307");
    EXPECT_EQ(w.get(w.user("arenaseason")).text(), "202603");
    EXPECT_TRUE(w.shown("mainob/herochoice/charchoice"));
    EXPECT_TRUE(w.shown("mainob/herochoice/maintuts"));
    EXPECT_FALSE(w.shown("mainob/herochoice/idles"));
    EXPECT_FALSE(w.shown("start"));
    EXPECT_FALSE(w.shown("nowifi"));
}

TEST_F(HubLoad, NoticeShowsItsTextAtEveryLoad) {
    w.put(w.user("msg"), "Server moves tonight");
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(w.shown("mainob/ntoice"));
    EXPECT_EQ(w.comp<Label>("mainob/ntoice/shownotf").text(), "Server moves tonight");
}

}  // namespace
}  // namespace gm
