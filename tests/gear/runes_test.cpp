/*
 * Checks the rune rules by level without a scene: when the two runes open, step, cost and cap, the
 * ores for a whole climb, and the percentage text.
 */
#include "gear/runes.h"

#include <gtest/gtest.h>

#include <string>

namespace gm {
namespace {

TEST(Runes, OpenAboveLevel100And300) {
    struct Case {
        int herolvl;
        bool rune1, rune2;
    };
    const Case cases[] = {
        {1, false, false},  {100, false, false}, {101, true, false},
        {300, true, false}, {301, true, true},   {1500, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runes::isopen(0, c.herolvl), c.rune1) << c.herolvl;
        EXPECT_EQ(runes::isopen(1, c.herolvl), c.rune2) << c.herolvl;
        // Index 7 follows the rule of index 1, so it opens above 300 as well.
        EXPECT_EQ(runes::isopen(7, c.herolvl), c.rune2) << c.herolvl;
    }
}

TEST(Runes, StepCostAndCap) {
    struct Case {
        int lvl, step, cost;
    };
    // Plain division would give -60 / 50 = -1 and with it a cost of 0; the step has to stop at 0.
    const Case cases[] = {
        {-60, 0, 10}, {0, 0, 10},  {1, 0, 10},   {49, 0, 10},  {50, 1, 20},
        {99, 1, 20},  {100, 2, 30}, {399, 7, 80}, {400, 8, 90},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runes::getier(c.lvl), c.step) << c.lvl;
        EXPECT_EQ(runes::getcost(c.lvl), c.cost) << c.lvl;
    }
    const int caps[] = {0, 50, 100, 150, 200, 250, 300, 350, 400, 0};
    for (int t = 0; t <= 9; ++t) EXPECT_EQ(runes::getmax(t), caps[t]) << t;
}

TEST(Runes, OresToRaiseFromLevelOne) {
    struct Case {
        int to, ores;
    };
    for (const Case& c : {Case{50, 490}, Case{400, 17990}}) {
        int sum = 0;
        // Eight steps of 50 levels cost 500 * (1 + ... + 8) = 18000, less 10 as level 0 is not
        // paid for: 17990.
        for (int l = 1; l < c.to; ++l) sum += runes::getcost(l);
        EXPECT_EQ(sum, c.ores) << c.to;
    }
}

TEST(Runes, PercentageText) {
    struct Case {
        int lvl;
        const char* text;
    };
    // A level is worth a quarter percent and trailing zeros are dropped: 6 * 0.25 prints as 1.5.
    const Case cases[] = {
        {0, "+0%"},    {1, "+0.25%"}, {2, "+0.5%"},  {3, "+0.75%"},   {4, "+1%"},
        {5, "+1.25%"}, {6, "+1.5%"},  {50, "+12.5%"}, {399, "+99.75%"}, {400, "+100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(runes::getperctext(c.lvl), c.text) << c.lvl;
}

}  // namespace
}  // namespace gm
