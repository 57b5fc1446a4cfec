/*
 * Checks a ladder in which one chosen hero faces five enemies of a single kind, from its load-day
 * period to its reward claim. A test seeds stored values, loads a world, opens the mode, and then
 * touches controls or calls the component directly. The seed is read at load, so later changes are
 * made on the live components. A won stage goes through rollrew, which moves the ladder on and
 * lays out three offers, and then through claim, which pays one of them.
 */
#include "modes/ladders/oneheroarmy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/chestcap.h"
#include "ladderworld.h"
#include "progression/missions.h"

namespace gm {
namespace {

using test::HubWorld;
using test::LadderWorld;

TEST(OneHeroArmy, ThePeriodCountsLoadDays) {
    struct Load {
        UtcTime day;
        int timeoha;   // after the load
    };
    // The first run loads on three days in a row and timeoha goes 2, 1, 2. In the second run five
    // days pass between the loads, yet the value still drops by just one, so it counts days with a
    // load and not calendar days.
    const std::vector<std::vector<Load>> runs = {
        {{{2026, 3, 7, 9, 0, 0}, 2}, {{2026, 3, 8, 9, 0, 0}, 1}, {{2026, 3, 9, 9, 0, 0}, 2}},
        {{{2026, 3, 7, 9, 0, 0}, 2}, {{2026, 3, 12, 9, 0, 0}, 1}},
    };
    for (const auto& loads : runs) {
        // One database outlives the worlds of a run, so each load starts from what the load before
        // it wrote.
        auto shared = EmbeddedDb::openInMemory();
        for (size_t i = 0; i < loads.size(); ++i) {
            HubWorld w(shared, loads[i].day);
            if (i == 0) w.put(w.user(), Json{{"tutorailstate", 3}, {"oneman", 7}});   // a new player
            ASSERT_TRUE(w.load());
            const oneheroarmy& o = w.comp<oneheroarmy>("mainob/oneheroarmy");
            EXPECT_EQ(o.timeoha, loads[i].timeoha) << "load " << i;
            EXPECT_EQ(w.get(w.user("timeoha")).toInt(), loads[i].timeoha) << "load " << i;
            // A value of 2 marks the start of a period: the seeded oneman of 7 is back at 1 and
            // the opener's mark is lit.
            if (loads[i].timeoha == 2) {
                EXPECT_EQ(o.oneman, 1) << "load " << i;
                EXPECT_TRUE(w.find("mainob/explore/oneheroarmy/opener/notfz")->activeSelf()) << "load " << i;
            }
        }
    }
}

TEST(OneHeroArmy, ThePeriodLabelIsWrittenAtTheFirstShowing) {
    // Period 2 is shown in days, period 1 in hours and minutes. The clock stands at 18:47, and 5
    // hours 12 minutes later it is 23:59, so the last day is counted to its final minute.
    for (int period : {2, 1}) {
        LadderWorld w({2026, 3, 7, 18, 47, 0});
        ASSERT_TRUE(w.loadmodes({{"timeoha", period}}));
        w.openmode("oneheroarmy");
        EXPECT_EQ(w.label("mainob/oneheroarmy/panel/showtimeleft"),
                  period == 2 ? "1 Days left" : "5 Hours left and 12 Minutes left");
    }
}

TEST(OneHeroArmy, ABattleNeedsAChosenHeroAndFieldsFiveEnemies) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"timeoha", 2}, {"oneman", 3}, {"level", 60}}));
    w.hero(4, 0, 50);
    w.openmode("oneheroarmy");
    w.touch("mainob/oneheroarmy/panel/battle");
    EXPECT_EQ(w.message("mainob/oneheroarmy/panel/error"), "Please choose a hero first");
    // An index is set here, so the refusal must come from the hero's kind and not from a missing
    // choice.
    w.oha().choosehero(4);   // a hero of kind 0 counts as none
    w.touch("mainob/oneheroarmy/panel/battle");
    EXPECT_FALSE(w.shown("battle"));

    w.touch("mainob/oneheroarmy/panel/hero");
    ASSERT_TRUE(w.shown("mainob/oneheroarmy/panel/picker/pick"));
    w.pickslot("mainob/oneheroarmy/panel/picker/pick", 0);
    EXPECT_EQ(w.oha().choosenhero, 0);
    EXPECT_EQ(w.label("mainob/oneheroarmy/panel/hero/showlvl"), "Lv. 1");
    w.touch("mainob/oneheroarmy/panel/battle");
    battlesys& bm = w.bm();
    EXPECT_EQ(bm.battletype, oneheroarmy::modenumber);
    ASSERT_EQ(bm.heroes.size(), 1u);
    EXPECT_EQ(bm.heroes[0]->ownindex, 2);
    EXPECT_EQ(bm.heroes[0]->object().position, bm.posally[4]->position);
    ASSERT_EQ(bm.enemies.size(), 5u);
    // The column is the stage less one: oneman 3 reads column 2. All five enemies share this kind.
    const int kind = w.oha().enemies[0][2];
    const hero& base = w.tmpl(kind);
    for (size_t i = 0; i < 5; ++i) {
        hero& e = w.enemy(i);
        EXPECT_EQ(w.templateof(e), kind);
        EXPECT_FLOAT_EQ(e.maxhealth, base.maxhealth * 50);
        EXPECT_EQ(w.level(e), "500");
        // The five stand on every second point, 0, 2, 4, 6 and 8, and their sorting orders step
        // down with them: 12, 10, 8, 6, 4.
        EXPECT_EQ(e.object().position, bm.posenemy[2 * i]->position);
        EXPECT_EQ((e.sortcontrol ? *e.sortcontrol : e.object()).sortingOrder, 12 - 2 * static_cast<int>(i));
    }
}

