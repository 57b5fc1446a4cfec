#include "heroes/power.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "heroes/heroinv.h"
#include "platform/engine.h"

namespace gm {
namespace {

class PowerTest : public ::testing::Test {
protected:
    PowerTest() : engine_(EngineOptions{}) {
        // Kind 0: 1000/100/50/80; kind 1: 2000/300/100/90.
        addTemplate(1000, 100, 50, 80);
        addTemplate(2000, 300, 100, 90);
        lineup_.fill(-1);
    }
    void addTemplate(float h, float a, float d, float s) {
        hero& t = engine_.scene().create("template").add<hero>();
        t.maxhealth = h, t.dmg = a, t.defence = d, t.speed = s;
        templates_.emplace_back(t);
    }
    void place(int pos, int slot, int kind, int lvl) {
        lineup_[pos] = slot;
        roster_.heroesindex[slot] = kind;
        roster_.heroeslvl[slot] = lvl;
        roster_.eq1[slot] = roster_.eq2[slot] = roster_.eq3[slot] = roster_.eq4[slot] = 1;
    }
    float calc() const { return power::lineuppower(lineup_, roster_, templates_); }

    Engine engine_;
    std::vector<Ref<hero>> templates_;
    heroinv roster_;
    std::array<int, 9> lineup_;
};

TEST_F(PowerTest, EmptyLineupIsZero) {
    EXPECT_EQ(calc(), 0.0f);
}

TEST_F(PowerTest, WeightedStatsOfEachPlacedHero) {
    // Level 120 is rank 3; items at 1 add 50/10/8/12:
    // 2850 x 0.1 + 290 x 0.2 + 148 x 0.3 + 236 x 0.18 = 429.88
    place(4, 7, 0, 120);
    EXPECT_NEAR(calc(), 429.88, 1e-3);
    // Level 1 of kind 1 with a health item at 40 (2340):
    // 4350 x 0.1 + 311.5 x 0.2 + 108.5 x 0.3 + 102.45 x 0.18 = 548.291
    place(0, 2, 1, 1);
    roster_.eq1[2] = 40;
    EXPECT_NEAR(calc(), 429.88 + 548.291, 2e-3);
}

TEST_F(PowerTest, GearOutsideTheFormulaLeavesPowerUnchanged) {
    place(0, 0, 1, 305);
    const float before = calc();
    roster_.herorunes1[0] = 200;
    roster_.herorunes2[0] = 4;
    roster_.voidf[0] = 28;
    roster_.heroesform[0] = 5;
    roster_.tskill3[0] = 2;
    EXPECT_EQ(calc(), before);
}

TEST_F(PowerTest, PositionsThatHoldNoUsableHeroAddNothing) {
    place(0, 3, 0, 120);
    const float one = calc();
    lineup_[1] = 5;                 // a slot that holds no hero
    lineup_[2] = heroinv::slots;    // a slot outside the roster
    lineup_[3] = -7;
    place(4, 9, 40, 300);           // a kind without a template
    EXPECT_EQ(calc(), one);

    place(5, 11, 1, 50);
    engine_.scene().destroy(&templates_[1]->object());
    EXPECT_EQ(calc(), one);         // a template that is gone
}

}  // namespace
}  // namespace gm
