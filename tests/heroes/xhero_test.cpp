/*
 * Drives the hero forge in a complete hub world: sacrifices raise a bar by 2 each, and a full bar
 * is spent over 25 seconds on one new hero. The fixture loads an account and opens the screen; the
 * tests then set counters and the bar in memory, tap controls, advance the engine's clock and
 * compare labels, effects, memory and the logged record writes. The bar in memory and the bar in
 * the record are separate states: a forge drains the first from its start and writes the second
 * when the hero arrives, so tests of a whole forge put the stored 100 there themselves.
 */
#include "heroes/xhero.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "battle/battlesys.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string S = "mainob/xhero/screen/";
// A counter shows red below the cost of one sacrifice and white from that cost up: with ores at
// 5000 each, 7 is red and 5000 is white.
constexpr Color red{1, 0, 0, 1};
constexpr Color white{1, 1, 1, 1};

// gtest builds a new fixture object for each test, so every test gets its own world and no roster,
// counter or record carries over.
class Forge : public ::testing::Test {
protected:
    // The load must succeed before any component is used; a failed ASSERT here makes gtest skip
    // the test body. The tap comes last, so tests start with the forge's screen open.
    void SetUp() override {
        w.pasttutorial();
        w.atlevel(150);   // the forge opens from level 150
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);   // the forge starts with the hub's first frame
        heroc().tutorailstate = 3;
        tap("mainob/xhero/enter");
    }

    xhero& x() { return w.comp<xhero>("mainob/xhero"); }
    heroinv& roster() { return w.comp<heroinv>("mainob/heroinv"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    // Changes the bar in memory and reopens the screen, so that the summon control follows the new
    // value. The stored record stays as it was.
    void setbar(int v) {
        x().xbar = v;
        x().open();
    }
    std::string label(const std::string& path) { return w.comp<Label>(path).text(); }
    // A hidden message reads as an empty string. The message object stays up after a refusal, so a
    // test that expects no error later has to hide it first.
    std::string error() { return w.shown(S + "error") ? label(S + "error/text") : std::string(); }
    // The default argument is evaluated where tap is called, so w.tap receives the position of the
    // test's line and not of this wrapper.
    void tap(const std::string& path, std::source_location at = std::source_location::current()) { w.tap(path, at); }
    // Fills slots upwards from 0, leaving out freeslot, until enough heroes are in or the slots
    // run out. fill(49, 17) takes 0 to 16 and 18 to 49. The filler kinds are s % 40, so 0 to 39,
    // which keeps them apart from forged heroes, whose kinds start at 40.
    void fill(int heroes, int freeslot = -1) {
        heroinv::slotrecord rec{};
        rec[0] = 1;
        rec[17] = -1;
        for (int s = 0, n = 0; s < heroinv::slots && n < heroes; ++s) {
            if (s == freeslot) continue;
            rec[1] = s % 40;
            roster().addherofull(rec, s);
            ++n;
        }
    }
    // The player-record keys written since `mark` (an index into the world's set log).
    std::vector<std::string> userwrites(size_t mark) { return w.userwrites(mark); }
    std::string stored(const std::string& key) { return w.get(w.user(key)).text(); }
    // The counts only accumulate, so a single phase is judged by the difference between two calls.
    std::vector<int> effectplays() {
        std::vector<int> out;
        for (auto& p : x().pars()) out.push_back(p->plays());
        return out;
    }
    // The objects under a stand, hidden ones included.
    size_t figures(const std::string& stand) { return w.find(S + stand)->childCount(); }

    HubWorld w;
};

// The counters and effects wait for the forge's screen, and are made with what it draws.
TEST(ForgeParts, WaitForTheScreenAndShowTheWalletAtTheOpening) {
    // Builds its own world because the fixture's SetUp already opens the screen, and the state
    // before the opening is checked here.
    HubWorld w;
    w.pasttutorial();
    w.atlevel(150);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    for (const char* part : {"showres", "pars"}) EXPECT_TRUE(w.find(S + part)->childrenWaiting()) << part;
    // Set after the load and before the opening, so a label of 7 shows that the counter is read
    // when the screen opens.
    w.comp<inventory>("mainob/inventory").ores = 7;
    w.tap("mainob/xhero/enter");
    for (const char* part : {"showres", "pars"}) EXPECT_EQ(w.find(S + part)->childCount(), 8u) << part;
    EXPECT_EQ(w.comp<Label>(S + "showres/0").text(), "7");
    EXPECT_EQ(w.comp<Label>(S + "showres/0").color, red);
}

// Visits each phase twice, a millisecond before its time and at its time, so that both an early
// and a late phase fail.
TEST_F(Forge, PhasesRunAtTheirTimesAndTheHeroArrivesAt25s) {
    // One phase: seconds since the summon tap, the bar left afterwards, the percentage on the
    // label (100 minus the bar) and the indices of the effects that play once.
    struct Step {
        double at;
        int xbar, percent;
        std::set<int> effects;
    };
    // The tap itself takes the first 4 of the 100. Phases 1 to 7 take 4 each (96 to 68), phases 8
    // to 13 take 8 each (68 to 20), and the last one takes the remaining 20.
    const std::vector<Step> steps = {
        {1.3, 92, 8, {1}},         {2.6, 88, 12, {2}},      {3.9, 84, 16, {3}},
        {5.2, 80, 20, {4}},        {6.5, 76, 24, {5}},      {7.8, 72, 28, {6}},
        {9.1, 68, 32, {7}},        {10.5, 60, 40, {0, 1}},  {12, 52, 48, {2, 3}},
        {13.5, 44, 56, {4, 5}},    {15, 36, 64, {6, 7}},    {17, 28, 72, {0, 1, 2, 3}},
        {19, 20, 80, {4, 5, 6, 7}}, {22, 0, 100, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    fill(49, 17);   // one free slot, not the last
    setbar(100);
    // setbar leaves the record alone, so the stored 100 is put here; later reads can then tell
    // whether the forge has touched it.
    w.put(w.user("xbar"), 100);
    // The choice starts at index 0 and the kinds at 40, so three steps give 40 + 3.
    tap(S + "next");
    tap(S + "next");
    tap(S + "next");   // kind 43
    ASSERT_TRUE(w.shown(S + "summonob"));
    AudioSource& aud = w.comp<AudioSource>(S + "aud");
    AudioSource& aud2 = w.comp<AudioSource>(S + "aud2");
    // The counts of both sources before the tap are the base for the totals below.
    const int aud0 = aud.plays(), aud20 = aud2.plays();

    // Taken right before the tap, so that the log read from here holds just what this forge
    // writes.
    const size_t mark = w.sets.size();
    tap(S + "summonob");
    EXPECT_TRUE(w.shown(S + "ban"));
    EXPECT_EQ(x().xbar, 96);
    EXPECT_EQ(label(S + "showbar"), "Building hero 4% Complete... ");
    EXPECT_EQ(effectplays(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(aud.plays(), aud0 + 1);

    // Time since the forge started; reads of the database below take frames too.
    const double t0 = w.engine.loop().time();
    // Advances to an absolute time after the start instead of by a step, so frames spent on
    // database reads don't add up over the phases. The target must still lie ahead of the clock.
    auto until = [&](double at) { w.engine.advanceSeconds(t0 + at - w.engine.loop().time()); };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        until(s.at - 0.001);
        const int before = x().xbar;
        const std::vector<int> plays = effectplays();
        until(s.at);
        // Before phase 1 the bar is at 96, left by the tap; before any later phase it is what the
        // previous step left.
        EXPECT_EQ(before, i == 0 ? 96 : steps[i - 1].xbar) << "phase" << i + 1 << " ran early";
        EXPECT_EQ(x().xbar, s.xbar) << "phase" << i + 1;
        EXPECT_EQ(label(S + "showbar"), "Building hero " + std::to_string(s.percent) + "% Complete... ")
            << "phase" << i + 1;
        const std::vector<int> after = effectplays();
        // All eight effects are compared, so an effect that plays without being listed fails as
        // well as one that is missing.
        for (int e = 0; e < 8; ++e)
            EXPECT_EQ(after[e] - plays[e], s.effects.count(e) ? 1 : 0) << "phase" << i + 1 << " effect " << e;
    }
    // One sound at the tap and one for each of the 14 phases.
    EXPECT_EQ(aud.plays(), aud0 + 15);
    EXPECT_EQ(aud2.plays(), aud20 + 7);   // phases 8 to 14

    // All phases are done here and the hero hasn't arrived: the bar is 0 in memory while the
    // record still holds 100. A quit at this moment therefore loses nothing, which ForgeRestart
    // relies on.
    until(24);
    EXPECT_EQ(stored("xbar"), "100");   // drained in memory only
    EXPECT_TRUE(userwrites(mark).empty());
    // The hero, the write and the result screen all wait for 25 s; the end of the last phase at 22
    // s brings none of them.
    until(25 - 0.001);
    EXPECT_EQ(roster().getcount(), 49);
    EXPECT_EQ(x().xbar, 0);
    EXPECT_TRUE(w.shown(S + "summonob"));

    until(25);
    // The hero takes the free slot in the middle and isn't appended after the last one.
    EXPECT_EQ(roster().heroesindex[17], 43);
    EXPECT_EQ(roster().getcount(), 50);
    EXPECT_EQ(x().xbar, 0);
    // The exact list shows a single write of the bar. The hero goes under the player's path, which
    // is read separately below.
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"xbar"}));
    EXPECT_EQ(stored("xbar"), "0");
    EXPECT_EQ(w.get(w.player("hero/17/heroesindex")).text(), "43");
    // The finished forge writes the digit 0, while a filling bar that rounds to 0 shows no digit.
    EXPECT_EQ(label(S + "showbar"), "Transformation 0%");
    EXPECT_FLOAT_EQ(w.comp<Image>(S + "barfill").fill(), 0);
    EXPECT_FALSE(w.shown(S + "summonob"));
    EXPECT_TRUE(w.shown(S + "anip"));
    EXPECT_EQ(w.comp<Animator>(S + "anip").state(), "sum");
    EXPECT_EQ(w.comp<Particles>(S + "sumaud").plays(), 1);
    // The seven phase sounds and one more for the arrival.
    EXPECT_EQ(aud2.plays(), aud20 + 8);
    // An ASSERT, because childAt(0) below needs the figure to exist.
    ASSERT_EQ(figures("anip/stand2"), 1u);
    Object* result = w.find(S + "anip/stand2")->childAt(0);
    EXPECT_EQ(result->name(), w.comp<battlesys>("battle").herotemplates[43]->anis()[2]->name());
    EXPECT_FLOAT_EQ(result->scale.x, 0.34f);
    EXPECT_TRUE(result->activeSelf());

    // The close control works from 26 s and releases the overlay.
    until(26 - 0.001);
    EXPECT_FALSE(w.comp<Button>(S + "anip/butz").usable());
    until(26);
    tap(S + "anip/butz");
    w.engine.advanceFrames(1);
    EXPECT_FALSE(w.shown(S + "ban"));
    EXPECT_FALSE(w.shown(S + "anip"));
    EXPECT_EQ(figures("anip/stand2"), 0u);
    // Closing turns the control off again, the state it had before 26 s.
    EXPECT_FALSE(w.comp<Button>(S + "anip/butz").interactable);
}

// Room in the roster is checked at the tap and again at the arrival. Here the first check passes
// and the second fails, so the forge ends without a hero and gives the drained bar back.
TEST_F(Forge, RosterFilledDuringTheForgeKeepsTheBar) {
    // Slots 0 to 48 are taken, which leaves slot 49 as the one that lets the summon start.
    fill(49);
    setbar(100);
    w.put(w.user("xbar"), 100);
    const size_t mark = w.sets.size();
    tap(S + "summonob");
    w.engine.advanceSeconds(10);
    heroinv::slotrecord rec{};
    rec[0] = 7;
    rec[1] = 3;
    rec[17] = -1;
    roster().addherofull(rec, 49);   // a grant from elsewhere while the forge runs
    // 10 + 16 seconds take the forge past its arrival at 25 s.
    w.engine.advanceSeconds(16);

    EXPECT_EQ(roster().heroesindex[49], 3);
    EXPECT_EQ(roster().heroeslvl[49], 7);
    EXPECT_EQ(x().xbar, 100);
    EXPECT_EQ(stored("xbar"), "100");
    // The drain was never stored, so giving the bar back needs no write either.
    EXPECT_TRUE(userwrites(mark).empty());
    EXPECT_EQ(error(), "Hero inventory is full");
    EXPECT_FALSE(w.shown(S + "ban"));
    EXPECT_FALSE(w.shown(S + "anip"));
    EXPECT_EQ(figures("anip/stand2"), 0u);
    EXPECT_TRUE(w.shown(S + "summonob"));
    // Once a slot is free again the kept bar forges.
    roster().heroesindex[0] = -1;
    // The value -1 marks slot 0 as free. The choice was never changed, so kind 40 lands there.
    tap(S + "summonob");
    w.engine.advanceSeconds(25);
    EXPECT_EQ(roster().heroesindex[0], 40);
    EXPECT_EQ(stored("xbar"), "0");
}

// Tries each counter at one less than the cost, at exactly the cost and at twice the cost. Button
// 2 is absent because it takes four counters and has its own test.
TEST_F(Forge, SacrificesCostTheirAmountAndFillTheBarByTwo) {
    // The number k counts buttons from 1; the matching label and effect are at k - 1.
    struct Case {
        int k;
        // Returns a reference, so a test can set the counter as well as read it. The lambdas have
        // to spell out int& because their deduced return type would be a copy.
        std::function<int&(inventory&)> counter;
        int amount;
        std::string key, refusal;
    };
    const std::vector<Case> cases = {
        {1, [](inventory& i) -> int& { return i.ores; }, 5000, "ores", "Not enough Ores"},
        {3, [](inventory& i) -> int& { return i.awakenbooks; }, 50, "awakenbooks", "Not enough Awaken Books"},
        {4, [](inventory& i) -> int& { return i.upstar; }, 100, "upstar", "Not enough Upstar Books"},
        {5, [](inventory& i) -> int& { return i.magma; }, 1700, "magma", "Not enough Magma Rocks"},
        {6, [](inventory& i) -> int& { return i.darkingot; }, 1, "darkingot", "Not enough Dark Ingots"},
        {7, [](inventory& i) -> int& { return i.gold; }, 55000, "gold", "Not enough Gold"},
        {8, [](inventory& i) -> int& { return i.upform; }, 14, "upform", "Not enough transcend books"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string button = S + "sacrifice" + std::to_string(c.k);
        const std::string count = S + "showres/" + std::to_string(c.k - 1);
        Particles& effect = *x().pars()[c.k - 1];
        // Reset for every counter, so the bar runs 10, 12, 14 in each pass.
        x().xbar = 10;

        c.counter(inv()) = c.amount - 1;
        size_t mark = w.sets.size();
        tap(button);
        EXPECT_EQ(error(), c.refusal);
        EXPECT_EQ(c.counter(inv()), c.amount - 1);
        EXPECT_EQ(x().xbar, 10);
        EXPECT_TRUE(userwrites(mark).empty());
        // Without this the old refusal would still be read after the successful tap.
        w.find(S + "error")->setActive(false);

        // Exactly enough: paid, and the counter then shows red.
        c.counter(inv()) = c.amount;
        const int plays = effect.plays();
        mark = w.sets.size();
        tap(button);
        EXPECT_EQ(error(), "");
        EXPECT_EQ(c.counter(inv()), 0);
        EXPECT_EQ(x().xbar, 12);
        // The order counts too: the paid counter is written before the bar.
        EXPECT_EQ(userwrites(mark), (std::vector<std::string>{c.key, "xbar"}));
        EXPECT_EQ(stored(c.key), "0");
        EXPECT_EQ(stored("xbar"), "12");
        EXPECT_EQ(label(count), "0");
        EXPECT_EQ(w.comp<Label>(count).color, red);
        EXPECT_EQ(effect.plays(), plays + 1);

        // Enough for two: the rest is at the threshold and white.
        c.counter(inv()) = 2 * c.amount;
        tap(button);
        EXPECT_EQ(label(count), std::to_string(c.amount));
        EXPECT_EQ(w.comp<Label>(count).color, white);
        EXPECT_EQ(x().xbar, 14);
    }
}

// Button 2 takes 500 of each of the four books as one sacrifice, so the smallest count decides
// whether it can be paid.
TEST_F(Forge, ItemBooksAreAllFourAndTheLabelShowsTheSmallest) {
    int* books[] = {&inv().bookattk, &inv().bookdef, &inv().bookhp, &inv().bookspd};
    const std::string count = S + "showres/1";
    // Each book in turn is one short. The other three must stay at 500, so all four are checked
    // before any is taken.
    for (int shortone = 0; shortone < 4; ++shortone) {
        SCOPED_TRACE(shortone);
        for (int b = 0; b < 4; ++b) *books[b] = b == shortone ? 499 : 500;
        const size_t mark = w.sets.size();
        tap(S + "sacrifice2");
        EXPECT_EQ(error(), "Not enough Items books");
        for (int b = 0; b < 4; ++b) EXPECT_EQ(*books[b], b == shortone ? 499 : 500);
        EXPECT_EQ(x().xbar, 0);
        EXPECT_TRUE(userwrites(mark).empty());
        w.find(S + "error")->setActive(false);
    }

    // Different amounts show which count the label follows: after paying 500 each, 1200, 400, 700
    // and 400 are left, and it shows 400.
    inv().bookattk = 1700;
    inv().bookdef = 900;
    inv().bookhp = 1200;
    inv().bookspd = 900;
    const size_t mark = w.sets.size();
    tap(S + "sacrifice2");
    EXPECT_EQ((std::vector<int>{inv().bookattk, inv().bookdef, inv().bookhp, inv().bookspd}),
              (std::vector<int>{1200, 400, 700, 400}));
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"bookspd", "bookattk", "bookdef", "bookhp", "xbar"}));
    EXPECT_EQ(label(count), "400");
    EXPECT_EQ(w.comp<Label>(count).color, red);
    // Four books paid still raise the bar by 2, not by 2 for each.
    EXPECT_EQ(x().xbar, 2);
}

