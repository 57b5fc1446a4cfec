#include "events/chestcap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../progression/trackerworld.h"

namespace gm {
namespace {

using test::TrackerWorld;

// Writes of any tier since `mark` (the load's idle accrual writes beside them).
long tierwrites(const TrackerWorld& w, size_t mark) {
    const std::vector<std::string> keys = w.keyssince(mark);
    return std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("madmissiontiers", 0) == 0; });
}

TEST(MadMission, AModeStepCountsItsTierDown) {
    struct Case {
        int before, after;
        bool saved, dots;
    };
    const Case cases[] = {
        {3, 2, true, false},    // counting down
        {1, -1, true, true},    // the last step makes the tier claimable
        {0, 0, false, false},   // not started: left alone
        {-1, -1, false, false}, // claimable already
        {-2, -2, false, false},
    };
    for (const Case& c : cases) {
        TrackerWorld w;
        ASSERT_TRUE(w.loadrecord({{"madmissiontiers5", c.before}, {"madmissiontiers1", 4}}));
        chestcap& cc = w.comp<chestcap>("mainob/chestcap");
        Object& dots = w.find("mainob/chestcap")->addChild("dots");
        for (const char* d : {"notfi", "notfi2"}) {
            dots.addChild(d).setActive(false);
            cc.notf.emplace_back(*dots.child(d));
        }
        const size_t mark = w.sets.size();
        cc.updt(5);
        w.engine.advanceFrames(2);
        const std::string why = "from " + std::to_string(c.before);
        EXPECT_EQ(cc.madmissiontiers[5], c.after) << why;
        EXPECT_EQ(cc.madmissiontiers[1], 4) << why;
        EXPECT_EQ(tierwrites(w, mark), c.saved ? 1 : 0) << why;
        if (c.saved) {
            EXPECT_EQ(w.stored("madmissiontiers5"), c.after) << why;
        }
        EXPECT_EQ(w.on("mainob/chestcap/dots/notfi"), c.dots) << why;
        EXPECT_EQ(w.on("mainob/chestcap/dots/notfi2"), c.dots) << why;
    }
}

TEST(MadMission, ATierOutsideTheListChangesNothing) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    chestcap& cc = w.comp<chestcap>("mainob/chestcap");
    const size_t mark = w.sets.size();
    cc.updt(7);
    cc.updt(-1);
    w.engine.advanceFrames(2);
    EXPECT_EQ(tierwrites(w, mark), 0);
}

}  // namespace
}  // namespace gm
