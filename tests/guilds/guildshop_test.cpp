/*
 * Buys from the guild shop and checks that guild stones fall by the price and goods rise by the
 * offered amount. The first test goes through a player's taps and also looks at the store and the
 * label; the second calls the purchase methods directly at chosen prices. Both need a loaded hub
 * whose player belongs to a guild, which SetUp writes before loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "guilds/guildshop.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string S = "mainob/guildshop/screen/";

class GuildOffers : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        w.atlevel(10);   // guilds open from level 10
        w.put("guilds/state/uid1server3", "Wolves");   // a member: the guild panel holds the shop
        w.put("guilds/guild/Wolves", Json{{"type", 0}, {"disc", "x"}});
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }
    guildshop& shop() { return w.comp<guildshop>("mainob/guildshop"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    // A hidden panel counts as no message, whatever text its label still holds.
    std::string message() { return w.find(S + "error")->activeSelf() ? w.comp<Label>(S + "error/text").text() : std::string(); }
    HubWorld w;
};

TEST_F(GuildOffers, AnOfferPaysItsPriceAndAddsItsGoodsUntilTheStonesRunOut) {
    // Exactly the price of one purchase: 800 stones buy 10000 gold and leave 0, so the second tap
    // is refused.
    inv().guildstone = 800;
    const int gold = inv().gold;
    w.tap("mainob/guild/open");
    w.engine.advanceFrames(10);
    w.tap("mainob/guild/screen/guildpanel/shop");
    ASSERT_TRUE(w.shown(S + "guild"));
    w.tap(S + "guild/buy1");
    w.engine.advanceFrames(3);
    EXPECT_EQ(inv().guildstone, 0);
    EXPECT_EQ(inv().gold, gold + 10000);
    EXPECT_EQ(w.get(w.user("guildstone")).toInt(), 0);
    EXPECT_EQ(w.get(w.user("gold")).toInt(), gold + 10000);
    EXPECT_EQ(w.comp<Label>(S + "guild/showgstone").text(), "0");
    w.tap(S + "guild/buy1");
    EXPECT_EQ(message(), "Not enough Guild stones");
    EXPECT_EQ(inv().gold, gold + 10000);
}

TEST_F(GuildOffers, EachOfferHasItsPrice) {
    struct Case {
        int offer, stones, left;
        int inventory::*goods;
        int amount;
    };
    const Case cases[] = {
        {9, 14999, 14999, &inventory::switchbook, 0}, {9, 15000, 0, &inventory::switchbook, 1},
        {7, 1200, 0, &inventory::quartz, 3000},       {7, 1199, 1199, &inventory::quartz, 0},
        {2, 1000, 0, &inventory::upstar, 25},         {10, 3500, 0, &inventory::darkingot, 1},
    };
    // Offers are numbered from 1 and this array from 0, hence the subtraction in the call.
    void (guildshop::*ops[])() = {&guildshop::buy1, &guildshop::buy2, &guildshop::buy3, &guildshop::buy4, &guildshop::buy5,
                                  &guildshop::buy6, &guildshop::buy7, &guildshop::buy8, &guildshop::buy9, &guildshop::buy10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        inv().guildstone = c.stones;
        // Taken anew for each case because purchases add up: the 3000 quartz bought at 1200 stones
        // are already there when the refused case at 1199 runs.
        const int before = inv().*c.goods;
        (shop().*ops[c.offer - 1])();
        EXPECT_EQ(inv().guildstone, c.left);
        EXPECT_EQ(inv().*c.goods, before + c.amount);
    }
}

}  // namespace
}  // namespace gm