TEST_F(Forge, FullBarRefusesSacrificesAndShowsTheSummonControl) {
    inv().gold = 200000;
    // 98 + 2 reaches 100 exactly, and the summon control has to appear from the sacrifice alone,
    // without reopening the screen.
    x().xbar = 98;
    tap(S + "sacrifice7");
    EXPECT_EQ(x().xbar, 100);
    EXPECT_TRUE(w.shown(S + "summonob"));
    const size_t mark = w.sets.size();
    // The 145000 gold left would pay for another sacrifice, so the refusal comes from the full
    // bar, and nothing is taken.
    tap(S + "sacrifice7");
    EXPECT_EQ(error(), "X-Bar is full, summon a hero first");
    EXPECT_EQ(inv().gold, 145000);
    EXPECT_EQ(x().xbar, 100);
    EXPECT_TRUE(userwrites(mark).empty());
}

TEST_F(Forge, SummonRefusals) {
    x().xbar = 98;
    // The bar was set directly, so the controls are refreshed by hand before the summon control is
    // checked.
    x().smallupdate();
    EXPECT_FALSE(w.shown(S + "summonob"));
    x().summon();   // the control is hidden; the rule holds behind it too
    EXPECT_EQ(error(), "X-Bar isn't full");
    EXPECT_FALSE(w.shown(S + "ban"));
    // A refused summon must leave no timed call behind, or a hero would still arrive later.
    EXPECT_FALSE(x().isInvoking("finishdat"));

    setbar(100);
    fill(50);
    tap(S + "summonob");
    EXPECT_EQ(error(), "Hero inventory is full");
    // The refusal comes before the first 4 are taken from the bar.
    EXPECT_EQ(x().xbar, 100);
    EXPECT_FALSE(w.shown(S + "ban"));
    EXPECT_FALSE(x().isInvoking("phase1"));
}

