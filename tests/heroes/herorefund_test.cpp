/*
 * Checks the refund that mainhero::getrefund computes for one roster slot. Fixed cases pin amounts
 * worked by hand, and a sweep over levels compares the result with literal, a slow reference that
 * adds the cost of the upgrades one by one. oneHero builds a roster with a hero in slot 0, and the
 * tests then raise the fields they are about. Broken stored values and slots outside the roster
 * are covered too.
 */
#include "heroes/herorefund.h"

#include <gtest/gtest.h>

#include <climits>

#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {
namespace {

// The refund table summed level by level, as the upgrades charge it.
herorefund literal(const heroinv& inv, int s) {
    herorefund r;
    int ct = mainhero::getcosttier(inv.heroesindex[s]);
    // Step i is the upgrade from level i to i + 1, hence the end at level - 1. Multiples of 50
    // cost upstar instead of gold: at cost tier 1, level 51 refunds 49 x 40 = 1960 gold and 2
    // upstar for step 50.
    for (int i = 1; i <= inv.heroeslvl[s] - 1; ++i) {
        if (i % 50 != 0) r.gold += ct * mainhero::calcrank(i) * 40;
        else r.upstar += ct * mainhero::calcrank(i) * 2;
    }
    int f = inv.heroesform[s];
    if (f >= 1) r.upform += ct;
    if (f >= 2) r.upform += 2 * ct;
    const int sk[] = {inv.tskill1[s], inv.tskill2[s], inv.tskill3[s], inv.tskill4[s],
                      inv.tskill5[s], inv.tskill6[s]};
    for (int n = 1; n <= 6; ++n)
        if (sk[n - 1] >= 1) r.upform += 10 * n, r.magma += 1000 * n;
    if (inv.tskill7[s] >= 1) r.upform += 100, r.magma += 10000;
    for (int j = 3; j <= f; ++j) r.awakenbooks += 100 * (j - 2) * (ct - 2);
    for (int rune : {inv.herorunes1[s], inv.herorunes2[s]})
        for (int l = 1; l <= rune - 1; ++l) r.ores += 10 * (l / 50) + 10;
    int* books[] = {&r.bookhp, &r.bookattk, &r.bookdef, &r.bookspd};
    const int eq[] = {inv.eq1[s], inv.eq2[s], inv.eq3[s], inv.eq4[s]};
    // The step that reaches a multiple of 40 costs ten times the step before it: an item at level
    // 41 gives 38 x 5 + 50 + 10 = 250.
    for (int k = 0; k < 4; ++k)
        for (int l = 1; l <= eq[k] - 1; ++l)
            *books[k] += (l + 1) % 40 != 0 ? 5 * (l / 40) + 5 : 50 * (l / 40) + 50;
    return r;
}

heroinv oneHero(int kind, int lvl) {
    heroinv inv;
    inv.heroesindex[0] = kind;
    inv.heroeslvl[0] = lvl;
    // Level 1 is the unpaid base of an item, so a hero built here at level 1 refunds nothing until
    // a test raises something.
    inv.eq1[0] = inv.eq2[0] = inv.eq3[0] = inv.eq4[0] = 1;
    return inv;
}

TEST(Herorefund, WorkedValues) {
    struct Case {
        int kind, lvl, gold, upstar;
    };
    const Case levels[] = {
        {0, 1, 0, 0},       {0, 50, 1960, 0},  {0, 51, 1960, 2},
        {30, 100, 29400, 10}, {35, 1500, 9114000, 8700},
    };
    for (const auto& c : levels) {
        herorefund r = mainhero::getrefund(oneHero(c.kind, c.lvl), 0);
        EXPECT_EQ(r.gold, c.gold) << c.lvl;
        EXPECT_EQ(r.upstar, c.upstar) << c.lvl;
    }

    heroinv inv = oneHero(25, 1);  // cost tier 4
    // Form 5 has passed the awakening steps 3, 4 and 5, which gives 100 x (1 + 2 + 3) x (4 - 2) =
    // 1200 books.
    inv.heroesform[0] = 5;
    inv.eq1[0] = 41;
    inv.eq2[0] = 40;
    inv.eq3[0] = 80;
    inv.eq4[0] = 520;
    inv.herorunes1[0] = 51;
    inv.herorunes2[0] = 400;
    herorefund r = mainhero::getrefund(inv, 0);
    EXPECT_EQ(r.awakenbooks, 1200);
    EXPECT_EQ(r.upform, 4 + 8);
    EXPECT_EQ(r.bookhp, 250);
    EXPECT_EQ(r.bookattk, 240);
    EXPECT_EQ(r.bookdef, 730);
    EXPECT_EQ(r.bookspd, 22290);
    EXPECT_EQ(r.ores, 510 + 17990);
}

TEST(Herorefund, TranscendSkillsAndForms) {
    heroinv inv = oneHero(0, 1);
    inv.tskill1[0] = inv.tskill2[0] = inv.tskill3[0] = inv.tskill4[0] = 1;
    // Skill levels above 1 add nothing: skills 1 to 6 give 1000 x 21 magma and 10 x 21 upform, and
    // skill 7 adds 10000 and 100.
    inv.tskill5[0] = inv.tskill6[0] = 4;
    inv.tskill7[0] = 2;
    herorefund r = mainhero::getrefund(inv, 0);
    EXPECT_EQ(r.magma, 31000);
    EXPECT_EQ(r.upform, 310);

    struct Case {
        int form, upform;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{2, 9}, Case{9, 9}}) {
        heroinv a = oneHero(20, 1);  // cost tier 3
        a.heroesform[0] = c.form;
        EXPECT_EQ(mainhero::getrefund(a, 0).upform, c.upform) << c.form;
    }
}

