/*
 * Plays the three funds (level, power and story) through one table, so that the same checks run on
 * each with its own controls, keys and rewards. A test loads a record, opens the funds panel, sets
 * the progress on the component that owns it and then claims tiers by tapping. Setting progress
 * this way refreshes nothing, so notfi has to be called before the dots are read and open before
 * the tiles and labels are. Each fund gets a fresh world where claims change the record, which
 * keeps one fund's writes out of the next one's checks.
 */
#include "shops/funds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shopworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string F = "mainob/funds/";
const std::string S = F + "screen/";

// One fund as a player meets it: its controls, its progress and what a tier pays.
struct fund {
    // Also the name of the fund's block below the screen, from which in() builds the paths of its
    // controls.
    const char* name;
    // The first three are controls, the three keys are record entries (free tiers claimed, premium
    // tiers claimed, premium bought), goods is the wallet counter that is paid, and dot is the
    // fund's own notice mark.
    const char* free, *premium, *buy, *freekey, *premiumkey, *boughtkey, *goods, *dot;
    int freerow, premiumrow;
    int amount;                          // free row; the premium row pays twice
    std::function<void(HubWorld&, float)> progress;
    // Thresholds grow evenly: tier t needs (t + 1) times the first one. For the level fund that is
    // 5 for tier 0 and 40 * 5 = 200 for tier 39.
    float below, at, full;               // under tier 0, tier 0 reached, all 40 reached
};

const fund kFunds[] = {
    {"level", "claimnormal", "claimsuper", "buy1", "tierlvl", "tier2lvl", "boughtlvl", "diamonds", "notifiylvl", 1, 2, 250,
     [](HubWorld& w, float v) { w.comp<herochoice>("mainob/herochoice").level = v; }, 4, 5, 200},
    {"power", "claimnormalpower", "claimsuperpower", "buy2", "tierpower", "tier2power", "boughtpower", "upstar",
     "notifiypower", 3, 4, 2, [](HubWorld& w, float v) { w.comp<power>("mainob/power").powerval = v; }, 999.9f, 1000,
     40000},
    {"story", "claimnormalstory", "claimsuperstory", "buy5", "tierst", "tier2st", "boughtst", "gold", "notifiyst", 5, 6,
     1000, [](HubWorld& w, float v) { w.comp<idlebattle>("mainob/idlebattle").stage = static_cast<int>(v); }, 24, 25,
     1000},
};

// Knows only the goods of kFunds: whatever is neither diamonds nor upstar is read as gold, so a
// fund paying something else needs a branch here.
int counter(HubWorld& w, const char* key) {
    inventory& inv = w.comp<inventory>("mainob/inventory");
    const std::string k = key;
    return k == "diamonds" ? inv.diamonds : k == "upstar" ? inv.upstar : inv.gold;
}

std::vector<std::string> keyssince(HubWorld& w, size_t mark) { return w.userwrites(mark); }

void loadopen(HubWorld& w, Json extra = Json::object()) {
    Json r = {{"tutorailstate", 3}, {"fulltime", 260307}, {"arenaseason", 202603}, {"missionsseason", 260307}};
    // An extra key replaces a default of the same name, so a test can override the basic record as
    // well as add to it.
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    w.put(w.user(), r);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    w.tap(F + "enter");
}

// A control or a row of fund x's block.
std::string in(const fund& x, const std::string& name) { return S + x.name + "/" + name; }

// Reads the tile's own highlight flag, which is independent of whether the tile can be tapped with
// success: a premium tile is lit even when the row is not bought.
bool lit(HubWorld& w, const fund& x, int row, int i) {
    return w.comp<smallhero>(in(x, "parent" + std::to_string(row) + "/tile" + std::to_string(i))).heroob->activeSelf();
}

TEST(Funds, FirstTierOpensExactlyAtItsThreshold) {
    for (const fund& x : kFunds) {
        HubWorld w;
        loadopen(w);
        // Rewards are checked as a difference from here, so the test does not depend on what the
        // record starts with.
        const int before = counter(w, x.goods);
        // For the power fund this is 999.9, which must not open the 1000 tier even though the
        // progress label shows rounded numbers.
        x.progress(w, x.below);
        w.comp<funds>("mainob/funds").notfi();
        EXPECT_FALSE(w.shown(F + "notifiygeneral")) << x.name;
        size_t mark = w.sets.size();
        w.tap(in(x, x.free));
        EXPECT_TRUE(keyssince(w, mark).empty()) << x.name;

        x.progress(w, x.at);
        w.comp<funds>("mainob/funds").notfi();
        EXPECT_TRUE(w.shown(F + "notifiygeneral")) << x.name;
        EXPECT_TRUE(w.find(S + x.dot)->activeSelf()) << x.name;
        w.comp<funds>("mainob/funds").open();
        EXPECT_TRUE(lit(w, x, x.freerow, 0)) << x.name;
        EXPECT_TRUE(lit(w, x, x.premiumrow, 0)) << x.name;   // drawn bought or not
        mark = w.sets.size();
        w.tap(in(x, x.premium));               // not bought: nothing
        EXPECT_TRUE(keyssince(w, mark).empty()) << x.name;
        mark = w.sets.size();
        w.tap(in(x, x.free));
        EXPECT_EQ(keyssince(w, mark), (std::vector<std::string>{x.goods, x.freekey})) << x.name;
        EXPECT_EQ(counter(w, x.goods), before + x.amount) << x.name;
        EXPECT_EQ(w.get(w.user(x.freekey)).text(), "1") << x.name;
        // Three claims were tapped and two of them refused; only the paid one plays the sound.
        EXPECT_EQ(w.comp<AudioSource>(S + "aud").plays(), 1) << x.name;
        // The unbought premium row lights no dot.
        EXPECT_FALSE(w.shown(F + "notifiygeneral")) << x.name;
        // The progress stands exactly at tier 0, so after that claim the next tile, which needs
        // twice as much, stays dark.
        EXPECT_FALSE(lit(w, x, x.freerow, 1)) << x.name;
    }
}

