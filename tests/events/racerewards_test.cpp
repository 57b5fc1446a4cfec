/*
 * Checks the payout that follows the end of the level, power and idle races. A test seeds the end
 * date and the boards before loading the hub, because the load itself starts the check; a few
 * frames then let its reads and its update finish. The check reads the end date, then the player's
 * paid marker, then the boards, and stores the marker together with the new counters. Each race
 * the player entered shows its own pop-up: rew for level, rew1 for power and rew2 for idle. The
 * failure tests hold that memory, record and marker change together or not at all, so that a later
 * check can still pay.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "raceworld.h"

namespace gm {
namespace {

// The player's paid marker. Its value 1 means that the ended races are settled, whether or not
// anything was paid.
const std::string M = "serverXs/server3/race/rew/uid1";

class RaceRewards : public test::RaceWorld {
protected:
    // The races ended yesterday.
    void over() { enddate(3, 6); }
    // A board where the player holds `rank` among `size` entries (others at distinct values).
    void ranked(const std::string& kind, int rank, int size) {
        std::vector<std::pair<std::string, int>> entries;
        // Values fall as i grows, so place i is rank i. Rank 2 of 4 gives p1 999, uid1 998, p3 997
        // and p4 996.
        for (int i = 1; i <= size; ++i)
            entries.emplace_back(i == rank ? std::string("uid1") : "p" + std::to_string(i), 1000 - i);
        board(kind, entries);
    }
    // An empty part gives the pop-up itself, with a trailing slash in the path.
    std::string pop(const std::string& name, const std::string& part) {
        return std::string(Z) + name + "/" + part;
    }
    // Returns seven texts, the six regular amounts and then the extra slot, which is read even
    // while it is hidden and then shows "0".
    std::vector<std::string> amounts(const std::string& name) {
        std::vector<std::string> out;
        for (int i = 0; i < 6; ++i) out.push_back(label(pop(name, "amounts/" + std::to_string(i) + "/value")));
        out.push_back(label(pop(name, "extra/value")));
        return out;
    }
};

TEST_F(RaceRewards, RankOneInTheLevelRacePaysItsRowAndTheExtraSlot) {
    over();
    ranked("level", 1, 3);
    // Starting from 1 and 2 shows that the payout adds to a counter and does not replace it: 1 +
    // 50 = 51 and 2 + 15000 = 15002.
    w.put(w.user("opgold"), 1);
    w.put(w.user("diamonds"), 2);
    const size_t at = w.sets.size();
    start();
    w.engine.advanceFrames(6);
    // A pop-up's rank and amounts are made as it shows, in their places between its title
    // and its close control; the others wait.
    EXPECT_FALSE(w.find(pop("rew", ""))->childrenWaiting());
    for (const char* other : {"rew1", "rew2"}) EXPECT_TRUE(w.find(pop(other, ""))->childrenWaiting()) << other;
    std::vector<std::string> parts;
    for (const auto& c : w.find(pop("rew", ""))->children()) parts.push_back(c->name());
    EXPECT_EQ(parts, (std::vector<std::string>{"title", "showrank", "amounts", "extra", "close"}));
    EXPECT_TRUE(on(pop("rew", "")));
    EXPECT_EQ(label(pop("rew", "showrank")), "Rank 1");
    // The slots stand for opgold, diamonds, book3, book2, book1 and idlez2, with idlez3 as the
    // extra; the counters checked below follow the same order.
    EXPECT_EQ(amounts("rew"), (std::vector<std::string>{"50", "15000", "10", "25", "50", "10", "5"}));
    EXPECT_TRUE(on(pop("rew", "extra")));
    EXPECT_FALSE(on(pop("rew1", "")));
    EXPECT_EQ(inv().opgold, 51);
    EXPECT_EQ(inv().diamonds, 15002);
    EXPECT_EQ(inv().book3, 10);
    EXPECT_EQ(inv().book2, 25);
    EXPECT_EQ(inv().book1, 50);
    EXPECT_EQ(inv().idlez2, 10);
    EXPECT_EQ(inv().idlez3, 5);
    // The marker and the counters went out as one update, the extra slot's counter first.
    std::vector<std::string> paid;
    // Keeps the marker and the listed counters in the order they were written and cuts each path
    // to its last part, so the marker shows up as "uid1". Diamonds are not in this filter and are
    // checked by their stored value below.
    for (size_t i = at; i < w.sets.size(); ++i) {
        const std::string& p = w.sets[i];
        if (p == M || p.find("/idlez3") != std::string::npos || p.find("/book") != std::string::npos ||
            p.find("/opgold") != std::string::npos || p.find("/idlez2") != std::string::npos)
            paid.push_back(p.substr(p.rfind('/') + 1));
    }
    EXPECT_EQ(paid, (std::vector<std::string>{"uid1", "idlez3", "opgold", "book1", "book2", "book3", "idlez2"}));
    EXPECT_EQ(w.get(M).text(), "1");
    EXPECT_EQ(stored("diamonds"), "15002");
    EXPECT_EQ(stored("idlez3"), "5");
}

TEST_F(RaceRewards, EachRankBandPaysItsRow) {
    struct Case {
        const char* name;
        const char* kind;
        const char* popup;
        int rank, size;
        const char* shown;
        std::vector<std::string> amounts;
        bool extra;
    };
    // The ranks sit at band edges: power rank 5 still gets the extra slot and rank 6 does not. A
    // player below rank 50 is shown as "Rank 50+" but is still paid the last row, 3000 diamonds in
    // the level race.
    const Case cases[] = {
        {"level rank 11", "level", "rew", 11, 12, "Rank 11", {"15", "6000", "4", "12", "25", "4", "0"}, false},
        {"level rank 50", "level", "rew", 50, 50, "Rank 50", {"5", "4000", "2", "8", "15", "2", "0"}, false},
        {"power rank 5", "power", "rew1", 5, 6, "Rank 5", {"25", "8000", "40", "60", "70", "20000", "1"}, true},
        {"power rank 6", "power", "rew1", 6, 6, "Rank 6", {"20", "7000", "5", "35", "50", "17500", "0"}, false},
        {"idle rank 5", "idle", "rew2", 5, 5, "Rank 5", {"25", "8000", "375", "375", "375", "375", "2000"}, true},
        {"idle rank 30", "idle", "rew2", 30, 31, "Rank 30", {"10", "5000", "300", "300", "300", "300", "0"}, false},
        {"outside the top 50", "level", "rew", 51, 51, "Rank 50+", {"3", "3000", "1", "6", "10", "1", "0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a world of its own, since the payout runs on load and the marker it
        // leaves would stop the next case.
        test::HubWorld hub;
        hub.pasttutorial();
        hub.put("serverXs/server3/race/data", Json{{"month", 3}, {"day", 6}});
        Json b = Json::object();
        // The board is an object keyed by player, so the rank has to come from the values and not
        // from the order of entries.
        for (int i = 1; i <= c.size; ++i)
            b[i == c.rank ? std::string("uid1") : "p" + std::to_string(i)] = Json{{"value", 1000 - i}, {"name", "x"}};
        hub.put(std::string("serverXs/server3/race/") + c.kind, b);
        ASSERT_TRUE(hub.load());
        hub.engine.advanceFrames(6);
        const std::string p = std::string("mainob/zeventz/") + c.popup + "/";
        ASSERT_TRUE(hub.find(p)->activeSelf());
        EXPECT_EQ(hub.comp<Label>(p + "showrank").text(), c.shown);
        std::vector<std::string> shown;
        for (int i = 0; i < 6; ++i) shown.push_back(hub.comp<Label>(p + "amounts/" + std::to_string(i) + "/value").text());
        shown.push_back(hub.comp<Label>(p + "extra/value").text());
        EXPECT_EQ(shown, c.amounts);
        EXPECT_EQ(hub.find(p + "extra")->activeSelf(), c.extra);
        // Slot 1 holds the diamonds. The record starts without any, so the counter must equal the
        // amount shown.
        EXPECT_EQ(hub.comp<inventory>("mainob/inventory").diamonds, std::stoi(c.amounts[1]));
    }
}

TEST_F(RaceRewards, TwoRacesEnteredShowTwoPopups) {
    over();
    ranked("level", 2, 4);
    ranked("idle", 1, 1);
    // The power board exists but has no entry for the player, so its pop-up must stay hidden while
    // the other two show.
    board("power", {{"someone", 5}});
    start();
    w.engine.advanceFrames(6);
    EXPECT_TRUE(on(pop("rew", "")));
    EXPECT_FALSE(on(pop("rew1", "")));
    EXPECT_TRUE(on(pop("rew2", "")));
    // Level rank 2 pays 13000 and idle rank 1 pays 15000. Both go into one counter, so neither
    // race may overwrite the other's share.
    EXPECT_EQ(inv().diamonds, 13000 + 15000);
    EXPECT_EQ(inv().opgold, 45 + 50);
    EXPECT_EQ(inv().ores, 4000);
    EXPECT_EQ(inv().gold, 0);
    EXPECT_EQ(stored("diamonds"), "28000");
    // The pop-ups hold the screen until each is closed.
    tap(pop("rew2", "close"));
    tap(pop("rew", "close"));
    EXPECT_FALSE(on(pop("rew", "")));
}

TEST_F(RaceRewards, APaidMarkerStopsThePayoutBeforeAnyBoardRead) {
    over();
    ranked("level", 1, 3);
    w.put(M, 1);
    const size_t at = w.reads.size();
    start();
    w.engine.advanceFrames(6);
    // The exact list proves that the check stopped at the marker: after the end date and the
    // marker, no board was read.
    EXPECT_EQ(racereads(at), (std::vector<std::string>{"data", "rew/uid1"}));
    EXPECT_FALSE(on(pop("rew", "")));
    EXPECT_EQ(inv().diamonds, 0);
}

TEST_F(RaceRewards, NoEntryWritesTheMarkerAndPaysNothing) {
    over();
    board("level", {{"someone", 5}});
    start();
    w.engine.advanceFrames(6);
    // The marker is written even with nothing to pay, so later loads can stop before reading the
    // boards.
    EXPECT_EQ(w.get(M).text(), "1");
    EXPECT_FALSE(on(pop("rew", "")));
    EXPECT_EQ(inv().diamonds, 0);
}

// The player leads a board here, but the races have not ended. A marker written now would block
// the payout once they do.
TEST_F(RaceRewards, WithoutAnEndDateNoMarkerIsWritten) {
    ranked("level", 1, 3);
    start();
    w.engine.advanceFrames(6);
    EXPECT_FALSE(w.get(M).exists());
    EXPECT_EQ(inv().diamonds, 0);
}

// One failed read has to stop the whole payout, not only its own race. Paying the level race while
// the idle board is unread would also set the marker, and the idle reward would be lost.
TEST_F(RaceRewards, AFailedReadWritesNothingAndTheNextLoadPays) {
    struct Case {
        const char* name;
        std::string failing;   // the read that fails once
    };
    const Case cases[] = {
        {"the board", "serverXs/server3/race/idle"},
        {"an entry", "serverXs/server3/race/level/uid1"},
        {"the marker", M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both worlds share this in-memory database, so the second load sees exactly what the
        // first one left behind.
        auto db = EmbeddedDb::openInMemory();
        {
            test::HubWorld first(db);
            first.pasttutorial();
            first.put("serverXs/server3/race/data", Json{{"month", 3}, {"day", 6}});
            first.put("serverXs/server3/race/level", Json{{"uid1", {{"value", 9}}}});
            first.put("serverXs/server3/race/idle", Json{{"uid1", {{"value", 9}}}});
            first.put(first.user("diamonds"), 7);
            // The fault is set after seeding, so it does not hit the puts above.
            db->injectFault(c.failing, {});
            ASSERT_TRUE(first.load());
            first.engine.advanceFrames(8);
            EXPECT_FALSE(first.get(M).exists());
            EXPECT_EQ(first.comp<inventory>("mainob/inventory").diamonds, 7);
            EXPECT_EQ(first.get(first.user("diamonds")).text(), "7");
            EXPECT_FALSE(first.find("mainob/zeventz/rew")->activeSelf());
        }
        test::HubWorld next(db);
        ASSERT_TRUE(next.load());
        next.engine.advanceFrames(8);
        EXPECT_EQ(next.get(M).text(), "1");
        // The player is alone on both boards and so first in each: 7 + 15000 + 15000 = 30007.
        EXPECT_EQ(next.comp<inventory>("mainob/inventory").diamonds, 7 + 15000 + 15000);
        EXPECT_EQ(next.get(next.user("diamonds")).text(), "30007");
        EXPECT_TRUE(next.find("mainob/zeventz/rew")->activeSelf());
        EXPECT_TRUE(next.find("mainob/zeventz/rew2")->activeSelf());
    }
}

TEST_F(RaceRewards, AFailedUpdateLeavesMemoryAndTheRecordAsTheyWere) {
    over();
    ranked("level", 1, 1);
    w.db->injectFault(M, {});
    start({{"diamonds", 7}});
    w.engine.advanceFrames(8);
    EXPECT_FALSE(w.get(M).exists());
    EXPECT_EQ(inv().diamonds, 7);
    EXPECT_EQ(stored("diamonds"), "7");
    EXPECT_FALSE(on(pop("rew", "")));
    // The paying flag has to drop after a failure too; if it stayed set, it would still report a
    // payout under way.
    EXPECT_FALSE(z().paying());
}

TEST_F(RaceRewards, OverlappingChecksPayOnce) {
    over();
    ranked("level", 1, 1);
    // start runs the first frame, so the load's own check has begun when the next two calls
    // arrive.
    start({{"diamonds", 0}});
    z().checker();   // a second check while the load's is on its way
    z().checker();
    w.engine.advanceFrames(10);
    z().checker();   // and one after it has paid
    w.engine.advanceFrames(10);
    // One payout gives 15000; a second one from any of the overlapping or later checks would show
    // as 30000 or more.
    EXPECT_EQ(inv().diamonds, 15000);
    EXPECT_EQ(stored("diamonds"), "15000");
}

TEST_F(RaceRewards, ACounterChangedWhileTheUpdateIsOnItsWayIsStoredWithThePayout) {
    over();
    ranked("level", 1, 1);
    w.db->injectFault(M, {.kind = DbFault::Kind::Delay, .seconds = 1});
    start({{"diamonds", 100}});
    w.engine.advanceFrames(4);   // the update is on its way
    // Spends 40 while the payout is pending, leaving 60 in memory, and sends that value to the
    // store as well.
    inv().diamonds -= 40;
    w.hub().sendnormaldata("diamonds", inv().diamonds);
    w.engine.advanceSeconds(2);
    // 100 - 40 + 15000 = 15060. A payout worked out from the 100 held at the start would give
    // 15100 and undo the spending, so the amount has to be added to the counter as it stands when
    // the payout lands.
    EXPECT_EQ(inv().diamonds, 15060);
    EXPECT_EQ(stored("diamonds"), "15060");
}

}  // namespace
}  // namespace gm
