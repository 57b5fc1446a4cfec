// A new player in the shop in the terminal: each item row is tapped by what it sells and
// for what, in English and, after the switch, in Turkish.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

// Runs scripted terminal sessions against a fresh account and settles each purchase by the stored
// record as well as by what the screen says. SetUp creates the player and keeps the id in uid;
// wallet reads that account's counters, and the tests compare readings taken before and after a
// script, or the captions built from them, with the price and amount in the row they tapped.
class ShopPlay : public test::ScriptedGame {
protected:
    void SetUp() override {
        ScriptedGame::SetUp();
        uid = newPlayer();
        // A fatal failure here keeps the test body from running, so the tests can rely on uid
        // being set.
        ASSERT_FALSE(uid.empty());
    }
    // The account's gems and gold (-1 for one it lacks), read with one run of the tool.
    std::pair<int, int> wallet() {
        const nlohmann::json user = stored("users/" + uid);
        const auto counter = [&](const char* key) {
            const nlohmann::json v = within(user, key);
            // The -1 keeps a missing counter apart from a stored 0. It also enters the sums: with
            // no gold stored at first, the test would expect -1 + 400 = 399.
            return v.is_number() ? v.get<int>() : -1;
        };
        return {counter("diamonds"), counter("gold")};
    }

    std::string uid;
};

TEST_F(ShopPlay, RowsAreTappedByWhatTheySellInEitherLanguage) {
    // Read once before both scripts; the checks after each one count from these starting values.
    const auto [gems, gold] = wallet();
    std::string out;
    // Only the gold row is meant to go through. The quartz and Premium Book rows are tapped to be
    // refused, so they must leave gems and gold alone.
    ASSERT_EQ(script("english",
                     "expect \"Login successful...\"\n"
                     "tap \"TAP TO START\"\n"
                     "expect \"New update packs are on offer\"\n"
                     "tap \"Close\"\n"
                     "tap \"SHOP\"\n"
                     "tap \"GOLD x400 Price: 150 GEMS BUY\"\n"
                     "tap \"S-Shop\"\n"
                     "expect \"BUY 2/2\"\n"
                     "tap \"VIP points x50 Price: 20000 Quartz BUY\"\n"
                     "expect \"Not enough Quartz\"\n"
                     "tap \"Exchange\"\n"
                     "tap \"Lava Bars x535 Price: 50 Premium Book BUY\"\n"
                     "expect \"Not enough resources\"\n"
                     "tap \"H-Shop\"\n"
                     "expect \"Tickets bought will appear in your inventory.\"\n"
                     "wait 1\n"
                     "quit\n",
                     out),
              0)
        << out;
    {
        // The inner block lets the same two names be declared again after the second script.
        const auto [gemsLeft, goldNow] = wallet();
        EXPECT_EQ(gemsLeft, gems - 150);
        EXPECT_EQ(goldNow, gold + 400);
    }

    // The same account plays on. The language changes before the game is entered, so the shop rows
    // are matched in Turkish, while the start control is still tapped by its English caption.
    ASSERT_EQ(script("turkish",
                     "expect \"Login successful...\"\n"
                     "tap \"Settings\"\n"
                     "tap \"Türkçe\"\n"
                     "tap \"Kapat\"\n"
                     "tap \"TAP TO START\"\n"
                     "wait 2\n"
                     "tap \"MAĞAZA\"\n"
                     "tap \"altın x400 Fiyat: 150 mücevher SATIN AL\"\n"
                     "tap \"H-Mağaza\"\n"
                     "expect \"Satın alınan biletler envanterinizde görünür.\"\n"
                     "tap \"U-Kahraman Bileti x1 Fiyat: 600000 lav çubuğu SATIN AL\"\n"
                     "expect \"Yeterli lav külçesi yok\"\n"
                     "wait 1\n"
                     "quit\n",
                     out),
              0)
        << out;
    const auto [gemsLeft, goldNow] = wallet();
    // Two purchases since the first reading: 2 x 150 gems spent and 2 x 400 gold gained. An
    // account starting with 1000 gems would have 850 after the first script and 700 now.
    EXPECT_EQ(gemsLeft, gems - 300);
    EXPECT_EQ(goldNow, gold + 800);
}

// The hub's wallet row reads each counter by its name and follows what a purchase leaves.
TEST_F(ShopPlay, TheHubsWalletShowsWhatAPurchaseLeaves) {
    const auto [gems, gold] = wallet();
    const std::string before = "GEMS " + std::to_string(gems), after = "GEMS " + std::to_string(gems - 150);
    std::string out;
    // The old amount is expected first, which proves that the row showed it; only then does its
    // absence after the purchase mean that the row has changed.
    ASSERT_EQ(script("wallet",
                     "expect \"Login successful...\"\n"
                     "tap \"TAP TO START\"\n"
                     "expect \"New update packs are on offer\"\n"
                     "tap \"Close\"\n"
                     "expect \"" + before + "\"\n"
                     "tap \"SHOP\"\n"
                     "tap \"GOLD x400 Price: 150 GEMS BUY\"\n"
                     "tap \"Close\"\n"
                     "expect \"" + after + "\"\n"
                     "expect-not \"" + before + "\"\n"
                     "expect \"GOLD " + std::to_string(gold + 400) + "\"\n"
                     "quit\n",
                     out),
              0)
        << out;
}

}  // namespace
}  // namespace gm
