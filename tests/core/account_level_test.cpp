/*
 * Checks how experience turns into account levels and what each level pays, saves and shows. A
 * test sets exp on herochoice and calls checklvlup() or checklvlup2(), which take the need of each
 * level off exp, pay the inventory, save the records and draw the bar. Stored values are read
 * after the engine has advanced, as writes take time. w.sets logs written paths in order, which
 * lets tests check both the sequence of saves and their absence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/herochoice.h"
#include "gear/inventory.h"
#include "hubworld.h"
#include "modes/idle/idlebattle.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

// A player past the tutorial at a given level, with the hub shown.
class AccountLevel : public ::testing::Test {
protected:
    // The log is cleared last, so writes made while loading do not count as the test's own. Stage
    // 5 lets level-ups reach the level board, and the stored name and picture are what its entry
    // copies.
    void loadat(float level, int stage = 5) {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), stage);
        w.put(w.user("vv"), 2);
        w.put(w.player("forshow/level"), level);
        w.put(w.player("forshow/name"), "Ana");
        w.put(w.player("forshow/pic"), 7);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(2);
        w.sets.clear();
    }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    // Position of the first set of `path` in the write log, -1 when never set.
    int written(const std::string& path) const {
        // The search stops at the first match, so later writes of the same path have no effect on
        // the position.
        auto it = std::find(w.sets.begin(), w.sets.end(), path);
        return it == w.sets.end() ? -1 : static_cast<int>(it - w.sets.begin());
    }
    std::string board(const std::string& key = "") const {
        return "serverXs/server3/level/uid1" + (key.empty() ? "" : "/" + key);
    }
    std::string bar() { return w.comp<Label>("mainob/herochoice/idles/profile/exp/text").text(); }

    HubWorld w;
};

// The factor doubles at 250: 249 needs 2 * 62001 = 124002, while 250 needs 4 * 62500 = 250000.
TEST(AccountLevelNeed, TwiceTheSquareBelow250AndFourTimesFrom250) {
    const std::pair<float, float> cases[] = {
        {1, 2}, {10, 200}, {249, 124002}, {250, 250000}, {299, 357604},
    };
    for (auto [level, need] : cases) EXPECT_EQ(herochoice::need(level), need) << level;
}

TEST_F(AccountLevel, ExperienceTurnsIntoLevelsWithOneRewardEach) {
    struct Case {
        float level, exp;
        float newlevel, left;
        int rewards;
    };
    // Reaching the need exactly is enough, and what is left carries on: from level 10, 452 pays
    // 200 and 242 and leaves 10. The call that goes from 249 to 250 stops there, although the
    // remaining 875998 would cover the 250000 for the next level. The last case takes up that
    // remainder: 250000, 252004 and 254016 lead to 253 with 119978 left.
    for (const Case& c : {Case{1, 2, 2, 0, 1}, Case{1, 9, 2, 7, 1}, Case{10, 200 + 242 + 10, 12, 10, 2},
                          Case{249, 1000000, 250, 875998, 1}, Case{250, 875998, 253, 119978, 3}}) {
        HubWorld fresh;
        fresh.put(fresh.user("tutorailstate"), 3);
        fresh.put(fresh.player("forshow/level"), c.level);
        ASSERT_TRUE(fresh.load());
        fresh.engine.advanceFrames(2);
        auto& h = fresh.comp<herochoice>("mainob/herochoice");
        auto& wallet = fresh.comp<inventory>("mainob/inventory");
        h.exp = c.exp;
        h.checklvlup2();
        EXPECT_EQ(h.level, c.newlevel) << c.level;
        EXPECT_EQ(h.exp, c.left) << c.level;
        EXPECT_EQ(wallet.gold, 500 * c.rewards) << c.level;
        EXPECT_EQ(wallet.diamonds, 50 * c.rewards) << c.level;
        EXPECT_EQ(wallet.opgold, c.rewards) << c.level;
        EXPECT_EQ(wallet.benergy, 5 * c.rewards) << c.level;
        EXPECT_EQ(wallet.quartz, 200 * c.rewards) << c.level;
        EXPECT_EQ(fresh.comp<Label>("mainob/herochoice/idles/profile/lvl").text(),
                  std::to_string(static_cast<int>(c.newlevel)));
    }
}

TEST_F(AccountLevel, SavesTheRewardsTheLevelAndTheExperienceInOrder) {
    loadat(1);
    heroc().exp = 2;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    // The list is the required order: rewards first, then the level, and the experience last.
    // Neighbours are compared by the position of their first write.
    const std::vector<std::string> keys = {w.user("benergy"), w.user("quartz"), w.user("gold"), w.user("diamonds"),
                                           w.user("opgold"), w.player("forshow/level"), w.user("exp")};
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_LT(written(keys[i - 1]), written(keys[i])) << keys[i];
    EXPECT_EQ(w.get(w.player("forshow/level")).toInt(), 2);
    EXPECT_EQ(w.get(w.user("gold")).toInt(), 500);
    EXPECT_EQ(w.get(w.user("exp")).toFloat(), 0);
    // The level board: value, then name, then picture.
    EXPECT_LT(written(board("value")), written(board("name")));
    EXPECT_LT(written(board("name")), written(board("prof")));
    EXPECT_EQ(w.get(board("value")).text(), "2");
    EXPECT_EQ(w.get(board("name")).text(), "Ana");
    EXPECT_EQ(w.get(board("prof")).toInt(), 7);
}

TEST_F(AccountLevel, NothingGainedWritesNothingButDrawsTheBar) {
    loadat(10);
    // Level 10 needs 200, so 50 fills a quarter of the bar and gains no level.
    heroc().exp = 50;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    EXPECT_TRUE(w.sets.empty());
    EXPECT_EQ(bar(), "25.00%");
    EXPECT_FLOAT_EQ(w.comp<Image>("mainob/herochoice/idles/profile/exp").fill(), 0.25f);
}

TEST_F(AccountLevel, NewLevelBandsResetTheOfferFlag) {
    struct Case {
        float level, exp;
        bool reset;
    };
    // The flag resets when a level-up reaches 80, 120, 160 or 250. The level need not be the one
    // landed on: past80 leads from 78 to 81 in one call and still resets. Going from 80 to 81 or
    // from 299 to 300 does not.
    const float to80 = herochoice::need(79);
    const float past80 = herochoice::need(78) + herochoice::need(79) + herochoice::need(80);
    for (const Case& c : {Case{79, to80, true}, Case{78, past80, true}, Case{119, herochoice::need(119), true},
                          Case{159, herochoice::need(159), true}, Case{249, herochoice::need(249), true},
                          Case{80, herochoice::need(80), false}, Case{299, herochoice::need(299), false}}) {
        HubWorld fresh;
        fresh.put(fresh.user("tutorailstate"), 3);
        // The stored 2 is loaded into checker, so a flag left alone reads 2 in both places and a
        // reset one 0.
        fresh.put(fresh.user("vv"), 2);
        fresh.put(fresh.player("forshow/level"), c.level);
        ASSERT_TRUE(fresh.load());
        fresh.engine.advanceFrames(2);
        auto& h = fresh.comp<herochoice>("mainob/herochoice");
        h.exp = c.exp;
        h.checklvlup2();
        fresh.engine.advanceSeconds(0.5);
        EXPECT_EQ(fresh.comp<Purchaser>("mainob/Purchaser").checker, c.reset ? 0 : 2) << c.level;
        EXPECT_EQ(fresh.get(fresh.user("vv")).toInt(), c.reset ? 0 : 2) << c.level;
    }
}

TEST_F(AccountLevel, NoBoardEntryWhileTheIdleStageIsOne) {
    loadat(1, 1);
    heroc().exp = 2;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(heroc().level, 2);
    EXPECT_EQ(inv().gold, 500);
    EXPECT_EQ(w.get(w.player("forshow/level")).toInt(), 2);
    EXPECT_EQ(written(board("value")), -1);
    EXPECT_FALSE(w.get(board()).exists());
}

// At stage 2 checklvlup() gains level 2 without touching the board, while checklvlup2() writes it.
// Its 8 experience is exactly the need of level 2, so the entry holds 3.
TEST_F(AccountLevel, StageTwoKeepsTheBoardOnlyForTheIdleCollection) {
    loadat(1, 2);
    heroc().exp = 2;
    heroc().checklvlup();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(heroc().level, 2);
    EXPECT_FALSE(w.get(board()).exists());
    heroc().exp = 8;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(w.get(board("value")).toInt(), 3);
}

TEST_F(AccountLevel, TheIdleCollectionPlaysTheLevelUpAndShowsTutorialHints) {
    w.put(w.user("tutorailstate"), 2);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    auto& idle = w.comp<idlebattle>("mainob/idlebattle");
    // The hint objects are made here and start hidden, so their being shown later is the work of
    // checklvlup().
    Object& hints = w.engine.scene().create("hints");
    idle.tuts = hints.addChild("tuts");
    idle.tuts1 = hints.addChild("tuts1");
    idle.tuts->setActive(false);
    idle.tuts1->setActive(false);
    auto& ani = w.comp<Animation>("mainob/herochoice/idles/profile/lvlup");
    auto& sound = w.comp<AudioSource>("mainob/herochoice/idles/profile/lvlup");

    heroc().exp = 1;   // no level: hints only
    heroc().checklvlup();
    EXPECT_TRUE(shown(idle.tuts));
    EXPECT_TRUE(shown(idle.tuts1));
    EXPECT_FALSE(ani.isPlaying());
    heroc().exp = 2;
    // checklvlup2() raises the level just the same but plays neither animation nor sound, so the
    // single play counted at the end belongs to the last call.
    heroc().checklvlup2();   // the silent variant
    EXPECT_EQ(heroc().level, 2);
    EXPECT_FALSE(ani.isPlaying());
    EXPECT_EQ(sound.plays(), 0);
    heroc().exp = 8;
    heroc().checklvlup();
    EXPECT_TRUE(ani.isPlaying());
    EXPECT_EQ(sound.plays(), 1);
}

TEST_F(AccountLevel, ReachingThreeHundredEmptiesTheExperienceAndShowsMax) {
    loadat(299);
    // The 5000 beyond the need cannot carry over, as 300 is the top level; exp is emptied instead.
    heroc().exp = herochoice::need(299) + 5000;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(heroc().level, 300);
    EXPECT_EQ(heroc().exp, 0);
    EXPECT_EQ(w.get(w.user("exp")).toFloat(), 0);
    EXPECT_EQ(w.get(w.player("forshow/level")).toInt(), 300);
    EXPECT_EQ(bar(), "Max");
    EXPECT_EQ(w.comp<Image>("mainob/herochoice/idles/profile/exp").fill(), 1);
    EXPECT_TRUE(w.shown("mainob/herochoice/idles/profile/showqaz"));
}

TEST_F(AccountLevel, AtThreeHundredEveryCallEmptiesTheExperienceAndPaysNothing) {
    loadat(300);
    EXPECT_EQ(bar(), "Max");
    // Even a large amount is dropped and saved as 0, while neither the level nor the gold is
    // written.
    heroc().exp = 123456;
    heroc().checklvlup2();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(heroc().level, 300);
    EXPECT_EQ(inv().gold, 0);
    EXPECT_EQ(w.get(w.user("exp")).toFloat(), 0);
    EXPECT_EQ(written(w.player("forshow/level")), -1);
    EXPECT_EQ(written(w.user("gold")), -1);
}

TEST_F(AccountLevel, HubStartShowsAStoredZeroAsLevelOne) {
    w.put(w.user("tutorailstate"), 3);
    // No level record is stored, so it reads as 0 and has to be raised to 1 at the start. The bar
    // then shows 1 of the 2 needed at level 1, which is half.
    w.put(w.user("exp"), 1);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    EXPECT_EQ(heroc().level, 1);
    EXPECT_EQ(w.comp<Label>("mainob/herochoice/idles/profile/lvl").text(), "1");
    EXPECT_EQ(bar(), "50.00%");
}

}  // namespace
}  // namespace gm
