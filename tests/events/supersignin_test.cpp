/*
 * Checks the diamond packs and the fifteen-day sign-in on the events page. Both follow one
 * pattern: a refused purchase or claim changes and saves nothing, while an accepted one saves the
 * rewards first and its own progress last. Tests compare the exact list of saved keys after a
 * noted position in the write log, so reordering the saves breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eventsworld.h"

namespace gm {
namespace {

const std::string E = "mainob/newevents/screen/";
const std::string K = E + "pages/packs/";
const std::string S = E + "pages/signin/";

std::string pack(int p) { return K + "pack" + std::to_string(p) + "/"; }

using SuperPacks = test::EventsWorld;
using SuperSignin = test::EventsWorld;

// At 150000 the sale leaves exactly 0 diamonds, and at 149999 it is refused. A pack already bought
// is refused with the same message, even with 900000 diamonds in hand.
TEST_F(SuperPacks, ThePriceIsTakenWholeAndThePackSellsOnce) {
    struct Case {
        const char* name;
        int diamonds;
        int bought;          // superpacks0 before
        bool sells;
    };
    const Case cases[] = {
        {"exactly the price", 150000, 0, true},
        {"one short", 149999, 0, false},
        {"already bought", 900000, 1, false},
    };
    // The cases share this one load, so each has to set or clear whatever the one before it
    // changed.
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ev().superpacks[0] = c.bought;
        inv().diamonds = c.diamonds;
        inv().book1 = 0;
        // The sale in the first case turns this mark on; left on, it would fail the two refusals
        // that expect it off.
        show(ObjRef(w.find(pack(0) + "bought")), false);
        const size_t at = w.sets.size();
        tap("mainob/newevents/enter");
        tap(E + "tabs/packs");
        tap(pack(0) + "buy");
        EXPECT_EQ(on(pack(0) + "bought"), c.sells);
        if (c.sells) {
            EXPECT_EQ(inv().diamonds, 0);
            EXPECT_EQ(inv().book1, 800);
            EXPECT_EQ(inv().bookspd, 5000);
            EXPECT_EQ(ev().superpacks[0], 1);
            EXPECT_EQ(message(E + "error"), "");
            // The diamonds are saved before the goods, and the bought flag after them.
            EXPECT_EQ(writes(at), (std::vector<std::string>{"diamonds", "book1", "book2", "book3", "book4", "bookhp",
                                                            "bookattk", "bookdef", "bookspd", "superpacks0"}));
            EXPECT_EQ(stored("superpacks0"), "1");
            EXPECT_EQ(stored("diamonds"), "0");
        } else {
            EXPECT_EQ(inv().diamonds, c.diamonds);
            EXPECT_EQ(inv().book1, 0);
            EXPECT_EQ(ev().superpacks[0], c.bought);
            EXPECT_EQ(message(E + "error"), "Not enough diamonds");
            EXPECT_EQ(writes(at), std::vector<std::string>{});
        }
        // The sale adds to these stocks, so they go back to zero before the next case.
        inv().bookhp = inv().bookattk = inv().bookdef = inv().bookspd = inv().book2 = inv().book3 = inv().book4 = 0;
    }
}

// Packs count from 0 and the buy methods from 1, so buy4() sells pack 3. Its 50 points take VIP
// from 90 to 140, which crosses into VIP 2. The recharge total stays at 12, so buying with
// diamonds does not advance the recharge event.
TEST_F(SuperPacks, PackThreeAddsVipPointsButNoRechargeTotal) {
    start({{"diamonds", 350000}, {"vip", 90}, {"rechargevalue", 12}});
    EXPECT_EQ(heroc().showvip->text(), "VIP 1");
    const size_t at = w.sets.size();
    ev().buy4();
    EXPECT_EQ(purch().vip, 140);
    EXPECT_EQ(heroc().showvip->text(), "VIP 2");
    EXPECT_EQ(purch().rechargevalue, 12.f);
    EXPECT_EQ(inv().ancrunes, 10000);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"diamonds", "idlez3", "idlez2", "idlez1", "switchbook", "ancrunes",
                                                    "magma", "benergy", "vip", "superpacks3"}));
    EXPECT_EQ(stored("vip"), "140");
    EXPECT_EQ(stored("rechargevalue"), "12");
}

// Level 120 shows packs 0 to 4 and hides 5 and 6. Pack 5 is hidden yet still has its bought mark
// set, so the marks follow the record whatever the level.
TEST_F(SuperPacks, LevelGroupsAndBoughtMarksAreDrawnFromTheLoadedRecord) {
    w.put(w.player("forshow/level"), 120);
    start({{"superpacks1", 1}, {"superpacks5", 1}});
    const bool shown[] = {true, true, true, true, true, false, false};
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(on(pack(p)), shown[p]) << p;
        EXPECT_EQ(on(pack(p) + "bought"), p == 1 || p == 5) << p;
    }
}

class SuperSigninDays : public test::EventsWorld {
protected:
    // All 50 slots hold hero index 0, which is a real hero; a free slot is -1.
    std::vector<int> fullroster() { return std::vector<int>(50, 0); }
};

// Day index 9 gives a hero as well as books. With no free slot the whole claim is refused, books
// included, so the day stays open and can be claimed later in full.
TEST_F(SuperSigninDays, AHeroDayWithAFullRosterRefusesOnTheEventsPanel) {
    start({{"supersignin", 9}, {"superclaimedz", 0}, {"fulltime", 260307}}, fullroster());
    ASSERT_EQ(roster().getcount(), 50);
    EXPECT_TRUE(on(S + "claimob"));
    const size_t at = w.sets.size();
    tap("mainob/newevents/enter");
    tap(E + "tabs/signin");
    tap(S + "claimob");
    EXPECT_EQ(message(E + "error"), "Hero inventory is full");
    EXPECT_EQ(ev().supersignin, 9);
    EXPECT_EQ(ev().superclaimedz, 0);
    EXPECT_EQ(inv().bookattk, 0);
    EXPECT_TRUE(on(S + "claimob"));
    EXPECT_EQ(writes(at), std::vector<std::string>{});
    // A freed slot lets the same day be claimed.
    roster().heroesindex[49] = -1;
    tap(S + "claimob");
    EXPECT_EQ(ev().supersignin, 10);
    // The hero goes into the slot that was just freed.
    EXPECT_EQ(roster().heroesindex[49], 25);
    EXPECT_EQ(inv().bookattk, 250);
    const std::vector<std::string> keys = writes(at);
    EXPECT_EQ(keys, (std::vector<std::string>{"bookattk", "bookhp", "bookdef", "bookspd", "superclaimedz",
                                              "supersignin"}));
    // The hero is saved under its own slot path and is absent from the key list above, so it is
    // checked separately.
    EXPECT_EQ(w.get(w.player("hero/49/heroesindex")).text(), "25");
}

// The count supersignin holds the days taken and so points at the next one: 13 means the
// fourteenth day is due. After a claim, superclaimedz blocks a second one until it is reset to 0.
// The fifteenth day gives a ticket and title 10 and moves the count to 15, where it stays.
TEST_F(SuperSigninDays, OneClaimADayInOrderWithTheLastDayGivingATitle) {
    start({{"supersignin", 13}, {"fulltime", 260307}});
    EXPECT_TRUE(on(S + "claimob"));
    EXPECT_TRUE(on("mainob/newevents/enter/notfi"));
    ev().claimf();
    EXPECT_EQ(inv().idlez3, 1);
    EXPECT_EQ(ev().supersignin, 14);
    EXPECT_TRUE(on(S + "days/day13/locked"));
    EXPECT_FALSE(on(S + "claimob"));
    EXPECT_TRUE(on(S + "claimedob"));
    EXPECT_FALSE(on("mainob/newevents/enter/notfi"));
    ev().claimf();   // the same day again
    EXPECT_EQ(ev().supersignin, 14);
    EXPECT_EQ(inv().ticketss, 0);

    ev().superclaimedz = 0;   // the next day's reset
    // Setting the field alone redraws nothing; open() brings the buttons up to date.
    ev().open();
    EXPECT_TRUE(on(S + "claimob"));
    const size_t at = w.sets.size();
    ev().claimf();
    EXPECT_EQ(inv().ticketss, 1);
    EXPECT_EQ(heroc().titles[10], 1);
    EXPECT_EQ(writes(at), (std::vector<std::string>{"ticketss", "titles10", "superclaimedz", "supersignin"}));
    EXPECT_EQ(stored("supersignin"), "15");

    // The reset alone must not offer another day, because the count has reached the end of the
    // calendar.
    ev().superclaimedz = 0;   // after the fifteenth day nothing is left
    ev().open();
    EXPECT_FALSE(on(S + "claimob"));
    EXPECT_TRUE(on(S + "claimedob"));
    ev().claimf();
    EXPECT_EQ(ev().supersignin, 15);
}

// The locked mark means a day already taken, so a count of 4 marks days 0 to 3.
TEST_F(SuperSigninDays, TheCalendarShowsTheDaysTaken) {
    start({{"supersignin", 4}});
    for (int d = 0; d < 15; ++d) EXPECT_EQ(on(S + "days/day" + std::to_string(d) + "/locked"), d < 4) << d;
}

}  // namespace
}  // namespace gm
