/*
 * Checks the level arithmetic of gear against fixed numbers: the stat bonus, the cap per tier, the
 * cost of the next level and the sum of a whole climb. The functions are called on the type
 * itself, so no engine or scene is built.
 */
#include "gear/items.h"

#include <gtest/gtest.h>

#include <climits>

namespace gm {
namespace {

TEST(Items, BonusMatchesTheWorkedTable) {
    struct Row {
        int lvl;
        int bonus[4];  // health, attack, defence, speed
    };
    // The rows fit a running total that is multiplied by 1.2 at multiples of 40 and rounded for
    // the answer. Health at 39 is 39 * 50 = 1950, at 40 it is 1950 * 1.2 = 2340, and the next
    // level then adds 100.
    const Row rows[] = {
        {0, {0, 0, 0, 0}},
        {1, {50, 10, 8, 12}},
        {2, {100, 20, 16, 24}},
        {39, {1950, 390, 312, 468}},
        {40, {2340, 468, 374, 562}},
        {41, {2440, 488, 390, 586}},
        {79, {6240, 1248, 998, 1498}},
        {80, {7488, 1498, 1198, 1797}},
        {120, {16006, 3201, 2561, 3841}},
        {160, {28567, 5713, 4571, 6856}},
        {240, {69216, 13843, 11075, 16612}},
        {320, {138047, 27609, 22088, 33131}},
        {400, {247460, 49492, 39594, 59390}},
        {520, {528792, 105758, 84607, 126910}},
    };
    for (const Row& r : rows)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(items::getstats(k, r.lvl), r.bonus[k]) << k << " @" << r.lvl;
}

TEST(Items, NoBonusOutsideKindsAndLevels) {
    for (int lvl : {-40, -1, 0}) EXPECT_EQ(items::getstats(0, lvl), 0) << lvl;
    for (int kind : {-1, 4, 99})
        for (int lvl : {1, 40, 520}) EXPECT_EQ(items::getstats(kind, lvl), 0) << kind;
}

TEST(Items, HugeStoredLevelSaturatesQuickly) {
    EXPECT_EQ(items::getstats(0, INT_MAX), INT_MAX);
    EXPECT_EQ(items::getstats(2, 100000), INT_MAX);
}

TEST(Items, CapByGradeTier) {
    const int caps[] = {0, 40, 80, 120, 160, 240, 320, 400, 520, 0};
    for (int t = 0; t <= 9; ++t) EXPECT_EQ(items::getmax(t), caps[t]) << t;
    EXPECT_EQ(items::getmax(-1), 0);
}

TEST(Items, StepAndNextLevelCost) {
    struct Case {
        int lvl, step, cost;
        bool evolve;
    };
    // The step is lvl / 40 and the cost 5 * (step + 1), ten times that when the next level is a
    // multiple of 40: 519 gives 13 * 5 * 10 = 650.
    const Case cases[] = {
        {-5, 0, 5, false},  {1, 0, 5, false},    {38, 0, 5, false},   {39, 0, 50, true},
        {40, 1, 10, false}, {78, 1, 10, false},  {79, 1, 100, true},  {80, 2, 15, false},
        {480, 12, 65, false}, {518, 12, 65, false}, {519, 12, 650, true}, {520, 13, 70, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(items::getier(c.lvl), c.step) << c.lvl;
        EXPECT_EQ(items::getcost(c.lvl), c.cost) << c.lvl;
        EXPECT_EQ(items::evolvesnext(c.lvl), c.evolve) << c.lvl;
    }
}

TEST(Items, BooksToRaiseFromLevelOne) {
    struct Case {
        int to, books;
    };
    for (const Case& c : {Case{40, 240}, Case{80, 730}, Case{520, 22290}}) {
        int sum = 0;
        // Level l pays for the raise to l + 1, so the target's own cost stays out: up to 40 that
        // is 38 * 5 + 50 = 240.
        for (int l = 1; l < c.to; ++l) sum += items::getcost(l);
        EXPECT_EQ(sum, c.books) << c.to;
    }
}

}  // namespace
}  // namespace gm
