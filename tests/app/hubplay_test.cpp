// A new player's look at the hub's panels in the terminal, on a fresh data folder: what the
// screen shows must name every control, tell like controls apart and offer only controls
// that do something.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

class HubPlay : public test::ScriptedGame {
protected:
    // Past the tutorial, then raised to `level` by the operator.
    void toHub(int level = 120) {
        std::string out;
        const std::string uid = newPlayer();
        ASSERT_FALSE(uid.empty());
        const nlohmann::json raise = {{"users/" + uid + "/stage", 10}, {"playerdata/" + uid + "/forshow/level", level}};
        ASSERT_EQ(tool({"update", "serverXs/server1", raise.dump()}, out), 0) << out;
    }

};

// The very first screen, before the start screen has its data, shows the play control
// greyed by what it is, not by its object path.
TEST_F(HubPlay, TheFirstScreenNamesThePlayControl) {
    std::string out;
    ASSERT_EQ(script("start", "screen\nexpect \"Login successful...\"\ntap \"TAP TO START\"\n", out), 0) << out;
    const std::string first = out.substr(0, out.find("> screen"));
    EXPECT_NE(first.find("[-] Play\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("start/play"), std::string::npos) << out;
}

// The guild directory's search field and the create dialog's name field are both on the
// screen while the dialog is open; each is named by a caption of its own, as are the chat
// window's message fields.
TEST_F(HubPlay, GuildFieldsAreToldApartByTheirCaptions) {
    toHub();
    std::string out;
    EXPECT_EQ(script("guild",
                     backInPastOffer() +
                     "tap \"GUILDS\"\n"
                     "expect \"SEARCH\"\n"
                     "type \"Guild to find\" \"Owls\"\n"
                     "tap \"CREATE GUILD\"\n"
                     "type \"Guild name\" \"Wolves\"\n"
                     "type \"Description\" \"We hunt at night\"\n"
                     "tap \"Create x100\"\n"
                     "expect \"Guild created succesfully\"\n"
                     "wait 2\n"
                     "tap \"Chat\"\n"
                     "tap \"Guild chat\"\n"
                     "type \"Guild message\" \"hello pack\"\n"
                     "screen\n",
                     out),
              0)
        << out;
    const std::string last = out.substr(out.rfind("> screen"));
    EXPECT_NE(last.find("] Guild message: hello pack\n"), std::string::npos) << last;
    EXPECT_NE(last.find("] Message: ____\n"), std::string::npos) << last;
}

// A fresh ladder holds the player alone: the places nobody holds are greyed, since a tap
// on one has no one to fight.
TEST_F(HubPlay, EmptyArenaPlacesAreGreyed) {
    toHub();
    std::string out;
    EXPECT_EQ(script("arena",
                     backInPastOffer() +
                     "tap \"Arena\"\n"
                     "wait 2\n"
                     "screen\n",
                     out),
              0)
        << out;
    const std::string last = out.substr(out.rfind("> screen"));
    EXPECT_NE(last.find("] Rank 1 Ana"), std::string::npos) << last;
    EXPECT_NE(last.find("  [-] Rank 2\n"), std::string::npos) << last;
    EXPECT_NE(last.find("  [-] Rank 50\n"), std::string::npos) << last;
}

// While a summon's reveal runs, the summon screen's controls are greyed: they do nothing
// until the reveal's close control is tapped.
TEST_F(HubPlay, SummonControlsAreGreyedWhileARevealRuns) {
    toHub();
    std::string out;
    EXPECT_EQ(script("summon",
                     backInPastOffer() +
                     "tap \"SUMMON\"\n"
                     "tap \"Rare Book: SUMMON x1\"\n"
                     "wait 0.5\n"
                     "screen\n"
                     "tap \"Close\"\n"
                     "tap \"Gallary/Rates\"\n"
                     "expect \"Next form\"\n",
                     out),
              0)
        << out;
    const size_t at = out.rfind("> screen");
    const std::string during = out.substr(at, out.find("> tap \"Close\"", at) - at);
    EXPECT_NE(during.find("[-] Gallary/Rates"), std::string::npos) << during;
    EXPECT_NE(during.find("[-] Common Book: SUMMON x1"), std::string::npos) << during;
}

// Picking a roster hero on the lineup screen marks the positions that can take it; the
// marker reads as an offer, not as the hero's own "chosen" mark.
TEST_F(HubPlay, LineupPositionsOfferThePlaceToThePickedHero) {
    std::string out;
    EXPECT_EQ(script("lineup",
                     "expect \"Login successful...\"\n"
                     "tap \"TAP TO START\"\n"
                     "expect \"King Arthur\"\n"
                     "tap \"Choose\"\n"
                     "type \"Your name\" \"Ana\"\n"
                     "tap \"Confirm\"\n"
                     "tap \"Agree\"\n"
                     "tap \"Lineup\"\n"
                     "tap \"King Arthur Lv. 1\"\n"
                     "tap \"Position 5: empty place the hero here\"\n"
                     "expect \"1/6 HEROES\"\n"
                     "screen\n",
                     out),
              0)
        << out;
    const std::string last = out.substr(out.rfind("> screen"));
    EXPECT_NE(last.find("] Position 5: King Arthur\n"), std::string::npos) << last;
    EXPECT_NE(last.find("] Position 4: empty\n"), std::string::npos) << last;
    EXPECT_NE(last.find("] King Arthur Lv. 1 chosen in the lineup\n"), std::string::npos) << last;
}

// A locked frame or title on the customise panel says why it cannot be chosen; a locked
// picture stays out of reach under its lock.
TEST_F(HubPlay, LockedFramesAndTitlesSayWhy) {
    std::string out;
    EXPECT_EQ(script("customise",
                     backIn() +
                     "expect \"King Arthur\"\n"
                     "tap \"Choose\"\n"
                     "type \"Your name\" \"Ana\"\n"
                     "tap \"Confirm\"\n"
                     "tap \"Agree\"\n"
                     "tap \"Next\"\ntap \"Next\"\ntap \"Next\"\ntap \"Finish tutorial\"\n"
                     "tap \"Customise\"\n"
                     "tap \"Frame 4 (locked)\"\n"
                     "expect \"Frame is locked, increase your vip level to unlock it\"\n"
                     "wait 3\n"
                     "tap \"Veteran (locked)\"\n"
                     "expect \"Title is locked\"\n"
                     "tap \"Frame 2\"\n",
                     out),
              0)
        << out;
}

// Global chat's typing field and its send control belong to the chat window: the hub
// shows neither, the open window shows both, and a line sent there comes back in its list.
TEST_F(HubPlay, GlobalChatIsTypedInsideTheChatWindow) {
    toHub();
    std::string out;
    EXPECT_EQ(script("chat",
                     backInPastOffer() +
                     "expect \"VIP 0\"\n"
                     "screen\n"
                     "tap \"Chat\"\n"
                     "type \"Message\" \"hello all\"\n"
                     "tap \"Send\"\n"
                     "expect \"Ana: hello all\"\n"
                     "tap \"Close\"\n"
                     "screen\n",
                     out),
              0)
        << out;
    const size_t first = out.find("> screen");
    const std::string hub = out.substr(first, out.find("> tap \"Chat\"") - first);
    EXPECT_EQ(hub.find("Message"), std::string::npos) << hub;
    EXPECT_EQ(hub.find("] Send\n"), std::string::npos) << hub;
    const std::string closed = out.substr(out.rfind("> screen"));
    EXPECT_EQ(closed.find("Message"), std::string::npos) << closed;
}

// The hub's recharge event and the shop's recharge tab carry the same label; each is
// named apart. The shop covers the hub, so the event is reached once the shop is closed.
TEST_F(HubPlay, RechargeEventAndShopTabAreNamedApart) {
    toHub();
    std::string out;
    EXPECT_EQ(script("recharge",
                     backInPastOffer() +
                     "tap \"SHOP\"\n"
                     "tap \"Shop tab: Recharge\"\n"
                     "expect \"15 Gold Bars US$ 0.99\"\n"
                     "tap \"Close\"\n"
                     "tap \"Event: Recharge\"\n"
                     "expect \"Recharge Madness Event\"\n",
                     out),
              0)
        << out;
    EXPECT_NE(out.find("] Shop tab: Recharge\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] Event: Recharge\n"), std::string::npos) << out;
}

// A count beside an icon reads as one line with the icon's name.
struct CountCase {
    const char* name;
    std::vector<std::string> taps;   // from the hub to the panel
    std::string line;
    int level = 120;                 // the account's level
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class HubCounts : public HubPlay, public ::testing::WithParamInterface<CountCase> {};

TEST_P(HubCounts, NameTheIconBesideEachCount) {
    toHub(GetParam().level);
    std::string taps, out;
    for (const std::string& t : GetParam().taps) taps += "tap \"" + t + "\"\nwait 1\n";
    EXPECT_EQ(script("counts",
                     backInPastOffer() +
                     "expect \"VIP 0\"\n" +
                         taps + "expect \"" + GetParam().line + "\"\nscreen\n",
                     out),
              0)
        << out;
    const std::string last = out.substr(out.rfind("> screen"));
    EXPECT_NE(last.find("\n  " + GetParam().line + "\n"), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, HubCounts,
    ::testing::Values(CountCase{"SummonBooks", {"SUMMON"}, "Rare Book 10"},
                      CountCase{"HeroWallet", {"HEROES"}, "Transcend Book 8"},
                      CountCase{"Exchange", {"SHOP", "Exchange"}, "Quartz 0"},
                      CountCase{"Forge", {"X-Hero Forge"}, "Item books 0", 150},
                      CountCase{"BreakPreview", {"Break"}, "Lava Bars 0"},
                      CountCase{"BattlePassTokens", {"H-Pass"}, "Battle pass tokens 0"},
                      CountCase{"BattlePassReward", {"H-Pass"}, "Energy Book 10"},
                      CountCase{"FundLevel", {"Funds"}, "Level 120"},
                      CountCase{"VipPoints", {"VIP"}, "VIP points 0"},
                      CountCase{"MilestoneReward", {"Milestones"}, "GEMS 500"},
                      CountCase{"ProfilePower", {"Profile"}, "Power 965"}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gm
