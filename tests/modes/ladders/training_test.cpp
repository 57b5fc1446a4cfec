/*
 * Checks the 25 training stages: what a win pays, and whether a stage fields nine boars or one
 * boss. The stored trainindex counts from zero, so it is one less than the stage shown on the
 * panel, and 25 means cleared. The payout test calls win without a battle, and the lineup test
 * calls battle without opening the panel.
 */
#include "modes/ladders/training.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/battlepieces.h"
#include "ladderworld.h"

namespace gm {
namespace {

using test::LadderWorld;

TEST(Training, AWonStagePaysGemsBooksItsItemAndExperience) {
    struct Case {
        int trainindex;
        const char* key;   // the stage item
        int amount, exp;
        std::string next;  // the stage label afterwards
    };
    // Experience is 500 times the stage: index 2 is stage 3 and gives 1500. Index 24 is the last
    // stage, so its label turns to CLEARED instead of naming a stage 26.
    const Case cases[] = {
        {0, "upstar", 5, 500, "STAGE 2"},
        {2, "gold", 1000, 1500, "STAGE 4"},
        {14, "book2", 1, 7500, "STAGE 16"},
        {24, "book2", 1, 12500, "CLEARED"},
    };
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"trainindex", c.trainindex}, {"bdiamonds", 1}}));
        w.tap("mainob/update/bigboss");
        w.touch("mainob/update/beginner/trainingtab");
        ASSERT_TRUE(w.shown("mainob/training/panel"));
        // The stored amount is read before the win, so the check holds even if the account already
        // owns some of the item.
        const int before = static_cast<int>(w.get(w.user(c.key)).toInt());
        const float exp = w.heroc().exp;
        w.tr().win();
        const std::string why = "stage " + std::to_string(c.trainindex + 1);
        EXPECT_EQ(w.inv().bdiamonds, 5) << why;
        EXPECT_EQ(w.stored(c.key), before + c.amount) << why;
        EXPECT_FLOAT_EQ(w.heroc().exp, exp + c.exp) << why;
        EXPECT_EQ(w.stored("trainindex"), c.trainindex + 1) << why;
        EXPECT_EQ(w.label("mainob/training/panel/showstage"), c.next) << why;
        EXPECT_EQ(w.on("mainob/training/panel/battle"), c.trainindex < 24) << why;
        EXPECT_EQ(w.on("mainob/training/panel/cleared"), c.trainindex == 24) << why;
        EXPECT_TRUE(w.on("mainob/training/panel/result/rew2")) << why;
    }
}

TEST(Training, StagesFieldNineBoarsOrTheirBoss) {
    struct Case {
        int trainindex;
        size_t count;
        std::string level;
        float health;   // on the base health
    };
    // With n as the stage, boars have level 2n and n * n times the base health: stage 16 gives 32
    // and 256. A boss has level 4n and the square of n + 4: stage 15 gives 60 and 19 * 19.
    const Case cases[] = {{0, 9, "2", 1}, {14, 1, "60", 19 * 19}, {15, 9, "32", 256}, {24, 1, "100", 29 * 29}};
    for (const Case& c : cases) {
        LadderWorld w;
        ASSERT_TRUE(w.loadmodes({{"trainindex", c.trainindex}}));
        w.tr().battle();
        battlesys& bm = w.bm();
        const std::string why = "stage " + std::to_string(c.trainindex + 1);
        EXPECT_EQ(bm.battletype, training::modenumber) << why;
        ASSERT_EQ(bm.enemies.size(), c.count) << why;
        hero& e = w.enemy(0);
        const hero& base = w.tmpl(w.templateof(e));
        EXPECT_EQ(w.level(e), c.level) << why;
        if (c.count == 1) {
            // The boss is the stage's own boar, on the boss point, bound to the bar.
            EXPECT_EQ(&base, w.tr().boars[static_cast<size_t>((c.trainindex + 1) / 5 - 1)].get()) << why;
            EXPECT_FLOAT_EQ(e.maxhealth, base.maxhealth * c.health) << why;
            // Defence grows with the plain factor and health with its square, so 361 on health
            // means 19 on defence.
            EXPECT_FLOAT_EQ(e.defence, base.defence * std::sqrt(c.health)) << why;
            EXPECT_EQ(e.object().position, bm.center[2]->position) << why;
            EXPECT_EQ(bm.bosshp->boss.get(), &e) << why;
        } else {
            EXPECT_FLOAT_EQ(e.maxhealth, base.maxhealth * c.health) << why;
            EXPECT_EQ(w.enemy(8).object().position, bm.posenemy[8]->position) << why;
        }
    }
}

}  // namespace
}  // namespace gm
