// What the account level opens, played in the terminal: the packs of a level band in the
// shop and the update notice (bought through the store), the hub's gated features, and the
// mode panels' shortcuts into the lineup editor and back.
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

// Every test starts with a fresh player whose uid builds the record paths. Tests alternate between
// changing the stored account with the operator tool, playing a script, and reading the account or
// the store's orders back to compare.
class LevelPlay : public test::ScriptedGame {
protected:
    void SetUp() override {
        // This override replaces the base's SetUp, so it has to call it, and do so before
        // newPlayer() uses the base's environment.
        ScriptedGame::SetUp();
        uid = newPlayer();
        ASSERT_FALSE(uid.empty());
    }
    // The operator raises the account to `level`; the next start offers its band's packs.
    void atLevel(int level) {
        // Both paths are relative to serverXs/server1 and go in one update. The level lies under
        // playerdata, outside the users record that account() reads.
        const nlohmann::json raise = {{"playerdata/" + uid + "/forshow/level", level}, {"users/" + uid + "/vv", 0}};
        std::string out;
        ASSERT_EQ(tool({"update", "serverXs/server1", raise.dump()}, out), 0) << out;
    }
    // The account's record, read with one run of the tool.
    nlohmann::json account() { return stored("users/" + uid); }
    // A counter in it, 0 when it has none.
    static int counter(const nlohmann::json& account, const std::string& key) {
        // A missing or non-numeric value counts as 0, so a good the player never held can still be
        // compared as before plus amount.
        const nlohmann::json v = within(account, key);
        return v.is_number() ? v.get<int>() : 0;
    }
    // The store's orders: product id and whether it was finished.
    std::vector<std::pair<std::string, bool>> orders() {
        std::ifstream in(dir / "app" / "store-orders.json");
        // With exceptions turned off, a missing or broken file gives a discarded value. That is no
        // object, so the result is an empty list and the test fails on its comparison instead of
        // throwing.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        std::vector<std::pair<std::string, bool>> out;
        if (j.is_object() && j.contains("orders"))
            for (const auto& o : j["orders"]) out.emplace_back(o.value("productid", ""), o.value("finished", false));
        return out;
    }

    // Filled in SetUp, so atLevel() and account() can be used from the first line of a test body.
    std::string uid;
};

