// Offers bought through the (scripted) test store and delivered on the loaded record.
#include "shops/Purchaser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../core/hubworld.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/store_desktop.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using Kind = DesktopStore::Outcome::Kind;
using F = Purchaser::offer::family;

// A signed-in world with shortcuts to the purchaser, the wallet, the scripted store and the stored
// record. The store and the database belong to the world and not to the scene, so both outlast
// restart(); that is what lets a test follow an order from one start of the game to the next.
class Shop : public test::HubWorld {
public:
    Purchaser& p() { return comp<Purchaser>("mainob/Purchaser"); }
    inventory& inv() { return comp<inventory>("mainob/inventory"); }
    // The cast to a reference throws if the engine runs on another store, so a wrong setup stops
    // at once.
    DesktopStore& store() { return dynamic_cast<DesktopStore&>(engine.store()); }
    Json rec() { return get(user()).value(); }
    // Reads the database, not the component in memory. A missing key also gives 0, so a 0 here
    // does not prove that the key was written.
    int stored(const std::string& key) { return static_cast<int>(rec().value(key, 0.0)); }
    // Forces the finished tutorial and the seen update notice (vv 2) over whatever the record
    // says, so the notice does not open on top of the shop. Tests about the notice write their
    // record themselves. The record is a copy, so the caller's stays unchanged.
    bool loadwith(Json record) {
        record["tutorailstate"] = 3;
        record["vv"] = 2;
        put(user(), record);
        return load();
    }
    // The store answers the next buy with `k`; the delivery runs to its end.
    void buy(const std::function<void()>& control, Kind k = Kind::Pay, std::string detail = {}) {
        // The answer has to be queued before the control runs, because the store takes it when it
        // is asked. One purchase uses up one answer, so an answer still in the queue afterwards
        // proves that the store was never asked.
        store().queue({k, std::move(detail)});
        control();
        engine.advanceSeconds(1);
    }
    // Packs and bundles are numbered from 1 as on their controls, tiers from 0. Any tier number
    // outside 0 to 3 is taken as tier 4.
    void buy(F kind, int n, Kind k = Kind::Pay) {
        buy([this, kind, n] {
            if (kind == F::pack) p().buypack(n);
            else if (kind == F::bundle) p().buygold(n);
            else {
                // A switch: an array of member pointers trips a false uninitialised warning
                // in the sanitizer build.
                Purchaser& u = p();
                switch (n) {
                case 0: u.Buyupdatepack(); break;
                case 1: u.Buyupdatepack1(); break;
                case 2: u.Buyupdatepack2(); break;
                case 3: u.Buyupdatepack3(); break;
                default: u.Buyupdatepack4(); break;
                }
            }
        }, k);
    }
    // Orders the store still holds as unfinished, which are the ones it hands over again at the
    // next start. A finished order stays in orders() but is not counted.
    size_t pending() {
        size_t n = 0;
        for (const auto& k : store().orders()) n += !k.finished;
        return n;
    }
    // A new start of the game on the same device and database.
    bool restart() {
        // Drops every component and with it all state in memory that was not stored. The account
        // has to sign in again before the load, since orders are matched to the account and
        // server.
        engine.reloadScene();
        engine.advanceFrames(1);
        signin("uid1", "server3");
        return load();
    }
    // Returns the label's text whether or not its panel is on view. A message therefore stays
    // readable after its panel is gone, and tests blank the label before they look for a new one.
    // A page without such a label gives an empty string.
    std::string error(const std::string& page) {
        Object* e = find("mainob/" + page + "/error/text");
        return e && e->get<Label>() ? e->get<Label>()->text() : std::string();
    }
};

// --- one delivery per kind of offer ---

struct Delivery {
    std::string name;
    F kind;
    int number;
    Json record;                                      // before the load
    std::vector<std::pair<std::string, int>> after;   // stored keys afterwards
    std::vector<std::string> unchanged;               // stored keys left alone
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const Delivery& d, std::ostream* os) { *os << d.name; }

class Deliveries : public ::testing::TestWithParam<Delivery> {};

