// Every claim, purchase and payout of the event pages stores what it takes and what it
// gives as one update: with the store failing on one of its keys, the game stopping and
// coming back finds the record as it was before.
#include <gtest/gtest.h>

#include <string>

#include "../core/storefailure.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "events/ads.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/rechmad.h"
#include "events/zeventz.h"
#include "platform/testads.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;
using Case = test::StoreFailureCase;

// Root of the player's record; the cases add a key to it to name the write that fails.
const std::string U = "serverXs/server3/users/uid1/";
const std::string R = "serverXs/server3/race";

// Takes the case's fields by value and sets the same two fields on each record, replacing them if
// the case had given its own.
Json with(Json j) {
    j["tutorailstate"] = 3;
    j["fulltime"] = 260307;
    return j;
}

// Each case gives a name, the starting record, the action to run, the store key that fails and,
// for the race payout, extra data to seed. The failing key is one that the action writes, so a
// payout split over several updates would leave some keys changed and be caught. In "clear all",
// goal 0 is the last one open and the failure hits titles11, part of the clear-all reward: the
// claim of goal 0 must then be undone with it. Mission states are -1 for claimable and -2 for
// done, so the cycle reward starts with six missions done and the seventh entry claimable.
std::vector<Case> cases() {
    return {
        {"collection claim", with({{"collect2", 1}, {"keys", 1}}),
         [](HubWorld& w) { w.comp<newevents>("mainob/newevents").claim_collect3(); }, U + "collect2"},
        {"clear all", with({{"collect0", 1}, {"collect1", 2}, {"collect2", 2}, {"collect3", 2}, {"collect4", 2},
                            {"collect5", 2}, {"collect6", 2}, {"collect7", 2}, {"collect8", 2}, {"collect9", 2},
                            {"collect10", 2}, {"collect11", 2}, {"collect12", 2}, {"collect13", 2}}),
         [](HubWorld& w) { w.comp<newevents>("mainob/newevents").claim_collect1(); }, U + "titles11"},
        {"super pack", with({{"diamonds", 400000}}), [](HubWorld& w) { w.comp<newevents>("mainob/newevents").buy4(); },
         U + "superpacks3"},
        {"super sign-in hero day", with({{"supersignin", 4}}),
         [](HubWorld& w) { w.comp<newevents>("mainob/newevents").claimf(); }, U + "supersignin"},
        {"chest", with({{"keys", 3}}), [](HubWorld& w) { w.comp<chestcap>("mainob/chestcap").open(7); }, U + "upform"},
        {"keys into diamonds", with({{"keys", 5}}), [](HubWorld& w) { w.comp<chestcap>("mainob/chestcap").transfer(); },
         U + "diamonds"},
        {"mad mission", with({{"madmissiontiers0", -1}, {"madmissiontiers1", 3}, {"madmissiontiers2", 3},
                              {"madmissiontiers3", 3}, {"madmissiontiers4", 3}, {"madmissiontiers5", 3}}),
         [](HubWorld& w) { w.comp<chestcap>("mainob/chestcap").claim1(); }, U + "diamonds"},
        {"cycle reward", with({{"madmissiontiers0", -2}, {"madmissiontiers1", -2}, {"madmissiontiers2", -2},
                               {"madmissiontiers3", -2}, {"madmissiontiers4", -2}, {"madmissiontiers5", -2},
                               {"madmissiontiers6", -1}, {"madmissionindex", 2}}),
         [](HubWorld& w) { w.comp<chestcap>("mainob/chestcap").claim7(); }, U + "madmissionindex"},
        {"recharge tier", with({{"rechargevalue", 500}, {"madnessrech", 6}}),
         [](HubWorld& w) {
             // The recharge event opens from level 30.
             w.comp<herochoice>("mainob/herochoice").level = 30;
             // The level was set directly, so checklvl has to run before the enter control can be
             // tapped, and the page is entered before its tier is claimed.
             w.comp<guide>("mainob/guide").checklvl();
             w.tap("mainob/rechmad/enter");
             w.comp<rechmad>("mainob/rechmad").claim7();
         },
         U + "vip"},
        {"events advertisement", with({{"roulads", 3}, {"adsch", 0}}),
         [](HubWorld& w) {
             // getz only asks for the advertisement; the panel with the watch control needs the
             // two frames to appear, and the reward follows from watching.
             w.comp<ads>("mainob/ads").getz(1);
             w.engine.advanceFrames(2);
             w.tap(std::string(TestAds::kPanel) + "/watch");
         },
         U + "diamonds"},
        {"race payout", with({{"diamonds", 5}}), [](HubWorld& w) { w.comp<zeventz>("mainob/zeventz").checker(); },
         U + "diamonds",
         [](HubWorld& w) {
             // An end date already past and an entry for uid1 on the level board give checker
             // something to pay. The entry is the only one, so it ranks first.
             w.put(R + "/data", Json{{"month", 3}, {"day", 6}});
             w.put(R + "/level/uid1", Json{{"value", 3}});
         }},
    };
}

// Runs the same check for each entry of cases(), so a new claim or purchase is covered by adding
// an entry there.
class EventsPayAndGrant : public ::testing::TestWithParam<Case> {};

// The race standings stay as they were too.
TEST_P(EventsPayAndGrant, StoreFailingMidwayLeavesTheRecordAsItWas) {
    test::expectStoreUnchanged(GetParam(), "gm_eventspay", {R}, 3, "claim");
}

// The name generator labels each test from its case, so a failure shows which payout broke.
INSTANTIATE_TEST_SUITE_P(Events, EventsPayAndGrant, ::testing::ValuesIn(cases()), test::StoreFailureName());

}  // namespace
}  // namespace gm
