/*
 * Follows an advertisement from a watch button to its reward, with TestAds as the service. Two
 * counters hold the views left today: adsch for the idle panel and roulads for the events page.
 * One view left on either starts the service and loads the placement; a completed showing uses a
 * view and either credits two idle hours or pays 5000 diamonds. Some tests tap the controls of the
 * panel TestAds puts up, while those that set scripted give the service's answers themselves, and
 * frames are advanced after an answer before its effect is checked.
 */
#include "events/ads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eventsworld.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "platform/testads.h"

namespace gm {
namespace {

// Both prefixes end in a slash so that a test can append a child's name.
const std::string I = "mainob/idlestuff/panel/idlead/";
const std::string A = "mainob/newevents/screen/pages/ad/";
const std::string kAd = ads::kPlacement;

class Ads : public test::EventsWorld {
protected:
    void SetUp() override {
        // The service has to be in the engine before start() loads a record, since the load is
        // what may ask for initialisation.
        service = std::make_shared<TestAds>(w.engine);
        w.engine.setAds(service);
    }
    // Today's reset has run; the counters are as given.
    void startwith(int adsch, int roulads, Json more = Json::object()) {
        // These three keys are written last, so a value for them passed in more is overwritten.
        more["fulltime"] = 260307;
        more["adsch"] = adsch;
        more["roulads"] = roulads;
        start(more);
        w.engine.advanceFrames(3);   // initialised and loaded, when asked
    }
    ads& ad() { return w.comp<ads>("mainob/ads"); }
    idlestuff& idles() { return w.comp<idlestuff>("mainob/idlestuff"); }
    // Plays the test advertisement with one of its controls, or answers as scripted.
    void watch(const std::string& button) {
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // its own checks.
        ASSERT_NE(service->panel(), nullptr);
        tap(std::string(TestAds::kPanel) + "/" + button);
        w.engine.advanceFrames(2);
    }
    void openidle() {
        tap("mainob/herochoice/idles/idlerewards");
        w.engine.advanceFrames(1);
    }
    // The idle-rewards panel holds the screen's taps until closed.
    void closeidle() { tap("mainob/idlestuff/panel/close"); }
    // Shared with the engine. The fixture keeps its copy to give scripted answers and to read
    // requests, the log of calls in order.
    std::shared_ptr<TestAds> service;
};

TEST_F(Ads, WithNoViewLeftTheServiceIsNotStartedAndNoWatchButtonShows) {
    // With both counters at zero not even initialisation is asked for, so the log stays empty.
    startwith(0, 0);
    EXPECT_EQ(service->requests, std::vector<std::string>{});
    EXPECT_FALSE(on(I + "watch"));
    EXPECT_TRUE(on(I + "watched"));
    EXPECT_EQ(label(I + "watched/text"), "WATCHED");
    EXPECT_FALSE(on(A + "watch"));
    EXPECT_TRUE(on(A + "watched"));
    EXPECT_FALSE(on("mainob/newevents/enter/notf5"));
    EXPECT_FALSE(ad().loaded);
}

TEST_F(Ads, AViewLeftStartsTheServiceWithTheGameIdAndLoadsThePlacement) {
    // One counter above zero is enough: the events page has no view left here, yet the placement
    // is loaded.
    startwith(5, 0);
    EXPECT_EQ(service->requests, (std::vector<std::string>{"initialize", "load " + kAd}));
    EXPECT_EQ(service->gameId, "5801234");
    EXPECT_FALSE(service->testMode);
    EXPECT_TRUE(ad().loaded);
    EXPECT_TRUE(on(I + "watch"));
    EXPECT_EQ(label(I + "watch/showchances"), "Watch 5/5");
    EXPECT_TRUE(on(I + "notf"));
}

TEST_F(Ads, ACompletedIdleViewMovesTheStampBackTwoHoursThenRunsTheAccrual) {
    startwith(5, 0, {{"hourenergy", 9}});
    // An impossible stamp, so the check below fails if accrual never runs.
    float seen = -100;
    // Replaces the real accrual and records the stamp at the moment of the call: 9 - 2 = 7 shows
    // that the two hours were taken off beforehand. It also keeps accrual's own writes out of the
    // list checked below.
    ad().accrual = [&] { seen = idles().hourenergy; };
    const size_t at = w.sets.size();
    openidle();
    tap(I + "watch");
    w.engine.advanceFrames(1);
    watch("watch");
    EXPECT_EQ(seen, 7.f);
    EXPECT_EQ(ad().adsch, 4);
    EXPECT_EQ(label(I + "watch/showchances"), "Watch 4/5");
    EXPECT_EQ(writes(at), std::vector<std::string>{"adsch"});
    EXPECT_EQ(stored("adsch"), "4");
    // The placement loads again for the next view.
    EXPECT_EQ(service->count("load " + kAd), 2);
}

// Leaves the real accrual in place, unlike the test before it. The two credited hours bring 10 for
// each ten-minute unit, 12 x 10 = 120, which must reach the counter, the panel's row and the
// stored record.
TEST_F(Ads, TheIdlePanelShowsTheTwoHoursACompletedViewCredits) {
    startwith(5, 0);
    // Nothing owed: the load's accrual has brought the stamp to now.
    std::fill(idles().idles.begin(), idles().idles.end(), 0);
    openidle();
    EXPECT_FALSE(on("mainob/idlestuff/panel/rows/0"));
    tap(I + "watch");
    w.engine.advanceFrames(1);
    watch("watch");
    EXPECT_EQ(idles().idles[0], 120);   // twelve ten-minute units
    EXPECT_TRUE(on("mainob/idlestuff/panel/rows/0"));
    EXPECT_EQ(label("mainob/idlestuff/panel/rows/0/amount"), "x120");
    EXPECT_EQ(stored("idles0"), "120");
}

TEST_F(Ads, ASkippedViewPaysNothingAndTheNextTapShowsWithoutALoad) {
    startwith(5, 0, {{"hourenergy", 9}});
    bool accrued = false;
    ad().accrual = [&] { accrued = true; };
    openidle();
    tap(I + "watch");
    w.engine.advanceFrames(1);
    watch("skip");
    EXPECT_FALSE(accrued);
    EXPECT_EQ(ad().adsch, 5);
    EXPECT_EQ(idles().hourenergy, 9.f);
    // A skipped showing doesn't use up the load, so the second tap gives two shows on one load.
    EXPECT_TRUE(ad().loaded);
    tap(I + "watch");
    w.engine.advanceFrames(1);
    EXPECT_NE(service->panel(), nullptr);
    EXPECT_EQ(service->count("load " + kAd), 1);
    EXPECT_EQ(service->count("show " + kAd), 2);
}

TEST_F(Ads, ACompletedEventsViewPaysDiamondsAndTheLastOneHidesItsButton) {
    startwith(0, 1, {{"diamonds", 10}});
    tap("mainob/newevents/enter");
    tap("mainob/newevents/screen/tabs/ad");
    EXPECT_EQ(label(A + "watch/showchances"), "Watch 1/3");
    EXPECT_TRUE(on("mainob/newevents/enter/notf5"));
    const size_t at = w.sets.size();
    tap(A + "watch");
    w.engine.advanceFrames(1);
    watch("watch");
    EXPECT_EQ(ev().roulads, 0);
    // The stored 10 plus 5000 for the view.
    EXPECT_EQ(inv().diamonds, 5010);
    EXPECT_FALSE(on(A + "watch"));
    EXPECT_TRUE(on(A + "watched"));
    EXPECT_FALSE(on("mainob/newevents/enter/notf5"));
    EXPECT_FALSE(on("mainob/newevents/screen/tabs/ad/notf6"));
    // The view is taken off before the diamonds are paid, and the order of the writes is part of
    // the check.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"roulads", "diamonds"}));
    EXPECT_EQ(stored("diamonds"), "5010");
    // No view is left: nothing is loaded again.
    EXPECT_EQ(service->count("load " + kAd), 1);
}

TEST_F(Ads, FiveIdleViewsUseTheDayUp) {
    startwith(5, 0);
    int accruals = 0;
    ad().accrual = [&] { ++accruals; };
    openidle();
    for (int v = 0; v < 5; ++v) {
        tap(I + "watch");
        w.engine.advanceFrames(1);
        watch("watch");
        // The next tap needs a loaded placement, so the load asked for after this view gets time
        // to finish.
        w.engine.advanceFrames(2);
    }
    EXPECT_EQ(accruals, 5);
    EXPECT_EQ(ad().adsch, 0);
    EXPECT_FALSE(on(I + "watch"));
    EXPECT_TRUE(on(I + "watched"));
    EXPECT_FALSE(on(I + "notf"));
    // One load at the start and one after each of the first four views.
    EXPECT_EQ(service->count("load " + kAd), 5);   // none after the last view
}

// Answers the service gives that must not pay, each after one showing was asked for.
TEST_F(Ads, OnlyTheShowingAskedForPaysAndOnlyOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, AdCompletion>> answers;
        int paid;
    };
    // The first answer for our placement ends the showing, whatever it says, so a completion that
    // comes after a skip or after another completion pays nothing. An answer for another placement
    // leaves the showing open, and ours can still pay.
    const Case cases[] = {
        {"completed", {{kAd, AdCompletion::Completed}}, 1},
        {"completed twice", {{kAd, AdCompletion::Completed}, {kAd, AdCompletion::Completed}}, 1},
        {"skipped, then completed late", {{kAd, AdCompletion::Skipped}, {kAd, AdCompletion::Completed}}, 0},
        {"unknown", {{kAd, AdCompletion::Unknown}}, 0},
        {"another placement's, then ours", {{"Interstitial", AdCompletion::Completed}, {kAd, AdCompletion::Completed}}, 1},
        {"another placement's only", {{"Interstitial", AdCompletion::Completed}}, 0},
    };
    // Set before startwith, because the service would otherwise answer the requests made during
    // the load by itself.
    service->scripted = true;
    startwith(0, 3, {{"diamonds", 0}});
    service->initComplete();
    w.engine.advanceFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A paid showing uses up the load, so each case reports a new one; getz needs loaded to be
        // true to show anything.
        service->loaded(kAd);
        w.engine.advanceFrames(1);
        ASSERT_TRUE(ad().loaded);
        // Both counters are reset so each case can be read from its own numbers: one payment gives
        // 5000 diamonds and 3 - 1 = 2 views.
        ev().roulads = 3;
        inv().diamonds = 0;
        ad().getz(1);
        EXPECT_TRUE(ad().showing());
        ad().getz(1);   // a tap while it runs does nothing
        for (auto& [placement, state] : c.answers) service->completed(placement, state);
        w.engine.advanceFrames(2);
        EXPECT_EQ(inv().diamonds, 5000 * c.paid);
        EXPECT_EQ(ev().roulads, 3 - c.paid);
        // Still one after two calls of getz, since the second came during the showing.
        EXPECT_EQ(service->count("show " + kAd), 1);
        // Empties the log so that the next case counts its shows from zero.
        service->requests.clear();
        if (ad().showing()) {   // nothing ended it: our placement's answer is still to come
            service->completed(kAd, AdCompletion::Skipped);
            w.engine.advanceFrames(1);
        }
    }
}