TEST_P(Deliveries, GrantCountAndRecordTheOrder) {
    const Delivery& d = GetParam();
    Shop w;
    ASSERT_TRUE(w.loadwith(d.record));
    w.buy(d.kind, d.number);
    const Json r = w.rec();
    // The default of -1 tells a missing key from one stored as 0, so an expected counter that was
    // never written fails here.
    for (const auto& [key, value] : d.after) EXPECT_EQ(r.value(key, -1.0), value) << key;
    // Both sides fall back to -1, so a key absent from the starting record must still be absent
    // afterwards. That is how the pack6 case shows that the similarly named pack5 was not touched.
    for (const std::string& key : d.unchanged) EXPECT_EQ(r.value(key, -1.0), d.record.value(key, -1.0)) << key;
    const auto orders = w.store().orders();
    // Checked as fatal, because the next lines read the first element.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(orders[0].finished) << "finished once the delivery is stored";
    // Each delivered order leaves an entry under its own id. This entry is what keeps the same
    // order from being granted again later.
    EXPECT_EQ(w.get("serverXs/server3/purchases/uid1/" + orders[0].order.orderid).toInt(), 1);
    // No starting record here has firsts, so each case is also the account's first delivery and
    // must raise it from 0 to 1.
    EXPECT_EQ(w.p().firsts, 1);
    EXPECT_FALSE(w.shown("bandupe"));
}

INSTANTIATE_TEST_SUITE_P(
    Purchaser, Deliveries,
    ::testing::Values(
        // pack6 is the second list's first counter, pack7 the first list's sixth.
        Delivery{"pack6_second_list", F::pack, 6, {{"pack20", 1}, {"vip", 10}},
                 {{"pack20", 2}, {"vip", 260}, {"rechargevalue", 50}, {"opgold", 500}, {"gold", 80000}},
                 {"pack5", "pack0"}},
        Delivery{"pack7_first_list", F::pack, 7, {{"pack5", 2}},
                 {{"pack5", 3}, {"vip", 25}, {"quartz", 5000}, {"ticketa", 1}, {"rechargevalue", 5}},
                 {"pack20"}},
        Delivery{"bundle6", F::bundle, 6, {{"vip", 40}, {"rechargevalue", 3}},
                 {{"opgold", 2400}, {"rechargevalue", 103}, {"vip", 40}}, {}},
        Delivery{"tier0", F::tier, 0, {{"updtpackint", 1}},
                 {{"updtpackint", 2}, {"vip", 15}, {"gold", 10000}, {"upstar", 50}, {"upform", 8}, {"rechargevalue", 3}},
                 {}},
        Delivery{"tier2_lifts_progress", F::tier, 2, {{"updtpackint", 1}}, {{"updtpackint", 7}, {"rechargevalue", 10}},
                 {"vip"}}),
    [](const auto& p) { return p.param.name; });

// The level bands' packs wait for their holders: sold out at the load, each shows so once made.
TEST(Purchaser, BandPacksMadeLateShowTheSoldOutLoaded) {
    Shop w;
    Json sold = Json::object();
    // Packs of the first list sell out at 3 and those of the second at 2, so these two loops leave
    // nothing for sale.
    for (int i = 0; i <= 12; ++i) sold["pack" + std::to_string(i)] = 3;
    for (int i = 20; i <= 24; ++i) sold["pack" + std::to_string(i)] = 2;
    ASSERT_TRUE(w.loadwith(sold));
    Object& page = *w.find("mainob/shop/screen/packs");
    // Has to be asked before the page's children are reached for, since that makes them.
    EXPECT_TRUE(page.childrenWaiting()) << "the rows outside the bands wait for the page";
    for (int b = 0; b < 6; ++b) {
        Object& holder = *w.find("mainob/shop/screen/packs/offer" + std::to_string(b));
        // Bands 2 and 4 hold labels other rows of the shop's list copy: made with the scene.
        EXPECT_EQ(holder.childrenWaiting(), b != 2 && b != 4) << b;
        // Nothing shows the page in between, yet the one child is there: looking at a holder's
        // children makes them, so the waiting state above had to be read first.
        ASSERT_EQ(holder.childCount(), 1u) << b;
        EXPECT_FALSE(holder.children().front()->activeSelf()) << b;
    }
    // Made now, each in its place on the shelf, sold out as loaded.
    std::vector<std::string> names;
    // Covers order as well as presence. Rows made late must land at their fixed places among those
    // made with the scene, not at the end of the shelf.
    for (const auto& c : page.children()) {
        names.push_back(c->name());
        // rfind from position 0 is a test for the beginning of the name, so only the packs have to
        // be hidden and the holders, the code row and the error panel are left out.
        if (c->name().rfind("pack", 0) == 0) {
            EXPECT_FALSE(c->activeSelf()) << c->name();
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "offer2", "offer3", "offer4", "offer0", "offer1", "pack11",
                                                "pack12", "pack10", "pack7", "pack8", "pack9", "pack1", "pack2",
                                                "pack3", "pack4", "pack5", "pack6", "offer5", "code", "error"}));
}

