/*
 * Drives the shop's exchange page through its own controls and checks the wallet, the messages and
 * the database writes that follow. A test sets inventory fields directly, takes the length of the
 * world's write list as a mark, presses or taps a control, and compares the keys written since the
 * mark, in order. A held control repeats with the engine's frames, so the number of frames
 * advanced decides how many exchanges take place. The ticket page is covered as well, because its
 * prices have to match what the exchange pays back for a ticket.
 */
#include "shops/exshop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shopworld.h"
#include "gear/inventory.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/shop.h"
#include "shops/trade.h"
#include "shops/ushop.h"

namespace gm {
namespace {

const std::string P = "mainob/shop/screen/";
// Built from P, so P has to stand first: objects at namespace scope in one source file are
// initialised in the order they are written.
const std::string X = P + "exchange/";
const std::string T = P + "tickets/";
constexpr float kFrame = 0.25f;   // a slow frame: the first repeat comes in the second frame

class Exchange : public test::ShopWorld {
protected:
    void SetUp() override {
        // A fatal failure inside loadwith ends only loadwith; the macro ends SetUp too, before any
        // control is tapped.
        ASSERT_NO_FATAL_FAILURE(loadwith());
        tap("mainob/shop/enter");
        tap(P + "tab1");
    }
    // The component sits on the page object itself, so the trailing slash of X is cut off to get
    // its path.
    exshop& ex() { return w.comp<exshop>(X.substr(0, X.size() - 1)); }
    void frames(int n) { w.engine.advanceFrames(n, kFrame); }
    // Empty when the page's error panel is not on view, so old text left in a hidden panel does
    // not count as a message.
    std::string message(const std::string& page) {
        return w.shown(page + "error") ? w.comp<Label>(page + "error/text").text() : std::string();
    }
    // Lets the error panel run out, so that the next check of the same text needs a new message.
    void hidemessages() { w.engine.advanceSeconds(3); }
};

TEST_F(Exchange, BookHoldEndsAtAShortPurseWithItsWrites) {
    // Each repeat takes 100 books for 120 lava: 250 books pay for two, leaving 50 books and 240
    // lava. The third, in the fourth frame, falls short, which ends the hold and writes both keys
    // for the first time.
    inv().book1 = 250;
    const size_t at = w.sets.size();
    w.press(X + "exchange0");
    frames(3);   // two repeats
    EXPECT_EQ(inv().lava, 240);
    EXPECT_EQ(inv().book1, 50);
    EXPECT_EQ(w.comp<Label>(X + "showres/0").text(), "50");   // the labels follow each repeat
    EXPECT_TRUE(writes(at).empty());
    frames(1);
    EXPECT_FALSE(ex().lvlupspambool);
    EXPECT_EQ(message(X), "Not enough resources");
    EXPECT_EQ(writes(at), (std::vector<std::string>{"lava", "book1"}));
    const size_t rel = w.sets.size();
    w.comp<Button>(X + "exchange0").release();
    // The release writes both keys again, although the hold had already ended by itself.
    EXPECT_EQ(writes(rel), (std::vector<std::string>{"lava", "book1"}));
    EXPECT_EQ(stored("lava"), "240");
    EXPECT_EQ(stored("book1"), "50");
}

TEST_F(Exchange, MedalHoldSavesEachRepeatAndKeepsTryingWhenShort) {
    // A repeat costs 10000 quartz for 100 medals, so 25000 pays for two. Unlike the book exchange,
    // each repeat writes its keys at once and a shortage does not end the hold.
    inv().quartz = 25000;
    const size_t at = w.sets.size();
    w.press(X + "exchange7");
    frames(3);
    EXPECT_EQ(inv().medals, 200);
    EXPECT_EQ(inv().quartz, 5000);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"medals", "quartz", "medals", "quartz"}));
    frames(1);
    EXPECT_TRUE(ex().lvlupspambool);
    EXPECT_EQ(message(X), "Not enough resources");
    EXPECT_TRUE(w.comp<Animation>(X + "error").isPlaying());
    // Two sounds for two paid repeats: the refused third one is silent.
    EXPECT_EQ(w.comp<AudioSource>(X + "buyaud").plays(), 2);
    const size_t rel = w.sets.size();
    w.comp<Button>(X + "exchange7").release();
    EXPECT_EQ(writes(rel), (std::vector<std::string>{"quartz", "medals"}));
    EXPECT_EQ(stored("quartz"), "5000");
    EXPECT_EQ(stored("medals"), "200");
}

