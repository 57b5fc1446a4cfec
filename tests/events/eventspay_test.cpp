// Every claim, purchase and payout of the event pages stores what it takes and what it
// gives as one update: with the store failing on one of its keys, the game stopping and
// coming back finds the record as it was before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../core/hubworld.h"
#include "events/ads.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/rechmad.h"
#include "events/zeventz.h"
#include "platform/testads.h"
#include "platform/widgets.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::HubWorld;

struct TempDir {
    TempDir() {
        char tmpl[] = "/tmp/gm_eventspay_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

const std::string U = "serverXs/server3/users/uid1/";
const std::string R = "serverXs/server3/race";

struct Case {
    std::string name;
    Json record;                              // stored before the load (past the tutorial)
    std::function<void(HubWorld&)> act;       // after the load
    std::string failing;                      // the store fails on this path
    std::function<void(HubWorld&)> setup = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Json with(Json j) {
    j["tutorailstate"] = 3;
    j["fulltime"] = 260307;
    return j;
}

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
             w.comp<Button>("mainob/rechmad/enter").tap();
             w.comp<rechmad>("mainob/rechmad").claim7();
         },
         U + "vip"},
        {"events advertisement", with({{"roulads", 3}, {"adsch", 0}}),
         [](HubWorld& w) {
             w.comp<ads>("mainob/ads").getz(1);
             w.engine.advanceFrames(2);
             w.comp<Button>(std::string(TestAds::kPanel) + "/watch").tap();
         },
         U + "diamonds"},
        {"race payout", with({{"diamonds", 5}}), [](HubWorld& w) { w.comp<zeventz>("mainob/zeventz").checker(); },
         U + "diamonds",
         [](HubWorld& w) {
             w.put(R + "/data", Json{{"month", 3}, {"day", 6}});
             w.put(R + "/level/uid1", Json{{"value", 3}});
         }},
    };
}

class EventsPayAndGrant : public ::testing::TestWithParam<Case> {};

TEST_P(EventsPayAndGrant, StoreFailingMidwayLeavesTheRecordAsItWas) {
    const Case& c = GetParam();
    TempDir dir;
    std::string err;
    Json before, racesBefore, heroesBefore, memory;
    {
        auto db = EmbeddedDb::open(dir.path, &err);
        ASSERT_TRUE(db) << err;
        auto w = std::make_unique<HubWorld>(db);
        w->put(w->user(), c.record);
        ASSERT_TRUE(w->load());
        w->engine.advanceFrames(3);
        if (c.setup) c.setup(*w);
        w->engine.advanceSeconds(3);
        before = w->get(w->user()).value();
        racesBefore = w->get(R).value();
        heroesBefore = w->get(w->player("hero")).value();
        db->failStore(c.failing);
        c.act(*w);
        w->engine.advanceSeconds(3);
        memory = w->get(w->user()).value();
        w.reset();
        db.reset();
    }
    auto db = EmbeddedDb::open(dir.path, &err);
    ASSERT_TRUE(db) << err;
    HubWorld fresh(db);
    EXPECT_EQ(fresh.get(fresh.user()).value(), before);
    EXPECT_EQ(fresh.get(R).value(), racesBefore);
    EXPECT_EQ(fresh.get(fresh.player("hero")).value(), heroesBefore);
    EXPECT_NE(memory, before) << "the claim did change the record in play";
}

INSTANTIATE_TEST_SUITE_P(Events, EventsPayAndGrant, ::testing::ValuesIn(cases()), [](const auto& p) {
    std::string n = p.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
}  // namespace gm