TEST(Purchaser, FirstListPackAtTwoSellsOnceMoreThenHides) {
    Shop w;
    // Both counters stand at 2, but the limits differ: pack0 may still go to 3, while pack20 is
    // already at the end of its list.
    ASSERT_TRUE(w.loadwith({{"pack0", 2}, {"pack20", 2}}));
    EXPECT_TRUE(w.p().packs.at(0));
    EXPECT_FALSE(w.p().packs2.at(0)) << "the second list stops at 2";
    w.buy(F::pack, 1);
    EXPECT_EQ(w.stored("pack0"), 3);
    EXPECT_FALSE(w.p().packs.at(0));
    // Neither control starts a purchase any more: the store is not asked.
    w.store().queue({Kind::Pay, {}});
    w.p().buypack(1);
    // Number 6 is the first pack of the second list and counts in pack20. Called directly, it has
    // to be refused by the counter, as there may be no visible control to stop it.
    w.p().buypack(6);
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.store().queued(), 1u);
    EXPECT_EQ(w.stored("pack0"), 3);
    EXPECT_EQ(w.stored("pack20"), 2);
}

TEST(Purchaser, FirstDeliveryMakesTheRewardClaimableOnce) {
    Shop w;
    // firsts moves through three states: 0 with nothing bought, 1 once an order was delivered and
    // 2 when the reward is taken. Only state 1 lets claimfirst pay.
    ASSERT_TRUE(w.loadwith({{"diamonds", 100}}));
    EXPECT_FALSE(w.p().claim->activeSelf());
    w.p().claimfirst();   // nothing bought yet
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored("diamonds"), 100);
    w.buy(F::bundle, 1);
    EXPECT_EQ(w.stored("firsts"), 1);
    EXPECT_TRUE(w.p().claim->activeSelf());
    w.buy(F::bundle, 2);
    // The second delivery must not move firsts on, or the reward would count as taken without
    // having been paid.
    EXPECT_EQ(w.stored("firsts"), 1);
    w.p().claimfirst();
    // Called twice in a row before time advances, so the first call has to close the claim at once
    // and not only when its write is done.
    w.p().claimfirst();
    w.engine.advanceSeconds(1);
    const Json r = w.rec();
    // 100 from the record and 2500 from one reward; a second payment would show here as 5100.
    EXPECT_EQ(r["diamonds"], 2600);
    EXPECT_EQ(r["upstar"], 15);
    EXPECT_EQ(r["gold"], 7500);
    EXPECT_EQ(r["upform"], 3);
    EXPECT_EQ(r["benergy"], 20);
    EXPECT_EQ(r["firsts"], 2);
    EXPECT_TRUE(w.p().claimed->activeSelf());
    EXPECT_FALSE(w.p().claim->activeSelf());
}

TEST(Purchaser, TiersFollowTheProgress) {
    Shop w;
    ASSERT_TRUE(w.loadwith({{"updtpackint", 1}}));
    // Tier 2 can be bought while the lower tiers are still open. The progress then jumps from 1 to
    // 7, past all the counts of tiers 0 and 1, which closes them.
    w.buy(F::tier, 2);
    EXPECT_EQ(w.stored("updtpackint"), 7);
    // Lower tiers are sold out now: their controls ask the store nothing.
    w.store().queue({Kind::Pay, {}});
    // Both calls ask nothing, so the answer queued above stays and serves one of the two tier 2
    // purchases below.
    w.p().Buyupdatepack();
    w.p().Buyupdatepack1();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.store().queued(), 1u);
    w.store().queue({Kind::Pay, {}});   // two deliveries left: 8, then 9
    w.p().Buyupdatepack2();
    w.engine.advanceSeconds(1);
    EXPECT_TRUE(w.p().buyz[0]->activeSelf());
    w.p().Buyupdatepack2();
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored("updtpackint"), 9);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.p().buyz[static_cast<size_t>(i)]->activeSelf()) << i;
    EXPECT_TRUE(w.p().buyz[4]->activeSelf());
    EXPECT_TRUE(w.p().bought->activeSelf());
}

