/*
 * Checks the 200 stages of this ladder: the enemies a stage fields, how they scale, and what a win
 * pays. The lineup test starts each battle by touching the panel, and the payout test calls won
 * directly. The stored stage is the next one to play, so 201 stands for a cleared ladder.
 */
#include "modes/ladders/xbattle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladderworld.h"

namespace gm {
namespace {

using test::LadderWorld;

TEST(XBattle, TheStageFixesItsLineupAndItsScaling) {
    struct Case {
        int stage;
        std::vector<int> kinds;
        float modifiers;   // dmgreduc and dmgignore
    };
    // Lineups grow from one enemy to three and then five within the first hundred stages. Stage
    // 101 starts small again with a single enemy, but from there both damage modifiers are 2
    // instead of 1.
    const Case cases[] = {
        {1, {40}, 1},
        {16, {40, 40, 40}, 1},
        {31, {40, 40, 40, 40, 40}, 1},
        {46, {41, 44, 42, 40, 40}, 1},
        {76, {41, 44, 42, 40, 40}, 1},
        {100, {50, 49, 52, 53, 54}, 1},
        {101, {40}, 2},
        {146, {41, 44, 42, 40, 40}, 2},
        {200, {49, 49, 45, 42, 54}, 2},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"xbattlest", c.stage}}));
        w.hero(0, 30, 1);   // this mode fields kinds from 30 on
        w.openmode("xbattle");
        w.touch("mainob/xbattle/panel/battle");
        battlesys& bm = w.bm();
        const std::string why = "stage " + std::to_string(c.stage);
        EXPECT_EQ(bm.battletype, xbattle::modenumber) << why;
        ASSERT_EQ(bm.enemies.size(), c.kinds.size()) << why;
        // Stage 1 gives 51 * 1.1 = 56.1 times the base health, and stage 200 gives 250 * 21 =
        // 5250.
        const float factor = static_cast<float>(c.stage + 50) * (1 + c.stage * 0.1f);
        // Smaller lineups fill these points from the front: a lone enemy stands on 0, not in the
        // middle, and three take 0, 2 and 4.
        static constexpr size_t kStands[] = {0, 2, 4, 6, 8};
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            hero& e = w.enemy(i);
            EXPECT_EQ(w.templateof(e), c.kinds[i]) << why;
            const hero& base = w.tmpl(c.kinds[i]);
            EXPECT_NEAR(e.maxhealth, base.maxhealth * factor, base.maxhealth * factor * 1e-5f) << why;
            EXPECT_FLOAT_EQ(e.skillbar, 200) << why;
            // The level shown is 1020 on stage 1 and 5000 on stage 200.
            EXPECT_EQ(w.level(e), std::to_string(c.stage * 20 + 1000)) << why;
            EXPECT_FLOAT_EQ(e.dmgreduc, c.modifiers) << why;
            EXPECT_FLOAT_EQ(e.dmgignore, c.modifiers) << why;
            EXPECT_EQ(e.object().position, bm.posenemy[kStands[i]]->position) << why;
        }
    }
}

TEST(XBattle, AWonStagePaysExperienceAndAnIngotOrAMagicBook) {
    struct Case {
        int stage, exp, ingots, books;
        std::string label;
    };
    // Experience is 20 times the stage, so stage 199 gives 3980. A win pays either one ingot or
    // one book, never both in these cases, and stages 50 and 200 pay the book.
    const Case cases[] = {
        {1, 20, 1, 0, "X-BATTLE 2"},
        {50, 1000, 0, 1, "X-BATTLE 51"},
        {199, 3980, 1, 0, "X-BATTLE 200"},
        {200, 4000, 0, 1, "X-BATTLE cleared"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"xbattlest", c.stage}}));
        w.openmode("xbattle");
        const float exp = w.heroc().exp;
        w.xb().won();
        const std::string why = "stage " + std::to_string(c.stage);
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + c.exp) << why;
        EXPECT_EQ(w.inv().darkingot, c.ingots) << why;
        EXPECT_EQ(w.inv().switchbook, c.books) << why;
        EXPECT_EQ(w.stored("xbattlest"), c.stage + 1) << why;
        EXPECT_EQ(w.label("mainob/xbattle/panel/showstage"), c.label) << why;
        // The result icon must name the item that was paid for this stage, not the preview of the
        // next.
        EXPECT_EQ(w.comp<Image>("mainob/xbattle/panel/result/rewob/icon").sprite,
                  c.books ? "icon-switchbook" : "icon-darkingot") << why;
        EXPECT_EQ(w.on("mainob/xbattle/panel/battle"), c.stage < 200) << why;
    }
    // The stage after 199 previews the Magic Book; a cleared ladder starts nothing.
    LadderWorld w;
    // 201 is one past the last stage, the value a win on stage 200 stores.
    ASSERT_TRUE(w.loadmodes({{"xbattlest", 201}}));
    w.openmode("xbattle");
    w.xb().battle();
    EXPECT_TRUE(w.bm().enemies.empty());
    EXPECT_FALSE(w.shown("battle"));
}

}  // namespace
}  // namespace gm