TEST_F(Forge, OverlayBlocksTheScreenWhileForging) {
    setbar(100);
    // Exactly the cost of one sacrifice, so ores that stay at 5000 show that the overlay stopped
    // the tap and not a lack of ores.
    inv().ores = 5000;
    tap(S + "summonob");
    w.engine.advanceSeconds(5);
    w.tap(S + "sacrifice1");
    w.tap(S + "next");
    w.tap(S + "close");
    EXPECT_EQ(inv().ores, 5000);
    // By 5 s the phases at 1.3, 2.6 and 3.9 have run: 96 - 3 * 4 = 84.
    EXPECT_EQ(x().xbar, 84);
    EXPECT_EQ(x().savedindex, 0);
    EXPECT_TRUE(w.shown(S + "ban"));
    w.engine.advanceSeconds(20);
    // Kind 40 confirms that the blocked tap on next didn't change the choice.
    EXPECT_EQ(roster().heroesindex[0], 40);
}

TEST_F(Forge, KindChoiceWrapsAndShowsTheFigure) {
    battlesys& bm = w.comp<battlesys>("battle");
    // Expects a single child each time, so a change of kind has to remove the old figure as well
    // as add the new one.
    auto figure = [&] {
        Object* stand = w.find(S + "stand");
        EXPECT_EQ(stand->childCount(), 1u);
        return stand->childAt(0);
    };
    EXPECT_EQ(figure()->name(), bm.herotemplates[40]->anis()[2]->name());
    // The index runs from 0 to 14 for kinds 40 to 54, so a step back from 0 gives 14 and kind 54.
    tap(S + "back");
    EXPECT_EQ(x().savedindex, 14);
    EXPECT_EQ(figure()->name(), bm.herotemplates[54]->anis()[2]->name());
    tap(S + "next");
    EXPECT_EQ(x().savedindex, 0);
    Object* f = figure();
    EXPECT_EQ(f->name(), bm.herotemplates[40]->anis()[2]->name());
    EXPECT_EQ(f->sortingOrder, 12);
    EXPECT_FLOAT_EQ(f->scale.x, 0.8f);
    EXPECT_TRUE(f->activeSelf());
    EXPECT_NE(f->get<Animator>(), nullptr);
}

