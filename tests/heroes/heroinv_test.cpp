/*
 * Checks the grade tier computed from a hero kind at the edges of its ranges, and the values that
 * a newly constructed roster holds in its slots.
 */
#include "heroes/heroinv.h"

#include <gtest/gtest.h>

namespace gm {
namespace {

TEST(Heroinv, GradeTierByKind) {
    struct Case {
        int kind, tier;
    };
    // -1 and 55 lie just outside the kinds 0 to 54 and give tier 1.
    const Case cases[] = {
        {-1, 1}, {0, 1},  {4, 1},  {5, 2},  {9, 2},  {10, 3}, {14, 3}, {15, 4},
        {19, 4}, {20, 5}, {25, 6}, {30, 7}, {34, 7}, {35, 8}, {54, 8}, {55, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(heroinv::getier(c.kind), c.tier) << c.kind;
}

TEST(Heroinv, StartsWithTheNoHeroValues) {
    heroinv inv;
    for (int s = 0; s < heroinv::slots; ++s) {
        EXPECT_EQ(inv.heroesindex[s], -1);
        EXPECT_EQ(inv.voidf[s], -1);
        EXPECT_EQ(inv.heroeslvl[s], 0);
        EXPECT_EQ(inv.eq1[s], 0);
        EXPECT_EQ(inv.tskill7[s], 0);
    }
}

}  // namespace
}  // namespace gm