TEST(OneHeroArmy, AWinOffersThreeRewardsOfWhichOneIsPaid) {
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"timeoha", 2}, {"oneman", 10}, {"weekly1", 2}, {"level", 60},
                             {"missionsseason", 260307}}));
    w.openmode("oneheroarmy");
    // The count must start above 1, so that the drop by one is seen away from the bottom of its
    // range.
    const int mad = w.comp<chestcap>("mainob/chestcap").madmissiontiers[2];
    ASSERT_GT(mad, 1);
    w.oha().rollrew();
    EXPECT_EQ(w.comp<missions>("mainob/missions").weekly[1], 1);
    EXPECT_EQ(w.comp<chestcap>("mainob/chestcap").madmissiontiers[2], mad - 1);   // the mad-mission count
    // Stage 10 is the last. Storing 11 is what marks the ladder as cleared and hides the battle
    // button.
    EXPECT_EQ(w.stored("oneman"), 11);
    EXPECT_EQ(w.label("mainob/oneheroarmy/panel/showstage"), "CLEARED");
    EXPECT_FALSE(w.on("mainob/oneheroarmy/panel/battle"));
    ASSERT_TRUE(w.shown("mainob/oneheroarmy/panel/rewmune"));
    ASSERT_EQ(w.oha().rews.size(), 3u);
    // Equal offers make the payout independent of the roll: kind 2 at level 60 pays 3000 gold,
    // whichever is tapped.
    w.oha().rews = {2, 2, 2};
    w.touch("mainob/oneheroarmy/panel/rewmune/offer1");
    EXPECT_EQ(w.stored("gold"), 3000);
    EXPECT_FALSE(w.shown("mainob/oneheroarmy/panel/rewmune"));
    // Another tap of the same win pays nothing.
    w.oha().claim(0);
    w.oha().claim(2);
    EXPECT_EQ(w.inv().gold, 3000);
}

TEST(OneHeroArmy, RewardsGoByThePlayerLevelAtTheClaim) {
    struct Case {
        int kind;
        float level;
        int counter, amount;
    };
    // The rows sit on the edges. Kind 6 has a step of its own inside a band, 1 at level 119 and 2
    // at 120, and moves to another counter at 200. Level 300 still pays, while 301 gives counter
    // -1 with amount 0, which means no reward.
    const Case cases[] = {
        {5, 99, 0, 1000},  {8, 99, 0, 1000},  {5, 100, 21, 200}, {8, 100, 24, 50},
        {6, 119, 17, 1},   {6, 120, 17, 2},   {6, 200, 26, 1},   {12, 160, 5, 3},
        {8, 170, 24, 200}, {2, 300, 1, 8000}, {2, 301, -1, 0},   {0, 250, 11, 1},
    };
    for (const Case& c : cases) {
        const oneheroarmy::reward r = oneheroarmy::rewardof(c.kind, c.level);
        EXPECT_EQ(r.counter, c.counter) << c.kind << " at " << c.level;
        EXPECT_EQ(r.amount, c.amount) << c.kind << " at " << c.level;
    }
    struct Band {
        float level;
        int band;
    };
    // Levels are floats and are not rounded up: 99.5 stays in band 1, and band 2 begins at exactly
    // 100.
    for (const Band b : {Band{99.5f, 1}, Band{100, 2}, Band{149, 2}, Band{150, 3}, Band{199, 3}, Band{200, 4},
                         Band{249, 4}, Band{250, 5}, Band{300, 5}})
        EXPECT_EQ(oneheroarmy::bandof(b.level), b.band) << b.level;

    // Rolled below 100, claimed at 100: the band of the claim pays.
    LadderWorld w;
    ASSERT_TRUE(w.loadmodes({{"timeoha", 2}, {"oneman", 1}}));
    w.heroc().level = 99;
    w.oha().rollrew();
    w.oha().rews = {5, 5, 5};
    // The level changes between the roll and the claim. Kind 5 would pay 1000 of counter 0 at
    // level 99, but pays 200 magma at 100.
    w.heroc().level = 100;
    w.oha().claim(0);
    EXPECT_EQ(w.stored("magma"), 200);
}

}  // namespace
}  // namespace gm
