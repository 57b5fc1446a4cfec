// A new player's way up every ladder in the terminal, on a fresh data folder: past the
// tutorial, with the account level, the idle stage and one strong hero given by the operator
// tool.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

using LadderPlay = test::ScriptedGame;

// Plays two sessions on one account: the first wins a stage on each ladder through the visible
// controls, the second starts with ladders set past their last stage. The stored account is
// compared after each session, since texts on the screen alone would not prove that a result was
// saved.
TEST_F(LadderPlay, EveryLadderFromTheHubWinsItsFirstStageAndClearedOnesOfferNoBattle) {
    std::string out;
    const std::string uid = newPlayer("Leah");
    // The paths below are built from this id; an empty one would point the updates at the wrong
    // place.
    ASSERT_FALSE(uid.empty());
    const std::string u = "users/" + uid + "/", p = "playerdata/" + uid + "/";
    // Level 100 opens every gate; a strong hero of kind 30 leads the lineup.
    const nlohmann::json raise = {{u + "stage", 10},
                                  {p + "forshow/level", 100},
                                  {p + "forshow/lineupindex0", 3},
                                  {p + "hero/3/heroesindex", 30},
                                  {p + "hero/3/heroeslvl", 300},
                                  {p + "hero/3/heroesform", 12},
                                  {p + "hero/3/eq1", 2000},
                                  {p + "hero/3/eq2", 2000},
                                  {p + "hero/3/eq3", 2000},
                                  {p + "hero/3/eq4", 2000}};
    // The keys are relative to serverXs/server1, so one update changes the account and its hero
    // together before the game logs in.
    ASSERT_EQ(tool({"update", "serverXs/server1", raise.dump()}, out), 0) << out;
    ASSERT_EQ(tool({"get", "serverXs/server1/users/" + uid}, out), 0) << out;
    // Taken after the raise and before the session, so that differences from it come from play
    // alone.
    const nlohmann::json before = nlohmann::json::parse(out);
    // A result of 0 means that the whole script went through, so each expect was met and each tap
    // found its control. The ascension run goes on floor after floor, so the script quits it to
    // have it settled; the other battles are left to end within their wait.
    EXPECT_EQ(script("play",
        "expect \"Login successful...\"\n"
        "tap \"TAP TO START\"\n"
        "expect \"New update packs are on offer\"\n"
        "tap \"Close\"\n"
        "tap \"EXPLORE\"\n"
        "tap \"Tower\"\n"
        "expect \"STAGE 1\"\n"
        "expect \"x1\"\n"
        "tap \"BATTLE\"\n"
        "tap \"Auto battle\"\n"
        "wait 30\n"
        "expect \"STAGE 2\"\n"
        "tap \"RANKING\"\n"
        "expect \"Ana\"\n"
        "tap \"Close\"\n"
        "tap \"BACK\"\n"
        "tap \"Trial\"\n"
        "tap \"TRIAL 1 BATTLE\"\n"
        "wait 30\n"
        "expect \"CLEARED\"\n"
        "expect \"Common Book\"\n"
        "tap \"BACK\"\n"
        "tap \"X-Battle\"\n"
        "tap \"BATTLE\"\n"
        "wait 30\n"
        "expect \"X-BATTLE 2\"\n"
        "tap \"BACK\"\n"
        "tap \"Ascension Tower\"\n"
        "tap \"BATTLE\"\n"
        "expect \"Please choose 3 heroes\"\n"
        "tap \"Hero 1\"\n"
        "tap \"Ares Lv. 300\"\n"
        "tap \"Hero 2\"\n"
        "tap \"Igraine Lv. 150\"\n"
        "tap \"Hero 3\"\n"
        "tap \"Leah Lv. 1\"\n"
        "tap \"BATTLE\"\n"
        "expect \"Floor 1\"\n"
        "wait 30\n"
        "tap \"Quit the battle\"\n"
        "wait 2\n"
        "expect \"Floor 1 cleared\"\n"
        "tap \"BACK\"\n"
        "tap \"One Hero Army\"\n"
        "tap \"BATTLE\"\n"
        "expect \"Please choose a hero first\"\n"
        "tap \"Choose your hero\"\n"
        "tap \"Ares Lv. 300\"\n"
        "tap \"BATTLE\"\n"
        "wait 40\n"
        "expect \"Choose your reward\"\n"
        "tap \"Reward 1\"\n"
        "expect \"STAGE 2\"\n"
        "tap \"BACK\"\n"
        "tap \"Duels\"\n"
        "expect \"x500\"\n"
        "tap \"BATTLE\"\n"
        "tap \"Ares Lv. 300\"\n"
        "wait 30\n"
        "expect \"STAGE 2\"\n"
        "tap \"BACK\"\n"
        "tap \"Close\"\n"
        "tap \"New user\"\n"
        "tap \"Training\"\n"
        "tap \"BATTLE\"\n"
        "wait 40\n"
        "expect \"STAGE 2\"\n"
        "expect \"Upstar Book\"\n",
                     out),
              0)
        << out;
    // The account and the tower's board, read at once.
    const nlohmann::json server = stored();
    const nlohmann::json r = within(server, "users/" + uid);
    // value() throws on anything but an object, so a missing account has to stop the test here.
    ASSERT_TRUE(r.is_object()) << server;
    // The default of -1 is no real stage, so a missing key fails the comparison.
    EXPECT_EQ(r.value("tower", -1), 2);
    EXPECT_EQ(r.value("xbattlest", -1), 2);
    // Counted from 0, unlike its neighbours: 1 is what the panel shows as STAGE 2.
    EXPECT_EQ(r.value("trainindex", -1), 1);
    EXPECT_EQ(r.value("oneman", -1), 2);
    EXPECT_EQ(r.value("duelsstage", -1), 2);
    // How many floors fall before the script quits depends on the fight, so only the first is
    // required.
    EXPECT_GE(r.value("asctower", -1), 1);
    // One character per trial mark: the first turned to 1 by the win, the other 59 still 0.
    EXPECT_EQ(r.value("datavalues", std::string()), "1" + std::string(59, '0'));
    // Trial 1's books and X-battle 1's ingot (the ascension floors pay neither).
    EXPECT_EQ(r.value("book1", 0), before.value("book1", 0) + 2);
    // One ingot comes from X-battle 1, and a second is expected once the stored best floor is 3 or
    // more: a best of 2 gives +1, a best of 3 gives +2.
    EXPECT_EQ(r.value("darkingot", 0), before.value("darkingot", 0) + 1 + (r.value("asctower", 0) >= 3 ? 1 : 0));
    EXPECT_GE(r.value("quartz", 0), before.value("quartz", 0) + 500);
    // The board holds the stage cleared, 1, while the account holds the next one, 2. Only the
    // first character is compared, so further digits may follow.
    EXPECT_EQ(within(server, "tower/" + uid + "/value").dump().substr(0, 1), "1");

    // Cleared ladders show so and offer no battle.
    const nlohmann::json done = {{u + "xbattlest", 201}, {u + "duelsstage", 500}, {u + "trainindex", 25}};
    ASSERT_EQ(tool({"update", "serverXs/server1", done.dump()}, out), 0) << out;
    // The last tap is meant to fail, which ends the script with 1.
    EXPECT_EQ(script("cleared",
        "expect \"Login successful...\"\n"
        "tap \"TAP TO START\"\n"
        "tap \"EXPLORE\"\n"
        "tap \"X-Battle\"\n"
        "expect \"X-BATTLE cleared\"\n"
        "tap \"BACK\"\n"
        "tap \"Duels\"\n"
        "expect \"CLEARED\"\n"
        "tap \"BATTLE\"\n",
                     out),
              1)
        << out;
    // A missed expect would also give a failing result; this message shows that it was the refused
    // BATTLE tap.
    EXPECT_NE(out.find("the control \"BATTLE\" cannot be used now"), std::string::npos) << out;
    ASSERT_EQ(tool({"get", "serverXs/server1/users/" + uid}, out), 0) << out;
    // Read back from the server to show that the refused tap left the stage at 500.
    EXPECT_EQ(nlohmann::json::parse(out).value("duelsstage", -1), 500);
}

}  // namespace
}  // namespace gm
