/*
 * Plays a new player's first minutes and the later renames by tapping the hub's real controls.
 * `tutorailstate` carries the flow: 0 is choosing a hero and a name, 1 accepting the terms, 2 the
 * guide with its temporary wallet, 3 the finished tutorial. The tests compare three views of each
 * step: the screens shown, the values in the components, and the writes, both in the database and
 * in the ordered log `w.sets`. A step that waits for a write needs game time to run before its
 * result can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "hubworld.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

constexpr const char* kHc = "mainob/herochoice";

// gtest makes a new fixture for each test, so each starts with an untouched world. Stored values a
// test needs have to be put before `loadin`, because the load is what reads them.
class Tutorial : public ::testing::Test {
protected:
    // Loads the hub in tutorial state `state` (no record at all for 0).
    void loadin(int state) {
        if (state > 0) w.put(w.user("tutorailstate"), state);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(2);
        // From here the log holds only what the test itself causes, so counts and positions need
        // no allowance for the load.
        w.sets.clear();
    }
    herochoice& heroc() { return w.comp<herochoice>(kHc); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    std::string path(const std::string& p) const { return std::string(kHc) + "/" + p; }
    // The default argument is evaluated at the caller, so the world's tap receives the test's own
    // line rather than this helper's.
    void tap(const std::string& p, std::source_location at = std::source_location::current()) { w.tap(path(p), at); }
    void type(const std::string& p, const std::string& text) { w.type(path(p), text); }
    std::string error() { return w.comp<Label>(path("error/text")).text(); }
    // Index of the path's first write, or -1 if it is not in the log; later writes of the same
    // path do not move it.
    int position(const std::string& p) const {
        auto it = std::find(w.sets.begin(), w.sets.end(), p);
        return it == w.sets.end() ? -1 : static_cast<int>(it - w.sets.begin());
    }
    // Positions of `paths` in the write log, each after the one before.
    void inorder(const std::vector<std::string>& paths) const {
        // Starting at -1 makes a path that was not written fail too, as its position is also -1.
        // Positions 3, 5, 9 pass; 3, 9, 5 fail at the third path.
        int last = -1;
        for (auto& p : paths) {
            const int at = position(p);
            EXPECT_GT(at, last) << p;
            last = at;
        }
    }
    // Expects the character choice to be on screen and keeps the hero selected there. It returns
    // with the name just sent, so the caller has to run time before looking at the outcome.
    void namedas(const std::string& name) {
        tap("charchoice/ok");
        type("nameob/input", name);
        tap("nameob/ok");
    }

    HubWorld w;
};

TEST_F(Tutorial, NewPlayerSeesTheCharacterChoiceWithTheFirstHero) {
    loadin(0);
    EXPECT_TRUE(w.shown(path("charchoice")));
    EXPECT_TRUE(w.shown(path("maintuts")));
    EXPECT_FALSE(w.shown(path("idles")));
    EXPECT_TRUE(w.comp<AudioSource>(path("mainad")).paused());
    EXPECT_TRUE(w.shown(path("charchoice/choice0/obs")));
    // Hero indexes here are 10 plus the position of the choice: choice 0 is hero 10, choice 2 is
    // 12, choice 3 is 13.
    EXPECT_EQ(heroc().savchar, 10);
}

// The first screens' contents wait until each is shown: a player past them never makes them.
TEST_F(Tutorial, TheFirstScreensAreMadeAsTheyAreShown) {
    // The world is built but not yet loaded, so neither screen has been shown and both still hold
    // back their children.
    for (const char* screen : {"charchoice", "nameob"})
        EXPECT_TRUE(w.find(path(screen))->childrenWaiting()) << screen;
    loadin(0);
    EXPECT_FALSE(w.find(path("charchoice"))->childrenWaiting());
    EXPECT_TRUE(w.find(path("nameob"))->childrenWaiting());
    tap("charchoice/ok");
    EXPECT_TRUE(w.shown(path("nameob")));
    // `heroc().input` is looked at only now, after the name screen has been made. It has to carry
    // the limit of the field on screen, and a limit above 0.
    EXPECT_EQ(heroc().input->characterLimit, w.comp<InputField>(path("nameob/input")).characterLimit);
    EXPECT_GT(heroc().input->characterLimit, 0);
}

TEST_F(Tutorial, ChoosingAHeroShowsItsSkillsNameAndStats) {
    loadin(0);
    tap("charchoice/choice3");
    EXPECT_EQ(heroc().savchar, 13);
    for (int q = 0; q < 5; ++q)
        EXPECT_EQ(w.shown(path("charchoice/choice" + std::to_string(q) + "/obs")), q == 3) << q;
    const hero& t = *w.comp<battlesys>("battle").herotemplates[13];
    EXPECT_EQ(w.comp<Label>(path("charchoice/shownama")).text(), t.heroname);
    const skillsdisc& texts = w.comp<skillsdisc>("mainob/skillsdisc");
    EXPECT_EQ(w.comp<Label>(path("charchoice/showksills/0")).text(), texts.skill1(13));
    EXPECT_EQ(w.comp<Label>(path("charchoice/showksills/2")).text(), texts.skill3(13));
    // Two empty texts would also be equal, so the comparisons above prove something only if the
    // text is not empty.
    EXPECT_FALSE(texts.skill1(13).empty());
    // The bars show a share of a fixed top value and stop at full: health 350 would fill 350 / 700
    // = 0.5, and anything from 700 up fills 1. Speed is measured against 200 in the same way.
    EXPECT_FLOAT_EQ(w.comp<Image>(path("charchoice/skills12/health")).fill(), std::min(1.0f, t.maxhealth / 700));
    EXPECT_FLOAT_EQ(w.comp<Image>(path("charchoice/skills12/speed")).fill(), std::min(1.0f, t.speed / 200));
}

TEST_F(Tutorial, BlankNamesAreRefused) {
    loadin(0);
    tap("charchoice/ok");
    for (const char* name : {"", " ", "    ", "\t\t", "\n", " \r\n\t "}) {
        // Cleared each round, or the message of the previous name would satisfy the check.
        w.comp<Label>(path("error/text")).setText("");
        type("nameob/input", name);
        tap("nameob/ok");
        EXPECT_EQ(error(), "Name can't be empty") << '"' << name << '"';
    }
    w.engine.advanceSeconds(1);
    // A refused name must leave no trace: no write of any kind, the state still 0 and the name
    // screen still open for another try.
    EXPECT_TRUE(w.sets.empty());
    EXPECT_EQ(heroc().tutorailstate, 0);
    EXPECT_TRUE(w.shown(path("nameob")));
}

TEST_F(Tutorial, TheFirstNameMovesOnOnlyOnceItsWriteIsConfirmed) {
    loadin(0);
    tap("charchoice/choice2");
    // The confirmation is held back beyond the first second run below and arrives within the two
    // after it, which gives the test a view of the waiting state.
    w.db->injectFault(w.player("forshow/name"), {DbFault::Kind::Delay, 2});
    namedas(" Ana Lee ");
    w.engine.advanceSeconds(1);
    // While the name is unconfirmed the player has no hero, no new state and no terms screen, so
    // stopping the game here would leave an account that simply starts over.
    EXPECT_TRUE(heroc().namepending());
    EXPECT_EQ(heroc().tutorailstate, 0);
    EXPECT_EQ(roster().getcount(), 0);
    EXPECT_FALSE(w.shown(path("tos")));
    tap("nameob/ok");   // a second tap while waiting is ignored
    w.engine.advanceSeconds(2);

    EXPECT_EQ(heroc().tutorailstate, 1);
    EXPECT_EQ(roster().getcount(), 1);
    EXPECT_EQ(roster().heroesindex[0], 12);
    // The spaces at both ends stay: a name is refused if it is blank, but it is not trimmed.
    EXPECT_EQ(heroc().playername, " Ana Lee ");
    EXPECT_EQ(w.comp<Label>(path("idles/profile/name")).text(), " Ana Lee ");
    EXPECT_FALSE(w.shown(path("nameob")));
    EXPECT_TRUE(w.shown(path("tos")));
    // One write in the log shows that the second tap sent nothing.
    EXPECT_EQ(std::count(w.sets.begin(), w.sets.end(), w.player("forshow/name")), 1);
    EXPECT_EQ(w.get(w.player("forshow/name")).text(), " Ana Lee ");
    EXPECT_EQ(w.get(w.player("id")).text(), w.engine.device().deviceId());
    EXPECT_EQ(w.get(w.user("tutorailstate")).toInt(), 1);
    const Snapshot slot = w.get(w.player("hero/0"));
    EXPECT_EQ(slot.child("heroesindex").toInt(), 12);
    EXPECT_EQ(slot.child("heroeslvl").toInt(), 1);
    for (const char* eq : {"eq1", "eq2", "eq3", "eq4"}) EXPECT_EQ(slot.child(eq).toInt(), 1) << eq;
    // The hero's slot goes out before the state. Written the other way round, a stop in between
    // could leave a player past the naming step without a hero.
    inorder({w.player("hero/0/heroeslvl"), w.player("hero/0/heroesindex"), w.player("hero/0/eq1"),
             w.player("hero/0/eq4"), w.user("tutorailstate")});
    EXPECT_FALSE(w.get(w.player("hero/1")).exists());
}

TEST_F(Tutorial, AnUnconfirmedFirstNameChangesNothingAndCanBeSentAgain) {
    loadin(0);
    // The fault hits a single write, so the second tap below goes through without any clean-up.
    w.db->injectFault(w.player("forshow/name"), {DbFault::Kind::Fail});
    namedas("Ana");
    w.engine.advanceSeconds(1);
    // The waiting flag has to drop on failure as well; left set, it would make the game ignore the
    // next tap.
    EXPECT_FALSE(heroc().namepending());
    EXPECT_EQ(heroc().tutorailstate, 0);
    EXPECT_EQ(roster().getcount(), 0);
    EXPECT_TRUE(heroc().playername.empty());
    EXPECT_TRUE(w.shown(path("nameob")));
    tap("nameob/ok");
    w.engine.advanceSeconds(1);
    EXPECT_EQ(heroc().tutorailstate, 1);
    EXPECT_EQ(roster().getcount(), 1);
}

TEST_F(Tutorial, AcceptingTheTermsStartsTheTutorialWithItsWallet) {
    // A stored amount unlike the tutorial's 40 shows at the end whether the temporary wallet
    // leaked into the record.
    w.put(w.user("gold"), 777);
    loadin(1);
    EXPECT_TRUE(w.shown(path("tos")));
    EXPECT_FALSE(w.shown(path("idles")));
    tap("tos/accept");
    EXPECT_EQ(heroc().tutorailstate, 2);
    EXPECT_EQ(inv().book1, 1);
    EXPECT_EQ(inv().gold, 40);
    EXPECT_EQ(inv().upform, 3);
    // Any picture from 0 to 14 is accepted; the stored one is then compared with the one in
    // memory.
    EXPECT_GE(heroc().profilepic, 0);
    EXPECT_LE(heroc().profilepic, 14);
    EXPECT_TRUE(w.shown(path("tut")));
    EXPECT_TRUE(w.shown(path("idles")));
    EXPECT_FALSE(w.shown(path("maintuts")));
    EXPECT_FALSE(w.shown(path("tos")));
    EXPECT_FALSE(w.comp<AudioSource>(path("mainad")).paused());
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.user("tutorailstate")).toInt(), 2);
    EXPECT_EQ(w.get(w.player("forshow/pic")).toInt(), heroc().profilepic);
    // The wallet is the tutorial's own: nothing of it is saved.
    EXPECT_EQ(w.get(w.user("gold")).toInt(), 777);
}

// In state 2 the stored wallet is ignored: 5000 gold and 9 books are on record, but the game shows
// 40 and 1, the same as right after accepting the terms.
TEST_F(Tutorial, AReloadDuringTheTutorialGivesItsWalletAgain) {
    w.put(w.user("gold"), 5000);
    w.put(w.user("book1"), 9);
    loadin(2);
    EXPECT_TRUE(w.shown(path("tut")));
    EXPECT_EQ(inv().gold, 40);
    EXPECT_EQ(inv().book1, 1);
    EXPECT_EQ(inv().upform, 3);
    w.engine.advanceSeconds(1);
    EXPECT_EQ(position(w.player("id")), -1);   // the device id waits for the end of the tutorial
}

TEST(TutorialEnd, PaysTheStartingRewardsStampsTheDayAndUploadsTheTutorialHero) {
    // The date is fixed because finishing stores it as a code: 5 January 2026 becomes 1260105.
    HubWorld w(EmbeddedDb::openInMemory(), {2026, 1, 5, 22, 30, 0});
    w.put(w.user("tutorailstate"), 2);
    // Finishing writes `stage` again, so a value other than the default shows that progress is
    // kept.
    w.put(w.user("stage"), 4);
    w.put(w.player("hero/0/heroesindex"), 11);
    w.put(w.player("hero/0/heroeslvl"), 1);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    // The hero summoned during the tutorial lives only in memory so far.
    heroinv& roster = w.comp<heroinv>("mainob/heroinv");
    roster.addhero(3);
    // Raised in memory only; finding level 4 in the database later proves that the upload takes
    // the hero's current values, not those of a new one.
    roster.heroeslvl[1] = 4;
    w.engine.advanceSeconds(0.5);
    EXPECT_FALSE(w.get(w.player("hero/1")).exists());
    w.sets.clear();
    auto& inv = w.comp<inventory>("mainob/inventory");
    // The guide's middle pages wait for their turn, and are made with their lines and control.
    const std::string tut = std::string(kHc) + "/tut/";
    for (const char* page : {"page1", "page2"}) EXPECT_TRUE(w.find(tut + page)->childrenWaiting()) << page;
    // The taps follow the page order, since a page and its control are made only when the page
    // before it is left.
    for (const char* c : {"page0/next", "page1/next", "page2/next", "finish"})
        w.tap(tut + c);
    EXPECT_EQ(w.find(tut + "page1")->childCount(), 15u) << "14 lines and the control";
    EXPECT_EQ(w.find(tut + "page2")->madeChildren().back()->name(), "next");
    auto& heroc = w.comp<herochoice>(kHc);
    EXPECT_EQ(heroc.tutorailstate, 3);
    EXPECT_TRUE(w.comp<Animation>(std::string(kHc) + "/rew").isPlaying());
    // Rewards are added to the tutorial wallet, not to the stored one: gold 40 + 10000 = 10040,
    // `upform` 3 + 5 = 8, `book1` 1 + 20 = 21. Unlike the tutorial's amounts, these are saved.
    EXPECT_EQ(inv.diamonds, 4000);
    EXPECT_EQ(inv.gold, 10040);
    EXPECT_EQ(inv.upform, 8);
    EXPECT_EQ(inv.upstar, 25);
    EXPECT_EQ(inv.benergy, 50);
    EXPECT_EQ(inv.book1, 21);
    EXPECT_EQ(inv.book2, 10);
    EXPECT_FALSE(w.shown(std::string(kHc) + "/tut"));
    w.engine.advanceSeconds(0.5);

    EXPECT_EQ(w.get(w.user("datecreated")).toInt(), 1260105);
    EXPECT_EQ(w.get(w.user("stage")).toInt(), 4);
    EXPECT_EQ(w.get(w.user("gold")).toInt(), 10040);
    EXPECT_EQ(w.get(w.user("tutorailstate")).toInt(), 3);
    const Snapshot slot = w.get(w.player("hero/1"));
    EXPECT_EQ(slot.child("heroesindex").toInt(), 3);
    EXPECT_EQ(slot.child("heroeslvl").toInt(), 4);
    EXPECT_EQ(slot.child("heroesform").toInt(), 0);
    EXPECT_EQ(slot.child("eq4").toInt(), 1);
    // The full order of the closing writes: the new state, the wallet, the stage and date, then
    // the tutorial hero's slot and the gift hero's. Paths may have other writes between them, but
    // each must first appear after the one before it.
    std::vector<std::string> order;
    for (const char* k : {"tutorailstate", "benergy", "diamonds", "gold", "upform", "upstar", "book1", "book2",
                          "stage", "datecreated"})
        order.push_back(w.user(k));
    for (const char* k : {"heroesform", "heroeslvl", "heroesindex", "eq1", "eq2", "eq3", "eq4"})
        order.push_back(w.player(std::string("hero/1/") + k));
    order.push_back(w.player("hero/2/heroesindex"));   // the gift comes last
    int last = -1;
    for (auto& p : order) {
        const int at = static_cast<int>(std::find(w.sets.begin(), w.sets.end(), p) - w.sets.begin());
        // A path missing from the log gives the log's size here, not -1, so it needs this check of
        // its own; the comparison with `last` would let it pass.
        EXPECT_LT(at, static_cast<int>(w.sets.size())) << p;
        EXPECT_GT(at, last) << p;
        last = at;
    }
}

TEST(TutorialEnd, DateCodes) {
    // The year counts from 1900: (2026 - 1900) * 10000 + 1 * 100 + 5 = 1260105. Month and day take
    // two digits each, so later dates have larger codes.
    EXPECT_EQ(herochoice::datecode(2026, 1, 5), 1260105);
    EXPECT_EQ(herochoice::datecode(2025, 12, 18), 1251218);
    EXPECT_EQ(herochoice::datecode(2031, 10, 31), 1311031);
}

// Without a hero of the tutorial, slot 1 goes out empty and the raised gift hero takes it.
TEST(TutorialEnd, GrantsTheGiftHeroRaised) {
    HubWorld w;
    w.put(w.user("tutorailstate"), 2);
    w.put(w.player("hero/0/heroesindex"), 11);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    w.sets.clear();
    // Called directly, without going through the guide's pages, so the roster holds only the hero
    // of slot 0.
    w.comp<herochoice>(kHc).finishtuts();
    const heroinv& r = w.comp<heroinv>("mainob/heroinv");
    EXPECT_EQ(r.heroesindex[1], 13);
    EXPECT_EQ(r.heroeslvl[1], 150);
    EXPECT_EQ(r.heroesform[1], 1);
    EXPECT_EQ(r.eq1[1], 50);
    EXPECT_EQ(r.herorunes1[1], 50);
    // Slot 1 is written twice, first by the upload of the empty slot and then by the gift. The
    // order matters: were the empty upload last, it would wipe the gift from the database.
    EXPECT_EQ(std::count(w.sets.begin(), w.sets.end(), w.player("hero/1/heroesindex")), 2);
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.player("hero/1/heroesindex")).toInt(), 13);
    EXPECT_EQ(w.get(w.player("hero/1/heroeslvl")).toInt(), 150);
}

TEST_F(Tutorial, AfterTheTutorialTheHubStartsTheMusicAndRecordsTheDevice) {
    loadin(3);
    EXPECT_TRUE(w.shown(path("idles")));
    EXPECT_FALSE(w.shown(path("maintuts")));
    EXPECT_TRUE(w.comp<AudioSource>(path("mainad")).isPlaying());
    w.engine.advanceSeconds(0.5);
    // The device id is recorded in state 3, while a load in state 2 holds it back.
    EXPECT_EQ(w.get(w.player("id")).text(), w.engine.device().deviceId());
}

TEST_F(Tutorial, RenameIsFreeOnceThenCostsTwentyGoldBars) {
    loadin(3);
    tap("idles/profile/rename");
    EXPECT_TRUE(w.shown(path("namechange/freechanceob")));
    EXPECT_FALSE(w.shown(path("namechange/paydias")));
    type("namechange/input2", "Bo");
    tap("namechange/ok");
    w.engine.advanceSeconds(0.5);
    // `freechance` counts the free rename as used: 0 offers it, 1 brings up the paid version of
    // the screen.
    EXPECT_EQ(heroc().freechance, 1);
    EXPECT_EQ(heroc().playername, "Bo");
    EXPECT_EQ(inv().opgold, 0);
    EXPECT_EQ(error(), "Name changed succesfully");
    EXPECT_FALSE(w.shown(path("namechange")));
    EXPECT_EQ(w.comp<Label>(path("idles/profile/name")).text(), "Bo");
    EXPECT_EQ(w.comp<Label>(path("card/allshows/0")).text(), "Bo");
    EXPECT_EQ(w.get(w.user("freechance")).toInt(), 1);
    EXPECT_EQ(w.get(w.player("forshow/name")).text(), "Bo");

    tap("idles/profile/rename");
    EXPECT_FALSE(w.shown(path("namechange/freechanceob")));
    EXPECT_TRUE(w.shown(path("namechange/paydias")));
    // Set in memory, one below the price of 20, to test the edge; the refusal must neither write
    // the name nor close the screen.
    inv().opgold = 19;
    type("namechange/input2", "Cy");
    tap("namechange/ok");
    EXPECT_EQ(error(), "Not enough Gold bars");
    EXPECT_EQ(w.comp<Animation>(path("error")).current(), "check");
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.player("forshow/name")).text(), "Bo");

    inv().opgold = 20;
    // "Cy" is still in the field from the refused try. Exactly 20 is enough and leaves 0.
    tap("namechange/ok");
    tap("namechange/ok");   // ignored while the first write is out
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(heroc().playername, "Cy");
    EXPECT_EQ(inv().opgold, 0);
    EXPECT_EQ(w.get(w.user("opgold")).toInt(), 0);
    // The log runs since the load, so a single write also shows that the free rename and the
    // refused one did not touch the balance.
    EXPECT_EQ(std::count(w.sets.begin(), w.sets.end(), w.user("opgold")), 1);
}

TEST_F(Tutorial, AnUnconfirmedRenameChargesNothing) {
    // With the free rename used up, this one would cost 20 and leave 5. The balance still being 25
    // shows that the charge waits for the name's confirmation.
    w.put(w.user("freechance"), 1);
    w.put(w.user("opgold"), 25);
    loadin(3);
    tap("idles/profile/rename");
    w.db->injectFault(w.player("forshow/name"), {DbFault::Kind::Fail});
    type("namechange/input2", "Dee");
    tap("namechange/ok");
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(inv().opgold, 25);
    EXPECT_TRUE(heroc().playername.empty());
    EXPECT_TRUE(w.shown(path("namechange")));
    // The rename screen refuses blank names as the first naming does, and it accepts another try
    // after the failed write.
    type("namechange/input2", "   ");
    tap("namechange/ok");
    EXPECT_EQ(error(), "Name can't be empty");
}

}  // namespace
}  // namespace gm
