// Adding to a wallet counter near the top of its range stops at the top: a counter never
// wraps into a negative number, in memory or in the store.
#include "core/counters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "hubworld.h"
#include "events/chestcap.h"
#include "gear/inventory.h"
#include "platform/store_desktop.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"

namespace gm {
namespace {

constexpr int kTop = std::numeric_limits<int>::max();
// 647 below the top, so adding 5000 must stop at kTop instead of passing it.
constexpr int kNear = 2147483000;

TEST(Counters, AddingStopsAtTheEndsOfTheRange) {
    EXPECT_EQ(addcapped(kNear, 5000), kTop);
    EXPECT_EQ(addcapped(kTop, kTop), kTop);
    EXPECT_EQ(addcapped(-kNear, -5000), std::numeric_limits<int>::min());
    // Away from the ends it is a plain sum.
    EXPECT_EQ(addcapped(7, -3), 4);
    int c = kNear;
    addto(c, 5000);
    EXPECT_EQ(c, kTop);
}

// One way of earning a counter: the record puts the counter just under the top, and act has to
// earn enough to reach it. From kNear that takes at least 647, from kTop - 100 at least 100.
struct Grant {
    const char* name;
    Json record;      // beside the tutorial state
    std::function<void(test::HubWorld&)> act;
    const char* key;  // the counter that reaches the top
};

// Found by googletest through the argument's namespace; it prints the case name instead of the
// struct's raw bytes.
void PrintTo(const Grant& g, std::ostream* os) { *os << g.name; }

class CounterGrants : public ::testing::TestWithParam<Grant> {};

TEST_P(CounterGrants, StopAtTheTopOfTheRange) {
    const Grant& g = GetParam();
    test::HubWorld w;
    w.pasttutorial();
    // The record goes in before load(), so the counter takes the same way into memory as a
    // player's saved one.
    for (const auto& [k, v] : g.record.items()) w.put(w.user(k), v);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(1);
    g.act(w);
    // Gives the write time to arrive, since the counter is checked in the store as well as in
    // memory.
    w.engine.advanceSeconds(1);
    EXPECT_EQ(*walletcounter(w.comp<inventory>("mainob/inventory"), g.key), kTop);
    EXPECT_EQ(w.get(w.user(g.key)).toInt(), kTop);
}

// The last argument names each test after its case, so the names must be unique and fit for a test
// name.
INSTANTIATE_TEST_SUITE_P(
    Counters, CounterGrants,
    ::testing::Values(
        Grant{"keys_into_diamonds", {{"keys", 5}, {"diamonds", kNear}},
              [](test::HubWorld& w) { w.comp<chestcap>("mainob/chestcap").transfer(); }, "diamonds"},
        Grant{"mad_mission", {{"madmissiontiers0", -1}, {"madmissiontiers1", 3}, {"madmissiontiers2", 3},
                              {"madmissiontiers3", 3}, {"madmissiontiers4", 3}, {"madmissiontiers5", 3},
                              {"diamonds", kNear}},
              [](test::HubWorld& w) { w.comp<chestcap>("mainob/chestcap").claim1(); }, "diamonds"},
        Grant{"shop_sale", {{"diamonds", 150}, {"gold", kTop - 100}},
              [](test::HubWorld& w) {
                  w.comp<Button>("mainob/shop/enter").tap();
                  w.comp<Button>("mainob/shop/screen/items/offer0").tap();
              },
              "gold"},
        Grant{"gold_bars_bought", {{"opgold", kTop - 5}, {"vv", 2}},
              [](test::HubWorld& w) {
                  // The outcome is queued before the purchase starts, so the desktop store has a
                  // paid result to give.
                  dynamic_cast<DesktopStore&>(w.engine.store()).queue({DesktopStore::Outcome::Kind::Pay, {}});
                  w.comp<Purchaser>("mainob/Purchaser").buygold(1);
              },
              "opgold"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gm
