/*
 * Exercises Loop, which runs delayed and repeating calls, an update hook and posted continuations
 * one frame at a time. A frame runs the update hook, then the calls that are due in scaled time,
 * then the continuations; work added while calls or continuations run waits for the next frame. A
 * call is filed under an owner pointer and a name, which pending, cancel and cancelAll use to find
 * it. The tests move time themselves through frame and advanceSeconds, so no result depends on a
 * real clock.
 */
#include "platform/loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gm {
namespace {

TEST(Loop, DelayedCallsRunByDueTimeThenSchedulingOrder) {
    Loop loop;
    std::vector<std::string> ran;
    int owner = 0;
    // b and c tie at 0.5 s, so scheduling order settles them, while a is scheduled after b and
    // still runs before it.
    loop.schedule(&owner, "b", 0.5, [&] { ran.push_back("b"); });
    loop.schedule(&owner, "a", 0.2, [&] { ran.push_back("a"); });
    loop.schedule(&owner, "c", 0.5, [&] { ran.push_back("c"); });
    loop.advanceSeconds(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Loop, CallsDueInOneFrameKeepTheirOrderWhateverTheOwner) {
    Loop loop;
    std::vector<std::string> ran;
    int a = 0, b = 0;
    // All fall due in the same (long) frame: order is by due time, then scheduling.
    loop.schedule(&b, "late", 0.9, [&] { ran.push_back("b0.9"); });
    loop.schedule(&a, "x", 0.3, [&] { ran.push_back("a0.3"); });
    loop.schedule(&b, "x", 0.3, [&] { ran.push_back("b0.3"); });
    loop.schedule(&a, "y", 0.1, [&] { ran.push_back("a0.1"); });
    loop.frame(1.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a0.1", "a0.3", "b0.3", "b0.9"}));
}

TEST(Loop, ACallIsDueExactlyAtItsDelayHoweverFramesAreCut) {
    // advanceSeconds has to end exactly on the requested time even when dt does not divide it:
    // with 0.7, four frames reach 2.8 and 0.199999 s is left for the last step.
    for (float dt : {1.0f / 60, 1.0f / 30, 0.1f, 0.7f}) {
        Loop loop;
        int owner = 0, runs = 0;
        loop.schedule(&owner, "x", 3.0, [&] { ++runs; });
        // One microsecond short of the delay, the call must not have run yet.
        loop.advanceSeconds(2.999999, dt);
        EXPECT_EQ(runs, 0) << "dt " << dt;
        loop.advanceSeconds(0.000001, dt);
        EXPECT_EQ(runs, 1) << "dt " << dt;
        EXPECT_DOUBLE_EQ(loop.unscaledTime(), 3.0);
    }
}

TEST(Loop, ACallScheduledWhileCallsRunWaitsForTheNextFrame) {
    Loop loop;
    int owner = 0;
    std::vector<std::string> ran;
    loop.setUpdateHook([&](float) {
        // frameCount is already 1 during the first frame's update, so the hook schedules its call
        // in that frame and not again in the second.
        if (loop.frameCount() == 1) loop.schedule(&owner, "fromUpdate", 0, [&] { ran.push_back("fromUpdate"); });
    });
    loop.schedule(&owner, "first", 0, [&] {
        ran.push_back("first");
        // Even with no delay, a call added during the call phase waits a frame; otherwise a call
        // that keeps scheduling itself at 0 would never let the frame end.
        loop.schedule(&owner, "inner", 0, [&] { ran.push_back("inner"); });
    });
    loop.frame(0.016f);
    // Scheduled in the update phase: due in this frame's call phase.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "fromUpdate"}));
    loop.frame(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "fromUpdate", "inner"}));
}

TEST(Loop, TimeScaleZeroFreezesCallsAndFrameDurationsTwoDoublesThem) {
    struct Case {
        float scale;
        double waitForRun;   // unscaled seconds until a 1 s call runs; <0: never
        float dt;            // scaled frame duration reported for a 0.1 s frame
    };
    // A 1 s call needs 1 / scale unscaled seconds: 0.5 s at scale 2 and 2 s at scale 0.5.
    for (const Case& c : {Case{0, -1, 0}, Case{1, 1.0, 0.1f}, Case{2, 0.5, 0.2f}, Case{0.5f, 2.0, 0.05f}}) {
        Loop loop;
        loop.setTimeScale(c.scale);
        float seen = -1;
        loop.setUpdateHook([&](float dt) { seen = dt; });
        int owner = 0, runs = 0;
        loop.schedule(&owner, "x", 1.0, [&] { ++runs; });
        loop.frame(0.1f);
        // The hook is given the scaled duration, while unscaledDeltaTime keeps the raw 0.1 s.
        EXPECT_FLOAT_EQ(seen, c.dt) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(loop.unscaledDeltaTime(), 0.1f);
        if (c.waitForRun < 0) {
            loop.advanceSeconds(100);
            EXPECT_EQ(runs, 0);
            EXPECT_EQ(loop.time(), 0);
            EXPECT_NEAR(loop.unscaledTime(), 100.1, 1e-9);
        } else {
            // The frame above already used 0.1 s. At scale 2 this step is 0.399 s, which brings
            // scaled time to 0.998, just short of the call.
            loop.advanceSeconds(c.waitForRun - 0.1 - 0.001);
            EXPECT_EQ(runs, 0) << "scale " << c.scale;
            loop.advanceSeconds(0.001);
            EXPECT_EQ(runs, 1) << "scale " << c.scale;
        }
    }
}

TEST(Loop, ChangingTheTimeScaleMovesPendingCallsWithScaledTime) {
    Loop loop;
    int owner = 0, runs = 0;
    loop.schedule(&owner, "x", 1.0, [&] { ++runs; });
    loop.advanceSeconds(0.5);       // 0.5 scaled seconds pass
    // However long the freeze lasts, the call still has its remaining 0.5 scaled seconds to wait.
    loop.setTimeScale(0);
    loop.advanceSeconds(10);
    EXPECT_EQ(runs, 0);
    loop.setTimeScale(2);
    loop.advanceSeconds(0.25);      // the other 0.5 scaled seconds
    EXPECT_EQ(runs, 1);
}

TEST(Loop, RepeatingCallsRunFirstThenEveryPeriodAndCatchUpInLongFrames) {
    Loop loop;
    int owner = 0;
    std::vector<double> at;
    // The last argument is the period: the first run comes after 2 s, the later ones 1 s apart.
    loop.schedule(&owner, "tick", 2.0, [&] { at.push_back(loop.time()); }, 1.0);
    // Frames of 0.25 s land exactly on 2, 3 and 4, so the times can be compared without a
    // tolerance.
    loop.advanceSeconds(4.5, 0.25f);
    EXPECT_EQ(at, (std::vector<double>{2.0, 3.0, 4.0}));
    // One 3 s frame: three runs, as three 1 s frames would give.
    loop.frame(3.0f);
    // Time goes from 4.5 to 7.5, which adds the runs due at 5, 6 and 7 to the three before.
    EXPECT_EQ(at.size(), 6u);
    EXPECT_TRUE(loop.pending(&owner, "tick"));
}

TEST(Loop, ARepeatingCallThatCancelsItselfStops) {
    Loop loop;
    int owner = 0, runs = 0;
    loop.schedule(&owner, "tick", 0.1, [&] {
        // Cancelling from inside the run must also stop the repeat that would follow: it runs at
        // about 0.1, 0.2 and 0.3 s and then leaves nothing pending.
        if (++runs == 3) loop.cancel(&owner, "tick");
    }, 0.1);
    loop.advanceSeconds(2);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(loop.pending(&owner, "tick"));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(Loop, CancelAndPendingWorkByOwnerAndName) {
    Loop loop;
    int a = 0, b = 0;
    std::vector<std::string> ran;
    loop.schedule(&a, "hit", 0.2, [&] { ran.push_back("a.hit1"); });
    loop.schedule(&a, "hit", 0.4, [&] { ran.push_back("a.hit2"); });   // coexists with the first
    loop.schedule(&a, "dpo", 0.5, [&] { ran.push_back("a.dpo"); });
    loop.schedule(&b, "hit", 0.2, [&] { ran.push_back("b.hit"); });
    EXPECT_TRUE(loop.pending(&a, "hit"));
    EXPECT_FALSE(loop.pending(&a, "other"));
    EXPECT_FALSE(loop.pending(&b, "dpo"));

    loop.cancel(&a, "hit");     // both of a's "hit", not b's
    EXPECT_FALSE(loop.pending(&a, "hit"));
    EXPECT_TRUE(loop.pending(&b, "hit"));
    loop.advanceSeconds(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"b.hit", "a.dpo"}));