// One row per level band. The test buys two things with it, the notice's tier and then the shop's
// pack, so `progress` follows from the first purchase, `counter` and `goods` from the second, and
// `recharge` from both.
struct Band {
    const char* name;
    int level;
    const char* panel;                 // the update notice's pack panel
    const char* tier;                  // the update-pack tier it sells
    const char* tierproduct;
    int progress;                      // update-pack progress after it
    const char* pack;                  // the shop's pack of the band
    const char* packproduct;
    // Not the same name as the product: buying pack13, for example, is counted in pack9.
    const char* counter;               // the pack's buy counter
    // Amounts added, not final balances; the test adds them to what the account held before.
    std::vector<std::pair<const char*, int>> goods;   // what the pack adds
    std::vector<const char*> absent;   // packs of other bands, not shown
    // The two prices together in whole dollars: at level 90, 4.99 and 14.99 give 20; at level 200,
    // 19.99 and 79.99 give 100.
    int recharge;                      // the recharge total after both
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Band's namespace.
// Failures then show the row's name instead of its raw bytes.
void PrintTo(const Band& b, std::ostream* os) { *os << b.name; }

// The base fixture is not parameterised, so the parameter comes in through WithParamInterface.
// Each row still runs SetUp and gets its own player.
class LevelBands : public LevelPlay, public testing::WithParamInterface<Band> {};

TEST_P(LevelBands, APlayerSeesAndBuysTheOffersOfItsBand) {
    const Band& b = GetParam();
    atLevel(b.level);
    // Holds one balance per entry of `goods`, in the same order, since the check below pairs the
    // two by index. It must be read before the script buys anything.
    std::vector<int> before;
    const nlohmann::json was = account();
    for (const auto& [key, amount] : b.goods) before.push_back(counter(was, key));
    // Uses backIn(), not backInPastOffer(), because the update notice has to be still open for its
    // tier to be bought. After payment the panel title must be gone while the notice itself stays,
    // until "Close" leads on to the shop.
    std::string play = backIn() +
                         "expect \"" + b.panel + "\"\n"
                         "tap \"" + b.tier + "\"\n"
                         "tap \"Pay\"\n"
                         "wait 2\n"
                         "expect-not \"" + b.panel + "\"\n"
                         "expect \"This pack can be bought three times.\"\n"
                         "tap \"Close\"\n"
                         "tap \"SHOP\"\n"
                         "tap \"Packs\"\n";
    // Checked with the Packs page open and before the band's pack is bought, so a pack from
    // another band would be visible here.
    for (const char* a : b.absent) play += std::string("expect-not \"") + a + "\"\n";
    play += std::string("tap \"") + b.pack + "\"\n" + "tap \"Pay\"\nwait 2\nquit\n";
    std::string out;
    // Fatal, because the record and order checks below mean nothing unless both purchases went
    // through.
    ASSERT_EQ(script("band", play, out), 0) << out;

    const nlohmann::json is = account();
    EXPECT_EQ(counter(is, "updtpackint"), b.progress);
    EXPECT_EQ(counter(is, b.counter), 1);
    for (size_t i = 0; i < b.goods.size(); ++i)
        EXPECT_EQ(counter(is, b.goods[i].first), before[i] + b.goods[i].second) << b.goods[i].first;
    EXPECT_EQ(counter(is, "rechargevalue"), b.recharge);
    // Comparing the full list checks the order of purchase too, and rejects a missing, extra or
    // unfinished order.
    const std::vector<std::pair<std::string, bool>> want = {{b.tierproduct, true}, {b.packproduct, true}};
    EXPECT_EQ(orders(), want) << "each order delivered and finished in the store";
}

// Each level falls inside the range its panel names: 90 in 1 to 119, 130 in 120 to 159, 200 in 160
// to 249. The lambda turns `name` into the test's suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Bands, LevelBands,
    testing::Values(
        Band{"Level90", 90, "Update packs for levels 1 to 119", "S-HERO PACK US$ 4.99", "updtpack1", 4,
             "SS-HERO PACK 1 This pack can be bought thrice. US$ 14.99", "pack13", "pack9",
             {{"benergy", 120}, {"ticketss", 1}, {"opgold", 180}}, {"SSS-HERO PACK 1", "U-Hero pack"}, 20},
        Band{"Level130", 130, "Update packs for levels 120 to 159", "SS-HERO PACK US$ 9.99", "updtpack2", 7,
             "SSS-HERO PACK 1 This pack can be bought thrice. US$ 9.99", "pack12", "pack8",
             {{"benergy", 120}, {"lava", 10000}, {"quartz", 6000}}, {"SSS-HERO PACK 3", "U-Hero pack"}, 20},
        Band{"Level200", 200, "Update packs for levels 160 to 249", "SSS-HERO PACK US$ 19.99", "updtpack3", 10,
             "SSS-HERO PACK 3 This pack can be bought twice. US$ 79.99", "pack16", "pack24",
             {{"bookhp", 2500}, {"ticketsss", 1}}, {"SSS-HERO PACK 1", "SS-HERO PACK 2"}, 100}),
    [](const testing::TestParamInfo<Band>& i) { return std::string(i.param.name); });

// Below the level bands the shop offers none of their packs.
TEST_F(LevelPlay, BelowLevelEightyNoBandPackIsOffered) {
    // The highest level without band packs. The update notice still appears, as its first range
    // starts at 1, and the plain "S-HERO PACK" is still on the Packs page; the numbered packs are
    // what must be absent.
    atLevel(79);
    std::string out;
    ASSERT_EQ(script("low", backIn() + "expect \"Update packs for levels 1 to 119\"\ntap \"Close\"\n"
                                       "tap \"SHOP\"\ntap \"Packs\"\nexpect \"S-HERO PACK\"\n"
                                       "expect-not \"HERO PACK 1\"\nexpect-not \"HERO PACK 2\"\n"
                                       "expect-not \"HERO PACK 3\"\nexpect-not \"U-Hero pack\"\nquit\n",
                     out),
              0)
        << out;
}

// One row per gated feature. `level` is the first level at which it opens, so the test derives
// both sides of the boundary from it.
struct Gate {
    const char* name;
    const char* open;     // the hub's control
    // Must point to a string, even an empty one, because the test reads its first character.
    const char* first;    // a step before it, or ""
    int level;
    const char* shows;    // what its screen shows
};

void PrintTo(const Gate& g, std::ostream* os) { *os << g.name; }

class LevelGates : public LevelPlay, public testing::WithParamInterface<Gate> {};