TEST(Purchaser, HeroTierWaitsForARosterPlace) {
    Shop w;
    ASSERT_TRUE(w.loadwith({{"updtpackint", 3}}));
    heroinv& roster = w.comp<heroinv>("mainob/heroinv");
    // Opens the update panel, so that the message about the full roster appears on that panel,
    // where it is read below.
    w.tap("mainob/Purchaser/updtpack/open");
    // A full roster refuses at the control; filled after the purchase, the order waits.
    w.buy([&] {
        w.p().Buyupdatepack1();
        for (int s = 0; s < heroinv::slots; ++s) roster.heroesindex[static_cast<size_t>(s)] = 1;
    });
    // Neither granted nor finished: the counter stands still and the store keeps the order, so the
    // payment is not lost.
    EXPECT_EQ(w.stored("updtpackint"), 3);
    EXPECT_EQ(w.pending(), 1u);
    EXPECT_EQ(w.error("Purchaser/updtpack/screen"), "Hero inventory is full");
    ASSERT_TRUE(w.restart());   // the roster is the stored one again: empty
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.pending(), 0u);
    EXPECT_EQ(w.stored("updtpackint"), 4);
    EXPECT_EQ(w.stored("rechargevalue"), 5);
}

TEST(Purchaser, CreatorCodeAddsTheBonusAndLogsTheRecharge) {
    Shop w;
    // The code has to exist as a node before the load, because the load looks the stored code up
    // and drops it if nothing is there.
    w.put("content/ABC", 1);
    ASSERT_TRUE(w.loadwith({{"contentcode", "ABC"}}));
    // Gives the lookup of the code time to finish; the purchase below depends on its result.
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.p().showcode->text(), "You are currently using 'ABC' code");
    w.buy(F::pack, 14);
    EXPECT_EQ(w.stored("vip"), 120);
    // 7 March 2026: the month key has no leading zero.
    const Snapshot log = w.get("contentadd/20263/ABC/uid1");
    ASSERT_EQ(log.childCount(), 1u);
    EXPECT_EQ(log.children()[0].toInt(), 15);
    // The entry's own key is a 12-character time key, so several recharges of one account stand
    // side by side without replacing each other.
    EXPECT_EQ(log.children()[0].key().size(), 12u);
    // A bundle carries no VIP points, so no bonus and no log entry.
    w.buy(F::bundle, 1);
    EXPECT_EQ(w.get("contentadd/20263/ABC/uid1").childCount(), 1u);
}

TEST(Purchaser, EnteredCodes) {
    // Each case starts with the valid code OLD in use, so a refused entry is seen to clear the
    // former code and not just to leave the field empty.
    struct Case {
        const char* typed;
        bool node;
        bool read;            // the game looks the code up
        std::string after;    // contentcode afterwards
        std::string shows;
    };
    // XY, AB/C and A.BC exist as nodes and are refused all the same, so the form of the code
    // decides and not only its presence. XY is still looked up, while the two with a slash or a
    // dot must never reach the database as part of a path.
    const Case cases[] = {
        {"XYZ", true, true, "XYZ", "You are currently using 'XYZ' code"},
        {"XY", true, true, "", "The Content Creator's code you entered doesn't exist."},
        {"NOPE", false, true, "", "The Content Creator's code you entered doesn't exist."},
        {"AB/C", true, false, "", "The Content Creator's code you entered doesn't exist."},
        {"A.BC", true, false, "", "The Content Creator's code you entered doesn't exist."},
        {"", false, false, "", "The Content Creator's code you entered doesn't exist."},
    };
    for (const Case& c : cases) {
        Shop w;
        if (c.node) w.put(std::string("content/") + c.typed, 1);
        w.put("content/OLD", 1);
        ASSERT_TRUE(w.loadwith({{"contentcode", "OLD"}}));
        // Taken after the load, so that the lookup of OLD made there is not counted as one for the
        // typed code.
        const size_t reads = w.reads.size();
        w.p().inputx->setText(c.typed);
        w.p().entercode();
        w.engine.advanceSeconds(1);
        bool looked = false;
        for (size_t i = reads; i < w.reads.size(); ++i) looked |= w.reads[i].rfind("content/", 0) == 0;
        EXPECT_EQ(looked, c.read) << c.typed;
        EXPECT_EQ(w.p().contentcode, c.after) << c.typed;
        // The stored code has to follow the one in memory, otherwise a refused code would be back
        // at the next start.
        EXPECT_EQ(w.get(w.user("contentcode")).text(), c.after) << c.typed;
        EXPECT_EQ(w.p().showcode->text(), c.shows) << c.typed;
        EXPECT_FALSE(w.shown("bandupe")) << c.typed;
    }
}

TEST(Purchaser, ExpiredCodeIsClearedAtTheLoad) {
    Shop w;
    // No content/GONE node was put into the database, so the lookup at the load finds nothing and
    // the code is emptied in memory and in the record.
    ASSERT_TRUE(w.loadwith({{"contentcode", "GONE"}}));
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.p().contentcode, "");
    EXPECT_EQ(w.get(w.user("contentcode")).text(), "");
    EXPECT_EQ(w.p().showcode->text(),
              "The Content Creator's code you were using has expired, please enter a new code.");
}

