/*
 * Checks the VIP panel: which pack can be claimed at a given number of points, what a claim pays
 * and writes, and what is unlocked when a record with points is loaded. Two values decide the
 * display: the points kept in Purchaser and vippacks, the count of packs already claimed. Packs up
 * to vippacks carry a mark, and the next one has a claim control once its threshold is reached.
 * The cases set these values in memory and reopen the panel so that it shows them.
 */
#include "shops/vip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shopworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string V = "mainob/vip/";
const std::string S = V + "screen/";
// Points needed for each VIP level, with level k at index k - 1; pack k opens at the same number.
const int kThresholds[] = {20, 100, 400, 1000, 1500, 2500, 4000, 10000, 15000, 25000};

// The player-record keys written since `mark`, in order.
std::vector<std::string> userwrites(HubWorld& w, size_t mark) { return w.userwrites(mark); }

class VipPanel : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        w.atlevel(40);   // the VIP panel opens from level 40
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
        w.tap(V + "enter");
    }
    vip& v() { return w.comp<vip>("mainob/vip"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    // Sets the points without storing them. The hub label and the panel do not follow the field by
    // themselves here, so each is refreshed in turn.
    void points(int p) {
        w.comp<Purchaser>("mainob/Purchaser").vip = p;
        heroc().updtvip();
        v().open();
    }
    bool control(int k) { return w.shown(S + "level" + std::to_string(k) + "/claim"); }
    bool mark(int k) { return w.shown(S + "level" + std::to_string(k) + "/claimed"); }
    // The dot sits beside the screen on the hub, not inside it, hence the V prefix.
    bool dot() { return w.shown(V + "notobf"); }
    void claim(int k) {
        w.tap(S + "level" + std::to_string(k) + "/claim");
    }
    std::string stored(const std::string& key) { return w.get(w.user(key)).text(); }

    HubWorld w;
};

TEST_F(VipPanel, NewPlayerSeesNoDotNoControlNoMark) {
    EXPECT_FALSE(dot());
    for (int k = 1; k <= 10; ++k) {
        EXPECT_FALSE(control(k)) << k;
        EXPECT_FALSE(mark(k)) << k;
    }
    EXPECT_EQ(w.comp<Label>(S + "showcrowns").text(), "0");
}

TEST_F(VipPanel, EachPackOpensExactlyAtItsVipLevelThreshold) {
    for (int k = 1; k <= 10; ++k) {
        const int t = kThresholds[k - 1];
        // Counts all earlier packs as claimed, so that pack k is the next in line. For k = 3 that
        // is vippacks 2: at 399 points nothing can be claimed, at 400 pack 3 can, and packs 1 and
        // 2 stay marked.
        v().vippacks = k - 1;
        points(t - 1);
        EXPECT_FALSE(dot()) << t - 1;
        EXPECT_FALSE(control(k)) << t - 1;
        // The level in the label comes from the points: one short of threshold k still reads k -
        // 1.
        EXPECT_EQ(heroc().showvip->text(), "VIP " + std::to_string(k - 1));
        points(t);
        EXPECT_TRUE(dot()) << t;
        EXPECT_TRUE(control(k)) << t;
        EXPECT_EQ(heroc().showvip->text(), "VIP " + std::to_string(k));
        EXPECT_EQ(w.comp<Label>(S + "showcrowns").text(), std::to_string(t));
        for (int other = 1; other <= 10; ++other) {
            if (other == k) continue;
            EXPECT_FALSE(control(other)) << "pack " << other << " at " << t;
            EXPECT_EQ(mark(other), other < k) << "pack " << other << " at " << t;
        }
    }
}

TEST_F(VipPanel, ClaimPaysTheGoodsUnlocksPictureAndFrameAndSavesEachKey) {
    points(20);
    // A balance other than zero shows that the claim adds its 500 diamonds instead of setting
    // them.
    inv().diamonds = 7;
    const size_t at = w.sets.size();
    claim(1);
    // Goods are written first, then the picture and frame flags, and vippacks last. Pack 1 uses
    // index 0 of both flag lists.
    EXPECT_EQ(userwrites(w, at), (std::vector<std::string>{"book1", "idlez1", "diamonds", "gold", "profs0",
                                                            "frames0", "vippacks"}));
    EXPECT_EQ(inv().book1, 5);
    EXPECT_EQ(inv().idlez1, 1);
    EXPECT_EQ(inv().diamonds, 507);
    EXPECT_EQ(inv().gold, 4000);
    EXPECT_EQ(stored("diamonds"), "507");
    EXPECT_EQ(stored("gold"), "4000");
    EXPECT_EQ(stored("profs0"), "1");
    EXPECT_EQ(stored("frames0"), "1");
    EXPECT_EQ(stored("vippacks"), "1");
    EXPECT_EQ(heroc().profs[0], 1);
    EXPECT_EQ(heroc().frames[0], 1);
    EXPECT_EQ(v().vippacks, 1);
    EXPECT_EQ(w.comp<AudioSource>(S + "claimaud").plays(), 1);
    // Claimed once: its control is gone, the next waits for 100 points.
    EXPECT_FALSE(control(1));
    EXPECT_TRUE(mark(1));
    EXPECT_FALSE(control(2));
    EXPECT_FALSE(dot());
}

TEST_F(VipPanel, PacksAreClaimedOnePerTapInOrder) {
    // 1000 points reach the thresholds 20, 100, 400 and 1000, so four packs are open to claim.
    points(1000);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(dot()) << k;
        // Though several packs are within reach, only the lowest unclaimed one has a control; each
        // claim moves it on by one.
        for (int other = 1; other <= 10; ++other) EXPECT_EQ(control(other), other == k) << other;
        claim(k);
    }
    EXPECT_FALSE(dot());
    for (int k = 1; k <= 10; ++k) {
        EXPECT_FALSE(control(k)) << k;
        EXPECT_EQ(mark(k), k <= 4) << k;
    }
    EXPECT_EQ(v().vippacks, 4);
    EXPECT_EQ(inv().diamonds, 500 + 1500 + 3000 + 5000);
}

