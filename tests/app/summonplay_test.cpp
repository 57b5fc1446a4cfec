// A summon's reveal in the terminal while another hero arrives: the X-hero forge, started
// before the summon, finishes while the summoned heroes are still being shown.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

struct ForgeCase {
    const char* name;
    int heroes;          // in the roster before the summon
    int after;           // heroes once the reveal has shown all
    bool forged;         // the forge's hero joins too
};

class SummonPlay : public test::ScriptedGame, public ::testing::WithParamInterface<ForgeCase> {
protected:
    // Past the tutorial with its two heroes, then raised to `heroes` heroes, a full X-bar
    // and the forge's level by the operator.
    std::string withHeroes(int heroes) {
        const std::string uid = newPlayer();
        EXPECT_FALSE(uid.empty());
        nlohmann::json give;
        for (int slot = 2; slot < heroes; ++slot) {
            const std::string at = "playerdata/" + uid + "/hero/" + std::to_string(slot) + "/";
            give[at + "heroesindex"] = slot % 20;
            give[at + "heroeslvl"] = 1;
            for (const char* eq : {"eq1", "eq2", "eq3", "eq4"}) give[at + eq] = 1;
        }
        give["users/" + uid + "/xbar"] = 100;
        give["playerdata/" + uid + "/forshow/level"] = 150;
        std::string out;
        EXPECT_EQ(tool({"update", "serverXs/server1", give.dump()}, out), 0) << out;
        return uid;
    }
    // Stored heroes by kind range in the server's record `server`: all of them, and the X
    // heroes among them.
    static void count(const nlohmann::json& server, const std::string& uid, int& all, int& x) {
        all = x = 0;
        const nlohmann::json slots = within(server, "playerdata/" + uid + "/hero");
        auto look = [&](const nlohmann::json& s) {
            if (!s.is_object() || !s.contains("heroesindex")) return;
            const int kind = s["heroesindex"].get<int>();
            all += kind >= 0;
            x += kind >= 40;
        };
        if (slots.is_array())
            for (const auto& s : slots) look(s);
        else if (slots.is_object())
            for (const auto& [k, s] : slots.items()) look(s);
    }
};

TEST_P(SummonPlay, AHeroForgedDuringTheRevealTakesNoSlotOfTheSummon) {
    const ForgeCase& c = GetParam();
    const std::string uid = withHeroes(c.heroes);
    ASSERT_FALSE(uid.empty());
    const std::string shown = std::to_string(c.after) + "/50";
    std::string out;
    // The forge finishes 25 s after its start, so 11 s into the reveal of eleven heroes.
    EXPECT_EQ(script("reveal",
                     backInPastOffer() +
                     "expect \"" + std::to_string(c.heroes) + "/50\"\n"
                     "tap \"X-Hero Forge\"\n"
                     "tap \"Summon an X-hero\"\n"
                     "wait 14\n"
                     "tap \"SUMMON\"\n"
                     "tap \"Common Book: SUMMON x10\"\n"
                     "wait 30\n"
                     "tap \"Close\"\n"
                     "expect \"" + shown + "\"\n" +
                     (c.forged ? std::string() : "tap \"Exit\"\ntap \"Summon an X-hero\"\nexpect \"Hero inventory is full\"\n") +
                     "quit\n",
                     out),
              0)
        << out;
    const nlohmann::json server = stored();
    int all = 0, x = 0;
    count(server, uid, all, x);
    EXPECT_EQ(all, c.after);
    EXPECT_EQ(x, c.forged ? 1 : 0);
    EXPECT_EQ(within(server, "users/" + uid + "/xbar"), c.forged ? 0 : 100);
    EXPECT_EQ(within(server, "users/" + uid + "/book1"), 11);

    // Back in, every hero is there.
    EXPECT_EQ(script("again", backIn() + "expect \"" + shown + "\"\nquit\n", out), 0) << out;
}

INSTANTIATE_TEST_SUITE_P(, SummonPlay,
                         ::testing::Values(ForgeCase{"RoomForAll", 13, 25, true},
                                           // The summon's eleven fill the roster: the forge
                                           // keeps its full bar for later.
                                           ForgeCase{"TheSummonFillsTheRoster", 39, 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gm