TEST(Purchaser, FreePackOnce) {
    Shop w;
    // Starting values other than 0 show the difference: VIP points rise by 10, but the recharge
    // total stays at 7, since nothing was paid.
    ASSERT_TRUE(w.loadwith({{"vip", 5}, {"rechargevalue", 7}}));
    w.p().buyfreepack();
    // The second call comes before any time has passed, so the claim must be marked at once; a
    // double grant would give 25 VIP points and 10000 gold.
    w.p().buyfreepack();
    w.engine.advanceSeconds(1);
    const Json r = w.rec();
    EXPECT_EQ(r["vip"], 15);
    EXPECT_EQ(r["rechargevalue"], 7);
    EXPECT_EQ(r["gold"], 5000);
    EXPECT_EQ(r["book1"], 20);
    EXPECT_EQ(r["freepack"], 1);
    EXPECT_TRUE(w.p().bought2->activeSelf());
    EXPECT_EQ(w.get("serverXs/server3/purchases").childCount(), 0u) << "nothing is logged";
}

TEST(Purchaser, AnOrderIsGrantedOnce) {
    Shop w;
    ASSERT_TRUE(w.loadwith({}));
    w.buy(F::bundle, 3);
    // Replay takes the order id as its detail and hands over that same order instead of a new one.
    const std::string id = w.store().orders().at(0).order.orderid;
    // The store hands the same order again, now and at the next start.
    w.buy([&] { w.p().buygold(3); }, Kind::Replay, id);
    EXPECT_EQ(w.stored("opgold"), 260);
    ASSERT_TRUE(w.restart());
    // Nothing in memory remembers the order after the restart. It is recognised by its entry in
    // the purchase log, which lies in the database.
    w.buy([&] { w.p().buygold(3); }, Kind::Replay, id);
    EXPECT_EQ(w.stored("opgold"), 260);
    EXPECT_EQ(w.stored("rechargevalue"), 15);
}

TEST(Purchaser, PaySheetDeliveringTwiceGrantsOnce) {
    Shop w;
    ASSERT_TRUE(w.loadwith({}));
    // No answer is queued this time, so the test store opens its own payment sheet and waits for a
    // tap.
    w.p().buygold(1);
    w.engine.advanceFrames(2);
    ASSERT_TRUE(w.shown("storesheet"));
    EXPECT_EQ(w.comp<Label>("storesheet/title").text(), "Test store: no real payment");
    EXPECT_EQ(w.comp<Label>("storesheet/product").text(), "15 Gold Bars US$ 0.99");
    // This control delivers the one order two times in a row, before the first grant can have been
    // confirmed by a new load. 15 gold bars in place of 30 show that the second delivery was
    // dropped.
    w.tap("storesheet/twice");
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored("opgold"), 15);
    EXPECT_EQ(w.pending(), 0u);
}

TEST(Purchaser, DeclinedAndCancelledPayments) {
    Shop w;
    ASSERT_TRUE(w.loadwith({}));
    w.tap("mainob/shop/enter");
    w.tap("mainob/shop/screen/tab5");
    w.buy([&] { w.tap("mainob/shop/screen/recharge/gems2"); }, Kind::Fail);
    EXPECT_FALSE(w.shown("bandupe"));
    EXPECT_EQ(w.error("shop/screen/recharge"), "Purchase failed");
    // The failure text stays in the label, so it is blanked here; otherwise the check after the
    // cancelled purchase would read the old message.
    w.comp<Label>("mainob/shop/screen/recharge/error/text").setText("");
    // A cancelled purchase ends without a message, unlike a declined one, and neither counts as a
    // fault that blocks the player.
    w.buy([&] { w.tap("mainob/shop/screen/recharge/gems2"); }, Kind::Cancel);
    EXPECT_FALSE(w.shown("bandupe"));
    EXPECT_EQ(w.error("shop/screen/recharge"), "");
    EXPECT_EQ(w.stored("opgold"), 0);
}