TEST_F(Ads, AFailedLoadOrShowingLeavesOnlyALogLine) {
    service->scripted = true;
    startwith(5, 3, {{"diamonds", 0}});
    service->initComplete();
    w.engine.advanceFrames(1);
    service->loadFailed(kAd, "NO_FILL", "No advertisement to show");
    w.engine.advanceFrames(1);
    EXPECT_FALSE(ad().loaded);
    openidle();
    tap(I + "watch");
    EXPECT_EQ(message(I + "error"), "Ad isn't ready");
    // The events page can't be reached by taps while the idle panel is open.
    closeidle();
    tap("mainob/newevents/enter");
    tap("mainob/newevents/screen/tabs/ad");
    tap(A + "watch");
    EXPECT_EQ(message("mainob/newevents/screen/error"), "Ad isn't ready");
    EXPECT_EQ(service->count("show " + kAd), 0);
    EXPECT_EQ(service->count("load " + kAd), 1);   // no retry

    // A load reported later makes the placement usable without a new request.
    service->loaded(kAd);
    w.engine.advanceFrames(1);
    ad().getz(0);
    service->showFailed(kAd, "VIDEO_PLAYER_ERROR", "The video did not play");
    w.engine.advanceFrames(1);
    // A showing that fails to play costs neither the load nor a view, so the same load can be
    // shown again.
    EXPECT_TRUE(ad().loaded);
    EXPECT_FALSE(ad().showing());
    EXPECT_EQ(ad().adsch, 5);
    ad().getz(0);   // tried again on the same load
    EXPECT_EQ(service->count("show " + kAd), 2);
}

