/*
 * Drives the battle screen's auto and speed switches and checks that what is visible agrees with
 * the record, in both directions. Each test gets its own opened world with the battle object
 * active. Taps go through control paths and are checked against the stored record, while direct
 * calls start from values written into the local one. Slot 5 holds auto and slot 6 the speed
 * index.
 */
#include "battle/battlesys.h"

#include <gtest/gtest.h>

#include "../core/startworld.h"

namespace gm {
namespace {

using test::StartWorld;

class BattleSwitches : public ::testing::Test {
protected:
    StartWorld w;
    battlesys* bm = nullptr;
    void SetUp() override {
        w.open();
        w.find("battle")->setActive(true);
        bm = &w.comp<battlesys>("battle");
    }
    // Gives -1 when no indicator is visible and 99 when several are, so a doubled indicator never
    // passes for a valid index.
    int speedshown() const {
        int n = -1;
        for (int i = 0; i < 3; ++i)
            if (w.shown("battle/speed" + std::to_string(i))) n = n == -1 ? i : 99;
        return n;
    }
};

TEST_F(BattleSwitches, AutoIsKeptInTheLocalRecord) {
    w.tap("battle/autoswitch");
    EXPECT_TRUE(w.shown("battle/auto"));
    EXPECT_EQ(w.stored().into[5], 1);
    w.tap("battle/autoswitch");
    EXPECT_FALSE(w.shown("battle/auto"));
    EXPECT_EQ(w.stored().into[5], 0);
}

TEST_F(BattleSwitches, SpeedControlCyclesAndStoresTheShownIndex) {
    for (int expect : {1, 2, 0, 1}) {
        // Taps the indicator visible before the step: expecting 1 taps (1 + 2) % 3 = 0, so the
        // cycle must start at speed 0.
        w.tap("battle/speed" + std::to_string((expect + 2) % 3));
        EXPECT_EQ(speedshown(), expect);
        EXPECT_EQ(w.stored().into[6], expect);
    }
    // Nothing shown: the stored speed stays, the record is still saved.
    for (auto& s : bm->spds) s->setActive(false);
    // The loop left 1 stored, so reading 2 afterwards proves that a save took place.
    w.local().into[6] = 2;
    bm->setspd();
    EXPECT_EQ(w.stored().into[6], 2);
}

TEST_F(BattleSwitches, GozShowsWhatTheRecordHolds) {
    struct Case {
        int autoon, speed;
        bool autoshown;
        int speedshown;
    };
    // Speed 7 matches no indicator, so the one left by the case before must be hidden.
    const Case cases[] = {{1, 2, true, 2}, {0, 0, false, 0}, {0, 1, false, 1}, {1, 7, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        bm->auto_->setActive(false);
        w.local().into[5] = c.autoon;
        w.local().into[6] = c.speed;
        bm->goz();
        EXPECT_EQ(w.shown("battle/auto"), c.autoshown);
        EXPECT_EQ(speedshown(), c.speedshown);
    }
    // It never hides a shown auto indicator.
    w.local().into[5] = 0;
    bm->goz();
    EXPECT_TRUE(w.shown("battle/auto"));
}

TEST_F(BattleSwitches, OneTemplatePerHeroKindThenTheMonsters) {
    ASSERT_GT(bm->herotemplates.size(), 55u);
    for (auto& t : bm->herotemplates) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->heroname.empty());
        EXPECT_EQ(t->anis().size(), 3u);
    }
    EXPECT_EQ(bm->templateid("Light Fairy"), 0);
    EXPECT_EQ(bm->templateid("Sledge of Mercy"), 54);
    EXPECT_GE(bm->templateid("Dark Rift"), 55);
    EXPECT_EQ(bm->templateid("dark rift"), -1);   // names are exact
    // Scripts place area effects at the center points; entry 2 is the boss point.
    ASSERT_GE(bm->center.size(), 7u);
    for (const ObjRef& c : bm->center) EXPECT_TRUE(c);
}

}  // namespace
}  // namespace gm