// The recharge page is made when first shown; a message meanwhile
// goes to the page shown, and once made the recharge page's own panel takes its messages.
TEST(Purchaser, HiddenPagesAreMadeWhenFirstShown) {
    Shop w;
    ASSERT_TRUE(w.loadwith({}));
    EXPECT_TRUE(w.find("mainob/shop/screen/recharge")->childrenWaiting());
    // The purchase is started by the operation while the recharge page is still unmade. Its
    // failure must not make that page just to have a place for the message.
    w.buy(F::bundle, 2, Kind::Fail);
    EXPECT_EQ(w.error("shop/screen/packs"), "Purchase failed");
    EXPECT_TRUE(w.find("mainob/shop/screen/recharge")->childrenWaiting());
    w.tap("mainob/shop/enter");
    w.tap("mainob/shop/screen/tab5");
    EXPECT_EQ(w.comp<Label>("mainob/shop/screen/recharge/gems1/title").text(), "15 Gold Bars");
    EXPECT_EQ(w.comp<Label>("mainob/shop/screen/recharge/gems1/price").text(), "US$ 0.99");
    w.buy([&] { w.tap("mainob/shop/screen/recharge/gems2"); }, Kind::Fail);
    EXPECT_EQ(w.error("shop/screen/recharge"), "Purchase failed");
}

TEST(Purchaser, OrdersThatCannotBeDeliveredWaitForTheNextStart) {
    struct Case {
        const char* name;
        // Runs after the load, so that the fault meets the delivery and not the load itself. Each
        // injected fault strikes once, and the retry after the restart goes through.
        std::function<void(Shop&)> fault;
        Kind kind = Kind::Pay;
    };
    const std::string log = "serverXs/server3/purchases/uid1";
    const Case cases[] = {
        {"log write fails", [&](Shop& w) { w.db->injectFault(log, {DbFault::Kind::Fail, 0, 1}); }},
        {"log write unfinished", [&](Shop& w) { w.db->injectFault(log, {DbFault::Kind::Unfinished, 0, 1}); }},
        // Order ids start with "T", time keys with the year's digits.
        {"order read fails",
         [&](Shop& w) {
             // An order kept by the store earlier, handed over by the next buy.
             w.store().queue({Kind::Pay, {}});
             // Bought straight from the store with an empty last argument, which leaves an order
             // that the game has not handled yet. Its id is needed to place the fault on exactly
             // that log entry.
             w.store().buy("pack0", "uid1", "server3", {});
             const std::string id = w.store().orders().back().order.orderid;
             w.db->injectFault(log + "/" + id, {DbFault::Kind::Fail, 0, 1});
         },
         Kind::Replay},
        {"no order id", [](Shop&) {}, Kind::PayWithoutId},
    };
    for (const Case& c : cases) {
        Shop w;
        ASSERT_TRUE(w.loadwith({}));
        c.fault(w);
        w.buy([&] { w.p().buypack(1); }, c.kind);
        // No goods before the order is safely in the log: were they granted first, a failed log
        // write would let the next start grant them again.
        EXPECT_EQ(w.stored("gold"), 0) << c.name;
        EXPECT_EQ(w.p().pack[0], 0) << c.name;
        EXPECT_EQ(w.error("shop/screen/packs"), "Your purchase will be delivered at the next start") << c.name;
        EXPECT_FALSE(w.shown("bandupe")) << c.name;
        // Without an id the order cannot be looked up or logged, so only the missing grant and the
        // message are checked for this case.
        if (c.kind == Kind::PayWithoutId) continue;
        EXPECT_EQ(w.pending(), 1u) << c.name;
        ASSERT_TRUE(w.restart()) << c.name;
        w.engine.advanceSeconds(1);
        // Delivered once after the restart, with the counter at 1. This also covers the unfinished
        // log write, where the first attempt got no answer.
        EXPECT_EQ(w.stored("gold"), 2000) << c.name;
        EXPECT_EQ(w.stored("pack0"), 1) << c.name;
        EXPECT_EQ(w.pending(), 0u) << c.name;
    }
}

TEST(Purchaser, OrderArrivingBeforeTheLoadWaitsForTheLoadedCounters) {
    Shop w;
    w.store().queue({Kind::Pay, {}});
    // Product names count from 0 while the controls count from 1: product pack0 is the pack sold
    // by buypack(1).
    w.store().buy("pack0", "uid1", "server3", {});   // bought in a session that ended at once
    w.engine.reloadScene();
    w.engine.advanceFrames(3);
    w.signin("uid1", "server3");
    // The order is taken in but held back, as the counters in memory are not yet those of the
    // account.
    EXPECT_EQ(w.p().waiting(), 1u);
    w.put(w.user(), {{"tutorailstate", 3}, {"vv", 2}, {"pack0", 1}, {"gold", 100}});
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1);
    // One on top of the loaded values: pack0 goes from 1 to 2 and gold from 100 to 2100. A grant
    // made before the load would have counted from 0.
    EXPECT_EQ(w.stored("pack0"), 2);
    EXPECT_EQ(w.stored("gold"), 2100);
}

