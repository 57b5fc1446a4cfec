// The level gates over the hub's openers: the modes menu, the level lists, and what a
// level-up through the idle collection opens without a reload.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/main_scene.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "gear/voidz.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "hubworld.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "scenerefusal.h"
#include "testpaths.h"

namespace gm {
namespace {

using test::HubWorld;

// The modes whose opener and lock mark are checked as a pair. The tests look at "darkrift"
// separately, and at its opener alone.
const char* const kGated[] = {"arena", "hire",   "tower",     "dungeon", "mine", "journey", "trial",
                              "xbattle", "ascension", "oneheroarmy", "duels", "raid"};

// A hub loaded for a player at a given level and idle stage, past the tutorial. Level and stage
// are stored before the load, so the gates are first set from the record, as for a returning
// player.
struct GateWorld {
    GateWorld(float level, int stage = 5) {
        w.put(w.user("tutorailstate"), 3);
        w.put(w.user("stage"), stage);
        w.put(w.player("forshow/level"), level);
        // Kept for the test to assert on, because googletest's fatal assertions cannot be used in
        // a constructor.
        loaded = w.load();
        w.engine.advanceFrames(2);
        // Cleared so that a later collect brings in just what collectto() puts there; this also
        // gives the list the length its index 2 needs.
        w.comp<idlestuff>("mainob/idlestuff").idles.assign(idlestuff::kCounters, 0);
    }
    // Looks at the object's own switch, not at whether it is visible: the openers sit in a menu
    // that is closed most of the time. A path that is not found reads as false, just like an
    // object that is off.
    bool on(const std::string& path) {
        Object* o = w.find("mainob/" + path);
        return o && o->activeSelf();
    }
    bool opener(const std::string& mode) { return on("explore/" + mode + "/opener"); }
    bool locked(const std::string& mode) { return on("explore/" + mode + "/locked"); }
    // Collects enough experience to reach `level`.
    void collectto(float level) {
        herochoice& h = w.comp<herochoice>("mainob/herochoice");
        float exp = -h.exp;
        for (float l = h.level; l < level; ++l) exp += herochoice::need(l);
        w.comp<idlestuff>("mainob/idlestuff").idles[2] = static_cast<int>(exp);
        w.comp<idlestuff>("mainob/idlestuff").collect();
        w.engine.advanceFrames(2);
    }
    bool notice() { return on("herochoice/idles/guide/notfi"); }
    HubWorld w;
    bool loaded = false;
};

TEST(Gates, ALockedOpenerIsHiddenBehindItsLevel) {
    // One level short of the first gates, which open at 5.
    GateWorld gw(4);
    ASSERT_TRUE(gw.loaded);
    for (const char* m : kGated) {
        EXPECT_FALSE(gw.opener(m)) << m;
        EXPECT_TRUE(gw.locked(m)) << m;
    }
    EXPECT_FALSE(gw.opener("darkrift"));
    // The menu itself is open to all.
    gw.w.tap("mainob/herochoice/idles/explore");
    EXPECT_TRUE(gw.w.shown("mainob/explore"));
    EXPECT_EQ(gw.w.comp<Label>("mainob/explore/arena/locked/level").text(), "Level 5");
    gw.w.tap("mainob/explore/close");
    EXPECT_FALSE(gw.w.shown("mainob/explore"));
}

// Several cases sit right at a gate or just under the next one: 29 and 30 pin the journey, 119 and
// 120 the dark rift. For modes such as the tower the cases give a range, above 5 and at most 29.
TEST(Gates, EachModeOpensAtItsLevel) {
    struct c {
        float level;
        std::vector<std::string> open;
    } cases[] = {
        {5, {"arena", "hire"}},
        {29, {"arena", "hire", "tower", "dungeon", "mine"}},
        {30, {"arena", "hire", "tower", "dungeon", "mine", "journey"}},
        {49, {"arena", "hire", "tower", "dungeon", "mine", "journey", "trial", "xbattle"}},
        {119, {"arena", "hire", "tower", "dungeon", "mine", "journey", "trial", "xbattle", "ascension", "oneheroarmy",
               "duels", "raid"}},
    };
    for (const c& x : cases) {
        GateWorld gw(x.level);
        for (const char* m : kGated) {
            const bool open = std::find(x.open.begin(), x.open.end(), m) != x.open.end();
            EXPECT_EQ(gw.opener(m), open) << x.level << " " << m;
            // Opener and lock mark must be opposites, so a mode showing both or neither fails.
            EXPECT_EQ(gw.locked(m), !open) << x.level << " " << m;
        }
        EXPECT_FALSE(gw.opener("darkrift")) << x.level;
    }
    GateWorld rift(120);
    EXPECT_TRUE(rift.opener("darkrift"));
}

TEST(Gates, ACollectToThirtyOpensTheJourneyAndRaisesTheNotice) {
    GateWorld gw(29);
    EXPECT_FALSE(gw.opener("journey"));
    EXPECT_FALSE(gw.notice());
    // The level rises within the running hub; nothing is loaded again, so the gate has to react to
    // the level-up itself.
    gw.collectto(30);
    EXPECT_EQ(gw.w.comp<herochoice>("mainob/herochoice").level, 30);
    EXPECT_TRUE(gw.opener("journey"));
    EXPECT_FALSE(gw.locked("journey"));
    EXPECT_TRUE(gw.notice());
}

TEST(Gates, ACollectToFortyOpensTheArtifactSlotWithoutAReload) {
    // The slot must open at either stage; the two stages differ in the level board checked at the
    // end.
    for (int stage : {2, 3}) {
        GateWorld gw(39, stage);
        heroinv& r = gw.w.comp<heroinv>("mainob/heroinv");
        // Starts at all zeros; the fields set below make it a filled slot for the roster.
        heroinv::slotrecord rec{};
        rec[0] = 10;
        rec[1] = 20;
        rec[3] = rec[4] = rec[5] = rec[6] = 1;
        rec[17] = -1;
        r.addherofull(rec, 0);
        r.setui();
        gw.w.tap("mainob/openheroes");
        gw.w.comp<mainhero>("mainob/mainhero").choosehero(0);
        EXPECT_FALSE(gw.on("voidz/slot/unequipped"));
        // The hero view is closed and opened again around the collect, so the second look comes
        // after the new level.
        gw.w.tap("mainob/mainhero/heroob/close");

        gw.collectto(40);
        gw.w.tap("mainob/openheroes");
        gw.w.comp<mainhero>("mainob/mainhero").choosehero(0);
        EXPECT_TRUE(gw.w.shown("mainob/voidz/slot/unequipped")) << stage;
        // The collect's level-up writes the level board only from idle stage 3 on.
        EXPECT_EQ(gw.w.get("serverXs/server3/level/uid1").exists(), stage == 3) << stage;
    }
}

// A hub feature's opener gives way to its lock mark, the feature's name and level, below the
// level of its gate.
TEST(Gates, HubFeaturesOpenAtTheirLevelAndShowTheirLockMarkBelow) {
    struct c {
        const char* feature;
        const char* opener;
        float level;
        const char* name;
    } cases[] = {
        {"guild", "open", 10, "GUILDS"},          {"referral", "open", 10, "Referral"},
        {"worldboss", "enter", 15, "World Boss"}, {"siege", "enter", 20, "Siege"},
        {"giftcodes", "open", 30, "Gift codes"},  {"rechmad", "enter", 30, "Event: Recharge"},
        {"zeventz", "enter", 40, "Race"},         {"vip", "enter", 40, "VIP"},
        {"xhero", "enter", 150, "X-Hero Forge"},  {"klair", "enter", 200, "Lair"},
    };
    for (const c& x : cases) {
        SCOPED_TRACE(x.feature);
        const std::string f = x.feature;
        // One level under the gate and then exactly on it, which pins the gate to that level.
        GateWorld below(x.level - 1);
        EXPECT_FALSE(below.on(f + "/" + x.opener));
        // Fatal, because the two label lookups that follow need this object to exist.
        ASSERT_TRUE(below.on(f + "/locked"));
        EXPECT_EQ(below.w.comp<Label>("mainob/" + f + "/locked/name").text(), x.name);
        // The cast to int matters: to_string on a float would give "10.000000".
        EXPECT_EQ(below.w.comp<Label>("mainob/" + f + "/locked/level").text(), "Level " + std::to_string(int(x.level)));
        GateWorld at(x.level);
        EXPECT_TRUE(at.on(f + "/" + x.opener));
        EXPECT_FALSE(at.on(f + "/locked"));
    }
}

// A scene data file that names what is not there stops the start, naming file and entry.
TEST(Gates, BadGateAndCampaignDataStopTheStart) {
    // One defect per case. breakit changes the parsed file, and entry is a piece of text the
    // refusal must contain, usually the path to the bad value, so that whoever edits the data can
    // find it.
    struct c {
        const char* file;
        std::function<void(nlohmann::json&)> breakit;
        const char* entry;
    } cases[] = {
        {"gates.json", [](nlohmann::json& j) { j["gates"]["2"]["opener"] = "explore/nothing/opener"; },
         "gates.json: gates.2.opener: no object \"explore/nothing/opener\" on the hub"},
        {"gates.json", [](nlohmann::json& j) { j["gates"]["22"] = j["gates"]["2"]; }, "gates.json: gates"},
        {"gates.json", [](nlohmann::json& j) { j["lists"]["99"] = nlohmann::json::array(); }, "gates.json: lists"},
        {"gates.json", [](nlohmann::json& j) { j["explore"]["entries"][1]["name"] = "arena"; }, "listed twice"},
        {"gates.json", [](nlohmann::json& j) { j["gates"]["3"] = {{"opener", "explore/arena/opener"}, {"mark", "Arena"}}; },
         "gates.json: gates.3.mark: no place for a lock mark beside \"opener\""},
        {"gates.json", [](nlohmann::json& j) { j["shortcuts"]["controls"][0]["x"] = 5; },
         "gates.json: shortcuts.controls[0].x: no panel saved for shortcut 5"},
        {"gates.json", [](nlohmann::json& j) { j["shortcuts"]["tabs2"][1] = "lineup/panel/nothing"; },
         "gates.json: shortcuts.tabs2[1]: no object"},
        {"packs.json", [](nlohmann::json& j) { j["bandoffers"][2] = 19; }, "packs.json: bandoffers[2]: pack 19 is not on the shelf"},
        {"packs.json", [](nlohmann::json& j) { j["bandtiers"][1] = {5}; }, "packs.json: bandtiers[1][0]: no update-pack tier 5"},
        {"idle.json", [](nlohmann::json& j) { j["bands"][3]["dps"] = {20}; }, "idle.json: bands[3].dps"},
        {"idle.json", [](nlohmann::json& j) { j["bands"].erase(6); }, "idle.json: bands: expected the 7 stage bands"},
        {"idle.json", [](nlohmann::json& j) { j["bosses"][27] = 9999; }, "idle.json: bosses[27]: no such template"},
        {"idle.json", [](nlohmann::json& j) { j["reminder"]["channel"]["id"] = ""; }, "idle.json: reminder.channel.id"},
    };
    for (const c& x : cases) {
        SCOPED_TRACE(x.entry);
        // An empty refusal means that the scene started with the damaged data.
        const std::string refusal = test::mainSceneRefusal(x.file, x.breakit);
        // Searches for a part of the message, so its wording may grow around the entry without
        // breaking the case.
        EXPECT_NE(refusal.find(x.entry), std::string::npos) << (refusal.empty() ? "accepted" : refusal);
    }
}

}  // namespace
}  // namespace gm
