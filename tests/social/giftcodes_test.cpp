/*
 * Checks the gift code screen from the typed text to the payout. A claim refuses texts that cannot
 * be a code, looks the code up under giftcodes/codes, writes a flag for this server, account and
 * code, and then pays the entries it knows. The flag is what makes a code pay once, even when two
 * games of one account claim together. A wait panel, ban, is up while the answer is out and keeps
 * a second claim from starting.
 */
#include "social/giftcodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "gear/inventory.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::HubWorld;

const std::string kScreen = "mainob/giftcodes/screen";

// Opens the screen with one valid code in the database. The database is a separate member so that
// a case can attach a second hub to it.
class GiftCodes : public ::testing::Test {
protected:
    void SetUp() override {
        w.pasttutorial();
        w.atlevel(30);   // gift codes open from level 30
        ASSERT_TRUE(w.load());
        w.put("giftcodes/codes/GIFT", Json{{"gold", 5000}, {"guildstones", 300}});
        w.tap("mainob/giftcodes/open");
        w.engine.advanceFrames(2);
        // Drops what the setup itself read and wrote, so the lists checked in a case start empty.
        w.sets.clear();
        w.reads.clear();
    }

    // Types `code` on `world`'s screen, claims and waits for the answers.
    void claim(HubWorld& world, const std::string& code) {
        world.type(kScreen + "/input", code);
        world.tap(kScreen + "/claim");
        // The lookup and the flag are answered over several frames; a check made right after the
        // tap would come too early.
        world.engine.advanceFrames(5);
    }
    std::string message() { return w.comp<Label>(kScreen + "/shows/text").text(); }
    std::string row(int i) { return w.comp<Label>(kScreen + "/showrew/row" + std::to_string(i) + "/showlevel").text(); }
    std::string icon(int i) { return w.comp<Image>(kScreen + "/showrew/row" + std::to_string(i) + "/heroob").sprite; }
    bool rowshown(int i) { return w.shown(kScreen + "/showrew/row" + std::to_string(i)); }
    // Tells whether any read went below giftcodes, which separates a text refused on the spot from
    // one that was looked up.
    bool codereads() {
        return std::any_of(w.reads.begin(), w.reads.end(), [](const std::string& p) { return p.rfind("giftcodes", 0) == 0; });
    }
    // Writes of the claim: the flag and the player-record keys, in order.
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        // Keeps the order of the writes but leaves out paths that belong neither to the gift codes
        // nor to this player's record.
        for (const auto& s : w.sets)
            if (s.rfind("giftcodes/", 0) == 0 || s.rfind(w.user(""), 0) == 0) out.push_back(s);
        return out;
    }

    std::shared_ptr<EmbeddedDb> shared = EmbeddedDb::openInMemory();
    // Members are built in the order they are declared: the hub needs the database above it, and
    // the reference below needs the hub.
    HubWorld w{shared};
    inventory& inv = w.comp<inventory>("mainob/inventory");
};

TEST_F(GiftCodes, TextsThatCannotNameACodeAreRefusedWithoutARead) {
    // Too short, blank, or holding a tab or one of / . # $ [ ], characters with a meaning in
    // database paths.
    for (const char* code : {"", "G", "  ", "GI/FT", "GI.FT", "GI#FT", "G$", "[G]", "G\tH"}) {
        SCOPED_TRACE(code);
        claim(w, code);
        EXPECT_EQ(message(), "Wrong gift code");
        EXPECT_FALSE(w.shown(kScreen + "/ban"));
        EXPECT_FALSE(codereads());
        EXPECT_TRUE(writes().empty());
    }
}

TEST_F(GiftCodes, ACodeIsLookedUpExactlyAsTyped) {
    // Spaces are not trimmed and case is not folded, so each of these misses the stored GIFT and
    // gets the same message as an unknown code.
    for (const char* code : {" GIFT", "GIFT ", "gift", "NOPE"}) {
        SCOPED_TRACE(code);
        claim(w, code);
        EXPECT_EQ(message(), "Wrong gift code");
        EXPECT_FALSE(w.shown(kScreen + "/ban"));
    }
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(inv.gold, 0);
}