// An order paid in an earlier session while the offer's limit was reached meanwhile (on
// another device): it is delivered and logged once, at this start and none after.
struct LateOrder {
    const char* name;
    // The store's name for the product, which is not the name of its counter: product pack5 is the
    // sixth pack and counts in pack20.
    const char* product;
    Json record;
    const char* counter;
    int counted;                      // the counter after the delivery
    std::pair<const char*, int> goods;
};

// Lets GoogleTest print the case by its name in a failure.
void PrintTo(const LateOrder& c, std::ostream* os) { *os << c.name; }

class LateOrders : public ::testing::TestWithParam<LateOrder> {};

TEST_P(LateOrders, ArePaidDeliveredAndLoggedOnce) {
    const LateOrder& c = GetParam();
    Shop w;
    w.store().queue({Kind::Pay, {}});
    w.store().buy(c.product, "uid1", "server3", {});
    w.engine.advanceFrames(1);
    Json record = c.record;
    record["tutorailstate"] = 3;
    record["vv"] = 2;
    // Written after the order was paid, which plays the part of another device that used up the
    // offer in the meantime.
    w.put(w.user(), record);
    ASSERT_TRUE(w.restart());
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored(c.goods.first), c.goods.second);
    // The goods are delivered although the limit is reached, but the counter stays at it: pack0
    // remains 3 and does not become 4.
    EXPECT_EQ(w.stored(c.counter), c.counted);
    EXPECT_EQ(w.pending(), 0u);
    const auto logs = [&] {
        size_t n = 0;
        const Json all = w.get("serverXs/server3/purchases/uid1").value();
        // A delivery leaves an order entry, whose key starts with T, and a time entry beside it.
        // Only the time entries are counted, as a second delivery would add another one, while the
        // order entry would merely be written again.
        for (const auto& [key, value] : all.items()) n += key[0] != 'T';
        return n;
    };
    EXPECT_EQ(logs(), 1u);
    ASSERT_TRUE(w.restart());
    w.engine.advanceSeconds(1);
    EXPECT_EQ(logs(), 1u);
    EXPECT_EQ(w.stored(c.goods.first), c.goods.second);
}

INSTANTIATE_TEST_SUITE_P(
    Purchaser, LateOrders,
    ::testing::Values(LateOrder{"pack1_at_its_limit", "pack0", {{"pack0", 3}}, "pack0", 3, {"gold", 2000}},
                      LateOrder{"second_list_pack_at_its_limit", "pack5", {{"pack20", 2}}, "pack20", 2, {"gold", 80000}},
                      LateOrder{"tier4_sold_out", "updtpack4", {{"updtpackint", 15}}, "updtpackint", 15,
                                {"rechargevalue", 30}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Purchaser, ABuyWaitsWhileAnOrderOfTheSameOfferIsPending) {
    Shop w;
    // One below the limit of 3, so the pending order already takes up the last place although the
    // stored counter does not show it yet.
    ASSERT_TRUE(w.loadwith({{"pack0", 2}}));
    w.db->injectFault("serverXs/server3/purchases/uid1", {DbFault::Kind::Fail, 0, 1});
    w.buy([&] { w.p().buypack(1); });
    ASSERT_EQ(w.pending(), 1u);
    // Blanked so that the same message below can only come from the second attempt.
    w.comp<Label>("mainob/shop/screen/packs/error/text").setText("");
    // The second buy would pass the limit with the first: the store is not asked.
    w.store().queue({Kind::Pay, {}});
    w.p().buypack(1);
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.store().queued(), 1u);
    EXPECT_EQ(w.error("shop/screen/packs"), "Your purchase will be delivered at the next start");
    // Another offer sells.
    w.p().buygold(1);
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.store().queued(), 0u);
    EXPECT_EQ(w.stored("opgold"), 15);
    ASSERT_TRUE(w.restart());
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored("pack0"), 3);
    EXPECT_EQ(w.pending(), 0u);
}

TEST(Purchaser, OrdersOfAnotherAccountStayWithTheStore) {
    Shop w;
    w.store().queue({Kind::Pay, {}});
    // The two orders differ from the signed-in account in one part each, first the user and then
    // the server, so both have to match before an order is delivered.
    w.store().buy("gems1", "uid2", "server3", {});
    w.store().queue({Kind::Pay, {}});
    w.store().buy("gems1", "uid1", "server1", {});
    w.engine.advanceFrames(1);
    ASSERT_TRUE(w.restart());
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.stored("opgold"), 0);
    // Both stay unfinished, so the store can still hand them over when their own account signs in
    // on their server.
    EXPECT_EQ(w.pending(), 2u);
}

