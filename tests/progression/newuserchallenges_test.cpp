/*
 * Tests the chain of 40 starter challenges, of which one is current at a time. currentvalue holds
 * the current step and condition turns 1 once that step is met. Event steps are met by
 * challengehook(), while steps that depend on a value such as the idle stage are tested by go2(),
 * which also redraws the markers. getreward() pays a met step, moves to the next one and tests it
 * straight away. The tests follow this through the saved keys, the dots, the markers and the fill
 * bar.
 */
#include "progression/newuserchallenges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "modes/idle/journey.h"
#include "modes/ladders/tower.h"
#include "shops/Purchaser.h"
#include "trackerworld.h"

namespace gm {
namespace {

using test::TrackerWorld;

const std::string kMarkers = "mainob/newuserchallenges/panel/strip/markers/marker";

newuserchallenges& nu(TrackerWorld& w) { return w.comp<newuserchallenges>("mainob/newuserchallenges"); }

// Record of a player standing at the given step; a condition of 1 means that the step is met and
// waits for its claim.
Json at(int step, int condition = 0) {
    return {{"missionsseason", 260307}, {"currentvalue", step}, {"condition", condition}};
}

// True only when both dots are shown, the one in the hub and its partner.
bool dots(TrackerWorld& w) {
    return w.shown("mainob/newuserchallenges/notfi") && w.shown("mainob/newuserchallenges/notfi2");
}

TEST(NewUserChain, HookMarksOnlyTheCurrentUnmetStep) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(at(5)));
    EXPECT_FALSE(dots(w));
    size_t mark = w.sets.size();
    nu(w).challengehook(4);   // another step
    EXPECT_TRUE(w.keyssince(mark).empty());
    nu(w).challengehook(5);
    EXPECT_EQ(nu(w).condition, 1.0f);
    // Meeting a step saves the condition alone; the step number changes only with the claim.
    EXPECT_EQ(w.keyssince(mark), std::vector<std::string>{"condition"});
    EXPECT_EQ(w.stored("condition"), 1);
    EXPECT_TRUE(dots(w));
    mark = w.sets.size();
    nu(w).challengehook(5);   // already met
    EXPECT_TRUE(w.keyssince(mark).empty());
}

TEST(NewUserChain, LoadShowsTheDotsOfAMetStep) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(at(12, 1)));
    EXPECT_TRUE(dots(w));
    // The strip is placed at the current step when the panel first shows, after the load.
    w.tap("mainob/newuserchallenges/icon");
    w.engine.advanceFrames(1);
    // The strip runs from 1 at the first step downwards, so step 12 of 40 stands at 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(w.comp<ScrollView>("mainob/newuserchallenges/panel/strip").position, 1 - 12.0f / 40);
}

TEST(NewUserChain, StateStepsAreTestedByGo2Only) {
    TrackerWorld w;
    Json rec = at(0);
    rec["stage"] = 10;
    ASSERT_TRUE(w.loadrecord(rec));
    newuserchallenges& n = nu(w);
    EXPECT_EQ(n.condition, 0.0f);   // nothing tests the state at load
    w.tap("mainob/newuserchallenges/icon");   // opening the panel tests it
    EXPECT_EQ(n.condition, 1.0f);
    EXPECT_EQ(w.stored("condition"), 1);
    EXPECT_TRUE(dots(w));
    EXPECT_TRUE(w.on(kMarkers + "0/claim"));
    EXPECT_EQ(w.comp<Image>(kMarkers + "0").sprite, n.claim);
    // A step that is not claimable has the same picture whether it is still ahead or already paid;
    // the done mark is what tells them apart.
    EXPECT_EQ(w.comp<Image>(kMarkers + "1").sprite, n.claimed);
    EXPECT_FLOAT_EQ(w.comp<Image>("mainob/newuserchallenges/panel/fill").fill(), 1.0f / 40);
    EXPECT_EQ(w.label(kMarkers + "0/label"), "Reach idle stage 10");

    // Claiming moves on to an event step, which go2 never marks.
    w.tap(kMarkers + "0/claim");
    EXPECT_EQ(n.currentvalue, 1.0f);
    EXPECT_EQ(n.condition, 0.0f);
    EXPECT_FALSE(dots(w));
    EXPECT_TRUE(w.on(kMarkers + "0/done"));
    EXPECT_FALSE(w.on(kMarkers + "1/claim"));
    // The bar counts met steps, not claimed ones: step 0 met and step 1 unmet both make 1 of 40,
    // so the claim itself does not move it.
    EXPECT_FLOAT_EQ(w.comp<Image>("mainob/newuserchallenges/panel/fill").fill(), 1.0f / 40);
}

