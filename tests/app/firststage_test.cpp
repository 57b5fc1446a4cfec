// Before the campaign's first stage is won no other battle starts, and each entry says why;
// the X-battle says why when the lineup holds no hero it fields.
#include <gtest/gtest.h>

#include <string>

#include "app/testworld.h"
#include "consolehub.h"
#include "coop/worldboss.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

constexpr const char* kFirst = "Win the first stage of the campaign first";

TEST(FirstStage, EveryOtherBattleSaysWhyItWaits) {
    const struct Case {
        const char* name;
        int stage;
        std::string play;   // ends on the tap that would start the battle
        const char* says;
    } cases[] = {
        {"world boss", 1, "tap \"World Boss\"\ntap \"Attack\"\n", kFirst},
        {"siege with its two attack chances", 1, "tap \"Siege\"\ntap \"Attack\"\n", kFirst},
        {"co-op raid", 1,
         "tap \"Raid\"\ntap \"Create\"\ntap \"Choose hero\"\ntap \"King Arthur Lv. 1\"\nwait 1\ntap \"Ready\"\n"
         "tap \"Start\"\n",
         kFirst},
        {"X-battle", 1, "tap \"EXPLORE\"\ntap \"X-Battle\"\ntap \"BATTLE\"\n", kFirst},
        {"X-battle without a hero of grade SSS", 2, "tap \"EXPLORE\"\ntap \"X-Battle\"\ntap \"BATTLE\"\n",
         "Only heroes of grade SSS and above fight in the X-battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        test::toHub(w);
        test::raiseLevel(w, 40);   // every one of these screens is open
        w.get<idlebattle>("mainob/idlebattle")->stage = c.stage;
        w.get<worldboss>("mainob/worldboss")->attackchance = 5;
        std::string out;
        EXPECT_EQ(test::runConsole(w, c.play + "expect \"" + c.says + "\"\nwait 6\nexpect-not \"Quit the battle\"\n",
                                   "first", out),
                  0)
            << out;
    }
}

}  // namespace
}  // namespace gm
