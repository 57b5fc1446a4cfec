/*
 * Checks the lair pages of the guild shop on a loaded hub: opening them, one paid purchase and the
 * refusals. Each test sets the stones in ancrunes directly, acts by a tap or a handler call, then
 * compares component fields, labels and logged writes. The log's length is noted before the
 * action, so that earlier writes stay out of the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "guilds/guildshop.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string S = "mainob/guildshop/screen/";

class LairShop : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before the load, so that the hub reads it while coming up.
        w.put(w.user("tutorailstate"), 3);
        ASSERT_TRUE(w.load());
        w.engine.advanceFrames(1);
    }
    guildshop& shop() { return w.comp<guildshop>("mainob/guildshop"); }
    inventory& inv() { return w.comp<inventory>("mainob/inventory"); }
    voidz& vz() { return w.comp<voidz>("mainob/voidz"); }
    // Text left in a hidden panel reads as "", so a result other than "" means the panel is
    // showing.
    std::string message() { return w.find(S + "error")->activeSelf() ? w.comp<Label>(S + "error/text").text() : std::string(); }
    std::vector<std::string> userwrites(size_t mark) { return w.userwrites(mark); }

    HubWorld w;
};

TEST_F(LairShop, TheLairsShopControlOpensTheLairPagesWithTheStones) {
    inv().ancrunes = 4321;
    w.find("mainob/klair/screen")->setActive(true);
    w.tap("mainob/klair/screen/list/shop");
    for (int page = 1; page <= 4; ++page) EXPECT_TRUE(w.shown(S + "lair" + std::to_string(page))) << page;
    EXPECT_EQ(w.comp<Label>(S + "stones").text(), "4321");
    EXPECT_EQ(w.comp<Image>(S + "lair2/buy1").sprite, vz().voidpics[9]);
}

TEST_F(LairShop, ABuyPaysThePriceAndAddsTheArtifactTogether) {
    // Exactly the price, so the purchase must leave 0 rather than a remainder.
    inv().ancrunes = 1000;
    const int before = vz().voidzowned[2];
    const size_t mark = w.sets.size();
    w.find(S)->setActive(true);
    w.find(S + "lair1")->setActive(true);
    w.tap(S + "lair1/buy2");
    EXPECT_EQ(inv().ancrunes, 0);
    EXPECT_EQ(vz().voidzowned[2], before + 1);
    EXPECT_EQ(w.comp<Label>(S + "stones").text(), "0");
    EXPECT_EQ(w.comp<AudioSource>("mainob/guildshop/buyaud").plays(), 1);
    // The exact list fixes the order too: the artifact count goes out before the stones.
    EXPECT_EQ(userwrites(mark), (std::vector<std::string>{"void/voidzowned2", "ancrunes"}));
    EXPECT_EQ(w.get(w.user("ancrunes")).toInt(), 0);
}

TEST_F(LairShop, TooFewStonesOrAKindOfAnotherPageChangeNothing) {
    struct Case {
        const char* name;
        int page, kind, stones;
        std::string message;
    };
    // Only the first case fails on price. The others hold 100000 stones, so it is the kind that
    // stops them, and they are refused without a message.
    const Case cases[] = {
        {"page 4 one stone short", 4, 24, 79999, "Not enough Ancient stones"},
        {"page 2 passed kind 12", 2, 12, 100000, ""},
        {"page 1 passed kind 4", 1, 4, 100000, ""},
        {"page 3 passed kind 24", 3, 24, 100000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden again for each case, or a message from the case before would be read as this
        // one's.
        w.find(S + "error")->setActive(false);
        inv().ancrunes = c.stones;
        const std::vector<int> stock = vz().voidzowned;
        const size_t mark = w.sets.size();
        // Indexed by page - 1, so page 4 calls lair4. Calling the handlers directly lets a case
        // pass a kind that belongs to another page.
        void (guildshop::*ops[])(int) = {&guildshop::lair1, &guildshop::lair2, &guildshop::lair3, &guildshop::lair4};
        (shop().*ops[c.page - 1])(c.kind);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(inv().ancrunes, c.stones);
        EXPECT_EQ(vz().voidzowned, stock);
        EXPECT_TRUE(userwrites(mark).empty());
    }
}

}  // namespace
}  // namespace gm
