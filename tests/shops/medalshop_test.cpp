/*
 * Checks how the medal shop's lock opens and how its items are sold. The lock needs level 300 and
 * every S-shop item sold out, and it is evaluated only at certain moments: on checkz, on entering
 * the shop, after an S-shop sale and after a level-up. Tests set the level or the medals directly,
 * which triggers no check, then cause one of these moments and read the lock's objects. Sales are
 * judged by the purse, the order of the keys written and the buy or bought mark on the row.
 */
#include "shops/medalshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "platform/widgets.h"
#include "shops/sshop.h"

namespace gm {
namespace {

const std::string P = "mainob/shop/screen/";
const std::string M = P + "medals/";
const std::string G = M + "page/";

// Rows count from 1 while their stored keys count from 0: item 4 keeps its sold mark in mshops3.
std::string row(int k) { return G + "item" + std::to_string(k) + "/"; }

class Medalshop : public test::ShopWorld {
protected:
    void start(const std::vector<std::pair<std::string, int>>& keys = {}) { loadwith(keys); }
    // Every S-shop counter at 2 but item `except` (1-based; 0 for none) at 1.
    static std::vector<std::pair<std::string, int>> sshopdone(int except = 0) {
        // A counter of 2 means sold out. The item named by `except` is left one sale short, so a
        // single buy completes the set: for 5 that is cshops4.
        std::vector<std::pair<std::string, int>> keys;
        for (int i = 0; i < sshop::kItems; ++i) keys.emplace_back("cshops" + std::to_string(i), i + 1 == except ? 1 : 2);
        return keys;
    }
    medalshop& m() { return w.comp<medalshop>("mainob/medalshop"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    // The lock's own objects, whether or not the shop panel is on view.
    bool on(const std::string& name) { return w.find(M + name)->activeSelf(); }
    // All four objects have to agree, so a lock that is only partly switched does not pass as
    // open.
    bool unlocked() { return !on("locked") && on("enter") && on("caption") && on("icon"); }
    void enterpage() {
        tap("mainob/shop/enter");
        tap(M + "enter");
    }
    // Empty unless the error panel is on view, whatever text its label still holds.
    std::string message() { return w.shown(G + "error") ? w.comp<Label>(G + "error/text").text() : std::string(); }
};

TEST_F(Medalshop, UnlockNeedsLevel300AndTheWholeSshop) {
    start(sshopdone());
    EXPECT_FALSE(unlocked());      // created before the record was loaded
    heroc().level = 299;
    m().checkz();
    EXPECT_FALSE(unlocked());
    heroc().level = 300;
    tap("mainob/shop/enter");      // entering the shop re-checks
    EXPECT_TRUE(unlocked());
    // A second check on an open lock must leave it open; checkz sets the state and does not toggle
    // it.
    m().checkz();
    EXPECT_TRUE(unlocked());
}

TEST_F(Medalshop, LastSshopSaleBelowLevel300LeavesItLocked) {
    start(sshopdone(5));
    heroc().level = 299;
    inv().quartz = 8000;
    // The sale raises cshops[4] from 1 to 2 and completes the set, but at level 299 the other
    // condition still fails.
    w.comp<sshop>("mainob/sshop").buy5();
    EXPECT_EQ(w.comp<sshop>("mainob/sshop").cshops[4], 2);
    EXPECT_FALSE(unlocked());
}

TEST_F(Medalshop, LastSshopSaleAtLevel300Unlocks) {
    start(sshopdone(5));
    heroc().level = 300;
    // Checked once before the sale to show that the level alone is not enough; after it the test
    // calls no checkz, so the sale itself has to run the check.
    m().checkz();
    EXPECT_FALSE(unlocked());
    inv().quartz = 8000;
    w.comp<sshop>("mainob/sshop").buy5();
    EXPECT_TRUE(unlocked());
}

TEST_F(Medalshop, LevelUpTo300Unlocks) {
    start(sshopdone());
    heroc().level = 299;
    heroc().exp = 1e9f;
    // Far more exp than one level takes, yet the level ends at exactly 300. The test calls no
    // checkz, so the level-up has to open the lock.
    heroc().checklvlup2();
    EXPECT_EQ(heroc().level, 300.f);
    EXPECT_TRUE(unlocked());
}

TEST_F(Medalshop, EachItemChargesItsPriceAndWritesItsKeysInOrder) {
    struct Case { int k; int price; std::vector<std::string> keys; };
    // The order differs by kind: items 1 and 2 write the charged medals first, items 3 and 6 write
    // the void entry before the medals. The sold mark comes last in each.
    const Case cases[] = {
        {1, 15000, {"medals", "ticketu", "mshops0"}},
        {2, 5000, {"medals", "music1", "mshops1"}},
        {3, 6000, {"void/voidzowned24", "medals", "mshops2"}},
        {6, 6000, {"void/voidzowned27", "medals", "mshops5"}},
    };
    start(sshopdone());
    heroc().level = 300;
    enterpage();
    for (int k = 1; k <= medalshop::kItems; ++k) EXPECT_TRUE(w.shown(row(k) + "buy")) << k;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        // The purse holds exactly the price, so any other charge shows up as a remainder or a
        // refusal.
        inv().medals = c.price;
        const size_t at = w.sets.size();
        tap(row(c.k) + "buy");
        EXPECT_EQ(inv().medals, 0);
        EXPECT_EQ(writes(at), c.keys);
        EXPECT_EQ(stored("mshops" + std::to_string(c.k - 1)), "1");
        EXPECT_FALSE(w.shown(row(c.k) + "buy"));
        EXPECT_TRUE(w.shown(row(c.k) + "bought"));
        EXPECT_EQ(w.comp<Label>(G + "showmedals").text(), "0");
    }
    EXPECT_EQ(inv().ticketu, 1);
    EXPECT_EQ(heroc().music[1], 1);
    EXPECT_EQ(stored("music1"), "1");
    EXPECT_EQ(w.comp<voidz>("mainob/voidz").voidzowned[24], 1);
    EXPECT_EQ(stored("void/voidzowned24"), "1");
}

// The page waits for its first showing; a sale by the operation meanwhile makes it, with
// the sold mark and the purse as the sale left them.
TEST_F(Medalshop, ThePageWaitsAndASaleMeanwhileLeavesItsMarks) {
    start(sshopdone());
    heroc().level = 300;
    EXPECT_TRUE(w.find(M + "page")->childrenWaiting());
    tap("mainob/shop/enter");
    EXPECT_TRUE(w.find(M + "page")->childrenWaiting()) << "the shop panel alone";
    // Calls the sale directly with the page still unmade. The marks it sets have to be there when
    // the page is first entered.
    inv().medals = 15000;
    m().buy1();
    EXPECT_FALSE(w.find(M + "page")->childrenWaiting());
    EXPECT_EQ(inv().medals, 0);
    tap(M + "enter");
    EXPECT_FALSE(w.shown(row(1) + "buy"));
    EXPECT_TRUE(w.shown(row(1) + "bought"));
    EXPECT_TRUE(w.shown(row(2) + "buy"));
    EXPECT_EQ(w.comp<Label>(G + "showmedals").text(), "0");
}

TEST_F(Medalshop, RefusalsChangeNothing) {
    auto keys = sshopdone();
    // Item 4 is sold from the start, so its row has to show that as soon as the page opens.
    keys.emplace_back("mshops3", 1);
    start(keys);
    heroc().level = 300;
    enterpage();
    EXPECT_FALSE(w.shown(row(4) + "buy"));
    EXPECT_TRUE(w.shown(row(4) + "bought"));
    // One medal below the price of 15000: the refusal must leave purse, goods and record as they
    // were.
    inv().medals = 14999;
    size_t at = w.sets.size();
    tap(row(1) + "buy");
    EXPECT_EQ(message(), "Not enough Medals");
    EXPECT_EQ(inv().medals, 14999);
    EXPECT_EQ(inv().ticketu, 0);
    EXPECT_TRUE(writes(at).empty());
    // A bought item is refused by its operation whatever the purse.
    inv().medals = 100000;
    at = w.sets.size();
    // The row's button is hidden, so the operation is called directly; it has to check the sold
    // mark itself and not rely on the button being gone.
    m().buy4();
    EXPECT_EQ(inv().medals, 100000);
    EXPECT_EQ(w.comp<voidz>("mainob/voidz").voidzowned[25], 0);
    EXPECT_TRUE(writes(at).empty());
}

}  // namespace
}  // namespace gm
