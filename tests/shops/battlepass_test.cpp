/*
 * Drives the battle pass panel the way a player would: a stored record is put into a HubWorld,
 * loaded, and the panel is opened and its buttons tapped. Results are then checked in the
 * components' fields, in what the screen shows and in the user keys written to the database. The
 * account level has to be set between the load and the first open, because that open fixes the
 * reward multiplier and the ticket kind. Tests that need several loads or another date build
 * worlds of their own instead of using the fixture's.
 */
#include "shops/battlepass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string B = "mainob/battlepass/";
const std::string S = B + "screen/";

// A player of this month and week (no reset, no weekly season change at load).
Json record(Json extra = Json::object()) {
    Json r = {{"tutorailstate", 3}, {"fulltime", 260307}, {"arenaseason", 202603}, {"missionsseason", 260307}};
    // A key in `extra` replaces the default of the same name, so a test can also override the
    // dates.
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

// gtest builds a new fixture, and so a new world, for each test; no tokens or claims carry over
// from one to the next.
class Pass : public ::testing::Test {
protected:
    // Loads `rec`, sets the account level and opens the panel.
    void begin(Json rec, float level = 10) {
        w.put(w.user(), record(std::move(rec)));
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
        // Set before the tap on "enter", since a level changed after the first open no longer
        // affects the multiplier or the ticket. The default of 10 gives multiplier 3 and ticket
        // kind 1.
        heroc().level = level;
        w.tap(B + "enter");
    }
    battlepass& bp() { return w.comp<battlepass>("mainob/battlepass"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    herochoice& heroc() { return w.comp<herochoice>("mainob/herochoice"); }
    void tap(const std::string& name) { w.tap(S + name); }
    // The dot sits on the hub's button, outside the screen, so it can be checked with the panel
    // closed.
    bool dot() { return w.shown(B + "notifiy"); }
    // Row 1 is the free row and any other number the premium one. Tiles count from 0: tile(1, 0)
    // is the first free tier.
    smallhero& tile(int row, int i) { return w.comp<smallhero>(S + (row == 1 ? "free/parent1" : "premium/parent2") + "/tile" + std::to_string(i)); }
    // Reads the database rather than the component, after two frames have run. The value comes
    // back as text, so numbers are compared as strings.
    std::string stored(const std::string& key) {
        w.engine.advanceFrames(2);
        return w.get(w.user(key)).text();
    }
    // `mark` is the size of w.sets taken just before an action; the result is the user keys
    // written since, in order. An empty list means that the action stored nothing.
    std::vector<std::string> keyssince(size_t mark) { return w.userwrites(mark); }
    HubWorld w;
};

TEST_F(Pass, FirstTierFreeClaimPaysPremiumWaitsForThePurchase) {
    begin({{"bptokens", 60}});
    EXPECT_TRUE(dot());
    EXPECT_EQ(bp().multiplier, 3);
    // Both first tiles are lit, bought or not.
    for (int row : {1, 2}) {
        EXPECT_TRUE(tile(row, 0).heroob->activeSelf()) << row;
        EXPECT_FALSE(tile(row, 1).heroob->activeSelf()) << row;
    }
    EXPECT_EQ(w.comp<Image>(S + "free/parent1/tile0").sprite, "bpunclaimed");
    EXPECT_EQ(w.comp<Image>(S + "premium/parent2/tile0").sprite, "bpunclaimed2");

    size_t mark = w.sets.size();
    tap("premium/claimsuper");
    // The premium tile is lit but the pass is not bought, so the claim must neither store anything
    // nor move tier2.
    EXPECT_TRUE(keyssince(mark).empty());
    EXPECT_EQ(bp().tier2, 0);

    mark = w.sets.size();
    tap("free/claimnormal");
    EXPECT_EQ(keyssince(mark), (std::vector<std::string>{"diamonds", "bptier"}));
    // 300 for the first free tier, times the multiplier 3.
    EXPECT_EQ(inv().diamonds, 900);
    EXPECT_EQ(stored("bptier"), "1");
    EXPECT_TRUE(tile(1, 0).cancelo->activeSelf());
    EXPECT_FALSE(tile(1, 0).heroob->activeSelf());
    // The claimed tier looks claimed; one not reached yet does not.
    EXPECT_EQ(w.comp<Image>(S + "free/parent1/tile0").sprite, "bpclaimed");
    EXPECT_EQ(w.comp<Image>(S + "free/parent1/tile1").sprite, "bpclaimed-ahead");
    // One sound for the one claim that paid; the premium claim refused above made none.
    EXPECT_EQ(w.comp<AudioSource>(S + "aud").plays(), 1);
    // 60 tokens do not reach the second free tier; the unbought premium row lights nothing.
    EXPECT_FALSE(dot());
    // Each tier takes 60 tokens, so the second needs 120 and this claim is refused.
    mark = w.sets.size();
    tap("free/claimnormal");
    EXPECT_TRUE(keyssince(mark).empty());
}

TEST_F(Pass, PremiumPurchaseNeedsGoldBarsThenItsRowClaims) {
    // One gold bar short of the price of 100.
    begin({{"bptokens", 60}, {"opgold", 99}});
    tap("premium/buy1");
    tap("buydialog/open");
    EXPECT_EQ(w.comp<Label>(S + "error/text").text(), "Not enough Gold bars");
    EXPECT_TRUE(w.shown(S + "error"));
    EXPECT_EQ(bp().boughtbp, 0);
    EXPECT_EQ(inv().opgold, 99);
    EXPECT_TRUE(w.shown(S + "premium/buy1"));
    EXPECT_FALSE(w.shown(S + "premium/buy3"));

    // Exactly the price, set in the loaded component: the purchase must go through and leave 0.
    inv().opgold = 100;
    size_t mark = w.sets.size();
    tap("premium/buy1");
    EXPECT_TRUE(keyssince(mark).empty());   // the dialog asks first
    tap("buydialog/open");
    EXPECT_EQ(keyssince(mark), (std::vector<std::string>{"opgold", "boughtbp"}));
    EXPECT_EQ(stored("boughtbp"), "1");
    EXPECT_EQ(inv().opgold, 0);
    EXPECT_FALSE(w.shown(S + "premium/buy1"));

    mark = w.sets.size();
    tap("premium/claimsuper");
    EXPECT_EQ(keyssince(mark), (std::vector<std::string>{"diamonds", "bptier2"}));
    // 500 for the first premium tier, times 3.
    EXPECT_EQ(inv().diamonds, 1500);
    EXPECT_EQ(bp().tier2, 1);
}

TEST_F(Pass, AtTheCapBothRowsClaimToTheEndAndPayTheirTables) {
    // 3000 tokens are the cap: 50 tiers of 60 each.
    begin({{"bptokens", 3000}, {"boughtbp", 1}}, 10);
    for (int i = 0; i < 50; ++i) {
        tap("free/claimnormal");
        tap("premium/claimsuper");
    }
    EXPECT_EQ(bp().tier, 50);
    EXPECT_EQ(bp().tier2, 50);
    EXPECT_FALSE(dot());
    // Both rows are at their end, so a 51st claim must store nothing.
    const size_t mark = w.sets.size();
    tap("free/claimnormal");
    tap("premium/claimsuper");
    EXPECT_TRUE(keyssince(mark).empty());
    // m = 3; free and premium rows added, ticket kind 1 for a level below 50.
    EXPECT_EQ(inv().diamonds, (11 * 300 + 11 * 500) * 3);
    EXPECT_EQ(inv().upstar, (8 * 5 + 8 * 8) * 3);
    EXPECT_EQ(inv().book3, (8 * 2 + 10 * 3) * 3);
    // This reward is not scaled by the multiplier: 60 + 90 = 150.
    EXPECT_EQ(inv().benergy, 6 * 10 + 6 * 15);
    EXPECT_EQ(inv().upform, (5 * 2 + 5 * 3) * 3);
    EXPECT_EQ(inv().gold, (7 * 6000 + 8 * 12500) * 3);
    EXPECT_EQ(inv().opgold, 15);
    // One ticket from the last tier of each row.
    EXPECT_EQ(inv().ticketa, 2);
    // vip is not the level on the label: 10 of it still shows as VIP 0.
    EXPECT_EQ(w.comp<Purchaser>("mainob/Purchaser").vip, 10);
    EXPECT_EQ(stored("vip"), "10");
    EXPECT_EQ(heroc().showvip->text(), "VIP 0");
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(tile(1, i).cancelo->activeSelf()) << i;
        EXPECT_FALSE(tile(2, i).heroob->activeSelf()) << i;
    }
}

TEST_F(Pass, LevelAtFirstOpenFixesMultiplierTicketAndLabels) {
    // The levels stand on both sides of the steps: 49 and 50 change the ticket kind, 149 and 150
    // the multiplier. `key` is the user key under which that kind of ticket is stored.
    struct c {
        float level;
        int multiplier, ticket;
        const char* key;
    } cases[] = {{49, 3, 1, "ticketa"}, {50, 3, 2, "tickets"}, {149, 3, 3, "ticketss"},
                 {150, 5, 3, "ticketss"}, {200, 5, 4, "ticketsss"}, {300, 5, 4, "ticketsss"}};
    for (const c& x : cases) {
        HubWorld fresh;
        // With 49 free tiers already claimed, the single claim at the end of the loop pays tier
        // 50, the ticket.
        fresh.put(fresh.user(), record({{"bptokens", 3000}, {"bptier", 49}}));
        ASSERT_TRUE(fresh.load());
        fresh.comp<herochoice>("mainob/herochoice").level = x.level;
        fresh.tap(B + "enter");
        auto& pass = fresh.comp<battlepass>("mainob/battlepass");
        EXPECT_EQ(pass.multiplier, x.multiplier) << x.level;
        EXPECT_EQ(pass.ticketz, x.ticket) << x.level;
        // Here 5 means the free row and 6 the premium one, unlike tile(), where the free row is 1.
        auto amount = [&](int row, int i) {
            return fresh.comp<Label>(S + (row == 5 ? "free/parent1" : "premium/parent2") + "/tile" + std::to_string(i) + "/amount").text();
        };
        // 900 at level 49 and 1500 at level 150.
        EXPECT_EQ(amount(5, 0), std::to_string(300 * x.multiplier)) << x.level;
        EXPECT_EQ(amount(6, 2), std::to_string(12500 * x.multiplier)) << x.level;
        // Amounts that stay the same at either multiplier; tile 49 is the single ticket.
        for (auto [row, i, fixed] : {std::tuple{5, 3, "10"}, {5, 9, "5"}, {5, 34, "5"}, {5, 49, "1"},
                                     {6, 6, "15"}, {6, 31, "5"}, {6, 49, "1"}})
            EXPECT_EQ(amount(row, i), fixed) << x.level << " " << row << "/" << i;
        // The last tier of both rows shows the ticket the title shows.
        const std::string ticket = fresh.comp<Image>(S + "title").sprite;
        EXPECT_EQ(ticket == "ticketa", x.ticket == 1) << x.level;
        for (const char* row : {"free/parent1", "premium/parent2"})
            EXPECT_EQ(fresh.comp<Image>(S + row + "/tile49/amount").sprite, ticket) << x.level << " " << row;
        // A later level-up and a second open change nothing this load.
        fresh.comp<herochoice>("mainob/herochoice").level = 250;
        // For the cases that began at 3, working the multiplier out again at level 250 would give
        // 5, so these checks would fail.
        pass.open();
        EXPECT_EQ(pass.multiplier, x.multiplier);
        EXPECT_EQ(amount(5, 0), std::to_string(300 * x.multiplier)) << x.level;
        fresh.tap(S + "free/claimnormal");
        fresh.engine.advanceFrames(2);
        // The ticket paid is also the kind fixed at the first open, not the one for level 250.
        EXPECT_EQ(fresh.get(fresh.user(x.key)).text(), "1") << x.level;
    }
}

// Opened before its rows were ever shown or looked into, the pass still shows its ticket, its
// level's amounts and its claimed and next tiers on them.
TEST_F(Pass, RowsLookedAtAfterTheOpenShowItsTicketAmountsAndTiers) {
    w.put(w.user(), record({{"bptokens", 3000}, {"bptier", 3}, {"bptier2", 1}, {"boughtbp", 1}}));
    ASSERT_TRUE(w.load());
    heroc().level = 150;
    // Makes sure that the rows' children are still waiting when the pass opens; otherwise the test
    // would not cover rows filled in later.
    for (const char* row : {"free/parent1", "premium/parent2"})
        ASSERT_TRUE(w.engine.scene().find(S + row)->childrenWaiting()) << row;
    bp().open();
    const std::string ticket = w.comp<Image>(S + "title").sprite;
    // Level 150 gives ticket kind 3, so the title must have left the sprite of kind 1.
    EXPECT_NE(ticket, "ticketa");
    for (const char* row : {"free/parent1", "premium/parent2"})
        EXPECT_EQ(w.comp<Image>(S + row + "/tile49/amount").sprite, ticket) << row;
    auto amount = [&](const char* row, int i) {
        return w.comp<Label>(S + row + "/tile" + std::to_string(i) + "/amount").text();
    };
    // The multiplier is 5 here: 300 * 5 = 1500 and 12500 * 5 = 62500, while 10 and 15 are not
    // scaled.
    EXPECT_EQ(amount("free/parent1", 0), "1500");
    EXPECT_EQ(amount("free/parent1", 3), "10");
    EXPECT_EQ(amount("premium/parent2", 2), "62500");
    EXPECT_EQ(amount("premium/parent2", 6), "15");
    // Tiers below the claimed count are crossed out and only the next one is lit: free tiles 0 to
    // 2 and then 3, premium tile 0 and then 1.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tile(1, i).cancelo->activeSelf(), i < 3) << i;
        EXPECT_EQ(tile(1, i).heroob->activeSelf(), i == 3) << i;
        EXPECT_EQ(tile(2, i).cancelo->activeSelf(), i < 1) << i;
        EXPECT_EQ(tile(2, i).heroob->activeSelf(), i == 1) << i;
    }
}

TEST_F(Pass, TierPurchaseCostsGoldBarsAndPaysDiamondsAboveTheCap) {
    struct c {
        int tokens, opgold, endtokens, diamonds;
    } cases[] = {{0, 4, 60, 0}, {2970, 4, 3000, 120}, {3000, 10, 3000, 240}};
    // A purchase costs 4 gold bars and adds 60 tokens; each token above 3000 becomes 4 diamonds.
    // From 2970 it would reach 3030, so 30 are over and pay 120; from 3000 all 60 are over and pay
    // 240.
    for (const c& x : cases) {
        HubWorld fresh;
        fresh.put(fresh.user(), record({{"bptokens", x.tokens}, {"opgold", x.opgold}}));
        ASSERT_TRUE(fresh.load());
        fresh.tap(B + "enter");
        fresh.tap(S + "buytier");
        auto& pass = fresh.comp<battlepass>("mainob/battlepass");
        EXPECT_EQ(pass.bptokens, x.endtokens) << x.tokens;
        auto& wallet = fresh.comp<inventory>("mainob/inventory");
        EXPECT_EQ(wallet.diamonds, x.diamonds) << x.tokens;
        EXPECT_EQ(wallet.opgold, x.opgold - 4) << x.tokens;
        EXPECT_EQ(fresh.comp<Label>(S + "showtokens").text(), std::to_string(x.endtokens));
        EXPECT_FLOAT_EQ(fresh.comp<Image>(S + "showfill").fill(), x.endtokens / 3000.0f);
        fresh.engine.advanceFrames(2);
        EXPECT_EQ(fresh.get(fresh.user("bptokens")).text(), std::to_string(x.endtokens));
    }
    // Three gold bars buy nothing.
    begin({{"bptokens", 10}, {"opgold", 3}});
    const size_t mark = w.sets.size();
    tap("buytier");
    EXPECT_TRUE(keyssince(mark).empty());
    EXPECT_EQ(bp().bptokens, 10);
    EXPECT_EQ(w.comp<Label>(S + "error/text").text(), "Not enough Gold bars");
}

TEST(PassSeason, NewMonthClearsThePassAtLoad) {
    HubWorld w;
    // Written out instead of using record(): fulltime and arenaseason are from February, while
    // missionsseason is the current one, so the month alone has changed.
    w.put(w.user(), {{"tutorailstate", 3}, {"fulltime", 260228}, {"arenaseason", 202602}, {"missionsseason", 260307},
                     {"bptokens", 2400}, {"bptier", 30}, {"bptier2", 12}, {"boughtbp", 1}});
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    auto& pass = w.comp<battlepass>("mainob/battlepass");
    EXPECT_EQ(pass.bptokens, 0);
    EXPECT_EQ(pass.tier, 0);
    EXPECT_EQ(pass.tier2, 0);
    EXPECT_EQ(pass.boughtbp, 0);
    // The zeros must reach the database too, or the next load would bring the old pass back.
    for (const char* k : {"bptokens", "bptier", "bptier2", "boughtbp"}) EXPECT_EQ(w.get(w.user(k)).text(), "0") << k;
    EXPECT_FALSE(w.shown(B + "notifiy"));
    w.tap(B + "enter");
    EXPECT_TRUE(w.shown(S + "premium/buy1"));
    // The old record had claimed 30 tiers, so this mark would show if the tiles still followed it.
    EXPECT_FALSE(w.shown(S + "free/parent1/tile0/cancelo"));
    // The same month again: a second load keeps what this one stores.
    pass.bptokens = 120;
    w.tap(S + "free/claimnormal");
    w.engine.advanceFrames(2);
    // A second world on the first one's database stands for a restart in the same month: the
    // claimed tier must survive it.
    HubWorld again(w.db);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.comp<battlepass>("mainob/battlepass").tier, 1);
}