    loop.schedule(&a, "x", 1, [&] { ran.push_back("a.x"); });
    loop.schedule(&a, "y", 1, [&] { ran.push_back("a.y"); }, 1);
    loop.schedule(&b, "x", 1, [&] { ran.push_back("b.x"); });
    // Takes the one-off x and the repeating y together, whatever their names, and leaves b's x.
    loop.cancelAll(&a);
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.advanceSeconds(3);
    EXPECT_EQ(ran.back(), "b.x");
    // Two entries from before plus b.x; a run of a's x or y in these 3 s would make it more.
    EXPECT_EQ(ran.size(), 3u);
}

TEST(Loop, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    Loop loop;
    int a = 0, b = 0;
    std::vector<std::string> ran;
    loop.schedule(&a, "first", 0.1, [&] {
        ran.push_back("first");
        // second is already due in this frame when it is cancelled, so the loop cannot simply run
        // through a set of calls fixed when the frame began.
        loop.cancelAll(&b);
    });
    loop.schedule(&b, "second", 0.1, [&] { ran.push_back("second"); });
    loop.frame(0.5f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST(Loop, ContinuationsRunAfterCallsAndNeverInsideTheirRequest) {
    Loop loop;
    int owner = 0;
    std::vector<std::string> ran;
    loop.setUpdateHook([&](float) { ran.push_back("update"); });
    loop.schedule(&owner, "call", 0, [&] { ran.push_back("call"); });
    loop.post([&] {
        ran.push_back("c1");
        // Posted from inside a continuation, this waits for the next frame, after that frame's
        // update, although c1's own frame still has c2 to run.
        loop.post([&] { ran.push_back("c1-inner"); });
    });
    loop.post([&] { ran.push_back("c2"); });
    loop.frame(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "call", "c1", "c2"}));
    loop.frame(0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "call", "c1", "c2", "update", "c1-inner"}));
}

