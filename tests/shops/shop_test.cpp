/*
 * Drives the shop screen through simulated taps, holds and frames, and checks the counters in
 * memory, the values stored and the order in which they are written. The ShopPanel fixture loads a
 * world and enters the shop before a case starts; a case then notes w.sets.size(), acts, and
 * passes that mark to writes() to see only what was written since. Single taps are checked against
 * the kOffers table, while the hold cases step time by frames, because repeats change memory only
 * and the end of the hold does the saving. The last test needs no world: it feeds bad JSON to
 * readtrades and checks the error text.
 */
#include "shops/shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopworld.h"
#include "gear/inventory.h"
#include "modes/idle/idlestuff.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/exshop.h"
#include "shops/trade.h"
#include "shops/ushop.h"

namespace gm {
namespace {

// Ends in a slash, so object names are appended to it directly.
const std::string P = "mainob/shop/screen/";
constexpr float kFrame = 0.25f;   // a slow frame: the first repeat comes in the second frame

class ShopPanel : public test::ShopWorld {
protected:
    void SetUp() override {
        // A fatal failure in loadwith returns from SetUp here, and gtest then skips the test body,
        // so no case runs on a half-loaded world.
        ASSERT_NO_FATAL_FAILURE(loadwith());
        // The idle accrual's 30 s repeat writes its stamp behind the shop; these cases
        // count the shop's own writes.
        w.comp<idlestuff>("mainob/idlestuff").cancelInvoke("Upd");
        tap("mainob/shop/enter");
    }
    shop& sh() { return w.comp<shop>("mainob/shop"); }
    test::PlayerControl button(const std::string& path) const { return {w, P + path}; }
    void frames(int n) { w.engine.advanceFrames(n, kFrame); }
    // The message of an error panel on view, empty when none shows.
    std::string message(const std::string& panel) {
        // Visibility is tested before the label is read, so text left in a hidden panel counts as
        // no message.
        return w.shown(P + panel) ? w.comp<Label>(P + panel + "/text").text() : std::string();
    }
};

// One expected trade: price units of the counter named pays buy amount units of the counter named
// gives. The two names also serve as the keys expected in the write log, and shortpurse is the
// message shown when pays is too low.
struct offer {
    int index;
    const char* pays;
    int price;
    const char* gives;
    int amount;
    const char* shortpurse;
};

// Offer 8, for example, takes 2 opgold and gives 3 book1. In these rows pays and gives always
// differ, which lets the loop below set both counters independently. Index 12 is left out because
// the screen has no such offer.
const offer kOffers[] = {
    {0, "diamonds", 150, "gold", 400, "Not enough diamonds"},
    {1, "diamonds", 200, "upstar", 1, "Not enough diamonds"},
    {2, "diamonds", 100, "book1", 1, "Not enough diamonds"},
    {3, "diamonds", 1500, "upform", 1, "Not enough diamonds"},
    {4, "diamonds", 50, "bookattk", 5, "Not enough diamonds"},
    {5, "diamonds", 50, "bookhp", 5, "Not enough diamonds"},
    {6, "diamonds", 50, "bookdef", 5, "Not enough diamonds"},
    {7, "diamonds", 50, "bookspd", 5, "Not enough diamonds"},
    {8, "opgold", 2, "book1", 3, "Not enough Gold bars"},
    {9, "opgold", 2, "bdiamonds", 4, "Not enough Gold bars"},
    {10, "opgold", 2, "benergy", 2, "Not enough Gold bars"},
    {11, "opgold", 12, "upform", 1, "Not enough Gold bars"},
    {13, "opgold", 5, "upstar", 3, "Not enough Gold bars"},
    {14, "diamonds", 40, "ores", 10, "Not enough diamonds"},
    {15, "opgold", 1, "ores", 30, "Not enough Gold bars"},
    {16, "diamonds", 400, "book2", 1, "Not enough diamonds"},
    {17, "diamonds", 2000, "book3", 1, "Not enough diamonds"},
    {18, "diamonds", 300, "quartz", 100, "Not enough diamonds"},
    {19, "diamonds", 1200, "magma", 100, "Not enough diamonds"},
    {20, "opgold", 3, "book2", 1, "Not enough Gold bars"},
    {21, "opgold", 15, "book3", 1, "Not enough Gold bars"},
    {22, "opgold", 3, "quartz", 120, "Not enough Gold bars"},
    {23, "opgold", 10, "magma", 100, "Not enough Gold bars"},
    {24, "opgold", 3, "gold", 1000, "Not enough Gold bars"},
    {25, "diamonds", 250, "lava", 5, "Not enough diamonds"},
    {26, "diamonds", 300, "lava", 15, "Not enough diamonds"},
    {27, "diamonds", 500, "lava", 50, "Not enough diamonds"},
    {28, "opgold", 2, "lava", 5, "Not enough Gold bars"},
    {29, "opgold", 3, "lava", 18, "Not enough Gold bars"},
    {30, "opgold", 5, "lava", 60, "Not enough Gold bars"},
};

TEST_F(ShopPanel, EachOfferChargesPaysAndSavesThenRefusesAShortPurse) {
    EXPECT_EQ(w.find(P + "items/offer12"), nullptr);
    for (const offer& o : kOffers) {
        const std::string name = "items/offer" + std::to_string(o.index);
        counter(o.pays) = o.price;   // exactly the price
        // A nonzero start shows that the purchase adds to the counter instead of overwriting it:
        // offer 0 must end at 7 + 400 = 407.
        counter(o.gives) = 7;
        const size_t at = w.sets.size();
        tap("mainob/shop/screen/" + name);
        EXPECT_EQ(counter(o.pays), 0) << o.index;
        EXPECT_EQ(counter(o.gives), 7 + o.amount) << o.index;
        // The tap's release writes the counters as they were, then the purchase writes them.
        const std::vector<std::string> order =
            o.index == 16 ? std::vector<std::string>{o.gives, o.pays} : std::vector<std::string>{o.pays, o.gives};
        // For offer 16 the full list is book2, diamonds, diamonds, book2: only the release's pair
        // is reversed, and the purchase still writes the price counter first.
        std::vector<std::string> expected = order;
        expected.insert(expected.end(), {o.pays, o.gives});
        EXPECT_EQ(writes(at), expected) << o.index;
        EXPECT_EQ(stored(o.pays), "0") << o.index;
        EXPECT_EQ(stored(o.gives), std::to_string(7 + o.amount)) << o.index;

        // The first tap left the price counter at 0 and no price is below 1, so this second tap
        // must be refused.
        const size_t again = w.sets.size();
        tap("mainob/shop/screen/" + name);
        EXPECT_EQ(counter(o.gives), 7 + o.amount) << o.index;
        EXPECT_EQ(message("error"), o.shortpurse) << o.index;
        EXPECT_EQ(writes(again), order) << o.index;   // only the release's
        w.engine.advanceSeconds(3);                     // the panel hides again
        EXPECT_EQ(message("error"), "") << o.index;
    }
    // One sound for each of the 30 rows, although each row is tapped twice: a refused tap plays
    // none.
    EXPECT_EQ(w.comp<AudioSource>(P + "items/buyaud").plays(), 30);
}

TEST_F(ShopPanel, NoLimitAnOfferSellsAsLongAsTheCurrencyLasts) {
    // 3000 diamonds pay for exactly 20 purchases of 150, giving 20 * 400 = 8000 gold. The empty
    // message at the end shows that the twentieth, which spends the last 150, is not refused.
    inv().diamonds = 150 * 20;
    for (int i = 0; i < 20; ++i) tap(P + "items/offer0");
    EXPECT_EQ(inv().diamonds, 0);
    EXPECT_EQ(inv().gold, 8000);
    EXPECT_EQ(message("error"), "");
}

TEST_F(ShopPanel, HoldRepeatsAfterHalfASecondSavesOnceAndEndsAtAShortPurse) {
    inv().opgold = 7;
    const size_t at = w.sets.size();
    button("items/offer8").press();
    frames(1);
    EXPECT_EQ(inv().opgold, 7);   // 0.25 s: nothing yet
    frames(3);                    // one purchase a frame from 0.5 s on
    // Repeats at 0.5, 0.75 and 1.0 s each took 2 opgold and gave 3 book1: 7 - 6 = 1 and 3 * 3 = 9.
    EXPECT_EQ(inv().opgold, 1);
    EXPECT_EQ(inv().book1, 9);
    EXPECT_TRUE(writes(at).empty());
    EXPECT_TRUE(sh().lvlupspambool);
    frames(1);   // the fourth repeat finds too little
    EXPECT_FALSE(sh().lvlupspambool);
    EXPECT_EQ(message("error"), "Not enough Gold bars");
    // Running short ends the hold and saves both counters once, without waiting for the button to
    // come up.
    EXPECT_EQ(writes(at), (std::vector<std::string>{"opgold", "book1"}));
    EXPECT_EQ(stored("opgold"), "1");
    EXPECT_EQ(stored("book1"), "9");
    const size_t rel = w.sets.size();
    button("items/offer8").release();
    // The release still writes its pair after the hold has ended by itself, but it buys nothing
    // more.
    EXPECT_EQ(writes(rel), (std::vector<std::string>{"opgold", "book1"}));
    EXPECT_EQ(inv().book1, 9);
}

TEST_F(ShopPanel, ALongHoldWritesEachCounterOnceOnRelease) {
    inv().diamonds = 100000;
    const size_t at = w.sets.size();
    button("items/offer2").press();
    w.engine.advanceSeconds(1.5);   // 60 frames a second: a repeat every 3 frames
    EXPECT_TRUE(writes(at).empty());
    button("items/offer2").release();
    const int bought = inv().book1;
    // A loose lower bound, so the case does not hang on the exact frame of the first repeat; the
    // remaining checks are worked out from the number actually bought.
    EXPECT_GT(bought, 10);
    EXPECT_EQ(inv().diamonds, 100000 - 100 * bought);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"diamonds", "book1"}));
    EXPECT_EQ(stored("book1"), std::to_string(bought));
    EXPECT_EQ(stored("diamonds"), std::to_string(100000 - 100 * bought));
}

