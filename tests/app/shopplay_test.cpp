// A new player in the shop in the terminal: each item row is tapped by what it sells and
// for what, in English and, after the switch, in Turkish.
#include <string>

#include <nlohmann/json.hpp>

#include "scriptedgame.h"

namespace gm {
namespace {

class ShopPlay : public test::ScriptedGame {
protected:
    void SetUp() override {
        ScriptedGame::SetUp();
        uid = newPlayer();
        ASSERT_FALSE(uid.empty());
    }
    int stored(const std::string& key) {
        std::string out;
        EXPECT_EQ(tool("get serverXs/server1/users/" + uid + "/" + key, out), 0) << out;
        const nlohmann::json v = nlohmann::json::parse(out, nullptr, false);
        return v.is_number() ? v.get<int>() : -1;
    }

    std::string uid;
};

TEST_F(ShopPlay, RowsAreTappedByWhatTheySellInEitherLanguage) {
    const int gems = stored("diamonds"), gold = stored("gold");
    std::string out;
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
    EXPECT_EQ(stored("diamonds"), gems - 150);
    EXPECT_EQ(stored("gold"), gold + 400);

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
    EXPECT_EQ(stored("diamonds"), gems - 300);
    EXPECT_EQ(stored("gold"), gold + 800);
}

// The hub's wallet row reads each counter by its name and follows what a purchase leaves.
TEST_F(ShopPlay, TheHubsWalletShowsWhatAPurchaseLeaves) {
    const int gems = stored("diamonds"), gold = stored("gold");
    const std::string before = "GEMS " + std::to_string(gems), after = "GEMS " + std::to_string(gems - 150);
    std::string out;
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
