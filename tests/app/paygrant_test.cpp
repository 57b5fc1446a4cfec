// Every purchase and grant stores what it takes and what it gives as one update. With the
// store failing in the middle (on one of its keys), the game stopping then and coming back
// finds the player's record as it was before: nothing paid for nothing, nothing free.
#include <gtest/gtest.h>

#include <string>

#include "../core/storefailure.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "platform/store_desktop.h"
#include "platform/widgets.h"
#include "progression/summon.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "shops/funds.h"
#include "shops/medalshop.h"
#include "shops/shop.h"
#include "shops/sshop.h"
#include "shops/vip.h"

namespace gm {
namespace {

using test::HubWorld;
using Case = test::StoreFailureCase;

// A hero in slot `s`, in memory and stored.
void hero(HubWorld& w, int s, int kind, int lvl) {
    // The rest of the in-memory record stays zero from the braces. The put below writes kind and
    // level under the same slot number, so the stored hero agrees with the one in memory on both.
    heroinv::slotrecord r{};
    r[0] = lvl;
    r[1] = kind;
    r[3] = r[4] = r[5] = r[6] = 1;
    r[17] = -1;
    w.comp<heroinv>("mainob/heroinv").addherofull(r, s);
    w.put(w.player("hero/" + std::to_string(s)), Json{{"heroesindex", kind}, {"heroeslvl", lvl}});
}

// U ends in a slash and takes a key of the user's record behind it. H has none and names the hero
// subtree as a whole, for the rows that add, break or summon heroes.
const std::string U = "serverXs/server3/users/uid1/";
const std::string H = "serverXs/server3/playerdata/uid1/hero";

std::vector<Case> cases() {
    // A row holds its name, the values the player starts with, the purchase to run, the key on
    // which the store fails and, for the hero rows that need one, a setup step. The lambdas
    // capture nothing and receive their world as an argument, so the table can be built before any
    // world exists.
    return {
        {"shop", {{"diamonds", 1000}, {"gold", 5}}, [](HubWorld& w) { w.comp<shop>("mainob/shop").buycoins(); },
         U + "gold"},
        {"sshop", {{"quartz", 100000}}, [](HubWorld& w) { w.comp<sshop>("mainob/sshop").buy1(); }, U + "cshops0"},
        {"medal shop", {{"medals", 100000}},
         [](HubWorld& w) { w.comp<medalshop>("mainob/medalshop").buy1(); }, U + "mshops0"},
        {"pack delivery", {{"tutorailstate", 3}, {"vv", 2}},
         [](HubWorld& w) {
             // The payment's outcome has to be queued before buypack asks the store for it.
             dynamic_cast<DesktopStore&>(w.engine.store()).queue({DesktopStore::Outcome::Kind::Pay, {}});
             w.comp<Purchaser>("mainob/Purchaser").buypack(1);
         },
         U + "pack0"},
        {"free pack", {{"tutorailstate", 3}, {"vv", 2}},
         [](HubWorld& w) { w.comp<Purchaser>("mainob/Purchaser").buyfreepack(); }, U + "freepack"},
        {"first-purchase reward", {{"tutorailstate", 3}, {"vv", 2}, {"firsts", 1}},
         [](HubWorld& w) { w.comp<Purchaser>("mainob/Purchaser").claimfirst(); }, U + "firsts"},
        {"vip", {{"vip", 100000}}, [](HubWorld& w) { w.comp<vip>("mainob/vip").pack1(); }, U + "vippacks"},
        {"battle pass", {{"opgold", 1000}}, [](HubWorld& w) { w.comp<battlepass>("mainob/battlepass").buybp(); },
         U + "boughtbp"},
        {"growth fund", {{"opgold", 1000}}, [](HubWorld& w) { w.comp<funds>("mainob/funds").buybp(); },
         U + "boughtlvl"},
        {"gift code", {{"tutorailstate", 3}, {"gold", 5}},
         [](HubWorld& w) {
             // The code gives two things and the store fails on guildstone, so the gold must still
             // be 5 afterwards, not 5005.
             w.put("giftcodes/codes/GIFT", Json{{"gold", 5000}, {"guildstones", 300}});
             // Gift codes open from level 30.
             w.comp<herochoice>("mainob/herochoice").level = 30;
             // The level was written straight to its field, so the guide is told to look at it
             // again before the open control is tapped.
             w.comp<guide>("mainob/guide").checklvl();
             w.tap("mainob/giftcodes/open");
             w.engine.advanceFrames(2);
             w.type("mainob/giftcodes/screen/input", "GIFT");
             w.tap("mainob/giftcodes/screen/claim");
         },
         U + "guildstone"},
        {"summon", {{"tutorailstate", 3}, {"book1", 10}},
         [](HubWorld& w) { w.comp<summon>("mainob/summon").commmonsummonx10(); }, H},
        {"hero break", {{"tutorailstate", 3}, {"gold", 5}},
         [](HubWorld& w) {
             // Open, mark, break, in this order: the tap marks the cell of slot 2, where the setup
             // put its hero, and breakheroes acts on what is marked.
             w.comp<mainhero>("mainob/mainhero").openbreak();
             w.tap("mainob/heroinv/heroparent/cell2/breakhnadler");
             w.comp<mainhero>("mainob/mainhero").breakheroes();
         },
         H, [](HubWorld& w) {
             hero(w, 2, 12, 30);
             // The roster is refreshed only after the hero is in place, so that the cell tapped
             // later can show it.
             w.comp<heroinv>("mainob/heroinv").setui();
         }},
        {"hero reset", {{"tutorailstate", 3}, {"diamonds", 1000}, {"gold", 5}},
         [](HubWorld& w) {
             // Must name the slot the setup filled, here 3, before the reset runs.
             w.comp<mainhero>("mainob/mainhero").heroindex = 3;
             w.comp<mainhero>("mainob/mainhero").resethero();
         },
         U + "diamonds", [](HubWorld& w) { hero(w, 3, 12, 30); }},
    };
}

class PayAndGrant : public ::testing::TestWithParam<Case> {};

TEST_P(PayAndGrant, StoreFailingMidwayLeavesTheRecordAsItWas) {
    test::expectStoreUnchanged(GetParam(), "gm_pay", {}, 0, "purchase");
}

// Each row becomes a test of its own, so one failing purchase does not hide the others.
INSTANTIATE_TEST_SUITE_P(Purchases, PayAndGrant, ::testing::ValuesIn(cases()), test::StoreFailureName());

}  // namespace
}  // namespace gm
