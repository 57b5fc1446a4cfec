// A battle draws from a random stream of its own: the hub's timers that draw meanwhile (the
// idle accrual's 30 s tick) change nothing of it, so a seed replays on any screen.
#include <gtest/gtest.h>

#include "battle/battlesys.h"
#include "battle/headless.h"
#include "core/hubworld.h"

namespace gm {
namespace {

headless::lineup six(std::initializer_list<int> kinds) {
    headless::lineup l;
    for (int k : kinds) l.push_back(headless::fighter{k, 50, 1, {}});
    return l;
}

TEST(BattleStream, ASeededHubBattleEqualsTheSameSeedOnAFreshScreenAndHeadless) {
    const headless::lineup player = six({5, 6, 7, 8, 9, 5});
    const headless::lineup enemy = six({9, 8, 7, 6, 5, 6});
    test::HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    w.put(w.user("stage"), 5);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    battlesys& bm = w.comp<battlesys>("battle");
    bm.object().setActive(true);
    headless::arena fresh;
    const struct {
        int speed, fps;
    } runs[] = {{2, 60}, {1, 30}};
    for (const auto& r : runs)
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", speed " + std::to_string(r.speed) + ", " +
                         std::to_string(r.fps) + " frames a second");
            headless::options o;
            o.seed = seed;
            o.speed = r.speed;
            o.fps = r.fps;
            const headless::result alone = headless::run(player, enemy, o);
            EXPECT_EQ(headless::describe(fresh.run(player, enemy, o)), headless::describe(alone));
            EXPECT_EQ(headless::describe(headless::runOn(w.engine, bm, player, enemy, o)), headless::describe(alone));
        }
}

}  // namespace
}  // namespace gm
