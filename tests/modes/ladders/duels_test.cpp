/*
 * Plays the duels ladder, where the player sends in one lineup hero at a time against a row of
 * enemies that depends on the stage. battle() sets up the first duel and opens the pick panel,
 * choose() or a touched row brings a hero in, and checkresult() moves on when one side has no
 * health left. Most checks read the battlesys shared with the other modes; du().index counts the
 * duels already summoned and duelsstage selects the block, the enemies and the pay. Tests that
 * need a certain outcome set health to 0 and call checkresult() themselves.
 */
#include "modes/ladders/duels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ladderworld.h"

namespace gm {
namespace {

using test::LadderWorld;

// Whether a floating text over the battle reads `words`.
bool floating(const battlesys& bm, const std::string& words) {
    // Without a layer object there is nowhere for a floating text to be, so the answer is no.
    if (!bm.layers) return false;
    for (const Label* l : bm.layers->getAllInChildren<Label>(true))
        if (l->text() == words) return true;
    return false;
}

// The number of duels grows by one with each stage and starts over at a new block: stage 35 has
// 35, stage 36 has 1, and stage 257 has 257 - 245 = 12. The cases sit on both sides of such
// borders, where health factor, skill bar and enemy templates change.
TEST(Duels, StageBlocksSetTheDuelsAndTheirEnemies) {
    struct Case {
        int stage;
        int count;                  // duels of the stage
        std::vector<int> first;     // templates of the first duel
        std::vector<size_t> stands;
        float factor, bar;
        std::string level;
        std::vector<int> models;    // the panel's three stands
    };
    const Case cases[] = {
        {1, 1, {0}, {4}, 100, 5, "1000", {1, 0, 0}},
        {35, 35, {0}, {4}, 100 * 1.0f, 175, "1000", {35, 34, 33}},
        {36, 1, {0}, {4}, 100 * 1.2f, 180, "1000", {1, 0, 0}},
        {246, 1, {40, 41, 42}, {4, 6, 8}, 100 * 3.8f, -30, "1500", {1, 0, 0}},
        {257, 12, {40, 41, 42}, {4, 6, 8}, 100 * 3.8f, -30, "1500", {12, 11, 10}},
        {454, 4, {35}, {4}, 150 * 5.8f, 300, "1500", {39, 38, 37}},
        {455, 0, {35}, {4}, 150 * 5.8f, 300, "1500", {35, 34, 33}},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"duelsstage", c.stage}}));
        w.openmode("duels");
        const std::string why = "stage " + std::to_string(c.stage);
        // The stands show the template numbered by the duel count and the two below it, not going
        // under 0: count 12 gives 12, 11, 10 and count 1 gives 1, 0, 0. Stages 454 and 455 add 35,
        // so count 4 gives 39, 38, 37.
        for (size_t j = 0; j < 3; ++j) {
            const Object* model = w.du().temps[j].get();
            ASSERT_NE(model, nullptr) << why;
            EXPECT_EQ(model->name(), w.tmpl(c.models[j]).anis()[2]->name()) << why << " stand " << j;
        }
        EXPECT_EQ(duels::countof(c.stage), c.count) << why;
        w.touch("mainob/duels/panel/battle");
        battlesys& bm = w.bm();
        EXPECT_EQ(bm.battletype, duels::modenumber) << why;
        EXPECT_TRUE(w.on("mainob/duels/panel/showz")) << why;
        ASSERT_EQ(bm.enemies.size(), c.first.size()) << why;
        for (size_t i = 0; i < c.first.size(); ++i) {
            hero& e = w.enemy(i);
            const hero& base = w.tmpl(c.first[i]);
            EXPECT_EQ(w.templateof(e), c.first[i]) << why;
            // The tolerance is relative to the expected health, since a fixed one would not suit
            // templates of very different size.
            EXPECT_NEAR(e.maxhealth, base.maxhealth * c.factor, base.maxhealth * c.factor * 1e-5f) << why;
            EXPECT_FLOAT_EQ(e.skillbar, c.bar) << why;
            // Crit follows the stage itself and does not start over with a block: 180 at stage 36,
            // 2270 at stage 454.
            EXPECT_FLOAT_EQ(e.crit, 5.0f * c.stage) << why;
            EXPECT_EQ(w.level(e), c.level) << why;
            // A lone enemy takes stand 4; a group of three takes 4, 6 and 8.
            EXPECT_EQ(e.object().position, bm.posenemy[c.stands[i]]->position) << why;
        }
        // The turns wait for the first pick.
        w.engine.advanceSeconds(3);
        EXPECT_FALSE(bm.started) << why;
    }
    // The last duel of stage 257 brings templates 51 to 53.
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"duelsstage", 257}}));
    w.du().battle();
    // The first duel's enemies are removed by hand, so that the three counted below are those of
    // the last duel.
    w.bm().enemies.clear();
    // The index is counted from 0, so 11 is the twelfth duel; its templates start at 40 + 11 = 51.
    w.du().index = 11;
    w.du().summoner();
    ASSERT_EQ(w.bm().enemies.size(), 3u);
    EXPECT_EQ(w.templateof(w.enemy(0)), 51);
    EXPECT_EQ(w.templateof(w.enemy(2)), 53);
}

