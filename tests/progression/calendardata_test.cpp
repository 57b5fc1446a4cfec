/*
 * Checks that a damaged calendar data file is refused with a message that names the bad entry.
 * Each test lists breakages, and check() applies them one at a time to a copy of the shipped JSON,
 * writes the result into a numbered scratch folder and hands a DataFiles on that folder to the
 * reader. The first case of each list changes nothing, so it shows that the shipped file itself is
 * accepted.
 */
#include <gtest/gtest.h>
#include "testpaths.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/datafiles.h"
#include "progression/build_signin.h"
#include "progression/build_update.h"
#include "progression/signin.h"
#include "progression/update.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

struct breakage {
    std::function<void(nlohmann::json&)> breakit;
    const char* entry;   // in the message; null: the file is accepted
};

// Writes the shipped file with one thing broken and reads it with `read`.
template <class Read>
void check(const std::string& file, const std::vector<breakage>& cases, Read read) {
    nlohmann::json shipped;
    std::ifstream(fs::path(test::dataDir()) / file) >> shipped;
    int i = 0;
    for (const breakage& c : cases) {
        const fs::path d = fs::path(test::scratchDir()) / (file + "-bad") / std::to_string(i++);
        fs::create_directories(d);
        // A fresh copy for each case keeps one breakage from carrying over into the next.
        nlohmann::json j = shipped;
        c.breakit(j);
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before the reader opens it.
        std::ofstream(d / file) << j.dump();
        DataFiles files(d);
        try {
            read(files);
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // A null entry must end check() here, because find() below cannot take a null pointer.
            ASSERT_NE(c.entry, nullptr) << msg;
            // rfind from position 0 can only match at the very start, so the message has to open
            // with the file name.
            EXPECT_EQ(msg.rfind(file + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
        }
    }
}

TEST(CalendarData, MalformedSigninFilesNameTheEntry) {
    using J = nlohmann::json;
    check("signin.json",
          {
              {[](J&) {}, nullptr},
              {[](J& j) { j["calendar"].erase(19); }, "calendar: needs 20 entries"},
              {[](J& j) { j["calendar"][4]["key"] = "gems"; }, "calendar[4].key: is not a wallet counter"},
              {[](J& j) { j["calendar"][5]["amount"] = 0; }, "calendar[5].amount: must be above 0"},
              {[](J& j) { j["vipcolumns"][2] = "../x"; }, "vipcolumns[2]: is not a wallet counter"},
              {[](J& j) { j["vip"][3]["from"] = 100; }, "vip[3].from: must rise"},
              {[](J& j) { j["vip"][0]["amounts"].erase(5); }, "vip[0].amounts: needs 6 entries"},
              {[](J& j) { j["vip"][1]["amounts"][3] = -20; }, "vip[1].amounts[3]: must be 0 or above"},
              {[](J& j) { j.erase("claimenergy"); }, "claimenergy"},
          },
          [](DataFiles& f) {
              signin s;
              readsignin(s, f);
          });
}

TEST(CalendarData, MalformedUpdateFilesNameTheEntry) {
    using J = nlohmann::json;
    // Indexes in the messages count from 0. Erasing days[0] leaves 14 of the 15 entries, so the
    // complaint is about the whole list and not about one day.
    check("update.json",
          {
              {[](J&) {}, nullptr},
              {[](J& j) { j["days"].erase(0); }, "days: needs 15 entries"},
              {[](J& j) { j["days"][9]["pay"][2]["key"] = "books"; }, "days[9].pay[2].key: is not a wallet counter"},
              {[](J& j) { j["days"][1]["pay"][0]["amount"] = -6000; }, "days[1].pay[0].amount: must be above 0"},
              {[](J& j) { j["days"][4]["hero"] = -1; }, "days[4].hero: must be a hero kind"},
              {[](J& j) { j["days"][3].erase("pay"); }, "days[3]"},
          },
          [](DataFiles& f) {
              update u;
              readupdate(u, f);
          });
}

}  // namespace
}  // namespace gm