TEST(Funds, PremiumRowBoughtWithGoldBarsPaysTwiceAndBothRowsRunToForty) {
    for (const fund& x : kFunds) {
        HubWorld w;
        // The premium row costs 50 gold bars: 60 leave 10, which is also too little for the second
        // purchase tried at the end.
        loadopen(w, {{"opgold", 60}});
        x.progress(w, x.full);
        w.tap(in(x, x.buy));   // asks first
        EXPECT_EQ(w.comp<inventory>("mainob/inventory").opgold, 60) << x.name;
        w.tap(S + x.name + "confirm/confirm");
        EXPECT_EQ(w.get(w.user(x.boughtkey)).text(), "1") << x.name;
        EXPECT_EQ(w.comp<inventory>("mainob/inventory").opgold, 10) << x.name;
        EXPECT_FALSE(w.shown(in(x, x.buy))) << x.name;
        const int before = counter(w, x.goods);
        for (int i = 0; i < 40; ++i) {
            w.tap(in(x, x.free));
            w.tap(in(x, x.premium));
        }
        // Each tier pays the amount once in the free row and twice in the premium row, so three
        // times in all. For the level fund that is 40 * 3 * 250 = 30000 diamonds.
        EXPECT_EQ(counter(w, x.goods), before + 40 * 3 * x.amount) << x.name;
        EXPECT_EQ(w.get(w.user(x.freekey)).text(), "40") << x.name;
        EXPECT_EQ(w.get(w.user(x.premiumkey)).text(), "40") << x.name;
        // Full rows: no highlight, no dot, no claim.
        EXPECT_FALSE(w.shown(F + "notifiygeneral")) << x.name;
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(lit(w, x, x.premiumrow, i)) << x.name << i;
        const size_t mark = w.sets.size();
        w.tap(in(x, x.free));
        w.tap(in(x, x.premium));
        EXPECT_TRUE(keyssince(w, mark).empty()) << x.name;
        // A second purchase lacks the gold bars.
        w.comp<funds>("mainob/funds").buybp();
        EXPECT_EQ(w.comp<Label>(S + "error/text").text(), "Not enough Gold bars");
        EXPECT_EQ(w.comp<inventory>("mainob/inventory").opgold, 10);
    }
}

TEST(Funds, DotsFromTheStoredProgressAtLoadAndLabels) {
    HubWorld w;
    // One story tier is already claimed, so the next is index 1 at stage 50. The power fund has
    // its premium row bought but no progress, so it may not light a dot.
    loadopen(w, {{"stage", 50}, {"tierst", 1}, {"boughtpower", 1}});
    // Story tier 1 needs 50: reached at load; level and power funds have nothing.
    EXPECT_TRUE(w.shown(F + "notifiygeneral"));
    EXPECT_TRUE(w.find(S + "notifiyst")->activeSelf());
    EXPECT_FALSE(w.find(S + "notifiylvl")->activeSelf());
    EXPECT_FALSE(w.find(S + "notifiypower")->activeSelf());
    EXPECT_EQ(w.comp<Label>(S + "story/progress/count").text(), "50");
    // The bar is measured against the last tier, not the next one: 50 of 1000 is 0.05.
    EXPECT_FLOAT_EQ(w.comp<Image>(S + "story/progress/showfill").fill(), 0.05f);
    EXPECT_FALSE(w.shown(S + "power/buy2"));   // bought
    EXPECT_TRUE(w.shown(S + "level/buy1"));
    EXPECT_FALSE(w.shown(S + "level/buy3"));
    // Zero progress gives an empty label instead of "0".
    w.comp<power>("mainob/power").powerval = 0;
    w.comp<funds>("mainob/funds").open();
    EXPECT_EQ(w.comp<Label>(S + "power/progress/count").text(), "");
    w.comp<power>("mainob/power").powerval = 12345.6f;
    w.comp<funds>("mainob/funds").open();
    EXPECT_EQ(w.comp<Label>(S + "power/progress/count").text(), "12346");
}

TEST(Funds, EachTileShowsWhatItsTierNeedsAndPays) {
    HubWorld w;
    loadopen(w);
    // The second number of each pair is 40 times the first, the need of the last tier.
    const float needs[3][2] = {{5, 200}, {1000, 40000}, {25, 1000}};   // tier 0 and tier 39
    const char* const progress[] = {"icon-level", "icon-power", "icon-stage"};
    for (int f = 0; f < 3; ++f) {
        const fund& x = kFunds[f];
        for (int row : {x.freerow, x.premiumrow}) {
            const int pays = row == x.freerow ? x.amount : 2 * x.amount;
            for (int t : {0, 39}) {
                SCOPED_TRACE(std::string(x.name) + " row " + std::to_string(row) + " tier " + std::to_string(t));
                const std::string tile = in(x, "parent" + std::to_string(row) + "/tile" + std::to_string(t));
                // The tile's need object carries both a label and an image, the number and the
                // icon of the progress it counts; the amount object does the same for the goods.
                EXPECT_EQ(w.comp<Label>(tile + "/need").text(), std::to_string(static_cast<int>(needs[f][t ? 1 : 0])));
                EXPECT_EQ(w.comp<Image>(tile + "/need").sprite, progress[f]);
                EXPECT_EQ(w.comp<Label>(tile + "/amount").text(), std::to_string(pays));
                EXPECT_EQ(w.comp<Image>(tile + "/amount").sprite, std::string("icon-") + x.goods);
            }
        }
    }
}

}  // namespace
}  // namespace gm
