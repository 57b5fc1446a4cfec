/*
 * Pins the rules that turn an artifact kind into a stat, level, frame, percentage text, battle
 * factor, sale price and unlock state, using tables written out by hand. Valid kinds run from 0 to
 * 31: the remainder by 4 is the stat and the quotient is the level. Kinds just outside that range
 * are tried as well, since each rule has its own answer for them.
 */
#include "gear/voidz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gm {
namespace {

// Kind 23 shows the layout: 23 % 4 gives stat 3, 23 / 4 gives level 5, and two levels share a
// frame, so 5 / 2 gives frame 2.
TEST(Voidz, StatLevelAndFrameOfAKind) {
    struct Case {
        int kind, stat, level, frame;
    };
    const Case cases[] = {
        {0, 0, 0, 0},  {3, 3, 0, 0},  {4, 0, 1, 0},  {7, 3, 1, 0},  {8, 0, 2, 1},
        {15, 3, 3, 1}, {16, 0, 4, 2}, {23, 3, 5, 2}, {24, 0, 6, 3}, {31, 3, 7, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(voidz::reducer(c.kind), c.stat) << c.kind;
        EXPECT_EQ(voidz::getlevel(c.kind), c.level) << c.kind;
        EXPECT_EQ(voidz::getier(c.kind), c.frame) << c.kind;
    }
    // Negative kinds come back unchanged; a plain remainder would turn -6 into -2.
    EXPECT_EQ(voidz::reducer(-1), -1);
    EXPECT_EQ(voidz::reducer(-6), -6);
    EXPECT_EQ(voidz::getier(32), 0);
    EXPECT_EQ(voidz::getier(-1), 0);
}

TEST(Voidz, PercentageTextsByStat) {
    // Texts by level 0..7 for health, attack, defence and speed.
    const char* texts[4][8] = {
        {" +10%", " +18%", " +30%", " +42%", " +60%", " +75%", " +100%", " +120%"},
        {" +3%", " +5%", " +15%", " +18%", " +30%", " +38%", " +50%", " +65%"},
        {" +12%", " +20%", " +35%", " +48%", " +70%", " +86%", " +120%", " +138%"},
        {" +15%", " +25%", " +40%", " +58%", " +80%", " +100%", " +140%", " +162%"},
    };
    std::string (*const byStat[4])(int) = {voidz::getstatshp, voidz::getstatsdps,
                                           voidz::getstatsdef, voidz::getstatsspd};
    // Each kind is put to all four functions, and only the one for its own stat may answer. Kind
    // 13 has stat 1 and level 3, so getstatsdps gives " +18%" and the others an empty text.
    for (int kind = -4; kind < 40; ++kind) {
        for (int s = 0; s < 4; ++s) {
            bool own = kind >= 0 && kind < 32 && kind % 4 == s;
            EXPECT_EQ(byStat[s](kind), own ? texts[s][kind / 4] : "") << kind << " stat " << s;
        }
    }
}

TEST(Voidz, BattleFactorsMatchThePublishedList) {
    const float factors[4][8] = {
        {1.1f, 1.18f, 1.3f, 1.42f, 1.6f, 1.75f, 2, 2.2f},
        {1.03f, 1.05f, 1.15f, 1.18f, 1.3f, 1.38f, 1.5f, 1.65f},
        {1.12f, 1.2f, 1.35f, 1.48f, 1.7f, 1.86f, 2.2f, 2.38f},
        {1.15f, 1.25f, 1.4f, 1.58f, 1.8f, 2, 2.4f, 2.62f},
    };
    // 1 + p/100 in floats lands one step off the nearest float for 18 % and 58 %; the
    // formula is what the battle applies, the list is its decimal reading.
    for (int kind = 0; kind < 32; ++kind) {
        float want = factors[kind % 4][kind / 4];
        int p = voidz::getperc(kind);
        // The second argument of nextafter only sets the direction: 1.18 moves one float up, 1.58
        // one float down.
        if (p == 18 || p == 58)
            EXPECT_EQ(voidz::getfactor(kind), std::nextafter(want, p == 18 ? 2.0f : 1.0f)) << kind;
        else
            EXPECT_EQ(voidz::getfactor(kind), want) << kind;
    }
    // Invalid kinds give the neutral factor, which leaves a multiplied value as it was.
    EXPECT_EQ(voidz::getfactor(-1), 1.0f);
    EXPECT_EQ(voidz::getfactor(32), 1.0f);
}

TEST(Voidz, SalePriceByLevel) {
    // Prices depend on level alone and don't rise steadily: level 4 sells for 2000, less than
    // level 3 at 2500.
    const int prices[8] = {100, 500, 500, 2500, 2000, 10000, 8000, 40000};
    for (int kind = 0; kind < 32; ++kind) EXPECT_EQ(voidz::getgsell(kind), prices[kind / 4]) << kind;
    EXPECT_EQ(voidz::getgsell(28), 40000);
    EXPECT_EQ(voidz::getgsell(16), 2000);
    EXPECT_EQ(voidz::getgsell(32), 0);
    EXPECT_EQ(voidz::getgsell(-1), 0);
}

TEST(Voidz, ArtifactSlotOpensAtAccountLevel40) {
    EXPECT_FALSE(voidz::slotopen(1));
    EXPECT_FALSE(voidz::slotopen(39));
    // The level is a float and must not be rounded up to the threshold.
    EXPECT_FALSE(voidz::slotopen(39.9f));
    EXPECT_TRUE(voidz::slotopen(40));
    EXPECT_TRUE(voidz::slotopen(300));
}

TEST(Voidz, StockScreenGatesByAccountLevel) {
    struct Case {
        float level;
        int openUpTo;  // kinds 0 .. openUpTo - 1 are shown
    };
    const Case cases[] = {{1, 8}, {99, 8}, {100, 16}, {179.9f, 16}, {180, 24}, {249, 24}, {250, 32}};
    for (const auto& c : cases)
        for (int kind = 0; kind < 32; ++kind)
            EXPECT_EQ(voidz::kindopen(kind, c.level), kind < c.openUpTo) << kind << " @" << c.level;
    EXPECT_FALSE(voidz::kindopen(32, 300));
    EXPECT_FALSE(voidz::kindopen(-1, 300));
}

}  // namespace
}  // namespace gm