// The markers wait for the strip; redraws meanwhile (an idle win, a claim) are what they
// show once made, and a redraw after a state change that did not redraw is not.
TEST(NewUserChain, MarkersMadeLateShowTheLastRedraw) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(at(3, 1)));
    newuserchallenges& n = nu(w);
    const Object& markers = *w.find("mainob/newuserchallenges/panel/strip/markers");
    EXPECT_TRUE(markers.childrenWaiting());
    n.getreward();                         // step 3 paid, redrawn at step 4, unmet
    n.challengehook(4);                    // met, but marks only the dots
    EXPECT_TRUE(markers.childrenWaiting());
    EXPECT_TRUE(dots(w));
    // Looking up one label makes all the markers, so the checks that they are still waiting have
    // to stand before this line.
    EXPECT_EQ(w.label(kMarkers + "7/label"), "Reach idle stage 40");
    EXPECT_FALSE(markers.childrenWaiting());
    EXPECT_EQ(n.sm().size(), static_cast<size_t>(newuserchallenges::kSteps));
    // Step 3 was paid before the markers existed, and they still show it as done because they take
    // over the last redraw.
    for (int i : {0, 3}) EXPECT_TRUE(w.on(kMarkers + std::to_string(i) + "/done")) << i;
    EXPECT_FALSE(w.on(kMarkers + "4/done"));
    EXPECT_FALSE(w.on(kMarkers + "4/claim")) << "the hook did not redraw";
    EXPECT_EQ(w.comp<Image>(kMarkers + "4").sprite, n.claimed);
    n.go2();
    EXPECT_TRUE(w.on(kMarkers + "4/claim"));
    EXPECT_EQ(w.comp<Image>(kMarkers + "4").sprite, n.claim);
}

TEST(NewUserChain, EachStateSourceMeetsAtItsValue) {
    struct c {
        int step;
        const char* what;
        // The pair lies on both sides of the requirement, which is met at the value itself: idle
        // stage 39 does not meet step 7 and 40 does.
        int below, met;
    } cases[] = {{7, "idle", 39, 40},     {8, "power", 99, 100},  {9, "level", 9, 10},
                 {23, "tower", 19, 20},   {31, "journey", 0, 1},  {39, "idle", 499, 500}};
    for (const c& x : cases) {
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord(at(x.step)));
        newuserchallenges& n = nu(w);
        // Writes the value straight into the component that owns it, so no hook runs and only
        // go2() can notice the change.
        auto set = [&](int v) {
            const std::string s = x.what;
            if (s == "idle") w.comp<idlebattle>("mainob/idlebattle").stage = v;
            if (s == "power") w.comp<power>("mainob/power").powerval = static_cast<float>(v);
            if (s == "level") w.comp<herochoice>("mainob/herochoice").level = static_cast<float>(v);
            if (s == "tower") w.comp<tower>("mainob/tower").stage = v;
            if (s == "journey") w.hub().journey->joruneystarted = v;
        };
        set(x.below);
        n.go2();
        EXPECT_EQ(n.condition, 0.0f) << x.step;
        set(x.met);
        n.go2();
        EXPECT_EQ(n.condition, 1.0f) << x.step;
    }
}