TEST(Herorefund, FreshHeroPaysNothing) {
    heroinv inv = oneHero(12, 1);
    inv.herorunes1[0] = 1;
    EXPECT_EQ(mainhero::getrefund(inv, 0), herorefund{});
}

TEST(Herorefund, AwakeningBelowCostTierTwoIsNegative) {
    // Awakening exists only for kinds of cost tier 4 and up; reset pays only amounts above
    // 0, so the sign is kept rather than hidden.
    heroinv inv = oneHero(0, 1);
    inv.heroesform[0] = 4;
    EXPECT_EQ(mainhero::getrefund(inv, 0).awakenbooks, -300);
}

TEST(Herorefund, ClosedFormsMatchTheLevelByLevelSums) {
    for (int kind : {-1, 3, 17, 22, 27, 33, 37, 45, 60}) {
        // 7 shares no factor with 10, 40 or 50, so the sweep meets all the remainders at which
        // costs change.
        for (int lvl = 0; lvl <= 1600; lvl += 7) {
            heroinv inv = oneHero(kind, lvl);
            int s = 0;
            inv.heroesform[s] = lvl % 10;
            inv.eq1[s] = lvl % 530;
            inv.eq2[s] = (lvl * 3) % 530;
            inv.eq3[s] = lvl / 3 - 1;
            inv.eq4[s] = 520 - lvl % 521;
            inv.herorunes1[s] = lvl % 410;
            inv.herorunes2[s] = (lvl * 7) % 410 - 2;
            inv.tskill2[s] = lvl % 3;
            inv.tskill7[s] = lvl % 2;
            ASSERT_EQ(mainhero::getrefund(inv, s), literal(inv, s)) << kind << " " << lvl;
        }
    }
}

TEST(Herorefund, BrokenStoredValuesSaturateAndNeverStall) {
    // Too large for literal, whose int sums would overflow; the expected amounts stop at INT_MAX.
    heroinv inv = oneHero(35, INT_MAX);
    inv.heroesform[0] = INT_MAX;
    inv.eq1[0] = INT_MAX;
    inv.herorunes1[0] = INT_MAX;
    herorefund r = mainhero::getrefund(inv, 0);
    EXPECT_EQ(r.gold, INT_MAX);
    EXPECT_EQ(r.upstar, INT_MAX);
    EXPECT_EQ(r.awakenbooks, INT_MAX);
    EXPECT_EQ(r.bookhp, INT_MAX);
    EXPECT_EQ(r.ores, INT_MAX);

    heroinv low = oneHero(35, INT_MIN);
    low.eq2[0] = INT_MIN;
    low.heroesform[0] = INT_MIN;
    EXPECT_EQ(mainhero::getrefund(low, 0), herorefund{});
}

TEST(Herorefund, SlotOutsideTheRosterRefundsNothing) {
    heroinv inv = oneHero(10, 300);
    EXPECT_EQ(mainhero::getrefund(inv, -1), herorefund{});
    EXPECT_EQ(mainhero::getrefund(inv, heroinv::slots), herorefund{});
}

}  // namespace
}  // namespace gm
