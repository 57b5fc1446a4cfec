// The rows of the event pages wait until their page is first shown or looked into, and then
// show what the panels set while they waited.
#include <gtest/gtest.h>

#include <string>

#include "eventsworld.h"
#include "events/chestcap.h"

namespace gm {
namespace {

const std::string P = "mainob/newevents/screen/pages/";

class EventPages : public test::EventsWorld {};

TEST_F(EventPages, RowsWaitForTheirPageAndTakeTheMarksSetMeanwhile) {
    start({{"collect0", 2}, {"collect1", 1}, {"superpacks1", 1}, {"supersignin", 2}});
    const char* waiting[] = {"newevents/screen/pages/collect", "newevents/screen/pages/packs",
                             "newevents/screen/pages/signin/days", "newevents/screen/pages/chests/missions",
                             "newevents/screen/pages/chests/chests",
                             "rechmad/screen/tiers", "zeventz/screen/main/level/bands"};
    for (const char* path : waiting) {
        const Object* o = w.find(std::string("mainob/") + path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(o->childrenWaiting()) << path;
    }

    // Set while the rows wait: a pack bought, a chest opened, a chest mission claimable.
    inv().diamonds = 1000000;
    ev().buy1();
    chestcap& chests = w.comp<chestcap>("mainob/chestcap");
    ev().keys = chests.price;
    chests.open(3);
    EXPECT_EQ(ev().keys, 0);
    chests.madmissiontiers[2] = -1;
    chests.checker();

    struct Case {
        std::string path;
        bool shown;
    };
    const Case cases[] = {
        {P + "collect/goal0/claim", false},   {P + "collect/goal0/claimed", true},
        {P + "collect/goal1/claim", true},    {P + "collect/goal1/claimed", false},
        {P + "collect/goal2/claim", false},   {P + "collect/collectedall", false},
        {P + "packs/pack0/bought", true},     {P + "packs/pack1/bought", true},
        {P + "packs/pack2/bought", false},    {P + "signin/days/day1/locked", true},
        {P + "signin/days/day2/locked", false}, {P + "chests/missions/mission2/claim", true},
        {P + "chests/missions/mission1/claim", false},
    };
    for (const Case& c : cases) EXPECT_EQ(on(c.path), c.shown) << c.path;
    for (int x : {3, 4}) {
        const std::string chest = P + "chests/chests/chest" + std::to_string(x);
        EXPECT_EQ(w.comp<Image>(chest).sprite, x == 3 ? chests.chestopened[3] : chests.chestpics[4]) << x;
        EXPECT_EQ(w.comp<Button>(chest).interactable, x != 3) << x;
    }
    // The clear-all mark keeps its place after the goals.
    const Object& collect = *w.find(P + "collect");
    EXPECT_EQ(collect.children().back()->name(), "collectedall");
    EXPECT_EQ(collect.children().front()->name(), "goal0");
}

}  // namespace
}  // namespace gm
