/*
 * Sends values through the hub's database object and steps the engine's clock to see when the
 * "nowifi" mark shows, how long a writer lives and what reaches the store. Faults are injected on
 * a path before the send that should meet them. The timings checked are three seconds without an
 * answer for the mark, and two seconds after the answer for the writer to go.
 */
#include "core/copy.h"

#include <gtest/gtest.h>

#include "gear/inventory.h"
#include "hubworld.h"

namespace gm {
namespace {

using test::HubWorld;

class Writers : public ::testing::Test {
protected:
    HubWorld w;
    // Bound to w, so it must stay declared after it: members are initialised in declaration order.
    database& db = w.hub();

    // These tests never call getdata(), so the server name is set by hand here.
    void SetUp() override { w.comp<inventory>("mainob/inventory").servername = "server3"; }
    bool mark() const { return w.shown("nowifi"); }
    // Counts the live writers by object name. The template carries the same name and is always
    // counted, hence the minus one.
    int writers() const {
        int n = 0;
        for (auto* c : w.engine.scene().root().getAllInChildren<copy>()) n += c->object().name() == "copy" ? 1 : 0;
        return n - 1;   // the template
    }
    void hang(const std::string& key) { w.db->injectFault(w.user(key), {DbFault::Kind::Hang}); }
};

TEST_F(Writers, BlockingScreenSendsNothingAndNeverShowsTheMark) {
    for (const char* screen : {"maintenance", "bannedob", "update", "closer"}) {
        w.find(screen)->setActive(true);
        db.sendnormaldata("gold", 5);
        // Six seconds is twice the wait for the mark, so a send that was merely held up would show
        // it by now.
        w.engine.advanceSeconds(6);
        EXPECT_FALSE(w.get(w.user("gold")).exists()) << screen;
        EXPECT_FALSE(mark()) << screen;
        w.find(screen)->setActive(false);
    }
}

TEST_F(Writers, UnansweredWriteShowsTheMarkAfterThreeSeconds) {
    hang("gold");
    db.sendnormaldata("gold", 5);
    w.engine.advanceSeconds(2.9);
    EXPECT_FALSE(mark());
    w.engine.advanceSeconds(0.2);
    EXPECT_TRUE(mark());
    w.engine.advanceSeconds(60);
    EXPECT_TRUE(mark());
}

TEST_F(Writers, LateAnswerHidesTheMarkAtOnceAndTheWriterGoesTwoSecondsLater) {
    // The answer comes at 4 s. The mark is up at 3.5 and down at 4.1; the writer is still there at
    // 5.9 and gone at 6.2, two seconds after the answer.
    w.db->injectFault(w.user("gold"), {DbFault::Kind::Delay, 4});
    db.sendnormaldata("gold", 5);
    w.engine.advanceSeconds(3.5);
    EXPECT_TRUE(mark());
    EXPECT_EQ(writers(), 1);
    w.engine.advanceSeconds(0.6);
    EXPECT_FALSE(mark());
    w.engine.advanceSeconds(1.8);
    EXPECT_EQ(writers(), 1);
    w.engine.advanceSeconds(0.3);
    EXPECT_EQ(writers(), 0);
    EXPECT_EQ(w.get(w.user("gold")).text(), "5");
}

TEST_F(Writers, MarkStaysWhileAnyWriterIsStalled) {
    // Either creation order: an acknowledged writer never hides another's stall.
    for (bool stalledFirst : {true, false}) {
        // The second round needs a clean start, or the hang from the first would still be set.
        w.db->clearFaults();
        hang("stalled");
        if (stalledFirst) db.sendnormaldata("stalled", 1);
        db.sendnormaldata("fine", 1);
        if (!stalledFirst) db.sendnormaldata("stalled", 1);
        w.engine.advanceSeconds(4);
        EXPECT_TRUE(mark()) << stalledFirst;
        db.sendnormaldata("fine2", 1);
        w.engine.advanceSeconds(1);
        EXPECT_TRUE(mark()) << stalledFirst;
        // Once the stalled writer is gone (scene reload), nothing holds the mark.
        for (auto* c : w.engine.scene().root().getAllInChildren<copy>())
            if (c->stalled()) w.engine.scene().destroy(&c->object());
        w.engine.advanceFrames(1);
        EXPECT_FALSE(mark()) << stalledFirst;
    }
}

TEST_F(Writers, FailedWriteIsNotRetriedAndKeepsTheMark) {
    w.db->injectFault(w.user("gold"), {DbFault::Kind::Fail});
    db.sendnormaldata("gold", 5);
    w.engine.advanceSeconds(3.2);
    EXPECT_TRUE(mark());
    EXPECT_FALSE(w.get(w.user("gold")).exists());
    // Still one writer: the failure neither removed it nor added another.
    EXPECT_EQ(writers(), 1);
}

TEST_F(Writers, CancelledWriteCountsAsUnanswered) {
    w.db->injectFault(w.user("gold"), {DbFault::Kind::Unfinished});
    db.sendnormaldata("gold", 5);
    w.engine.advanceSeconds(3.2);
    EXPECT_TRUE(mark());
}

TEST_F(Writers, EmptyUserIdSendsNothingAndTheMarkStays) {
    w.signin("", "server3");
    db.sendnormaldata("gold", 5);
    w.engine.advanceSeconds(3.2);
    EXPECT_TRUE(mark());
    EXPECT_FALSE(w.get("serverXs/server3/users").exists());
}

TEST_F(Writers, ValuesArriveExactlyAtTheirPaths) {
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so a detour through float
    // would store 16777216. The next two are the ends of the int range.
    db.sendnormaldata("gold", 16777217);
    db.sendnormaldata("diamonds", 2147483647);
    db.sendnormaldata("ores", -2147483647 - 1);
    db.sendnormaldata("exp", 12.5f);
    db.sendnormaldata("void/voidzowned3", 2);
    db.sendherodata("7", "heroeslvl", 150);
    db.sendlvl("level", 42);
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(w.user("gold")).text(), "16777217");
    EXPECT_EQ(w.get(w.user("diamonds")).text(), "2147483647");
    EXPECT_EQ(w.get(w.user("ores")).text(), "-2147483648");
    EXPECT_EQ(w.get(w.user("exp")).text(), "12.5");
    EXPECT_EQ(w.get(w.user("void/voidzowned3")).text(), "2");
    EXPECT_EQ(w.get(w.player("hero/7/heroeslvl")).text(), "150");
    EXPECT_EQ(w.get(w.player("forshow/level")).text(), "42");
    EXPECT_FALSE(mark());
}

}  // namespace
}  // namespace gm