TEST_F(Forge, BarFillFollowsTheBarAtATenthPerSecond) {
    Image& bar = w.comp<Image>(S + "barfill");
    Label& text = w.comp<Label>(S + "showbar");
    // A marker text: if it is still there later, the label hasn't been rewritten.
    text.setText("-");
    w.engine.advanceSeconds(2);   // empty bar, empty fill
    EXPECT_FLOAT_EQ(bar.fill(), 0);
    EXPECT_EQ(text.text(), "-");

    x().xbar = 50;
    w.engine.advanceFrames(1);
    EXPECT_EQ(text.text(), "Transformation %");   // rounds to 0
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(bar.fill(), 0.1, 0.002);
    EXPECT_EQ(text.text(), "Transformation 10%");
    // 0.1 + 5 * 0.1 would pass the target, so the fill has to stop at 0.5.
    w.engine.advanceSeconds(5);
    EXPECT_NEAR(bar.fill(), 0.5, 0.002);
    EXPECT_EQ(text.text(), "Transformation 50%");

    // Shrinking leaves the label alone and stops within 0.03 above the target.
    text.setText("-");
    x().xbar = 20;
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(bar.fill(), 0.4, 0.002);
    w.engine.advanceSeconds(5);
    EXPECT_NEAR(bar.fill(), 0.23, 0.002);
    EXPECT_EQ(text.text(), "-");
}