TEST_F(Ads, AFailedInitialisationLoadsNothing) {
    service->scripted = true;
    startwith(5, 3);
    service->initFailed("INTERNAL_ERROR", "The service is down");
    w.engine.advanceFrames(2);
    // Initialisation comes first in the log and nothing follows its failure: no load and no second
    // attempt.
    EXPECT_EQ(service->requests, std::vector<std::string>{"initialize"});
    EXPECT_FALSE(ad().loaded);
}

TEST_F(Ads, AViewWithNoneLeftPaysNothing) {
    service->scripted = true;
    startwith(1, 0, {{"diamonds", 0}});
    service->initComplete();
    w.engine.advanceFrames(1);
    service->loaded(kAd);
    w.engine.advanceFrames(1);
    // The idle view got the placement loaded, so this showing does run. Its completion must check
    // the events counter again, or roulads would drop to -1 and diamonds would be paid.
    ad().getz(1);   // the events panel's, with no view left there
    service->completed(kAd, AdCompletion::Completed);
    w.engine.advanceFrames(1);
    EXPECT_EQ(ev().roulads, 0);
    EXPECT_EQ(inv().diamonds, 0);
}

TEST_F(Ads, TheIdlePanelShowsWhatTwoHoursBring) {
    struct Case {
        int stage, vip;
        std::vector<std::string> amounts;
    };
    // Amounts grow with the stage and with the VIP factor. The first one shows the factor alone:
    // 120 x 1.4 = 168 at 25000 points, 120 x 1.05 = 126 at 20 points, and still 120 at 19.
    const Case cases[] = {
        {1, 0, {"120", "240", "120", "120", "12"}},
        {1401, 25000, {"168", "4099", "4872", "252", "84"}},
        {2801, 19, {"120", "5616", "6840", "240", "120"}},
        {26, 20, {"126", "302", "189", "126", "13"}},
    };
    startwith(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // Stage and points are changed directly in the components, and the panel is opened again
        // for each case so that its labels are worked out from them.
        w.comp<idlebattle>("mainob/idlebattle").stage = c.stage;
        purch().vip = c.vip;
        openidle();
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) shown.push_back(label(I + "amounts/" + std::to_string(i) + "/value"));
        EXPECT_EQ(shown, c.amounts);
        closeidle();
    }
}

TEST(AdVipFactor, StepsWithTheVipPoints) {
    // The pairs sit at the edges of the steps. A threshold belongs to the higher step: 19 points
    // give 1.0 and 20 give 1.05. The floats are compared exactly.
    const std::pair<int, float> cases[] = {{0, 1.0f},     {19, 1.0f},    {20, 1.05f},   {100, 1.1f},
                                           {400, 1.15f},  {1000, 1.2f},  {1500, 1.25f}, {14999, 1.25f},
                                           {15000, 1.3f}, {24999, 1.3f}, {25000, 1.4f}};
    for (auto [points, f] : cases) EXPECT_EQ(ads::vipfactor(points), f) << points;
}

}  // namespace
}  // namespace gm