TEST(NewUserChain, ClaimsPayTheStepRewardThenAdvance) {
    struct c {
        int step;
        std::vector<std::string> keys;   // written in this order
    } cases[] = {
        {0, {"diamonds"}},  {1, {"book1"}},   {4, {"minuteenergy", "gold"}}, {9, {"idlez1"}},
        {20, {"opgold"}},   {30, {"vip"}},    {33, {"ores"}},                {39, {"book3"}},
    };
    for (const c& x : cases) {
        TrackerWorld w;
        Json rec = at(x.step, 1);
        rec["minuteenergy"] = 30;
        ASSERT_TRUE(w.loadrecord(rec));
        const size_t mark = w.sets.size();
        nu(w).getreward();
        std::vector<std::string> want = x.keys;
        // The reward is saved first, then the new step, then the condition that goes with it.
        want.push_back("currentvalue");
        want.push_back("condition");
        std::vector<std::string> got = w.keyssince(mark);
        // Only extra writes at the end are cut off; a missing or misplaced key still fails the
        // comparison.
        if (got.size() > want.size()) got.resize(want.size());   // a met next step saves `condition` again
        EXPECT_EQ(got, want) << x.step;
        EXPECT_EQ(nu(w).currentvalue, static_cast<float>(x.step + 1)) << x.step;
        EXPECT_EQ(w.stored("currentvalue"), x.step + 1) << x.step;
        EXPECT_TRUE(w.comp<AudioSource>("mainob/newuserchallenges/claimaud").isPlaying());
    }
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(at(4, 1)));
    w.engine.advanceFrames(1);   // the hub's first showing runs the accrual that sets the stamp
    // With the repeating call stopped, the claim alone changes the value set next. Step 4 takes 10
    // from it, so 25 becomes 15, and pays 1000 gold.
    w.comp<idlestuff>("mainob/idlestuff").cancelInvoke("Upd");
    w.comp<idlestuff>("mainob/idlestuff").minuteenergy = 25;
    nu(w).getreward();
    EXPECT_EQ(w.comp<idlestuff>("mainob/idlestuff").minuteenergy, 15.0f);
    EXPECT_EQ(w.stored("minuteenergy"), 15);
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").gold, 1000);

    TrackerWorld v;
    Json rec = at(30, 1);
    rec["vip"] = 12;
    ASSERT_TRUE(v.loadrecord(rec));
    nu(v).getreward();
    // The vip reward is added to the points already there: 12 + 5 = 17.
    EXPECT_EQ(v.comp<Purchaser>("mainob/Purchaser").vip, 17);
    EXPECT_EQ(v.stored("vip"), 17);
}

TEST(NewUserChain, MetNextStepIsClaimableAtOnce) {
    TrackerWorld w;
    Json rec = at(6, 1);
    rec["stage"] = 40;
    ASSERT_TRUE(w.loadrecord(rec));
    nu(w).getreward();   // step 6: idle stage 40 meets step 7 straight away
    EXPECT_EQ(nu(w).currentvalue, 7.0f);
    EXPECT_EQ(nu(w).condition, 1.0f);
    // The claim first clears the condition for the new step and then sets it again, so the saved
    // value must end at 1, not 0.
    EXPECT_EQ(w.stored("condition"), 1);
    // Step 8 asks for power 100, so the value must be in place before step 7 is claimed, when the
    // next step is tested.
    w.comp<power>("mainob/power").powerval = 100;
    nu(w).getreward();   // and power 100 meets step 8
    EXPECT_EQ(nu(w).currentvalue, 8.0f);
    EXPECT_EQ(nu(w).condition, 1.0f);
    // Both claims together give these amounts.
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").diamonds, 300);
    EXPECT_EQ(w.comp<inventory>("mainob/inventory").bookattk, 50);
    EXPECT_TRUE(w.on(kMarkers + "8/claim"));
}

TEST(NewUserChain, UnmetOrFinishedChainClaimsNothing) {
    for (int s : {3, 40}) {
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord(at(s)));
        const size_t mark = w.sets.size();
        nu(w).getreward();
        nu(w).challengehook(s);   // no step 40 to meet
        // Only the finished chain is free of writes: at step 3 the hook above meets the step and
        // saves the condition.
        if (s == 40) {
            EXPECT_TRUE(w.keyssince(mark).empty());
        }
        nu(w).go2();
        // Neither the hook nor go2() moves the chain on; that takes a claim of a met step, and the
        // claim above came too early.
        EXPECT_EQ(nu(w).currentvalue, static_cast<float>(s));
    }
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(at(40)));
    nu(w).go2();
    // At step 40 the bar is full, 40 of 40, and the last marker is number 39, so no marker is left
    // to claim.
    EXPECT_FLOAT_EQ(w.comp<Image>("mainob/newuserchallenges/panel/fill").fill(), 1.0f);
    EXPECT_TRUE(w.on(kMarkers + "39/done"));
    EXPECT_FALSE(w.on(kMarkers + "39/claim"));
}

TEST(NewUserChain, HubIconHidesOnceEveryStarterTrackIsDone) {
    struct c {
        int step, updatesign, trainindex;
        bool icon;
    } cases[] = {{40, 15, 25, false}, {39, 15, 25, true}, {40, 14, 25, true}, {40, 15, 24, true}};
    for (const c& x : cases) {
        TrackerWorld w;
        Json rec = at(x.step);
        rec["updatesign"] = x.updatesign;
        rec["trainindex"] = x.trainindex;
        ASSERT_TRUE(w.loadrecord(rec));
        EXPECT_EQ(w.shown("mainob/newuserchallenges/icon"), x.icon) << x.step << " " << x.updatesign;
    }
}

}  // namespace
}  // namespace gm