// A second phone on the same database, after the first one quit mid-forge.
TEST(ForgeRestart, AForgeCutShortAddsNoHeroAndKeepsTheFullBar) {
    // The database outlives the inner block, while the first world and its bar in memory end with
    // it.
    auto db = EmbeddedDb::openInMemory();
    {
        HubWorld w(db);
        w.put(w.user("xbar"), 100);
        ASSERT_TRUE(w.load());
        w.comp<herochoice>("mainob/herochoice").tutorailstate = 3;
        xhero& x = w.comp<xhero>("mainob/xhero");
        EXPECT_EQ(x.xbar, 100);
        x.summon();
        // After the last phase at 22 s and before the arrival at 25 s, so the bar is drained and
        // nothing is stored.
        w.engine.advanceSeconds(24);
        EXPECT_EQ(x.xbar, 0);
    }
    HubWorld w(db);
    ASSERT_TRUE(w.load());
    w.tap("mainob/xhero/enter");
    EXPECT_EQ(w.comp<xhero>("mainob/xhero").xbar, 100);
    EXPECT_TRUE(w.shown(S + "summonob"));
    EXPECT_EQ(w.comp<heroinv>("mainob/heroinv").getcount(), 0);
    EXPECT_FALSE(w.get(w.player("hero")).exists());
}

}  // namespace
}  // namespace gm