// Stage 258 has a duel count of 0, so there is nobody to defeat. The stage must still be won, or
// the player could not get past it; the win waits for a pick and arrives a moment later.
TEST(Duels, AStageWithoutADuelIsWonAtTheFirstPick) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"duelsstage", 258}}));
    w.openmode("duels");
    w.touch("mainob/duels/panel/battle");
    EXPECT_TRUE(w.bm().enemies.empty());
    w.touch("mainob/duels/panel/showz/row0");
    EXPECT_FALSE(w.on("mainob/duels/panel/showz"));
    ASSERT_TRUE(w.advanceUntilFor([&] { return w.du().duelsstage == 259; }, 3));
    EXPECT_EQ(w.stored("quartz"), 2500);
    EXPECT_EQ(w.stored("lava"), 2000);
}

TEST(Duels, TheStandingHeroWeakensAtEachNewDuelAndTheEnemyAtEachNewPick) {
    for (int stage : {245, 246}) {
        LadderWorld w;
        // The loaded stage must have at least four duels, so that three wins leave a fourth one
        // open: stage 4 has 4 and stage 257 has 12. The stage under test is set only later.
        ASSERT_TRUE(w.loadmodes({{"duelsstage", stage == 245 ? 4 : 257}}));
        w.hero(1, 14, 1);
        // A second hero is needed so that the first one's fall leads back to the pick panel and
        // not to a lost stage.
        w.lineup({0, 1});
        battlesys& bm = w.bm();
        w.openmode("duels");
        w.touch("mainob/duels/panel/battle");
        w.touch("mainob/duels/panel/showz/row0");
        ASSERT_TRUE(bm.started);
        const hero& h = *bm.heroes[0];
        const float health = h.health, attack = h.dmg;
        // Three duels won in a row.
        for (int r = 0; r < 3; ++r) {
            for (const Ref<hero>& u : bm.enemies) u->health = 0;
            bm.checkresult();
        }
        // The loss compounds: 0.97 * 0.97 * 0.97 leaves about 91.3% after three new duels, not
        // 91%.
        EXPECT_NEAR(h.health, health * std::pow(0.97f, 3), health * 1e-4f) << stage;
        EXPECT_NEAR(h.dmg, attack * std::pow(0.97f, 3), attack * 1e-4f) << stage;
        // One duel summoned by the battle's start and one after each of the three wins.
        EXPECT_EQ(w.du().index, 4) << stage;
        EXPECT_TRUE(floating(bm, "-3% stats")) << stage;

        // The hero falls: the pick panel comes back and the next pick weakens the enemy
        // up to stage 245.
        w.du().duelsstage = stage;
        bm.heroes[0]->health = 0;
        bm.checkresult();
        EXPECT_TRUE(w.on("mainob/duels/panel/showz")) << stage;
        EXPECT_TRUE(w.on("mainob/duels/panel/showz/row0/used")) << stage;
        EXPECT_TRUE(bm.heroes.empty()) << stage;
        // Read after the fall and before the next pick, so the comparison below sees the effect of
        // that pick alone.
        const float enemy = bm.enemies[0]->health;
        w.touch("mainob/duels/panel/showz/row0");   // used: nothing
        EXPECT_TRUE(bm.heroes.empty()) << stage;
        w.touch("mainob/duels/panel/showz/row1");
        ASSERT_EQ(bm.heroes.size(), 1u) << stage;
        EXPECT_EQ(bm.heroes[0]->ownindex, 1) << stage;
        EXPECT_FLOAT_EQ(bm.enemies[0]->health, stage == 245 ? enemy * 0.8f : enemy) << stage;
        EXPECT_EQ(floating(bm, "-20% stats"), stage == 245) << stage;
    }
}