TEST_F(GiftCodes, AClaimPaysEachAcceptedEntryInKeyOrderOnce) {
    // Starting from 100 shows that the payout is added: 100 + 5000 = 5100.
    inv.gold = 100;
    claim(w, "GIFT");
    EXPECT_EQ(inv.gold, 5100);
    EXPECT_EQ(inv.guildstone, 300);
    // The flag comes before any goods. The entry named guildstones pays the counter stored as
    // guildstone.
    EXPECT_EQ(writes(), (std::vector<std::string>{"giftcodes/servers/server3/uid1/GIFT", w.user("gold"), w.user("guildstone")}));
    EXPECT_TRUE(w.get("giftcodes/servers/server3/uid1/GIFT").value().is_number_integer());
    EXPECT_EQ(w.get(w.user("gold")).toInt(), 5100);
    EXPECT_EQ(row(0), "5000");
    // The picture number is the entry's reward index: 1 for gold, and 25 for guildstones below.
    EXPECT_EQ(icon(0), inv.pics.at(1));
    EXPECT_EQ(row(1), "300");
    EXPECT_EQ(icon(1), inv.pics.at(25));
    EXPECT_TRUE(rowshown(0) && rowshown(1));
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(rowshown(i)) << i;
    EXPECT_TRUE(w.comp<AudioSource>(kScreen + "/cl").isPlaying());
    EXPECT_FALSE(w.shown(kScreen + "/ban"));

    // Typed again on the same server: refused, nothing written.
    w.sets.clear();
    claim(w, "GIFT");
    EXPECT_EQ(message(), "Gift code already claimed");
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(inv.gold, 5100);

    // The same account on another server claims it again.
    HubWorld other(shared);
    other.signin("uid1", "server4");
    other.put("serverXs/server4/users/uid1/tutorailstate", 3);
    other.atlevel(30);
    ASSERT_TRUE(other.load());
    other.tap("mainob/giftcodes/open");
    other.engine.advanceFrames(2);
    claim(other, "GIFT");
    EXPECT_EQ(other.comp<inventory>("mainob/inventory").gold, 5000);
    EXPECT_TRUE(other.get("giftcodes/servers/server4/uid1/GIFT").exists());
}

// The reward rows wait for the screen; made as it opens, they come before the reward's title.
TEST(GiftCodeRows, WaitForTheScreenAndComeBeforeTheRewardTitle) {
    HubWorld w;
    w.pasttutorial();
    w.atlevel(30);
    ASSERT_TRUE(w.load());
    // More than a second passes with the screen closed, to show that time alone does not make the
    // rows.
    w.engine.advanceSeconds(1.1);
    Object& reward = *w.find(kScreen + "/showrew");
    EXPECT_TRUE(reward.childrenWaiting());
    w.tap("mainob/giftcodes/open");
    w.engine.advanceFrames(2);
    EXPECT_FALSE(reward.childrenWaiting());
    std::vector<std::string> names;
    for (const auto& c : reward.children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"row0", "row1", "row2", "row3", "row4", "title"}));
    // Made but hidden: a row appears only when a claim has something to put in it.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w.shown(kScreen + "/showrew/row" + std::to_string(i))) << i;
}

TEST_F(GiftCodes, KeysOutsideTheTableTakeARowAndPayNothing) {
    // None of these three is a reward key; guildstone without the final s is the counter's name,
    // not the entry's.
    w.put("giftcodes/codes/OLD", Json{{"guildstone", 300}, {"medals", 7}, {"ancrunes", 2}});
    w.sets.clear();
    // An entry with no reward index leaves the row's picture as it was, so the earlier one is kept
    // for comparison.
    const std::string before = icon(0);
    claim(w, "OLD");
    // Rows follow key order, not the order written above: ancrunes 2, guildstone 300, medals 7.
    EXPECT_EQ(row(0), "2");
    EXPECT_EQ(row(1), "300");
    EXPECT_EQ(row(2), "7");
    EXPECT_EQ(icon(0), before);
    EXPECT_FALSE(rowshown(3));
    EXPECT_EQ(inv.guildstone, 0);
    EXPECT_EQ(inv.medals, 0);
    EXPECT_EQ(inv.ancrunes, 0);
    // The flag is written although nothing was paid, so this code counts as claimed too.
    EXPECT_EQ(writes(), std::vector<std::string>{"giftcodes/servers/server3/uid1/OLD"});
}

