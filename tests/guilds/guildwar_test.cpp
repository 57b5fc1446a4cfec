/*
 * Checks the guild war from matching to settlement: the rules for percentages and rewards, the
 * daily match, fights against listed defenders, and the payment of past days and seasons. Opening
 * the war screen finds or loads the opponent stored for the guild and day and fills the defender
 * rows; saveduidk then selects the row for win or lose, which record the fight and pay guild
 * stones. The settlement tests write finished days and let the phones pay them. Members share
 * these nodes, so several tests let two phones act at once and expect one consistent result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/battlesys.h"
#include "guildworld.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"

namespace gm {
namespace {

using test::GuildPhone;
using test::GuildWorld;

TEST(GuildWarRules, TheWinPercentageFollowsTheDifferenceOfMembersAndDefenders) {
    // Columns are own members, enemy defenders and the percentage to reach. The values fit 50 at
    // equal numbers, plus 5 for each member more up to 100, and minus 3 for each fewer down to 20:
    // 12 against 10 gives 60, 10 against 12 gives 44.
    const int cases[][3] = {{20, 5, 100}, {12, 10, 60}, {10, 10, 50}, {10, 12, 44}, {5, 20, 20}, {1, 10, 23}, {10, 1, 95}};
    for (const auto& c : cases) EXPECT_EQ(guildwar::winpercent(c[0], c[1]), c[2]) << c[0] << " against " << c[1];
}

TEST(GuildWarRules, TheSeasonRewardFollowsTheScore) {
    // The scores sit on both sides of several steps, and the bound itself earns the higher reward:
    // 150 pays 3000, 149 pays 2500. A score of 0 is still paid.
    const int cases[][2] = {{500, 10000}, {499, 9000}, {450, 9000}, {200, 4000}, {150, 3000}, {149, 2500},
                            {100, 2500},  {99, 2000},  {50, 2000},  {5, 1000},   {0, 1000}};
    for (const auto& c : cases) EXPECT_EQ(war2::seasonamount(c[0]), c[1]) << c[0];
}

TEST(GuildWarRules, AVictoryNeedsTheShareInWholeNumbers) {
    // 3 of 5 is exactly 60 percent, and reaching the share is enough. Zero of zero would pass a
    // plain comparison of products, yet it is no victory.
    EXPECT_TRUE(guildnodes::victory(3, 5, 60));
    EXPECT_FALSE(guildnodes::victory(2, 5, 60));
    EXPECT_FALSE(guildnodes::victory(0, 0, 20));
    EXPECT_EQ(guildnodes::percent(0, 0), "0%");
    EXPECT_EQ(guildnodes::percent(1, 3), "33.3%");
    EXPECT_EQ(guildnodes::percent(5, 5), "100%");
}

class GuildWar : public GuildWorld {
protected:
    GuildWar() { players = 2; }
    void SetUp() override {
        GuildWorld::SetUp();
        season = std::to_string(p(0).tm().currentseason);
        day = std::to_string(p(0).tm().fulltime);
        guildwith("Wolves", 0,
                  {{p(0).uidk(), member("Leader", "Ann", p(0).serverkey)},
                   {p(1).uidk(), member("member", "Bob", p(1).serverkey)}});
        Json bears;
        for (int i = 0; i < 5; ++i) {
            const std::string k = "bear" + std::to_string(i);
            // The last value falls from 500 for bear0 to 460 for bear4, which makes bear4 the
            // weakest and puts it in row 0.
            bears[k] = member(i ? "member" : "Leader", "Bear" + std::to_string(i), "server9", {2026, 3, 6, 9, 0, 0}, 500 - i * 10);
            bears[k]["uid"] = k;
            put("guildwar/defenselist/Bears/" + k, 1);
        }
        guildwith("Bears", 0, bears);
        put("guildwar/ranking/" + season + "/Bears", 10);
        for (int i = 0; i < players; ++i) {
            p(i).g().guildname = "Wolves";
            p(i).war().warchance = 1;
        }
    }
    void openwar(int i) {
        p(i).w->find("mainob/guildwar/screen")->setActive(true);
        p(i).war().opened();
    }
    std::string D() { return "guildwar/data/Wolves/" + day + "/"; }
    std::string warerror(int i) { return p(i).message("mainob/guildwar/screen/error"); }
    int row(int i, const std::string& key) {
        auto& rows = p(i).war().defenders();
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r]->uidk == key) return static_cast<int>(r);
        return -1;
    }
    std::string season, day;
};

TEST_F(GuildWar, TheFirstCheckMatchesAGuildAndListsItsDefendersWeakestFirst) {
    openwar(0);
    seconds(3);
    EXPECT_EQ(node(D() + "opponame").text(), "Bears");
    EXPECT_EQ(node(D() + "enemycount").toInt(), 5);
    EXPECT_EQ(node(D() + "winperc").toInt(), 41);   // 2 against 5
    EXPECT_EQ(p(0).label("mainob/guildwar/screen/showoppo"), "Bears");
    EXPECT_EQ(p(0).label("mainob/guildwar/screen/showownperc"), "0%");
    EXPECT_EQ(row(0, "bear4"), 0);
    EXPECT_EQ(row(0, "bear0"), 4);
    // The match also enters the own members as defenders, even Bob, whose phone has not opened the
    // screen.
    EXPECT_TRUE(node("guildwar/defenselist/Wolves/" + p(1).uidk()).exists());
    EXPECT_TRUE(p(0).on("mainob/guildwar/screen/battleob"));
}

TEST_F(GuildWar, AMemberWhoJoinedAfterTheMatchSeesTheEnemyButCannotFight) {
    put(D() + "winperc", 50);
    put(D() + "opponame", "Bears");
    put(D() + "enemycount", 5);
    // Ann alone stands on the own list stored with the match, which marks Bob as a later arrival:
    // he gets the rows but neither battleob nor attacksleft.
    put("guildwar/defenselist/Wolves/" + p(0).uidk(), 1);
    openwar(1);
    seconds(2);
    EXPECT_EQ(row(1, "bear4"), 0);
    EXPECT_FALSE(p(1).on("mainob/guildwar/screen/battleob"));
    EXPECT_FALSE(p(1).on("mainob/guildwar/screen/attacksleft"));
    EXPECT_FALSE(p(1).on("mainob/guild/open/gwarnotf"));
}

TEST_F(GuildWar, TwoMembersCheckingAtOnceStoreOneMatch) {
    put("guildwar/ranking/" + season + "/Lions", 5);
    put("guildwar/defenselist/Lions/lion", 1);
    guildwith("Lions", 0, {{"lion", member("Leader", "Leo", "x")}});
    openwar(0);
    openwar(1);
    seconds(3);
    const Snapshot d = node("guildwar/data/Wolves/" + day);
    const std::string enemy = d.child("opponame").text();
    // The count has to belong to the stored name; mixed writes of the two phones could pair Bears
    // with 1 or Lions with 5.
    EXPECT_EQ(d.child("enemycount").toInt(), enemy == "Bears" ? 5 : 1);
    EXPECT_EQ(p(0).war().enemyname, enemy);
    EXPECT_EQ(p(1).war().enemyname, enemy);
}

TEST_F(GuildWar, AGuildWithoutDefendersIsPassedOverAndTheWindowWidens) {
    // Bears loses its defenders and Empty has none, so both are passed over. The own score of 300
    // lies far from their 10 and 0, and the ranking is read nine times before the search gives up.
    put("guildwar/defenselist/Bears", nullptr);
    put("guildwar/ranking/" + season + "/Empty", 0);
    put("guildwar/ranking/" + season + "/Wolves", 300);
    openwar(0);
    std::string shown;
    // Looks after each single frame, because the message may be gone again by the end of a longer
    // wait.
    for (int i = 0; i < 300 && shown.empty(); ++i) {
        frames(1);
        shown = p(0).message("mainob/mainhero/error");
    }
    EXPECT_EQ(shown, "Not enough opponents try again later");
    EXPECT_EQ(std::count(p(0).w->reads.begin(), p(0).w->reads.end(), "guildwar/ranking/" + season), 9);
    EXPECT_FALSE(node("guildwar/data/Wolves").exists());
}

TEST_F(GuildWar, WinsPayByTheRowAndALossPaysAFixedSum) {
    openwar(0);
    seconds(3);
    struct Case {
        int row;
        bool won;
        int stones;
    };
    int fights = 0;
    // A win pays 302 plus 2 for each row further down, so row 4 gives 302 + 2 * 4 = 310. Calling
    // win and lose directly skips the battle and the spending of a chance.
    for (const Case c : {Case{0, true, 302}, Case{4, false, 150}, Case{4, true, 310}}) {
        SCOPED_TRACE(c.row);
        const int before = p(0).inv().guildstone;
        p(0).war().saveduidk = c.row;
        if (c.won)
            p(0).war().win();
        else
            p(0).war().lose();
        seconds(1.5);
        ++fights;
        EXPECT_EQ(p(0).inv().guildstone, before + c.stones);
        EXPECT_EQ(node("guildwar/counter/" + season + "/Wolves/" + p(0).uidk() + "/value").toInt(), fights);
    }
    // Three fights leave this mark at 1, unlike the counter, and the lost one adds no defeat.
    EXPECT_EQ(node(D() + "attacklist/" + p(0).uidk()).toInt(), 1);
    EXPECT_EQ(node(D() + "defenses").childCount(), 2u);
    EXPECT_EQ(node(D() + "defenses/bear4").text(), "Ann");
    EXPECT_EQ(p(0).label("mainob/guildwar/screen/showownperc"), "40%");
    EXPECT_TRUE(p(0).on("mainob/guildwar/screen/defenders/row0/defeated"));
    EXPECT_FALSE(p(0).on("mainob/guildwar/screen/vicob"));   // 2 of 5 against 41
    // The third defeat makes 3 of 5, and 60 percent passes the required 41.
    p(0).war().saveduidk = 1;
    p(0).war().win();
    seconds(1.5);
    EXPECT_TRUE(p(0).on("mainob/guildwar/screen/vicob"));
    // Once the day is won a defeated defender can be fought again: paid, no new defeat.
    const int before = p(0).inv().guildstone;
    p(0).war().saveduidk = 0;
    p(0).war().win();
    seconds(1.5);
    EXPECT_EQ(p(0).inv().guildstone, before + 302);
    EXPECT_EQ(node(D() + "defenses").childCount(), 3u);
}

TEST_F(GuildWar, ADefenderIsFoughtOnTheBattleScreenThroughThePreBattlePanel) {
    // The defender's single hero has level 1 against level 80 on the own side; lineupdefense0 puts
    // stored hero 0 into place 0.
    put("serverXs/server9/playerdata/bear4/forshow", Json{{"name", "Bear4"}, {"power", 12}, {"lineupdefense0", 0}});
    put("serverXs/server9/playerdata/bear4/hero/0", Json{{"heroesindex", 5}, {"heroeslvl", 1}});
    heroinv& r = p(0).w->comp<heroinv>("mainob/heroinv");
    r.heroesindex[0] = 20;
    r.heroeslvl[0] = 80;
    p(0).w->comp<lineup>("mainob/lineup").lineupindex = {0, -1, -1, -1, -1, -1, -1, -1, -1};
    openwar(0);
    seconds(3);
    ASSERT_EQ(row(0, "bear4"), 0);
    p(0).war().defenders()[0]->fight();
    seconds(0.5);
    ASSERT_TRUE(p(0).on("mainob/guildwar/screen/prebattle"));
    EXPECT_EQ(p(0).label("mainob/guildwar/screen/prebattle/enemypower"), "Power 12");
    p(0).war().fight();
    EXPECT_EQ(p(0).war().warchance, 0);
    EXPECT_EQ(p(0).w->comp<battlesys>("battle").battletype, 15);
    const std::string counter = "guildwar/counter/" + season + "/Wolves/" + p(0).uidk();
    // The length of the battle is not fixed here, so the loop ends once the counter is stored and
    // gives up after 300 steps. Either outcome is accepted: 302 for a win at row 0, 150 for a
    // loss.
    for (int s = 0; s < 300 && !node(counter).exists(); ++s) seconds(1);
    EXPECT_EQ(node(counter + "/value").toInt(), 1);
    EXPECT_EQ(node(D() + "attacklist/" + p(0).uidk()).toInt(), 1);
    EXPECT_TRUE(p(0).inv().guildstone == 302 || p(0).inv().guildstone == 150) << p(0).inv().guildstone;
}

// Each stand of the pre-battle panel holds the model of its hero's kind for the hero's form
// (the third for forms above 2), at 0.12 of its size and turned about; its caption names it.
TEST_F(GuildWar, ThePreBattleStandsHoldEachHeroModelByFormSmallAndTurned) {
    // Stands 0 to 8 hold the own lineup and 9 to 17 the enemy's, so enemy places 2 and 8 appear on
    // stands 11 and 17.
    put("serverXs/server9/playerdata/bear4/forshow", Json{{"name", "Bear4"}, {"lineupdefense2", 0}, {"lineupdefense8", 1}});
    put("serverXs/server9/playerdata/bear4/hero/0", Json{{"heroesindex", 1}, {"heroesform", 1}});
    put("serverXs/server9/playerdata/bear4/hero/1", Json{{"heroesindex", 3}});
    heroinv& r = p(0).w->comp<heroinv>("mainob/heroinv");
    r.heroesindex[0] = 0;
    r.heroesform[0] = 2;
    r.heroesindex[1] = 30;
    r.heroesform[1] = 6;
    p(0).w->comp<lineup>("mainob/lineup").lineupindex = {0, -1, -1, -1, 1, -1, -1, -1, -1};
    openwar(0);
    seconds(3);
    ASSERT_EQ(row(0, "bear4"), 0);
    const std::string stands = "mainob/guildwar/screen/prebattle/stands/";
    struct Stand {
        int at;
        std::string name, model;   // "" for an empty stand
    };
    // Stands for the own hero of form 6, which is above 2 and so uses the third model.
    const std::string form2 = p(0).w->comp<battlesys>("battle").gettemplate(30)->anis()[2]->name();
    const Stand want[] = {{0, "Light Fairy", "light_fairy_form2"}, {4, p(0).w->comp<battlesys>("battle").gettemplate(30)->heroname, form2},
                          {11, "Dark Fairy", "dark_fairy_form1"}, {17, "Fire Kitsune", "fire_kitsune_form0"},
                          {1, "", ""}, {9, "", ""}};
    // Opened twice: the second showing replaces the models of the first.
    for (int opening = 0; opening < 2; ++opening) {
        p(0).w->tap("mainob/guildwar/screen/defenders/row0");
        seconds(0.5);
        ASSERT_TRUE(p(0).on("mainob/guildwar/screen/prebattle"));
        for (const Stand& s : want) {
            Object* stand = p(0).w->find(stands + std::to_string(s.at));
            ASSERT_NE(stand, nullptr);
            EXPECT_EQ(p(0).label(stands + std::to_string(s.at)), s.name) << s.at;
            // Models left from the first opening would make this two on the second.
            ASSERT_EQ(stand->children().size(), s.model.empty() ? 0u : 1u) << s.at << " opening " << opening;
            if (s.model.empty()) continue;
            const Object& m = *stand->children().front();
            EXPECT_EQ(m.name(), s.model) << s.at;
            EXPECT_TRUE(m.activeSelf()) << s.at;
            EXPECT_FLOAT_EQ(m.scale.x, 0.12f) << s.at;
            EXPECT_FLOAT_EQ(m.scale.y, 0.12f) << s.at;
            EXPECT_FLOAT_EQ(m.scale.z, 0.12f) << s.at;
            EXPECT_FLOAT_EQ(m.rotation.y, 180) << s.at;
        }
        p(0).w->tap("mainob/guildwar/screen/prebattle/close");
    }
}

TEST_F(GuildWar, TheLastRowPaysThreeHundredForty) {
    EXPECT_EQ(302 + 2 * 19, 340);
    openwar(0);
    seconds(3);
    // The five Bears fill rows 0 to 4, so row 19 gets a made-up key for the win to record.
    p(0).war().defenders()[19]->uidk = "far";
    p(0).war().saveduidk = 19;
    p(0).war().win();
    seconds(1.5);
    EXPECT_EQ(p(0).inv().guildstone, 340);
}

TEST_F(GuildWar, NoChanceReadsNothingAndAWinAfterMidnightRecordsNothing) {
    openwar(0);
    seconds(3);
    p(0).war().warchance = 0;
    // An unchanged number of reads proves that the refusal comes before the store is asked.
    const size_t reads = p(0).w->reads.size();
    p(0).war().defenders()[0]->fight();
    frames();
    EXPECT_EQ(warerror(0), "Out of war chances");
    EXPECT_EQ(p(0).w->reads.size(), reads);
    // The screen was opened on 6 March, and the clock now stands five seconds into the next day.
    // The win must leave the old day without a defeat and pay nothing.
    p(0).w->engine.clock().set({2026, 3, 7, 0, 0, 5});
    p(0).war().saveduidk = 0;
    p(0).war().win();
    frames();
    EXPECT_EQ(warerror(0), "War has ended");
    EXPECT_FALSE(node(D() + "defenses").exists());
    EXPECT_EQ(p(0).inv().guildstone, 0);
}

TEST_F(GuildWar, TwoMembersBeatingOneDefenderAtOnceArePaidOnce) {
    // With a share of 100, one defeat of five does not win the day. In a won day the second win
    // over the same defender would be paid as well.
    put(D() + "winperc", 100);
    put(D() + "opponame", "Bears");
    put(D() + "enemycount", 5);
    put("guildwar/defenselist/Wolves/" + p(0).uidk(), 1);
    put("guildwar/defenselist/Wolves/" + p(1).uidk(), 1);
    openwar(0);
    openwar(1);
    seconds(2);
    for (int i : {0, 1}) {
        p(i).war().warchance = 0;   // spent on the fight
        p(i).war().saveduidk = row(i, "bear2");
        p(i).war().win();
    }
    seconds(1.5);
    const int paid = (p(0).inv().guildstone > 0) + (p(1).inv().guildstone > 0);
    EXPECT_EQ(paid, 1);
    GuildPhone& other = p(p(0).inv().guildstone > 0 ? 1 : 0);
    EXPECT_EQ(other.message("mainob/guildwar/screen/error"), "Enemy was already defeated");
    // The chance spent on the fight is given back, from 0 to 1.
    EXPECT_EQ(other.war().warchance, 1);
    EXPECT_EQ(node(D() + "defenses").childCount(), 1u);
}

class GuildWarSettle : public GuildWar {
protected:
    // Writes a past day for Wolves; fighters are phone indexes. In this fixture the name hides the
    // base class's string day, which D still uses.
    void day(const std::string& key, int defeats, int enemies, int w, const std::vector<int>& fighters) {
        const std::string d = "guildwar/data/Wolves/" + key;
        put(d, Json{{"winperc", w}, {"opponame", "Bears"}, {"enemycount", enemies}});
        for (int i = 0; i < defeats; ++i) put(d + "/defenses/b" + std::to_string(i), "Ann");
        for (int f : fighters) put(d + "/attacklist/" + p(f).uidk(), 1);
    }
    std::string score() { return node("guildwar/ranking/" + season + "/Wolves").text(); }
};

TEST_F(GuildWarSettle, AWonDayPaysEightHundredAndAddsTwentyOnce) {
    // 3 of 5 meets 60 exactly. Both phones settle at once, yet the score rises by 20 a single
    // time, and just Ann, who is on the attack list, is paid.
    day("260305", 3, 5, 60, {0});
    p(0).settle().giverew(260305);
    p(1).settle().giverew(260305);
    frames();
    EXPECT_EQ(node("guildwar/data/Wolves/260305/result").toInt(), 1);
    EXPECT_EQ(score(), "20");
    EXPECT_EQ(p(0).inv().guildstone, 800);
    EXPECT_EQ(p(1).inv().guildstone, 0);
    EXPECT_EQ(p(0).label("mainob/war2/dailyrew/showresdaily"), "Guild War Victory Reward");
}

TEST_F(GuildWarSettle, ALostDayPaysFourHundredAndAddsFive) {
    day("260305", 0, 5, 20, {0, 1});
    put("guildwar/ranking/" + season + "/Wolves", 100);
    // The second phone comes after the result is stored. It still gets its own 400, but the 5
    // points are not added again: 100 becomes 105.
    p(0).settle().giverew(260305);
    frames();
    p(1).settle().giverew(260305);
    frames();
    EXPECT_EQ(node("guildwar/data/Wolves/260305/result").toInt(), 0);
    EXPECT_EQ(score(), "105");
    EXPECT_EQ(p(0).inv().guildstone, 400);
    EXPECT_EQ(p(1).inv().guildstone, 400);
}

TEST_F(GuildWarSettle, TwoDaysSettledAtOnceBothCount) {
    day("260304", 3, 5, 60, {});
    day("260305", 0, 5, 60, {});
    // Two days change the same score at once. A write based on an old reading would lose one part,
    // so 20 for the win and 5 for the loss must both arrive.
    p(0).settle().giverew(260304);
    p(1).settle().giverew(260305);
    frames();
    EXPECT_EQ(score(), "25");
}

TEST_F(GuildWarSettle, TheSeasonRewardNeedsTheScoreAndAFightInIt) {
    // One point below the 10000 step, so 9000. Phone 1 has no counter entry for that season and
    // gets nothing despite the guild's score.
    put("guildwar/ranking/202602/Wolves", 499);
    put("guildwar/counter/202602/Wolves/" + p(0).uidk(), Json{{"name", "Ann"}, {"value", 3}});
    p(0).settle().seasonrewards(202602);
    p(1).settle().seasonrewards(202602);
    frames();
    EXPECT_EQ(p(0).inv().guildstone, 9000);
    EXPECT_EQ(p(0).label("mainob/war2/seasonrew/showresseason"), "Score 499");
    EXPECT_EQ(p(1).inv().guildstone, 0);
}

TEST_F(GuildWarSettle, TheLogStopsAtTheFirstUnsettledDay) {
    day("260301", 3, 5, 60, {});
    day("260302", 0, 5, 60, {});
    day("260303", 0, 5, 60, {});
    day("260304", 0, 5, 60, {});
    // 3 March has no result, and the log ends there: 4 March is settled but not shown.
    for (const char* k : {"260301", "260302", "260304"}) put(std::string("guildwar/data/Wolves/") + k + "/result", 1);
    p(0).settle().log();
    frames();
    auto& logs = p(0).settle().logs();
    EXPECT_TRUE(logs[0].object->activeSelf());
    EXPECT_TRUE(logs[1].object->activeSelf());
    EXPECT_FALSE(logs[2].object->activeSelf());
    EXPECT_EQ(logs[0].showdate->text(), "03/01");
    EXPECT_EQ(logs[0].currentperc->text(), "60%");
}

}  // namespace
}  // namespace gm