// The pick rows wait for the pick panel: made as a battle opens it, with the lineup's heroes.
TEST(Duels, ThePickRowsAreMadeWithThePickPanel) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"duelsstage", 1}}));
    w.openmode("duels");
    Object& picks = *w.find("mainob/duels/panel/showz");
    EXPECT_TRUE(picks.childrenWaiting());
    w.touch("mainob/duels/panel/battle");
    EXPECT_FALSE(picks.childrenWaiting());
    // The title and nine rows, one for each lineup position.
    ASSERT_EQ(picks.childCount(), 10u);
    EXPECT_EQ(picks.children().front()->name(), "title");
    const std::vector<int>& slots = w.du().lineup->lineupindex;
    for (size_t i = 0; i < 9; ++i) {
        const Object& row = *picks.child("row" + std::to_string(i));
        // A row is shown only if its position exists in the lineup and holds a roster slot; -1
        // marks an empty position.
        EXPECT_EQ(row.activeSelf(), i < slots.size() && slots[i] >= 0) << i;
        EXPECT_FALSE(row.child("used")->activeSelf()) << i;
    }
}

TEST(Duels, ThreeLineupHeroesLoseTheStageWhenTheThirdFalls) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"duelsstage", 30}}));
    w.hero(1, 14, 1);
    w.hero(2, 15, 1);
    w.lineup({0, 1, 2});
    battlesys& bm = w.bm();
    w.du().battle();
    // Three of the nine positions are filled, so six are out from the start. Each fall adds one,
    // and at nine nobody is left to send in, which loses the stage.
    EXPECT_EQ(w.du().getcount(), 6);
    for (int pick = 0; pick < 3; ++pick) {
        w.du().choose(pick);
        w.engine.advanceSeconds(0.2);   // the turns resume
        ASSERT_EQ(bm.heroes.size(), 1u);
        bm.heroes[0]->health = 0;
        bm.checkresult();
    }
    EXPECT_EQ(w.du().getcount(), 9);
    ASSERT_TRUE(w.advanceUntilFor([&] { return !w.shown("battle"); }, 3));
    EXPECT_EQ(w.du().duelsstage, 30);
    EXPECT_EQ(w.stored("quartz"), 0);
}

TEST(Duels, AQuitBattleTakesThePickPanelWithIt) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"duelsstage", 3}}));
    w.openmode("duels");
    w.touch("mainob/duels/panel/battle");
    ASSERT_TRUE(w.on("mainob/duels/panel/showz"));
    w.touch("battle/quit");
    ASSERT_TRUE(w.advanceUntilFor([&] { return !w.shown("battle"); }, 3));
    EXPECT_FALSE(w.on("mainob/duels/panel/showz"));
    // A pick after the battle brings nobody in.
    w.du().choose(0);
    EXPECT_TRUE(w.bm().heroes.empty());
    EXPECT_EQ(w.du().duelsstage, 3);
}

// The pay changes between stages 35 and 36 and again between 245 and 246. The label already names
// the next stage; after 499 the stored stage is 500, the label reads CLEARED and the battle button
// goes away.
TEST(Duels, AWonStagePaysByTierAndTheLastClearsTheLadder) {
    struct Case {
        int stage, quartz, lava;
        std::string label;
    };
    const Case cases[] = {
        {35, 500, 50, "STAGE 36"},
        {36, 1000, 100, "STAGE 37"},
        {245, 2500, 1500, "STAGE 246"},
        {246, 2500, 2000, "STAGE 247"},
        {499, 2500, 2000, "CLEARED"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"duelsstage", c.stage}}));
        w.openmode("duels");
        w.du().won();
        const std::string why = "stage " + std::to_string(c.stage);
        EXPECT_EQ(w.stored("quartz"), c.quartz) << why;
        EXPECT_EQ(w.stored("lava"), c.lava) << why;
        EXPECT_EQ(w.stored("duelsstage"), c.stage + 1) << why;
        EXPECT_EQ(w.label("mainob/duels/panel/showstage"), c.label) << why;
        EXPECT_EQ(w.label("mainob/duels/panel/result/rew1/amount"), std::to_string(c.quartz)) << why;
        EXPECT_EQ(w.on("mainob/duels/panel/battle"), c.stage < 499) << why;
    }
    // An account with no stored stage starts at 1, and the panel's preview must match what stage 1
    // pays.
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes());
    w.openmode("duels");
    EXPECT_EQ(w.label("mainob/duels/panel/showstage"), "STAGE 1");
    EXPECT_EQ(w.label("mainob/duels/panel/reward/lava/amount"), "x50");
    EXPECT_EQ(w.label("mainob/duels/panel/reward/quartz/amount"), "x500");
}

}  // namespace
}  // namespace gm