TEST_F(Exchange, GoldConversionsRoundTripAndExactCostLeavesZero) {
    struct pair {
        const char* there;
        const char* back;
        const char* a;
        int acost;
        const char* b;
        int bcost;
    };
    const pair cases[] = {
        {"exchange3", "exchange4", "upstar", 20, "gold", 10800},
        {"exchange6", "exchange5", "upform", 5, "gold", 20000},
    };
    for (const pair& c : cases) {
        // Exactly the cost of one exchange: 20 upstar become 10800 gold, which buys the same 20
        // upstar back with nothing left over.
        counter(c.a) = c.acost;
        counter(c.b) = 0;
        tap(X + c.there);
        EXPECT_EQ(counter(c.a), 0) << c.there;
        EXPECT_EQ(counter(c.b), c.bcost) << c.there;
        tap(X + c.back);
        EXPECT_EQ(counter(c.a), c.acost) << c.back;
        EXPECT_EQ(counter(c.b), 0) << c.back;
        EXPECT_EQ(stored(c.a), std::to_string(c.acost)) << c.back;
        EXPECT_EQ(stored(c.b), "0") << c.back;
    }
    EXPECT_EQ(message(X), "");
}

TEST_F(Exchange, TicketsPayBackWhatTheTicketShopCharges) {
    // Button and counter share the ticket's name; the A ticket is not sold back.
    struct row {
        const char* ticket;
        int lava;
    };
    const row rows[] = {
        {"ticketa", 100}, {"tickets", 1500}, {"ticketss", 15000}, {"ticketsss", 100000}, {"ticketu", 600000},
    };
    for (const row& r : rows) {
        counter(r.ticket) = 1;
        inv().lava = 0;
        size_t at = w.sets.size();
        tap(X + r.ticket);
        EXPECT_EQ(counter(r.ticket), 0) << r.ticket;
        EXPECT_EQ(inv().lava, r.lava) << r.ticket;
        EXPECT_EQ(writes(at), (std::vector<std::string>{r.ticket, "lava"})) << r.ticket;
        // With no ticket left the exchange is refused.
        tap(X + r.ticket);
        EXPECT_EQ(inv().lava, r.lava) << r.ticket;
        EXPECT_EQ(message(X), "Not enough resources") << r.ticket;
        hidemessages();
    }
    tap(P + "tab3");
    const std::pair<const char*, int> sold[] = {
        {"buyticket1", 1500}, {"buyticket2", 15000}, {"buyticket3", 100000}, {"buyticket4", 600000}};
    const char* tickets[] = {"tickets", "ticketss", "ticketsss", "ticketu"};
    for (int i = 0; i < 4; ++i) {
        // Holding exactly the price proves it both ways: a lower charge would leave lava over, a
        // higher one would refuse the sale. The second tap then meets an empty purse.
        inv().lava = sold[i].second;   // exactly the cost
        counter(tickets[i]) = 0;
        const size_t at = w.sets.size();
        tap(T + sold[i].first);
        EXPECT_EQ(inv().lava, 0) << sold[i].first;
        EXPECT_EQ(counter(tickets[i]), 1) << sold[i].first;
        EXPECT_EQ(w.comp<Label>(T + "showlava").text(), "0");
        EXPECT_EQ(writes(at), (std::vector<std::string>{"lava", tickets[i]})) << sold[i].first;
        EXPECT_EQ(stored(tickets[i]), "1");
        tap(T + sold[i].first);
        EXPECT_EQ(counter(tickets[i]), 1) << sold[i].first;
        EXPECT_EQ(message(T), "Not enough Lava Bars") << sold[i].first;
        hidemessages();
    }
}

TEST_F(Exchange, HoldOnAnIndexWithoutAnExchangeDoesNothing) {
    inv().book1 = 1000;
    const size_t at = w.sets.size();
    // The page's controls used here end at exchange7, so index 8 has nothing to repeat, and
    // closing such a hold must not write either.
    ex().openlvlup(8);
    frames(6);
    ex().closelvlup();
    EXPECT_TRUE(writes(at).empty());
    EXPECT_EQ(inv().book1, 1000);
    EXPECT_EQ(inv().lava, 0);
}

TEST_F(Exchange, MainShopSubMenuSwitchLeavesTheExchangeHoldRunning) {
    inv().book1 = 1000;
    ex().openlvlup(0);
    w.comp<shop>("mainob/shop").switchmenu(1);
    EXPECT_TRUE(ex().lvlupspambool);
}

}  // namespace
}  // namespace gm
