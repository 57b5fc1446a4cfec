// A new player's way through the resource modes, the journey and hiring in the terminal,
// on a fresh data folder: past the tutorial, with the stage and the account level raised
// by the operator tool.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

using ModesPlay = test::ScriptedGame;

// The tool first gives the account exactly one chance per resource mode and a measured amount of
// energy. One long script then uses up each chance, repeats with energy, and goes on to the
// journey, hiring and claims. The stored record is read at the end to confirm what the screens
// showed.
TEST_F(ModesPlay, EachModeFromExploreWithAChanceThenEnergyThenJourneyHireAndClaims) {
    std::string out;
    const std::string uid = newPlayer("Leah");
    ASSERT_FALSE(uid.empty());
    const std::string u = "users/" + uid + "/";
    // The 26 energy is chosen so that the last paid run fails: the dungeon takes 6 and the mine 5,
    // leaving 15, short of the 20 the rift asks.
    const nlohmann::json raise = {{u + "stage", 10},       {u + "benergy", 26},    {u + "dungchances", 1},
                                  {u + "minechances", 1},  {u + "riftchances", 1},
                                  {"playerdata/" + uid + "/forshow/level", 120}};
    ASSERT_EQ(tool({"update", "serverXs/server1", raise.dump()}, out), 0) << out;
    // Not fatal, so the record checks below still run and show how far the account got. AUTO is
    // tapped three times, on, off and on again, so the paid dungeon run starts with it on; after
    // quitting that battle it must be off.
    EXPECT_EQ(script("play",
        "expect \"Login successful...\"\n"
        "tap \"TAP TO START\"\n"
        "expect \"New update packs are on offer\"\n"
        "tap \"Close\"\n"
        "tap \"EXPLORE\"\n"
        "tap \"Dungeon\"\n"
        "tap \"DUNGEON 2 BATTLE 1/3\"\n"
        "expect \"Wave 2\"\n"
        "tap \"Quit the battle\"\n"
        "wait 2\n"
        "tap \"AUTO\"\n"
        "expect \"Auto-repeat: on\"\n"
        "tap \"AUTO\"\n"
        "expect-not \"Auto-repeat: on\"\n"
        "tap \"AUTO\"\n"
        "tap \"DUNGEON 1 Energy Book 6\"\n"
        "wait 3\n"
        "tap \"Quit the battle\"\n"
        "wait 5\n"
        "expect-not \"Auto-repeat: on\"\n"
        "tap \"BACK\"\n"
        "tap \"Mine\"\n"
        "tap \"BATTLE 1/2\"\n"
        "wait 5\n"
        "tap \"Quit the battle\"\n"
        "wait 2\n"
        "tap \"Energy Book 5\"\n"
        "wait 5\n"
        "tap \"Quit the battle\"\n"
        "wait 2\n"
        "expect \"Ores\"\n"
        "tap \"BACK\"\n"
        "tap \"Dark Rift\"\n"
        "tap \"BATTLE 1/1\"\n"
        "wait 9\n"
        "tap \"Quit the battle\"\n"
        "wait 2\n"
        "tap \"Energy Book 20\"\n"
        "expect \"Not enough energy books\"\n"
        "tap \"BACK\"\n"
        "tap \"Journey\"\n"
        "tap \"1 DAY START\"\n"
        "expect \"1 days left\"\n"
        "tap \"SPEED UP 4/4\"\n"
        "expect \"23 hours left\"\n"
        "expect \"SPEED UP 3/4\"\n"
        "tap \"BACK\"\n"
        "tap \"Hire\"\n"
        "tap \"Athena HIRE 3/3\"\n"
        "expect \"Artemis HIRE 2/3\"\n"
        "tap \"Artemis HIRE 2/3\"\n"
        "expect \"You already hired a hero\"\n"
        "tap \"BACK\"\n"
        "tap \"Close\"\n"
        "tap \"Missions\"\n"
        "tap \"Daily mission 5: Claim\"\n"
        "tap \"Daily mission 8: Claim\"\n"
        "tap \"Close\"\n"
        "tap \"Challenges\"\n"
        "tap \"Claim\"\n"
        "screen\n",
                     out),
              0)
        << out;
    // Reusing `out` is fine here, as the script's output has already been checked.
    ASSERT_EQ(tool({"get", "serverXs/server1/users/" + uid}, out), 0) << out;
    const nlohmann::json r = nlohmann::json::parse(out);
    // Every run spent what it had to: the chances, then 6 and 5 energy; the refused rift
    // run kept the rest, to which the dungeon mission's claim added 3.
    EXPECT_EQ(r.value("benergy", -1), 18);
    // The default of -1 differs from the expected 0, so a field missing from the record fails
    // instead of passing as spent.
    EXPECT_EQ(r.value("dungchances", -1), 0);
    EXPECT_EQ(r.value("minechances", -1), 0);
    EXPECT_EQ(r.value("riftchances", -1), 0);
    // The record counts missions from 0 and the screen from 1: mission4 is "Daily mission 5" and
    // mission7 is "Daily mission 8", both claimed above.
    EXPECT_EQ(r.value("mission4", -1), 2);
    EXPECT_EQ(r.value("mission7", -1), 2);
    EXPECT_EQ(r.value("currentvalue", -1), 1);
    EXPECT_EQ(r.value("joruneystarted", -1), 1);
    // One day is 24 hours, less the one hour taken off by the single speed-up; that also lowers
    // the free speed-ups from 4 to 3.
    EXPECT_EQ(r.value("jtimeleft", -1), 23);
    EXPECT_EQ(r.value("freejchance", -1), 3);
    EXPECT_EQ(r.value("choosenone", -2), 0);
    // Only the Athena hire used a chance, 3 to 2; the refused Artemis hire left it alone.
    EXPECT_EQ(r.value("hiringchance", -1), 2);
}

}  // namespace
}  // namespace gm
