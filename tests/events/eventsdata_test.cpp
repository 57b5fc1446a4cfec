/*
 * Checks that the event pages' data files read as shipped and that a damaged table is refused with
 * an error naming the exact spot. The fixture copies the data directory to a temporary place and
 * keeps events.json and settings.json parsed in memory. readWith applies one edit, writes the
 * file, runs the five page readers over it and puts the shipped content back. The cases then need
 * only an edit and the error text they expect.
 */
#include "testpaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "events/ads.h"
#include "events/build_ads.h"
#include "events/build_chestcap.h"
#include "events/build_newevents.h"
#include "events/build_rechmad.h"
#include "events/build_zeventz.h"
#include "events/chestcap.h"
#include "events/newevents.h"
#include "events/rechmad.h"
#include "events/zeventz.h"
#include "platform/datafiles.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped scene data with events.json (or settings.json) changed.
class EventsData : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "gm-eventsdata-XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, so tmpl holds the real
        // directory name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        for (auto& e : fs::directory_iterator(test::dataDir())) fs::copy(e.path(), dir / e.path().filename());
        for (const char* f : {"events.json", "settings.json"}) {
            std::stringstream text;
            text << std::ifstream(dir / f).rdbuf();
            // The last argument lets the parser skip comments in the JSON. Files written back by
            // dump() therefore have none, but hold the same data.
            shipped[f] = nlohmann::json::parse(text.str(), nullptr, true, true);
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    // The error of reading every event page's data, empty when they read.
    std::string readWith(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
        // The edit works on a copy, so the parsed original stays fit for restoring the file and
        // for the next case.
        nlohmann::json j = shipped[file];
        edit(j);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before a reader opens it.
        std::ofstream(dir / file) << j.dump();
        DataFiles files(dir);
        // The readers run in a fixed order and the first DataError ends the run, so an edit should
        // break one table only for its message to be the one returned.
        try {
            newevents n;
            chestcap c;
            rechmad r;
            ads a;
            zeventz z;
            readnewevents(n, files);
            readchestcap(c, files);
            readrechmad(r, files);
            readads(a, files);
            readzeventz(z, files);
        } catch (const DataError& e) {
            // The file is restored on this path as well as after success; otherwise one bad table
            // would carry over into the next call.
            std::ofstream(dir / file) << shipped[file].dump();
            return e.what();
        }
        std::ofstream(dir / file) << shipped[file].dump();
        return {};
    }
    fs::path dir;
    // Parsed originals, keyed by file name.
    nlohmann::json shipped;
};

TEST_F(EventsData, TheShippedTablesReadAndBadOnesAreRefusedByName) {
    // The unedited data must read first; otherwise an error in a case below could come from the
    // shipped files and not from the edit.
    EXPECT_EQ(readWith("events.json", [](nlohmann::json&) {}), "");
    struct Case {
        const char* name;
        const char* file;
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    };
    // Each edit breaks one rule, and the error points at it by path and index. Erasing one entry
    // tests a required count, as with 15 sign-in days cut to 14. Kind 44 lies outside 0 to 39, and
    // a chest named in two contents entries is reported at the second.
    const std::vector<Case> cases = {
        {"a goal too few", "events.json", [](auto& j) { j["collect"]["goals"].erase(0); },
         "events.json: collect.goals: needs 14 goals"},
        {"an X hero in a set", "events.json", [](auto& j) { j["collect"]["goals"][0]["kinds"][0] = 44; },
         "events.json: collect.goals[0].kinds[0]: must be 0 to 39"},
        {"an unknown counter", "events.json", [](auto& j) { j["superpacks"]["packs"][0]["goods"][0][0] = "bananas"; },
         "events.json: superpacks.packs[0].goods[0][0]: no wallet counter \"bananas\""},
        {"VIP points where none are paid", "events.json",
         [](auto& j) { j["supersignin"][0]["goods"][0][0] = "vip"; }, "supersignin[0].goods[0][0]: no wallet counter"},
        {"a free pack", "events.json", [](auto& j) { j["superpacks"]["packs"][1]["price"] = 0; },
         "superpacks.packs[1].price: must be above 0"},
        {"a day short", "events.json", [](auto& j) { j["supersignin"].erase(3); }, "supersignin: needs 15 days"},
        {"a chest twice", "events.json", [](auto& j) { j["chests"]["contents"][1]["chests"][0] = 0; },
         "chests.contents[1].chests[0]: names a chest already filled"},
        {"an empty chest", "events.json", [](auto& j) { j["chests"]["contents"][0]["chests"].erase(3); },
         "chests.contents: chest 34 holds nothing"},
        {"a mission short", "events.json", [](auto& j) { j["madmissions"]["missions"].erase(5); },
         "madmissions.missions: needs 6 missions"},
        {"falling thresholds", "events.json", [](auto& j) { j["recharge"]["tiers"][3]["threshold"] = 20; },
         "recharge.tiers[3].threshold: must rise from tier to tier"},
        {"a text short", "events.json", [](auto& j) { j["ads"]["texts"]["tr"].erase(4); }, "ads.texts.tr: needs 5 texts"},
        {"a rank band short", "events.json", [](auto& j) { j["races"]["power"]["rows"].erase(9); },
         "races.power.rows: needs 10 rank bands"},
        {"a slot saved twice", "events.json", [](auto& j) { j["races"]["level"]["save"][5] = 0; },
         "races.level.save[5]: names a slot twice"},
        {"no game id", "settings.json", [](auto& j) { j["ads"]["gameid"] = ""; }, "settings.json: ads.gameid: must not be empty"},
    };
    for (const Case& c : cases) {
        const std::string error = readWith(c.file, c.edit);
        // The expected text may be just part of the message, so some cases leave out the file
        // name. A table wrongly accepted gives an empty error, which contains none of these texts
        // and fails here too.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace gm
