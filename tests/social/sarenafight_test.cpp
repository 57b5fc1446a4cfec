/*
 * Follows an arena fight from the tap on a row to the swap of places, and then the daily payout by
 * place. A fight has two checks of the ladder: one before the battle starts, and one when win()
 * hands over the result, so the tests change the ladder before either of them to provoke a
 * refusal. The battle itself is left to run out and win() is called by the test, which makes the
 * outcome independent of the teams. The payout tests put a player on a full ladder, call giverew()
 * or let the hub's load trigger it, and compare the notice, the inventory and the stored values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arenaworld.h"
#include "core/database.h"
#include "progression/missions.h"
#include "social/sarena.h"
#include "modes/idle/idlebattle.h"

namespace gm {
namespace {

using test::ArenaPlayer;
using test::ArenaWorld;

// Builds ladders whose holders have stored teams and carries a fight up to its result. The helpers
// use fatal assertions, which leave the helper but not the calling test.
class ArenaFight : public ArenaWorld {
protected:
    // Places 1 to n held by others (their teams stored on server4), then the players
    // given at their places; each player opens the arena.
    void ladderof(int n, std::vector<std::pair<ArenaPlayer*, int>> at) {
        for (int p = 1; p <= n; ++p) {
            const std::string id = "rival" + std::to_string(p);
            place(p, id, "server4", "R" + std::to_string(p), p % 5);
            // Position 3 of the defence names slot 1, and slot 1 is stored as the rival's single
            // hero on the next line.
            a.put("serverXs/server4/playerdata/" + id + "/forshow", Json{{"name", "R" + std::to_string(p)}, {"lineupdefense3", 1}});
            a.put("serverXs/server4/playerdata/" + id + "/hero/1", Json{{"heroesindex", 7}, {"heroeslvl", 20}, {"voidf", 6}});
        }
        // Overwrites the rivals at these places, so the ladder keeps n entries. All players are
        // placed before the first one opens the arena; one who was not yet on the ladder would be
        // given a new place instead.
        for (auto& [player, p] : at) place(p, player->uid, player->serverkey, player->name, 3);
        for (auto& [player, p] : at) {
            player->openarena();
            frames();
            ASSERT_EQ(player->arena().ownscore, p) << player->name;
        }
    }
    // Taps the row of `place` and lets the battle start; the battle is then left to end
    // on its own (the players field no heroes), so that the result can be handed over.
    void fight(ArenaPlayer& p, int place) {
        p.taprow(place);
        frames(8);
        ASSERT_EQ(p.bm().battletype, 13) << p.message();
        ASSERT_TRUE(p.w.shown("battle"));
        EXPECT_EQ(p.bm().mode(), static_cast<battlemode*>(&p.arena()));
        EXPECT_FALSE(p.waiting());
        p.w.engine.advanceSeconds(4);
        ASSERT_FALSE(p.w.shown("battle"));
    }
    std::string holder(int place) { return a.get("serverXs/server1/sarena/" + std::to_string(place) + "/uid").text(); }
    std::string news() { return a.get("serverXs/server1/sarenanew").text(); }
    // Counts reads of the ladder as well as of stored player data, so zero means that neither the
    // place nor the holder's team was fetched.
    int placereads(test::HubWorld& w) {
        return static_cast<int>(std::count_if(w.reads.begin(), w.reads.end(), [](const std::string& r) {
            return r.find("sarena") != std::string::npos || r.find("playerdata") != std::string::npos;
        }));
    }
};

TEST_F(ArenaFight, AFightRebuildsTheHoldersStoredTeamAndMarksTheDailyMission) {
    ladderof(10, {{&pa, 9}});
    // Reset first, so that the 1 expected below can come only from this fight.
    pa.w.comp<missions>("mainob/missions").states[3] = 0;
    pa.taprow(4);
    frames(8);
    battlesys& bm = pa.bm();
    ASSERT_EQ(bm.battletype, 13);
    ASSERT_EQ(bm.enemies.size(), 1u);
    // Kind 7 and void value 6 are what ladderof() stored for the holder of place 4.
    EXPECT_EQ(bm.enemies[0]->heroname, bm.herotemplates[7]->heroname);
    EXPECT_EQ(bm.enemies[0]->voidz, 6);
    EXPECT_EQ(pa.arena().savedindex, 4);
    EXPECT_EQ(pa.arena().lineups, (std::vector<int>{-1, -1, -1, 1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(pa.w.comp<missions>("mainob/missions").states[3], 1);
    EXPECT_EQ(a.get(pa.user("mission3")).toInt(), 1);
}

TEST_F(ArenaFight, BeforeTheFirstStageIsWonAFightStartsNothing) {
    ladderof(10, {{&pa, 9}});
    pa.w.comp<idlebattle>("mainob/idlebattle").stage = 1;
    // Setting up the ladder reads it too, so the log is emptied to leave just what the tap causes.
    a.reads.clear();
    pa.taprow(4);
    frames(8);
    EXPECT_FALSE(pa.w.shown("battle"));
    EXPECT_EQ(placereads(a), 0);
}

TEST_F(ArenaFight, TheOwnRowIsRefusedWithoutARead) {
    ladderof(10, {{&pa, 9}});
    a.reads.clear();
    pa.taprow(9);
    frames();
    EXPECT_EQ(pa.message(), "You can't fight yourself");
    EXPECT_EQ(placereads(a), 0);
    EXPECT_FALSE(pa.w.shown("battle"));
}

// One win: the player stands at `from` and defeats the holder of place `beats`. Places swap when
// `beats` is the smaller number, that is, the better rank.
struct WinCase {
    const char* name;
    int from, beats;
    int title;            // title 6 before
    bool swaps;
    std::string news;     // empty: none written
    int titleafter;
};

// GoogleTest finds this by overload and prints the name in failure messages instead of the raw
// bytes of the struct.
void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }

class ArenaWin : public ArenaFight, public testing::WithParamInterface<WinCase> {};

TEST_P(ArenaWin, SwapsPlacesAndAnnouncesTheTopFive) {
    const WinCase& c = GetParam();
    ladderof(10, {{&pa, c.from}});
    pa.heroc().titles[6] = c.title;
    fight(pa, c.beats);
    // Drops the writes made while the ladder was set up and the battle ran, so the checks below
    // see those of the win alone.
    a.sets.clear();
    const Snapshot before = ladder();
    pa.arena().win();
    frames(8);
    EXPECT_FALSE(pa.waiting());
    // a1 is where Ann must stand afterwards and r1 where the rival must. From 9 beating 4, the
    // swap gives a1 = 4 and r1 = 9; from 4 beating 9, nothing moves and a1 = 4 and r1 = 9 are
    // simply the old places.
    const int a1 = c.swaps ? c.beats : c.from, r1 = c.swaps ? c.from : c.beats;
    EXPECT_EQ(holder(a1), "uid1");
    EXPECT_EQ(holder(r1), "rival" + std::to_string(c.beats));
    EXPECT_EQ(a.get("serverXs/server1/sarena/" + std::to_string(r1) + "/name").text(), "R" + std::to_string(c.beats));
    EXPECT_EQ(pa.arena().ownscore, a1);
    EXPECT_EQ(pa.row(a1), "Ann");
    EXPECT_EQ(pa.row(r1), "R" + std::to_string(c.beats));
    EXPECT_EQ(news(), c.news);
    EXPECT_EQ(pa.heroc().titles[6], c.titleafter);
    const bool titlesaved = std::count(a.sets.begin(), a.sets.end(), pa.user("titles6")) > 0;
    // The title is saved when it goes from 0 to 1. A player who already has it and reaches place 1
    // again causes no second write.
    EXPECT_EQ(titlesaved, c.title == 0 && c.titleafter == 1);
    if (!c.swaps) {
        EXPECT_EQ(ladder().value(), before.value());
        // The re-check reads the places in a transaction that writes nothing.
        EXPECT_TRUE(a.sets.empty());
    }
    // A win over a lower place is no refusal, so it must not show the message of one.
    EXPECT_NE(pa.message(), "Ranking has changed");
}

// Reaching rank 4 or 1 is announced and rank 6, just past the top five, is not; the title comes
// with rank 1 alone. The last argument turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Places, ArenaWin,
    testing::Values(WinCase{"NineBeatsFour", 9, 4, 0, true, "Player Ann from Server 3 has defeated R4 from Server 4 and reached Rank 4", 0},
                    WinCase{"TwoBeatsOne", 2, 1, 0, true, "Player Ann from Server 3 has defeated R1 from Server 4 and reached Rank 1", 1},
                    WinCase{"TwoBeatsOneWithTheTitle", 2, 1, 1, true,
                            "Player Ann from Server 3 has defeated R1 from Server 4 and reached Rank 1", 1},
                    WinCase{"SevenBeatsSix", 7, 6, 0, true, "", 0},
                    WinCase{"FourBeatsNine", 4, 9, 0, false, "", 0}),
    [](const testing::TestParamInfo<WinCase>& i) { return std::string(i.param.name); });

TEST_F(ArenaFight, APlaceThatChangedHandsBeforeTheFightIsRefusedAndReadAgain) {
    ladderof(10, {{&pa, 9}});
    // Ann's screen still shows R4 here, so her tap asks for a holder who is gone.
    place(4, "newcomer", "server4", "Newcomer");
    pa.taprow(4);
    frames(8);
    EXPECT_EQ(pa.message(), "Ranking has changed");
    EXPECT_FALSE(pa.w.shown("battle"));
    EXPECT_FALSE(pa.waiting());
    // The new name appears without time being moved on, so the read after a refusal does not wait
    // for the 30 second limit.
    EXPECT_EQ(pa.row(4), "Newcomer");
}

TEST_F(ArenaFight, APlaceThatChangedHandsDuringTheBattleKeepsTheLadder) {
    ladderof(10, {{&pa, 9}});
    fight(pa, 4);
    // The check before the battle has already passed, which leaves it to the one in win() to
    // notice the new holder.
    place(4, "newcomer", "server4", "Newcomer");
    const Snapshot before = ladder();
    pa.arena().win();
    frames(8);
    EXPECT_EQ(pa.message(), "Ranking has changed");
    EXPECT_EQ(ladder().value(), before.value());
    EXPECT_EQ(pa.row(4), "Newcomer");
    EXPECT_EQ(pa.arena().ownscore, 9);
    EXPECT_EQ(news(), "");
}

TEST_F(ArenaFight, OfTwoSwapsOverOnePlaceAtOnceOneCommitsAndTheOtherIsRefused) {
    // Ann at 5 beats Bob at 3 while Cid at 7 beats Ann.
    ladderof(10, {{&pa, 5}, {&pb, 3}, {&pc, 7}});
    fight(pa, 3);
    fight(pc, 5);
    // Both results are handed over before a frame runs, so the two swaps are under way together,
    // and both involve place 5.
    pa.arena().win();
    pc.arena().win();
    frames(10);
    const bool annrefused = pa.message() == "Ranking has changed";
    const bool cidrefused = pc.message() == "Ranking has changed";
    // Exactly one of the two may be refused: both refused or both accepted would make the flags
    // equal.
    EXPECT_NE(annrefused, cidrefused);
    for (ArenaPlayer* p : players()) EXPECT_EQ(placesof(p->uid, p->serverkey).size(), 1u) << p->name;
    // If Ann commits first, she moves to 3 and Bob to 5, so Cid no longer finds Ann at 5 and stays
    // at 7. If Cid commits first, he takes 5 and Ann drops to 7, so her own place has changed and
    // her swap is refused.
    if (cidrefused) {
        EXPECT_EQ(placesof("uid1", "server3"), std::vector<int>{3});
        EXPECT_EQ(placesof("uid2", "server7"), std::vector<int>{5});
        EXPECT_EQ(placesof("uid3", "server2"), std::vector<int>{7});
    } else {
        EXPECT_EQ(placesof("uid3", "server2"), std::vector<int>{5});
        EXPECT_EQ(placesof("uid1", "server3"), std::vector<int>{7});
    }
    EXPECT_EQ(static_cast<int>(ladder().childCount()), 10);
}

TEST_F(ArenaFight, APlayerWithoutAPlaceCanFightButAWinChangesNothing) {
    for (int p = 1; p <= 50; ++p) place(p, "other" + std::to_string(p), "server4", "P" + std::to_string(p));
    pa.openarena();
    frames();
    // With all 50 places taken Ann was not added, and 0 stands for having no place. There is then
    // nothing to swap, and the win is answered like a changed ranking.
    ASSERT_EQ(pa.arena().ownscore, 0);
    fight(pa, 20);
    const Snapshot before = ladder();
    pa.arena().win();
    frames(8);
    EXPECT_EQ(ladder().value(), before.value());
    EXPECT_EQ(pa.message(), "Ranking has changed");
}

// The daily payout by place.
class ArenaPayout : public ArenaWorld {
protected:
    // Fills all 50 places but leaves `at` for the player, so nobody is overwritten and the ladder
    // has no gap.
    void onladder(ArenaPlayer& p, int at) {
        for (int k = 1; k <= 50; ++k)
            if (k != at) place(k, "other" + std::to_string(k), "server4", "P" + std::to_string(k));
        place(at, p.uid, p.serverkey, p.name);
    }
    // Empties the logs first, so that afterwards they hold the traffic of the payout alone.
    void pay(ArenaPlayer& p) {
        p.w.reads.clear();
        p.w.sets.clear();
        p.arena().giverew();
        frames(6);
    }
};

// `chest` names both the inventory counter and the key it is stored under; `amount` is paid once
// in diamonds and once in quartz.
struct PayCase {
    int place;
    const char* chest;
    int count, amount;
};

void PrintTo(const PayCase& c, std::ostream* os) { *os << "place " << c.place; }

class ArenaPayoutByPlace : public ArenaPayout, public testing::WithParamInterface<PayCase> {};

TEST_P(ArenaPayoutByPlace, PaysItsChestAndAmount) {
    const PayCase& c = GetParam();
    onladder(pa, c.place);
    inventory& inv = pa.inv();
    // Starting above zero shows that the payout is added and that the new total is stored: place 1
    // ends with 5100 diamonds and 5007 quartz.
    inv.diamonds = 100;
    inv.quartz = 7;
    pay(pa);
    EXPECT_EQ(pa.arena().ownscore, c.place);
    EXPECT_TRUE(a.shown("mainob/sarena/notice"));
    EXPECT_EQ(a.comp<Label>("mainob/sarena/notice/showrank").text(), "Rank " + std::to_string(c.place));
    EXPECT_EQ(a.comp<Label>("mainob/sarena/notice/chest/count").text(), std::to_string(c.count));
    // The sixth character of the chest's name is its number, which picks the picture: "idlez3"
    // gives 3 - 1 + 11 = 13.
    EXPECT_EQ(a.comp<Image>("mainob/sarena/notice/chest").sprite, inv.pics.at(static_cast<size_t>(c.chest[5] - '1' + 11)));
    EXPECT_EQ(a.comp<Label>("mainob/sarena/notice/diamonds/count").text(), std::to_string(c.amount));
    EXPECT_EQ(a.comp<Label>("mainob/sarena/notice/quartz/count").text(), std::to_string(c.amount));
    // `chest` is a plain char pointer, so one side is made a std::string to compare the text and
    // not the addresses.
    const int chest = c.chest == std::string("idlez1") ? inv.idlez1 : c.chest == std::string("idlez2") ? inv.idlez2 : inv.idlez3;
    EXPECT_EQ(chest, c.count);
    EXPECT_EQ(inv.diamonds, 100 + c.amount);
    EXPECT_EQ(inv.quartz, 7 + c.amount);
    EXPECT_EQ(a.get(pa.user(c.chest)).toInt(), c.count);
    EXPECT_EQ(a.get(pa.user("diamonds")).toInt(), 100 + c.amount);
    EXPECT_EQ(a.get(pa.user("quartz")).toInt(), 7 + c.amount);
    // The ladder is only read.
    EXPECT_EQ(std::count_if(a.sets.begin(), a.sets.end(), [](const std::string& s) { return s.find("sarena") != std::string::npos; }), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, ArenaPayoutByPlace,
                         testing::Values(PayCase{1, "idlez3", 1, 5000}, PayCase{5, "idlez3", 1, 4200}, PayCase{6, "idlez1", 4, 3500},
                                         PayCase{15, "idlez2", 1, 1600}, PayCase{31, "idlez1", 1, 500}, PayCase{50, "idlez1", 1, 120}),
                         [](const testing::TestParamInfo<PayCase>& i) { return "Place" + std::to_string(i.param.place); });

TEST_F(ArenaPayout, PlayersBelowLevel40OrInTheTutorialAreNotPaidAndNothingIsRead) {
    onladder(pa, 5);
    for (int k = 0; k < 2; ++k) {
        // Each round breaks one condition only: level 39 with tutorial state 3, then level 40 with
        // tutorial state 2.
        pa.heroc().level = k == 0 ? 39 : 40;
        pa.heroc().tutorailstate = k == 0 ? 3 : 2;
        pay(pa);
        EXPECT_TRUE(a.reads.empty()) << k;
        EXPECT_EQ(pa.inv().diamonds, 0) << k;
        EXPECT_FALSE(a.shown("mainob/sarena/notice"));
    }
}

TEST_F(ArenaPayout, APlayerOffTheLadderIsNotPaidNorAdded) {
    onladder(pb, 8);
    pay(pa);
    EXPECT_EQ(pa.arena().ownscore, 0);
    EXPECT_EQ(pa.inv().diamonds, 0);
    EXPECT_TRUE(placesof("uid1", "server3").empty());
    EXPECT_FALSE(a.shown("mainob/sarena/notice"));
    // The rows show the read; opening the arena within 30 s reads nothing more.
    EXPECT_EQ(pa.row(8), "Bob");
    a.reads.clear();
    pa.openarena();
    frames();
    EXPECT_TRUE(a.reads.empty());
}

// server7 belongs to the group of server1, so its player gets the same chest and 4200 as any
// holder of place 5 there.
TEST_F(ArenaPayout, APlayerOfServer7IsPaidFromTheServer1Ladder) {
    onladder(pb, 5);
    pay(pb);
    EXPECT_EQ(pb.arena().sserver, "server1");
    EXPECT_EQ(pb.inv().idlez3, 1);
    EXPECT_EQ(pb.inv().diamonds, 4200);
}

// Sets the hook in the constructor, which runs before GoogleTest's SetUp(), so the data is stored
// by the time the hub loads.
class ArenaPayoutAtLoad : public ArenaPayout {
protected:
    ArenaPayoutAtLoad() {
        beforeLoad = [this] {
            a.put(pa.user("fulltime"), 260306);
            onladder(pa, 6);
        };
    }
};

TEST_F(ArenaPayoutAtLoad, TheFirstLoadOfADayPaysOnceTheNameIsKnown) {
    // No test code calls giverew() here; loading the hub has to start the payout. Place 6 then
    // brings 4 chests and 3500, as in the table above.
    a.engine.advanceSeconds(2);
    EXPECT_TRUE(a.shown("mainob/sarena/notice"));
    EXPECT_EQ(a.comp<Label>("mainob/sarena/notice/showrank").text(), "Rank 6");
    EXPECT_EQ(pa.inv().idlez1, 4);
    EXPECT_EQ(pa.inv().quartz, 3500);
    EXPECT_EQ(a.get(pa.user("diamonds")).toInt(), 3500);
}

}  // namespace
}  // namespace gm
