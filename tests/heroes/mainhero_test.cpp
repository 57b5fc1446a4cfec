/*
 * Checks the static arithmetic of mainhero, which needs no engine or scene, against tables of
 * inputs and exact results. The tables sit on the edges of the steps, and two loops check the same
 * functions by a rule: a cap does not fall as the level rises, and a rank equals a count of
 * subtractions.
 */
#include "heroes/mainhero.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gm {
namespace {

TEST(Mainhero, LevelCapByAccountLevel) {
    struct Case {
        float level;
        int cap;
    };
    // The edges differ: 40 already opens the 250 step and 240 the 1250 step, but 250 still has
    // 1250 and 250.5 gets 1300. Above 300 and for NaN the cap is 0.
    const Case cases[] = {
        {1, 200},      {39.9f, 200},  {40, 250},      {49.9f, 250},   {50, 300},
        {100, 550},    {239.9f, 1200}, {240, 1250},    {250, 1250},    {250.5f, 1300},
        {260, 1350},   {289.9f, 1450}, {290, 1500},    {300, 1500},    {300.5f, 0},
        {-5, 200},     {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mainhero::getmax(c.level), c.cap) << c.level;
}

TEST(Mainhero, EveryCapIsAMultipleOf50RisingWithLevel) {
    int last = 0;
    for (float p = 1; p <= 300; p += 0.5f) {
        int cap = mainhero::getmax(p);
        EXPECT_EQ(cap % 50, 0) << p;
        EXPECT_GE(cap, last) << p;
        last = cap;
    }
}

TEST(Mainhero, CostTierByKind) {
    struct Case {
        int kind, tier;
    };
    const Case cases[] = {
        {-1, 1}, {0, 1},  {14, 1}, {15, 2}, {19, 2},  {20, 3}, {24, 3}, {25, 4},
        {29, 4}, {30, 5}, {34, 5}, {35, 10}, {39, 10}, {40, 8}, {54, 8}, {55, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mainhero::getcosttier(c.kind), c.tier) << c.kind;
}

TEST(Mainhero, RankByLevel) {
    struct Case {
        int lvl, rank;
    };
    const Case cases[] = {
        {-3, 1}, {0, 1}, {1, 1}, {50, 1}, {51, 2}, {100, 2}, {101, 3}, {150, 3},
        {1451, 30}, {1500, 30},
    };
    for (const auto& c : cases) EXPECT_EQ(mainhero::calcrank(c.lvl), c.rank) << c.lvl;
}

TEST(Mainhero, RankMatchesRepeatedSubtraction) {
    for (int lvl = -2; lvl <= 1600; ++lvl) {
        // 120 goes to 70 and then 20, two steps and so rank 3; exactly 50 is not reduced and stays
        // at rank 1.
        int rank = 1, left = lvl;
        while (left > 50) left -= 50, ++rank;
        ASSERT_EQ(mainhero::calcrank(lvl), rank) << lvl;
    }
}

TEST(Mainhero, Herostat) {
    using h = mainhero::hundredth;
    // The third argument is added after the scaling: 2800 + 2340 = 5140.
    EXPECT_EQ(mainhero::herostat(1000, 120, 0), 2800.0f);
    EXPECT_EQ(mainhero::herostat(1000, 120, 0, h::multiply), 2800.0f);
    EXPECT_EQ(mainhero::herostat(1000, 120, 2340), 5140.0f);
    for (int lvl : {1, 77, 1500}) EXPECT_EQ(mainhero::herostat(0, lvl, 374), 374.0f) << lvl;
    // At base 5, level 57 the two ways of taking a hundredth land on neighbouring floats.
    float byDivide = mainhero::herostat(5, 57, 0, h::divide);
    float byMultiply = mainhero::herostat(5, 57, 0, h::multiply);
    EXPECT_NE(byDivide, byMultiply);
    // Fixes the direction too: dividing gives the float one step higher.
    EXPECT_EQ(std::nextafter(byMultiply, 10.0f), byDivide);
}

}  // namespace
}  // namespace gm