TEST(Purchaser, LoadRestoresTheOfferState) {
    struct Case {
        const char* name;
        Json record;
        float level;
        // In these rows the entry follows the free pack: it stays while that is unclaimed, even
        // with no tier on sale, and is gone once it is claimed, even with tiers still open.
        bool entry, tiers;     // the update entry shown, its tier controls shown
    };
    const Case cases[] = {
        {"fresh", {}, 1, true, true},
        {"level 250, P 12, free pack claimed", {{"updtpackint", 12}, {"freepack", 1}}, 250, false, true},
        {"level 70, P 3, free pack open", {{"updtpackint", 3}}, 70, true, false},
        {"level 300, P 15", {{"updtpackint", 15}, {"freepack", 1}}, 300, false, false},
    };
    for (const Case& c : cases) {
        Shop w;
        // The level lies outside the user record and has to be there before the load, which uses
        // it together with the progress to choose the controls.
        w.put(w.player("forshow/level"), c.level);
        ASSERT_TRUE(w.loadwith(c.record)) << c.name;
        EXPECT_EQ(w.p().updtpack->activeSelf(), c.entry) << c.name;
        EXPECT_EQ(w.p().buyz[0]->activeSelf(), c.tiers) << c.name;
        EXPECT_EQ(w.p().bought->activeSelf(), !c.tiers) << c.name;
    }
}

TEST(Purchaser, UpdateNoticeShowsOnceAfterTheTutorial) {
    Shop w;
    // Written without loadwith, which would set the tutorial as finished and the notice as seen.
    w.put(w.user(), {{"tutorailstate", 2}});
    ASSERT_TRUE(w.load());
    EXPECT_FALSE(w.p().updt->activeSelf());
    // The notice must not be marked as seen while the tutorial keeps it hidden, or it would never
    // appear afterwards.
    EXPECT_FALSE(w.get(w.user("vv")).exists());
    Shop v;
    v.put(v.user(), {{"tutorailstate", 3}});
    v.put(v.player("forshow/level"), 130);
    ASSERT_TRUE(v.load());
    EXPECT_TRUE(v.p().updt->activeSelf());
    EXPECT_TRUE(v.shown("mainob/Purchaser/updt/band2")) << "the pack panel of levels 120 to 159";
    v.engine.advanceSeconds(1);
    // Storing vv 2 is what keeps the notice from opening again at later loads; loadwith relies on
    // the same value.
    EXPECT_EQ(v.stored("vv"), 2);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The update notice's pack panel of the player's band sells its tiers; one sold out says so
// and asks the store nothing, the other leaves the notice for the update panel and sells.
TEST(Purchaser, TheNoticesBandPanelSellsItsTiersAndSaysWhenOneIsSoldOut) {
    Shop w;
    w.put(w.player("forshow/level"), 90);
    // Progress 3 is the end of tier 0 and the start of tier 1, so the band's panel holds one tier
    // that is sold out and one that sells.
    Json record = {{"tutorailstate", 3}, {"vv", 0}, {"updtpackint", 3}};
    w.put(w.user(), record);
    ASSERT_TRUE(w.load());
    w.engine.advanceFrames(2);
    const std::string band = "mainob/Purchaser/updt/band1/";
    ASSERT_TRUE(w.shown(band + "tier0"));
    EXPECT_FALSE(w.shown("mainob/Purchaser/updt/band2"));
    // One answer for both taps: it has to survive the sold-out tier 0 and be used up by tier 1.
    w.store().queue({Kind::Pay, {}});
    w.tap(band + "tier0");
    EXPECT_TRUE(w.shown(band + "bought"));
    EXPECT_EQ(w.store().queued(), 1u) << "the store is not asked";
    w.tap(band + "tier1");
    w.engine.advanceSeconds(1);
    EXPECT_FALSE(w.shown("mainob/Purchaser/updt"));
    EXPECT_TRUE(w.shown("mainob/Purchaser/updtpack/screen"));
    EXPECT_EQ(w.store().queued(), 0u);
    // Tier 1 moves the progress from 3 to 4, so the purchase counted for the tier tapped and not
    // for the sold-out one.
    EXPECT_EQ(w.stored("updtpackint"), 4);
    EXPECT_EQ(w.stored("rechargevalue"), 5);
}

}  // namespace
}  // namespace gm
