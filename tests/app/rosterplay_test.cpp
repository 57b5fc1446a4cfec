// The roster's own controls as a player reaches them in the terminal: marking heroes for a
// break and breaking them, and emptying a lineup position.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

class RosterPlay : public test::ScriptedGame {
protected:
    // Past the tutorial with Galahad and Leah at level 10 in roster slots 5 and 6, given by
    // the operator.
    std::string withTwoHeroes() {
        std::string out;
        const std::string uid = newPlayer();
        EXPECT_FALSE(uid.empty());
        nlohmann::json give;
        for (auto [slot, kind] : {std::pair{5, 11}, {6, 12}}) {
            const std::string at = "playerdata/" + uid + "/hero/" + std::to_string(slot) + "/";
            give[at + "heroesindex"] = kind;
            give[at + "heroeslvl"] = 10;
            for (const char* eq : {"eq1", "eq2", "eq3", "eq4"}) give[at + eq] = 1;
        }
        EXPECT_EQ(tool({"update", "serverXs/server1", give.dump()}, out), 0) << out;
        return uid;
    }
    // The value at `path` inside a record read once, as the tool prints it.
    static std::string text(const nlohmann::json& record, const std::string& path) { return within(record, path).dump(); }
};

TEST_F(RosterPlay, TwoMarkedHeroesBreakForTheirLavaAndGold) {
    const std::string uid = withTwoHeroes();
    ASSERT_FALSE(uid.empty());
    const nlohmann::json user = stored("users/" + uid);
    const int gold = std::stoi(text(user, "gold"));
    const std::string lava = text(user, "lava");
    std::string out;
    EXPECT_EQ(script("break",
                     backInPastOffer() +
                     "tap \"Break\"\n"
                     "tap \"Galahad Lv. 10: Mark for break\"\n"
                     "expect \"Galahad Lv. 10 marked for break\"\n"
                     "tap \"Leah Lv. 10: Mark for break\"\n"
                     "expect \"GOLD 720\"\n"
                     "expect \"Lava Bars 20\"\n"
                     "tap \"Marked heroes: Break\"\n"
                     "wait 1\n"
                     "expect-not \"Galahad Lv. 10\"\n"
                     "expect-not \"Leah Lv. 10\"\n"
                     "quit\n",
                     out),
              0)
        << out;
    const nlohmann::json all = stored();
    const std::string heroes = "playerdata/" + uid + "/hero/", after = "users/" + uid + "/";
    EXPECT_EQ(text(all, heroes + "5"), "null") << out;
    EXPECT_EQ(text(all, heroes + "6"), "null");
    EXPECT_EQ(text(all, after + "gold"), std::to_string(gold + 720));
    EXPECT_EQ(text(all, after + "lava"), std::to_string((lava == "null" ? 0 : std::stoi(lava)) + 20));
    EXPECT_EQ(text(all, heroes + "0/heroesindex"), "10");   // King Arthur stays
}

// The screen a `screen` line printed: the first one of the run, or the last.
std::string printedScreen(const std::string& out, bool last) {
    const std::string marker = "> screen\n";
    const size_t at = last ? out.rfind(marker) : out.find(marker);
    if (at == std::string::npos) return {};
    const size_t next = out.find("\n> ", at + marker.size());
    return out.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

TEST_F(RosterPlay, ALineupPositionIsEmptiedByItsRemoveControl) {
    const std::string uid = newPlayer();
    ASSERT_FALSE(uid.empty());
    std::string out;
    EXPECT_EQ(script("remove",
                     backInPastOffer() +
                     "tap \"Lineup\"\n"
                     "expect \"Position 5: Igraine\"\n"
                     "screen\n"
                     "tap \"Remove from position 5\"\n"
                     "expect \"Position 5: empty\"\n"
                     "expect-not \"Igraine Lv. 150 in the lineup\"\n"
                     "screen\n"
                     "wait 1\n"
                     "quit\n",
                     out),
              0)
        << out;
    EXPECT_EQ(stored("playerdata/" + uid + "/forshow/lineupindex4").dump(), "-1") << out;
    // Only a position a hero stands on offers its removal.
    const std::string first = printedScreen(out, false), after = printedScreen(out, true);
    ASSERT_FALSE(first.empty()) << out;
    ASSERT_FALSE(after.empty()) << out;
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE(p);
        const std::string remove = "Remove from position " + std::to_string(p) + "\n";
        const bool stands = first.find("Position " + std::to_string(p) + ": empty") == std::string::npos;
        EXPECT_EQ(first.find(remove) != std::string::npos, stands) << first;
        if (p == 5) {
            EXPECT_EQ(after.find(remove), std::string::npos) << after;
        }
    }
    EXPECT_NE(first.find("Remove from position 5\n"), std::string::npos) << first;
}

}  // namespace
}  // namespace gm
