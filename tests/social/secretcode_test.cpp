// The secret code a player earns at idle stage 3 reads in the referral screen only: the hub
// never shows it, from the win on and after a restart.
#include <gtest/gtest.h>

#include <string>

#include "app/testworld.h"
#include "consolehub.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

TEST(SecretCode, ReadsInTheReferralScreenNotOnTheHub) {
    const struct Case {
        const char* name;
        int stage;           // the idle stage before the script
        const char* play;    // what the player does before opening the referral screen
    } cases[] = {
        {"stage 3 won", 3, "tap \"BATTLE\"\nexpect \"Continue\"\ntap \"Continue\"\nexpect \"STAGE 4\"\nwait 1\n"},
        {"a later start at stage 5", 5, "wait 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        test::toHub(w);
        test::raiseLevel(w, 10);   // the referral screen opens from level 10
        w.get<idlebattle>("mainob/idlebattle")->stage = c.stage;
        std::string out;
        ASSERT_EQ(test::runConsole(w,
                                   std::string(c.play) +
                                       "expect-not \"Your secret code is\"\n"
                                       "tap \"Referral\"\n"
                                       "expect \"Your secret code is: \"\n",
                                   "secret", out),
                  0)
            << out;
    }
}

}  // namespace
}  // namespace gm