TEST_F(ShopPanel, HoldEndingsWithoutAPurchase) {
    inv().diamonds = 100000;
    // No offer 12: the hold buys nothing and its release writes nothing.
    size_t at = w.sets.size();
    // Called directly because there is no button to press for this index.
    sh().openlvlup(12);
    frames(6);
    sh().closelvlup();
    EXPECT_TRUE(writes(at).empty());
    EXPECT_EQ(inv().diamonds, 100000);

    // A second press ends the hold with its writes and starts none.
    sh().openlvlup(0);
    // Two frames make 0.5 s, just enough for one repeat: 400 gold for 150 diamonds.
    frames(2);
    at = w.sets.size();
    sh().openlvlup(1);
    EXPECT_FALSE(sh().lvlupspambool);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"diamonds", "gold"}));
    // Still 0, so the press that ended the hold did not buy offer 1 either.
    EXPECT_EQ(inv().upstar, 0);
    EXPECT_EQ(inv().gold, 400);

    // A sub-menu switch ends the hold and writes before the pages change.
    sh().openlvlup(0);
    frames(2);
    at = w.sets.size();
    tap(P + "tab1");
    EXPECT_FALSE(sh().lvlupspambool);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"diamonds", "gold"}));
    // Two holds of offer 0 with one repeat each: 2 * 400.
    EXPECT_EQ(stored("gold"), "800");
    EXPECT_FALSE(w.shown(P + "items"));
    EXPECT_TRUE(w.shown(P + "exchange"));
    EXPECT_TRUE(w.shown(P + "tab1/on"));
    EXPECT_FALSE(w.shown(P + "tab0/on"));
}