TEST(PassSeason, TimeLeftInTheMonth) {
    // The texts fit a month ending at 23:59:59 on its last day: from 21:30:00 that leaves 2 hours
    // and 29 full minutes. 2028 is a leap year, so on 28 February one whole day is left. Only the
    // case with less than a day is red.
    struct c {
        UtcTime at;
        std::string text;
        bool red;
    } cases[] = {{{2026, 3, 31, 21, 30, 0}, "2 Hours left and 29 Minutes left", true},
                 {{2026, 4, 1, 8, 0, 0}, "29 Days left", false},
                 {{2028, 2, 28, 8, 0, 0}, "1 Days left", false}};
    for (const c& x : cases) {
        HubWorld w(EmbeddedDb::openInMemory(), x.at);
        // record() is not used, as its dates belong to one fixed month and these cases run on
        // other dates.
        w.put(w.user(), {{"tutorailstate", 3}});
        ASSERT_TRUE(w.load());
        w.tap(B + "enter");
        const Label& l = w.comp<Label>(S + "showtimeleft");
        EXPECT_EQ(l.text(), x.text);
        EXPECT_EQ(l.color == (Color{1, 0, 0, 1}), x.red) << x.text;
    }
}

TEST(PassDot, MissionTokensAndTheOtherRowKeepTheDot) {
    HubWorld w;
    w.put(w.user(), record({{"bptokens", 110}, {"bptier", 1}, {"boughtbp", 1}}));
    ASSERT_TRUE(w.load());
    auto& pass = w.comp<battlepass>("mainob/battlepass");
    // Free row needs 120, the bought premium row 60: the dot is on from the load.
    EXPECT_TRUE(w.shown(B + "notifiy"));
    // The premium row moves on to its second tier, which needs 120 as the free one does; 110
    // tokens reach neither, so the dot goes out.
    pass.claimsuper();
    EXPECT_FALSE(w.shown(B + "notifiy"));
    pass.bptokens += 10;
    // The tokens were raised directly in the field, so the dot is worked out again by hand; 120 is
    // exactly enough.
    pass.notfi();
    EXPECT_TRUE(w.shown(B + "notifiy"));
}

}  // namespace
}  // namespace gm
