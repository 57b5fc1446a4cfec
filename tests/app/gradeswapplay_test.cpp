// The grade swap as a player reaches it from the hero screen, in the terminal and in the
// window: a U hero takes an X hero's kind for 500 gems, an SS hero cannot take an SSS one's.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

class GradeSwapPlay : public test::ScriptedGame, public ::testing::WithParamInterface<bool> {
protected:
    // Past the tutorial with Gawain (U) Lv. 30, Fairy King (X) Lv. 20, Athena (SS) Lv. 12
    // and Ares (SSS) Lv. 11 in roster slots 2 to 5, and 1200 gems, given by the operator.
    std::string withFourHeroes() {
        const std::string uid = newPlayer();
        EXPECT_FALSE(uid.empty());
        nlohmann::json give;
        for (auto [slot, kind, level] : {std::tuple{2, 35, 30}, {3, 40, 20}, {4, 25, 12}, {5, 30, 11}}) {
            const std::string at = "playerdata/" + uid + "/hero/" + std::to_string(slot) + "/";
            give[at + "heroesindex"] = kind;
            give[at + "heroeslvl"] = level;
            give[at + "eq1"] = slot;   // gear that stays with the slot
            for (const char* eq : {"eq2", "eq3", "eq4"}) give[at + eq] = 1;
        }
        give["users/" + uid + "/diamonds"] = 1200;
        std::string out;
        EXPECT_EQ(tool({"update", "serverXs/server1", give.dump()}, out), 0) << out;
        return uid;
    }
};

TEST_P(GradeSwapPlay, EqualGradesSwapForGemsAndUnequalOnesAreRefused) {
    const std::string uid = withFourHeroes();
    ASSERT_FALSE(uid.empty());
    const std::string play = backInPastOffer() +
                             "tap \"HEROES\"\n"
                             "tap \"Gawain Lv. 30\"\n"
                             "tap \"Grade swap\"\n"
                             "expect \"Gawain, grade U\"\n"
                             "tap \"Choose a hero: 500 GEMS\"\n"
                             "tap \"Fairy King Lv. 20\"\n"
                             "expect \"Fairy King Lv. 30\"\n"
                             "expect \"Gawain Lv. 20\"\n"
                             "tap \"Athena Lv. 12\"\n"
                             "tap \"Grade swap\"\n"
                             "expect \"Athena, grade SS\"\n"
                             "tap \"Choose a hero: 500 GEMS\"\n"
                             "tap \"Ares Lv. 11\"\n"
                             "expect \"Hero grade must be equal to the choosen hero grade\"\n"
                             "expect \"Athena Lv. 12\"\n"
                             "expect \"Ares Lv. 11\"\n"
                             "wait 1\n"
                             "quit\n";
    std::string out;
    EXPECT_EQ(GetParam() ? windowScript("swap", play, out) : script("swap", play, out), 0) << out;

    const nlohmann::json all = stored();
    const std::string hero = "playerdata/" + uid + "/hero/";
    // The kinds changed places; levels and gear stayed with the slots.
    EXPECT_EQ(within(all, hero + "2/heroesindex"), 40);
    EXPECT_EQ(within(all, hero + "3/heroesindex"), 35);
    EXPECT_EQ(within(all, hero + "2/heroeslvl"), 30);
    EXPECT_EQ(within(all, hero + "2/eq1"), 2);
    EXPECT_EQ(within(all, hero + "3/eq1"), 3);
    // The refused swap wrote nothing and cost nothing.
    EXPECT_EQ(within(all, hero + "4/heroesindex"), 25);
    EXPECT_EQ(within(all, hero + "5/heroesindex"), 30);
    EXPECT_EQ(within(all, "users/" + uid + "/diamonds"), 700);
}

INSTANTIATE_TEST_SUITE_P(, GradeSwapPlay, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Window" : "Terminal"); });

}  // namespace
}  // namespace gm
