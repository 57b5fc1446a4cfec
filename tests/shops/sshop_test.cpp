/*
 * Plays the shop's tab2 page through a loaded hub. Most cases place keys in the record, open the
 * page, tap a row's buy control and compare the wallet, the row's text and the ordered record
 * writes. Row numbers start at 1 while the counters start at 0, so row k keeps its sales in
 * cshops(k-1). A counter runs from 0 to 2, and at 2 the row swaps its buy control for the bought
 * mark.
 */
#include "shops/sshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"

namespace gm {
namespace {

const std::string P = "mainob/shop/screen/";
const std::string S = P + "sshop/";

std::string row(int k) { return S + "item" + std::to_string(k) + "/"; }

class Sshop : public test::ShopWorld {
protected:
    // Stored keys to place in the record before the load.
    void start(const std::vector<std::pair<std::string, int>>& keys = {}) {
        // A failed ASSERT inside loadwith only leaves loadwith; this wrapper ends start too, so no
        // tap is sent to a hub that did not load.
        ASSERT_NO_FATAL_FAILURE(loadwith(keys));
        w.tap("mainob/shop/enter");
        w.tap(P + "tab2");
    }
    sshop& s() { return w.comp<sshop>("mainob/sshop"); }
    void buy(int k) {
        w.tap(row(k) + "buy");
    }
    std::string text(int k) { return w.comp<Label>(row(k) + "show").text(); }
    std::string quartzlabel() { return w.comp<Label>(S + "showqaurtz").text(); }
    // Gives an empty string while the error panel is hidden, so text left in a hidden label is not
    // taken for a new message.
    std::string message() { return w.shown(S + "error") ? w.comp<Label>(S + "error/text").text() : std::string(); }
};

TEST_F(Sshop, NewPlayerSeesEveryRowOnSaleAndStoredCountersShowTheirState) {
    start({{"quartz", 4321}, {"cshops1", 1}, {"cshops45", 2}});
    EXPECT_EQ(quartzlabel(), "4321");
    for (int k = 1; k <= sshop::kItems; ++k) {
        SCOPED_TRACE(k);
        // The stored cshops45 is 2, which sells out row 46, and cshops1 is 1, which leaves row 2
        // one sale.
        const bool sold = k == 46;
        EXPECT_EQ(w.shown(row(k) + "buy"), !sold);
        EXPECT_EQ(w.shown(row(k) + "bought"), sold);
        if (!sold) {
            EXPECT_EQ(text(k), k == 2 ? "BUY 1/2" : "BUY 2/2");
        }
    }
}

TEST_F(Sshop, EachItemChargesItsPriceAndPaysItsGoodsInWriteOrder) {
    // item, price, goods key, amount (from the page's table)
    struct Case { int k; int price; const char* goods; int amount; };
    const Case cases[] = {{1, 3000, "gold", 20000},        {6, 10000, "ticketa", 1},
                          {19, 16000, "lava", 500},        {30, 200000, "ticketss", 1},
                          {40, 700000, "ticketsss", 1},    {42, 900000, "darkingot", 30},
                          {46, 200000, "switchbook", 1}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        // Set in memory before the mark is taken, so the setup adds nothing to the list of writes
        // checked below.
        inv().quartz = c.price;   // exactly the price is enough
        // A reference to the live counter: after the purchase it reads the new amount, while
        // `before` keeps the old one.
        int& goods = *walletcounter(inv(), c.goods);
        const int before = goods;
        const size_t at = w.sets.size();
        buy(c.k);
        const std::string idx = "cshops" + std::to_string(c.k - 1);
        EXPECT_EQ(inv().quartz, 0);
        EXPECT_EQ(goods, before + c.amount);
        // The order is part of the check: payment first, then the goods, then the sale counter.
        EXPECT_EQ(writes(at), (std::vector<std::string>{"quartz", c.goods, idx}));
        EXPECT_EQ(stored(idx), "1");
        EXPECT_EQ(stored(c.goods), std::to_string(before + c.amount));
        EXPECT_EQ(text(c.k), "BUY 1/2");
        EXPECT_EQ(quartzlabel(), "0");
    }
}

TEST_F(Sshop, ShortPurseIsRefusedAndChangesNothing) {
    start();
    // One less than the 3000 that item 1 costs.
    inv().quartz = 2999;
    const int gold = inv().gold;
    const size_t at = w.sets.size();
    buy(1);
    EXPECT_EQ(message(), "Not enough Quartz");
    EXPECT_EQ(inv().quartz, 2999);
    EXPECT_EQ(inv().gold, gold);
    EXPECT_EQ(s().cshops[0], 0);
    EXPECT_TRUE(writes(at).empty());
    EXPECT_EQ(text(1), "BUY 2/2");
}

TEST_F(Sshop, SecondSaleSellsOutAndAThirdIsRefused) {
    start();
    // Enough for exactly two sales of item 3, as the zero balance after the second one shows.
    inv().quartz = 7000;
    buy(3);
    EXPECT_EQ(text(3), "BUY 1/2");
    buy(3);
    EXPECT_FALSE(w.shown(row(3) + "buy"));
    EXPECT_TRUE(w.shown(row(3) + "bought"));
    EXPECT_EQ(stored("cshops2"), "2");
    EXPECT_EQ(inv().quartz, 0);
    // The operation itself refuses a third sale, whatever the purse.
    inv().quartz = 100000;
    const size_t at = w.sets.size();
    // Called directly because the sold-out row no longer shows a control to tap. The refusal gives
    // the same message as a short purse, even with 100000 in hand.
    s().buy3();
    EXPECT_EQ(message(), "Not enough Quartz");
    EXPECT_EQ(inv().quartz, 100000);
    EXPECT_EQ(s().cshops[2], 2);
    EXPECT_TRUE(writes(at).empty());
}

TEST_F(Sshop, QuartzItemPaysBackMoreThanItCosts) {
    start();
    inv().quartz = 10000;
    const size_t at = w.sets.size();
    buy(35);
    EXPECT_EQ(inv().quartz, 12000);
    // Payment and goods land on one key in one update: it is written once, with the sum.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"quartz", "cshops34"}));
    EXPECT_EQ(stored("quartz"), "12000");
    EXPECT_EQ(quartzlabel(), "12000");
}

TEST_F(Sshop, VipItemRaisesThePointsAndTheHubLabel) {
    start({{"vip", 80}});
    inv().quartz = 20000;
    EXPECT_EQ(w.comp<herochoice>("mainob/herochoice").showvip->text(), "VIP 1");
    const size_t at = w.sets.size();
    // The 80 loaded points become 130, which passes the 100 needed for VIP 2. The points are
    // written ahead of the payment here.
    buy(36);
    EXPECT_EQ(w.comp<Purchaser>("mainob/Purchaser").vip, 130);
    EXPECT_EQ(w.comp<herochoice>("mainob/herochoice").showvip->text(), "VIP 2");
    EXPECT_EQ(writes(at), (std::vector<std::string>{"vip", "quartz", "cshops35"}));
    EXPECT_EQ(stored("vip"), "130");
}

TEST_F(Sshop, CountersSurviveADailyAndMonthlyReset) {
    // Stored day and month codes of long ago make this load run both resets.
    start({{"cshops7", 2}, {"cshops8", 1}, {"fulltime", 1}, {"arenaseason", 200001}});
    // Without this check the counters could pass merely because no reset had run.
    EXPECT_NE(stored("arenaseason"), "200001");   // the monthly reset ran
    EXPECT_EQ(s().cshops[7], 2);
    EXPECT_EQ(s().cshops[8], 1);
    EXPECT_TRUE(w.shown(row(8) + "bought"));
    EXPECT_EQ(text(9), "BUY 1/2");
}

}  // namespace
}  // namespace gm