TEST(Loop, BadDelaysAndFramesAreHarmless) {
    Loop loop;
    int owner = 0, runs = 0;
    loop.schedule(&owner, "neg", -5, [&] { ++runs; });                       // now
    loop.schedule(&owner, "nan", std::nan(""), [&] { ++runs; });             // now
    loop.schedule(&owner, "inf", INFINITY, [&] { ++runs; });                 // never
    loop.frame(-1.0f);                                                       // a zero frame
    // neg and nan count as due at once, even in a frame that moves time by nothing.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(loop.unscaledTime(), 0);
    // A negative scale and a NaN one both leave the scale at 0, the frozen state, so scaled time
    // cannot run backwards or turn into NaN.
    loop.setTimeScale(-3);
    EXPECT_EQ(loop.timeScale(), 0);
    loop.setTimeScale(std::nanf(""));
    EXPECT_EQ(loop.timeScale(), 0);
    EXPECT_TRUE(loop.pending(&owner, "inf"));
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

TEST(Loop, PendingFollowsEachOwnersCallsAsTheyRunRepeatAndAreCancelled) {
    Loop loop;
    std::vector<int> owners(50);
    // Every owner: "a" at 1 s, "b" at 2 s, "c" every 1 s from 0.5 s, "a" again at 3 s.
    for (int& o : owners) {
        loop.schedule(&o, "a", 1, [] {});
        loop.schedule(&o, "b", 2, [] {});
        loop.schedule(&o, "c", 0.5, [] {}, 1);
        loop.schedule(&o, "a", 3, [] {});
    }
    // Inside its run a one-off call is no longer pending, a repeating one still is.
    bool selfOnce = true, selfRepeat = false;
    // A one-off call is taken off the books before its body runs, so the body sees its own name as
    // free.
    loop.schedule(&owners[0], "probe", 0.1, [&] { selfOnce = loop.pending(&owners[0], "probe"); });
    loop.schedule(&owners[1], "probe", 0.1, [&] { selfRepeat = loop.pending(&owners[1], "probe"); }, 10);
    loop.advanceSeconds(0.2);
    EXPECT_FALSE(selfOnce);
    EXPECT_TRUE(selfRepeat);
    // With a 10 s period this probe would otherwise stay pending and upset the counts below.
    loop.cancel(&owners[1], "probe");

    struct Step {
        double until;   // scaled seconds since start
        bool a, b, c;
    };
    // a is still pending after its 1 s run because the 3 s call shares its name; it goes only by
    // 3.5 s. b goes once 2 s have passed, and the repeating c stays throughout.
    for (const Step& s : {Step{1.5, true, true, true}, Step{2.5, true, false, true}, Step{3.5, false, false, true}}) {
        loop.advanceSeconds(s.until - loop.time());
        for (size_t i = 0; i < owners.size(); ++i) {
            if (i % 5 == 0) continue;   // cancelled below, after the first step
            EXPECT_EQ(loop.pending(&owners[i], "a"), s.a) << "owner " << i << " at " << s.until;
            EXPECT_EQ(loop.pending(&owners[i], "b"), s.b) << "owner " << i << " at " << s.until;
            EXPECT_EQ(loop.pending(&owners[i], "c"), s.c) << "owner " << i << " at " << s.until;
        }
        // Done again after each step, so from the second round on this also cancels a name that
        // has no calls left.
        for (size_t i = 0; i < owners.size(); i += 5) loop.cancel(&owners[i], "c");
        for (size_t i = 0; i < owners.size(); i += 5) EXPECT_FALSE(loop.pending(&owners[i], "c"));
    }
    // A cancelled name leaves the owner's other calls alone.
    EXPECT_EQ(loop.pendingCount(), owners.size() - owners.size() / 5);
    for (int& o : owners) loop.cancelAll(&o);
    EXPECT_EQ(loop.pendingCount(), 0u);
    EXPECT_FALSE(loop.pending(&owners[3], "c"));
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

TEST(Loop, ARememberedPlaceNeverAnswersForAnotherOwner) {
    Loop loop;
    int a = 0, b = 0;
    // The hint is a place to look first and must not affect the answer, even when it is out of
    // range or that place has since gone to another owner.
    uint32_t hint = 12345;   // any value is safe
    loop.schedule(&a, "x", 0.1, [] {});
    EXPECT_TRUE(loop.pending(&a, "x", hint));
    loop.advanceSeconds(0.2);   // a's only call ran: its place is free
    EXPECT_FALSE(loop.pending(&a, "x", hint));
    loop.schedule(&b, "x", 1, [] {});   // and taken by b
    EXPECT_FALSE(loop.pending(&a, "x", hint));
    EXPECT_TRUE(loop.pending(&b, "x", hint));
    loop.schedule(&a, "y", 1, [] {});
    EXPECT_TRUE(loop.pending(&a, "y", hint));
    // a has a call again, but under another name, so finding the owner is not enough for a yes.
    EXPECT_FALSE(loop.pending(&a, "x", hint));
    // A free place reads as nobody's, not as the calls of a null owner.
    loop.schedule(nullptr, "z", 5, [] {});
    loop.cancelAll(&b);
    uint32_t atFree = 0;
    EXPECT_FALSE(loop.pending(&b, "x", atFree));
    for (uint32_t h = 0; h < 4; ++h) {
        uint32_t probe = h;
        // A null pointer is an owner like others here, and its call must be found whichever of
        // these places the search starts from.
        EXPECT_TRUE(loop.pending(nullptr, "z", probe)) << "hint " << h;
    }
}

TEST(Loop, CancellingSurvivesADroppedCallThatSchedulesAsItGoes) {
    Loop loop;
    int owner = 0;
    std::vector<int> others(512);
    // Its capture schedules calls for many other owners when it is destroyed.
    struct Rescheduler {
        Loop* loop;
        std::vector<int>* others;
        // Copies start unarmed and a move hands the arming on, so one dropped call schedules its
        // 512 calls once, however often its callable was moved.
        bool armed = true;
        Rescheduler(Loop* l, std::vector<int>* o) : loop(l), others(o) {}
        Rescheduler(const Rescheduler& r) : loop(r.loop), others(r.others), armed(false) {}
        // The source is disarmed, or the temporaries left from handing the lambda to schedule
        // would set off the calls as well.
        Rescheduler(Rescheduler&& r) noexcept : loop(r.loop), others(r.others), armed(r.armed) { r.armed = false; }
        ~Rescheduler() {
            // This runs while cancel or cancelAll is still dropping calls, so those must cope with
            // the loop gaining hundreds of owners midway.
            if (armed)
                for (int& o : *others) loop->schedule(&o, "again", 1, [] {});
        }
    };
    auto load = [&] {
        for (int i = 0; i < 4; ++i) loop.schedule(&owner, "x", 1, [r = Rescheduler(&loop, &others)] { (void)r; });
        loop.schedule(&owner, "y", 1, [] {});
    };
    load();
    loop.cancel(&owner, "x");
    EXPECT_FALSE(loop.pending(&owner, "x"));
    EXPECT_TRUE(loop.pending(&owner, "y"));
    EXPECT_TRUE(loop.pending(&others.back(), "again"));
    // The owner's y, plus 512 calls from each of the four dropped x calls: 1 + 2048.
    EXPECT_EQ(loop.pendingCount(), 1u + 4 * others.size());
    for (int& o : others) loop.cancelAll(&o);
    // The first y is still pending, so the owner now has two y calls beside its four x calls, and
    // cancelAll has to remove them all.
    load();
    loop.cancelAll(&owner);
    EXPECT_FALSE(loop.pending(&owner, "y"));
    EXPECT_EQ(loop.pendingCount(), 4 * others.size());
}

}  // namespace
}  // namespace gm