TEST(GiftCodeKeys, MapToTheirCounters) {
    // -1 stands for a key that pays nothing. Counter names and entry names are close but not the
    // same: guildstones gives 25, guildstone gives -1.
    const std::pair<const char*, int> cases[] = {{"diamonds", 0}, {"gold", 1},          {"tickets", 20},
                                                 {"magma", 21},   {"lava", 24},         {"guildstones", 25},
                                                 {"book4", 26},   {"switchbook", 28},   {"darkingot", 30},
                                                 {"guildstone", -1}, {"ticketss", -1}, {"ticketsss", -1},
                                                 {"ticketu", -1}, {"ancrunes", -1},     {"medals", -1}};
    for (const auto& [key, n] : cases) EXPECT_EQ(giftcodes::rewardindex(key), n) << key;
}

TEST_F(GiftCodes, TheWaitPanelHoldsOffASecondClaim) {
    w.type(kScreen + "/input", "GIFT");
    giftcodes& gc = w.comp<giftcodes>("mainob/giftcodes");
    // check raises the panel before it returns, with no frame run, and that is what stops the
    // second call.
    gc.check();
    EXPECT_TRUE(w.shown(kScreen + "/ban"));
    gc.check();   // the read is still out
    w.engine.advanceFrames(5);
    EXPECT_EQ(inv.gold, 5000);
    // One flag and two goods: a second claim let through would show up as extra writes.
    EXPECT_EQ(writes().size(), 3u);
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
}

TEST_F(GiftCodes, AReadThatFailsOrNeverAnswersWritesNothingAndLowersTheWaitPanel) {
    giftcodes& gc = w.comp<giftcodes>("mainob/giftcodes");
    // Kept so that the working reference can be put back for the last part of the case.
    const DbRef root = gc.reference;
    gc.reference = root.child("");   // every request fails
    claim(w, "GIFT");
    EXPECT_FALSE(w.shown(kScreen + "/ban"));

    gc.reference = DbRef();          // no answer ever comes
    claim(w, "GIFT");
    EXPECT_TRUE(w.shown(kScreen + "/ban"));
    // With no answer the panel comes down only by this time limit; the five frames run in claim
    // were not enough.
    w.engine.advanceSeconds(giftcodes::kGiveUp);
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(inv.gold, 0);

    // The screen works again afterwards.
    gc.reference = root;
    // Neither failed attempt left a flag behind, so the same code can still be claimed in full.
    claim(w, "GIFT");
    EXPECT_EQ(inv.gold, 5000);
}

TEST_F(GiftCodes, OneCodeClaimedAtOnceByTwoGamesOfOneAccountPaysOnce) {
    HubWorld second(shared);
    ASSERT_TRUE(second.load());
    second.tap("mainob/giftcodes/open");
    second.engine.advanceFrames(2);
    // Both games send their claim before either runs a frame, so neither can have seen the other's
    // flag when it starts.
    for (HubWorld* h : {&w, &second}) {
        h->type(kScreen + "/input", "GIFT");
        h->tap(kScreen + "/claim");
    }
    // One frame each in turn lets the two claims overlap instead of finishing one after the other.
    for (int i = 0; i < 8; ++i) {
        w.engine.advanceFrames(1);
        second.engine.advanceFrames(1);
    }
    // Either game may win, so the case checks the sum and then takes the message from the one left
    // without gold.
    const int gold1 = inv.gold, gold2 = second.comp<inventory>("mainob/inventory").gold;
    EXPECT_EQ(gold1 + gold2, 5000);
    const std::string refused = gold1 == 0 ? message() : second.comp<Label>(kScreen + "/shows/text").text();
    EXPECT_EQ(refused, "Gift code already claimed");
    EXPECT_FALSE(w.shown(kScreen + "/ban"));
    EXPECT_FALSE(second.shown(kScreen + "/ban"));
}

}  // namespace
}  // namespace gm