TEST_F(ShopPanel, OpenmasterRefreshesOnlyTheFirstPageOnView) {
    inv().lava = 77;
    inv().book1 = 5;
    // With both pages on view, the sshop page comes ahead of tickets, so the tickets label must
    // stay empty. The exchange label stays empty as well, its page not being on view yet.
    show(ObjRef(w.find(P + "sshop")));
    show(ObjRef(w.find(P + "tickets")));
    sh().openmaster();
    EXPECT_EQ(w.comp<Label>(P + "tickets/showlava").text(), "");
    EXPECT_EQ(w.comp<Label>(P + "exchange/showres/0").text(), "");
    show(ObjRef(w.find(P + "sshop")), false);
    sh().openmaster();
    EXPECT_EQ(w.comp<Label>(P + "tickets/showlava").text(), "77");
    // Tickets is still on view here, yet exchange is the page refreshed, so exchange also comes
    // ahead of tickets.
    show(ObjRef(w.find(P + "exchange")));
    sh().openmaster();
    EXPECT_EQ(w.comp<Label>(P + "exchange/showres/0").text(), "5");
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The three cases are an unknown currency, a price of zero and an index used twice. Each must
// throw a DataError whose text holds both the file name and the list name; an exception of another
// type is not caught here and fails the test.
TEST(ShopData, BadEntriesAreRefusedNamingFileAndEntry) {
    const char* cases[] = {
        R"([{"pays": "gems", "price": 1, "gives": "gold", "amount": 1}])",
        R"([{"pays": "diamonds", "price": 0, "gives": "gold", "amount": 1}])",
        R"([{"index": 3, "pays": "diamonds", "price": 1, "gives": "gold", "amount": 1},
            {"index": 3, "pays": "diamonds", "price": 1, "gives": "gold", "amount": 1}])",
    };
    for (const char* text : cases) {
        const nlohmann::json j = nlohmann::json::parse(text);
        try {
            readtrades(DataReader("shops.json", j, "offers"));
            // Reached only when readtrades accepts the bad entry; the JSON text is printed to tell
            // which case it was.
            ADD_FAILURE() << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("shops.json: offers"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gm