TEST_F(VipPanel, BelowThresholdAClaimDoesNothing) {
    // One point short of the 100 that pack 2 needs.
    points(99);
    v().vippacks = 1;
    const size_t at = w.sets.size();
    // Called directly, since below the threshold there is no control to tap; the method itself has
    // to refuse.
    v().pack2();
    EXPECT_TRUE(userwrites(w, at).empty());
    EXPECT_EQ(v().vippacks, 1);
    EXPECT_EQ(inv().diamonds, 0);
    EXPECT_EQ(w.comp<AudioSource>(S + "claimaud").plays(), 0);
}

TEST_F(VipPanel, AllTenPacksPayTheirTable) {
    // The last threshold, so every pack can be claimed one after the other without raising the
    // points again.
    points(25000);
    for (int k = 1; k <= 10; ++k) claim(k);
    EXPECT_EQ(inv().diamonds, 90000);
    EXPECT_EQ(inv().gold, 19000);
    EXPECT_EQ(inv().ticketa, 6);
    EXPECT_EQ(inv().book3, 11);
    EXPECT_EQ(inv().idlez3, 6);
    EXPECT_EQ(inv().benergy, 130);
    // Only the total of the four books is checked, not how the packs divide it.
    EXPECT_EQ(inv().bookhp + inv().bookdef + inv().bookattk + inv().bookspd, 2000);
    EXPECT_EQ(heroc().profs, std::vector<int>(10, 1));
    EXPECT_EQ(heroc().frames, std::vector<int>(10, 1));
    EXPECT_EQ(stored("vippacks"), "10");
    // Every pack claimed: marks only, whatever the points.
    points(900000);
    EXPECT_FALSE(dot());
    for (int k = 1; k <= 10; ++k) {
        EXPECT_FALSE(control(k)) << k;
        EXPECT_TRUE(mark(k)) << k;
    }
}

TEST_F(VipPanel, ClaimWritesThePictureFlagAlsoWhenItWasSet) {
    points(100);
    v().vippacks = 1;
    // Set in memory only, so the stored flag checked at the end can come only from the claim.
    heroc().profs[1] = 1;
    v().open();
    const size_t at = w.sets.size();
    claim(2);
    const auto keys = userwrites(w, at);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "profs1"), keys.end());
    EXPECT_EQ(stored("profs1"), "1");
}

// Runs without the panel fixture because the record must hold its points before the load.
TEST(VipStart, LoadedPointsUnlockTheirPicturesButNoFrame) {
    HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    w.put(w.user("vip"), 1000);
    // One picture is already stored as unlocked, to show that the start does not write it a second
    // time.
    w.put(w.user("profs2"), 1);
    ASSERT_TRUE(w.load());
    // Taken between the load and the first frame, so the list holds just what that frame writes.
    const size_t at = w.sets.size();
    w.engine.advanceFrames(1);
    const auto keys = userwrites(w, at);
    auto& heroc = w.comp<herochoice>("mainob/herochoice");
    // Indexes 1 and 3 are newly unlocked, index 2 came from the record, and index 0 stays 0.
    // Frames are left alone, as they come with a claim.
    EXPECT_EQ(heroc.profs, (std::vector<int>{0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(heroc.frames, std::vector<int>(10, 0));
    // Counting, not merely finding, also catches a key written twice.
    for (const char* k : {"profs1", "profs3"}) EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 1) << k;
    for (const char* k : {"profs0", "profs2", "profs4", "frames0"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 0) << k;
    // The loaded points reach pack 1 at once: the dot shows.
    EXPECT_TRUE(w.shown(V + "notobf"));
}

// The levels wait for the screen: what an open set before they were made is what they show.
TEST(VipStart, LevelsMadeLateShowTheClaimAndMarksSetBefore) {
    HubWorld w;
    w.pasttutorial();
    w.atlevel(40);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    Object& screen = *w.find("mainob/vip/screen");
    EXPECT_TRUE(screen.childrenWaiting());
    auto& v = w.comp<vip>("mainob/vip");
    // Two packs claimed and 400 points make pack 3 the one to claim.
    v.vippacks = 2;
    w.comp<Purchaser>("mainob/Purchaser").vip = 400;
    w.comp<herochoice>("mainob/herochoice").updtvip();
    v.open();
    // Opening through the method has not made the levels yet, so their state has to be kept until
    // they are.
    EXPECT_TRUE(screen.childrenWaiting());
    // Reads each part's own flag, because the screen around it has not been brought up by a tap.
    auto on = [&](int k, const char* part) {
        return w.find(S + "level" + std::to_string(k) + "/" + part)->activeSelf();
    };
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(on(k, "claim"), k == 3) << k;
        EXPECT_EQ(on(k, "claimed"), k < 3) << k;
    }
    // In their places: after the close control and the crowns, before the claim sound.
    EXPECT_EQ(screen.child("level1")->siblingIndex(), 2);
    EXPECT_EQ(screen.children().back()->name(), "claimaud");
}

}  // namespace
}  // namespace gm