// The same account is played twice, at one level below the gate and then exactly at it. For Hire
// that means 4 and 5.
TEST_P(LevelGates, AFeatureOpensAtItsLevelAndBelowShowsTheLevel) {
    const Gate& g = GetParam();
    // An empty string starts with the terminating zero, which is false, so no extra tap is added;
    // for Hire this becomes a tap on "EXPLORE".
    const std::string first = *g.first ? std::string("tap \"") + g.first + "\"\n" : "";
    const std::string lock = "Level " + std::to_string(g.level);
    atLevel(g.level - 1);
    std::string out;
    // Here the script is meant to fail: the lock text has to be found first, then the tap on the
    // closed feature ends the run with status 1.
    EXPECT_EQ(script("below", backInPastOffer() + first + "expect \"" + lock + "\"\ntap \"" + g.open + "\"\nquit\n", out), 1)
        << out;
    // The status alone would not tell which step failed. The message names the control, which pins
    // the failure to the tap and not to the lock text.
    EXPECT_NE(out.find(std::string("there is no control \"") + g.open + "\""), std::string::npos) << out;
    atLevel(g.level);
    ASSERT_EQ(script("at", backInPastOffer() + first + "tap \"" + g.open + "\"\nexpect \"" + g.shows + "\"\nquit\n", out), 0)
        << out;
}

// Only Hire needs a step before it, since its control is reached through EXPLORE; the others are
// tapped straight from the hub.
INSTANTIATE_TEST_SUITE_P(Gates, LevelGates,
                         testing::Values(Gate{"Hire", "Hire", "EXPLORE", 5, "HIRE"},
                                         Gate{"Guilds", "GUILDS", "", 10, "SEARCH"},
                                         Gate{"GiftCodes", "Gift codes", "", 30, "Claim"},
                                         Gate{"Race", "Race", "", 40, "Race is an event between all server players."},
                                         Gate{"Lair", "Lair", "", 200, "No rooms found"}),
                         [](const testing::TestParamInfo<Gate>& i) { return std::string(i.param.name); });

// A mode panel's shortcut opens the lineup editor on its lineup; "Done" goes back there.
TEST_F(LevelPlay, TheModePanelsShortcutsOpenTheLineupAndLeadBack) {
    atLevel(130);
    std::string out;
    // "HEROES Defense" tells the two lineups apart: absent when the editor is opened from the
    // Tower, present from the Arena. The mode's own title must disappear while the editor is open
    // and return after "Done". Opened from the hub itself, the editor has no "Done" and is left by
    // "Back".
    ASSERT_EQ(script("shortcuts", backInPastOffer() +
                                      "tap \"EXPLORE\"\n"
                                      "tap \"Tower\"\n"
                                      "tap \"Lineup\"\n"
                                      "expect \"Position 1:\"\n"
                                      "expect-not \"HEROES Defense\"\n"
                                      "expect-not \"TOWER\"\n"
                                      "expect-not \"Ana\"\n"
                                      "tap \"Done\"\n"
                                      "expect \"TOWER\"\n"
                                      "expect \"Ana\"\n"
                                      "tap \"BACK\"\n"
                                      "tap \"Close\"\n"
                                      "tap \"Arena\"\n"
                                      "wait 2\n"
                                      "tap \"Defence lineup\"\n"
                                      "expect \"HEROES Defense\"\n"
                                      "expect-not \"S-ARENA\"\n"
                                      "tap \"Done\"\n"
                                      "expect \"S-ARENA\"\n"
                                      "expect \"STAGE 1\"\n"
                                      "tap \"Close\"\n"
                                      "tap \"Lineup\"\n"
                                      "expect-not \"Done\"\n"
                                      "tap \"Back\"\n"
                                      "quit\n",
                     out),
              0)
        << out;
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

// The same in the window: the band's tier from the update notice, a gated feature and a
// shortcut, each tapped at its place on the canvas.
TEST_F(LevelPlay, TheWindowReachesTheBandOfferTheGatesAndTheShortcuts) {
    atLevel(130);
    std::string out;
    // At level 130 one run sees both sides of the gates: Lair still shows "Level 200", while
    // GUILDS, which needs 10, opens its search screen.
    ASSERT_EQ(windowScript("window", backIn() +
                                         "expect \"Update packs for levels 120 to 159\"\n"
                                         "tap \"SS-HERO PACK US$ 9.99\"\n"
                                         "wait 1\n"
                                         "tap \"Pay\"\n"
                                         "wait 2\n"
                                         "tap \"Close\"\n"
                                         "expect \"Lair\"\n"
                                         "expect \"Level 200\"\n"
                                         "tap \"EXPLORE\"\n"
                                         "tap \"Tower\"\n"
                                         "tap \"Lineup\"\n"
                                         "expect \"Position 1:\"\n"
                                         "tap \"Done\"\n"
                                         "expect \"TOWER\"\n"
                                         "tap \"BACK\"\n"
                                         "tap \"Close\"\n"
                                         "tap \"GUILDS\"\n"
                                         "expect \"SEARCH\"\n"
                                         "quit\n",
                           out),
              0)
        << out;
    // The same progress as the Level130 row, since the same tier was bought once.
    EXPECT_EQ(counter(account(), "updtpackint"), 7);
}

}  // namespace
}  // namespace gm
