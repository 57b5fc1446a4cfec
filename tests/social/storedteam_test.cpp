/*
 * Checks how a team stored in the database becomes enemy units, first by calling
 * storedteam::rebuild() directly and then through the friendly fights of the two profile views. A
 * lineup gives for each of nine positions the slot of a stored hero or -1, and the slots supply
 * kind, level, items and skills, which are combined with the battle's hero templates. rebuild()
 * adds to the enemies already there and returns how many it spawned, so tests that call it again
 * either clear the battle or count on from the earlier units. The last argument decides whether
 * the stored void value or the template's is used.
 */
#include "social/storedteam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../battle/battlehub.h"
#include "gear/items.h"
#include "heroes/mainhero.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {
namespace {

class StoredTeam : public test::BattleHub {
protected:
    // A lineup naming `slot` at `position`, all other positions empty.
    static std::vector<int> at(int position, int slot) {
        std::vector<int> l(9, -1);
        l[static_cast<size_t>(position)] = slot;
        return l;
    }
    // The keys are slot numbers written as text, as they are under a player's hero node.
    static Snapshot team(Json slots) { return Snapshot("hero", std::move(slots)); }
    hero& foe(size_t i) { return *bm->enemies.at(i); }
};

TEST_F(StoredTeam, StatsComeFromTheTemplateLevelRankAndItems) {
    bm->herotemplates[3]->maxhealth = 1000;
    const float dmg = tmpl(3).dmg;
    // Level 120 has rank 3: 1000 + 1000 x 0.01 x 120 x 3 x 0.5, with no health item.
    ASSERT_EQ(storedteam::rebuild(*bm, at(0, 0), team({{"0", {{"heroesindex", 3}, {"heroeslvl", 120}, {"eq2", 7}}}}), true), 1);
    EXPECT_FLOAT_EQ(foe(0).maxhealth, 2800);
    EXPECT_FLOAT_EQ(foe(0).health, 2800);
    EXPECT_FLOAT_EQ(foe(0).dmg, mainhero::herostat(dmg, 120, items::getstats(1, 7), mainhero::hundredth::multiply));
    // Guards the check above: an item worth 0 would let it pass even if the item were ignored.
    EXPECT_GT(items::getstats(1, 7), 0);
    EXPECT_EQ(foe(0).extravalue, 1);
    EXPECT_TRUE(foe(0).bm);
}

TEST_F(StoredTeam, RunesCountFromLevel101And301) {
    struct Case {
        int level;
        float reduc, ignore;
    };
    // The levels lie on both sides of each limit. The first rune, 20, gives 1.05 from level 101
    // on, and the second, 40, gives 1.1 from level 301 on; below that the factor is 1.
    for (const Case& c : {Case{100, 1, 1}, Case{101, 1.05f, 1}, Case{300, 1.05f, 1}, Case{301, 1.05f, 1.1f}}) {
        SCOPED_TRACE(c.level);
        // Without this the units of the earlier cases would stay, and foe(0) would still be the
        // one of level 100.
        bm->clear();
        storedteam::rebuild(*bm, at(0, 0),
                            team({{"0", {{"heroesindex", 1}, {"heroeslvl", c.level}, {"herorunes1", 20}, {"herorunes2", 40}}}}),
                            true);
        ASSERT_EQ(bm->enemies.size(), 1u);
        EXPECT_FLOAT_EQ(foe(0).dmgreduc, c.reduc);
        EXPECT_FLOAT_EQ(foe(0).dmgignore, c.ignore);
    }
}

TEST_F(StoredTeam, UnitsStandAtTheirPositionsInPositionOrder) {
    std::vector<int> lineup(9, -1);
    lineup[1] = 7;
    ASSERT_EQ(storedteam::rebuild(*bm, lineup, team({{"7", {{"heroesindex", 2}, {"heroeslvl", 5}}}}), true), 1);
    EXPECT_EQ(foe(0).heroname, tmpl(2).heroname);
    EXPECT_EQ(foe(0).object().position, bm->posenemy[1]->position);
    // The sorting order is the position plus one: 2 for position 1 here, and 9 for position 8
    // below.
    EXPECT_EQ(foe(0).sortcontrol->sortingOrder, 2);

    bm->clear();
    // Slot 3 is named twice and gives two units. The enemies follow the positions 0, 4 and 8, so
    // their kinds are 6, 5 and 6, whatever the order of the slots.
    lineup = {3, -1, -1, -1, 0, -1, -1, -1, 3};
    storedteam::rebuild(*bm, lineup, team({{"0", {{"heroesindex", 5}}}, {"3", {{"heroesindex", 6}}}}), true);
    ASSERT_EQ(bm->enemies.size(), 3u);
    EXPECT_EQ(foe(0).heroname, tmpl(6).heroname);
    EXPECT_EQ(foe(1).heroname, tmpl(5).heroname);
    EXPECT_EQ(foe(2).sortcontrol->sortingOrder, 9);
}

TEST_F(StoredTeam, StoredNumbersOutsideTheListsSpawnNothingOrTheDefaults) {
    // Kinds outside the 55 hero kinds (monsters included) spawn nothing.
    const Snapshot bad = team({{"0", {{"heroesindex", 55}}}, {"1", {{"heroesindex", -2}}}, {"2", {{"heroesindex", 900}}}});
    std::vector<int> lineup = {0, 1, 2, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(storedteam::rebuild(*bm, lineup, bad, true), 0);
    EXPECT_TRUE(bm->enemies.empty());

    // A slot without data is kind 0 at level 0; a form below 0 counts as 0.
    lineup = {12, 4, -1, -1, -1, -1, -1, -1, -1};
    storedteam::rebuild(*bm, lineup, team({{"4", {{"heroesindex", 9}, {"heroesform", -3}, {"heroeslvl", 10}}}}), true);
    ASSERT_EQ(bm->enemies.size(), 2u);
    EXPECT_EQ(foe(0).heroname, tmpl(0).heroname);
    EXPECT_FLOAT_EQ(foe(0).maxhealth, tmpl(0).maxhealth);
    EXPECT_EQ(foe(1).passive->form, 0);
    // Slot 4 has no stored void value, and with the last argument true the unit gets -1 and not
    // its template's value.
    EXPECT_EQ(foe(1).voidz, -1);
}

TEST_F(StoredTeam, TranscendChoicesAndTheVoidArtifactCarryOver) {
    bm->herotemplates[4]->voidz = 2;
    const Snapshot slots = team({{"0", {{"heroesindex", 4}, {"voidf", 9}, {"tskill1", 2}, {"tskill7", 3}}}});
    storedteam::rebuild(*bm, at(0, 0), slots, true);
    EXPECT_EQ(foe(0).voidz, 9);
    EXPECT_EQ(foe(0).tskill1, 2);
    EXPECT_EQ(foe(0).tskill7, 3);
    // The battle is not cleared, so this unit is foe(1). With false it keeps the template's void
    // value 2 instead of the stored 9, while the skill choices are still taken from the slot.
    storedteam::rebuild(*bm, at(1, 0), slots, false);
    EXPECT_EQ(foe(1).voidz, 2);
    EXPECT_EQ(foe(1).tskill1, 2);
}

// Friendly fights from the profile views, against a player of the own server.
class FriendlyFight : public test::BattleHub {
protected:
    void SetUp() override {
        test::BattleHub::SetUp();
        place(0, 0, 1, 10);
        // Differs from the 5 stored for the rival, so the tests can tell which of the two a fight
        // used.
        bm->herotemplates[4]->voidz = 2;
        w.put("serverXs/server3/playerdata/rival01/forshow", Json{{"name", "Rival"}, {"lineupdefense2", 6}});
        w.put("serverXs/server3/playerdata/rival01/hero/6", Json{{"heroesindex", 4}, {"heroeslvl", 30}, {"voidf", 5}});
    }
    chats& feed() { return w.comp<chats>("mainob/chats"); }
    globalchat& gchat() { return w.comp<globalchat>("mainob/globalchat"); }
    void settle() { w.engine.advanceFrames(5); }
    bool waiting() { return w.shown("mainob/profile/ban"); }
    void fight() {
        w.tap("mainob/profile/show/fight");
        settle();
    }
};

// The same rival is fought from both views: the feed's fight gives the stored void value 5, the
// global chat's the template's 2.
TEST_F(FriendlyFight, TheFeedsFightReadsVoidAndGlobalChatsKeepsTheTemplates) {
    feed().showdata("rival01");
    settle();
    fight();
    EXPECT_FALSE(waiting());
    EXPECT_EQ(bm->battletype, 5);
    ASSERT_EQ(bm->enemies.size(), 1u);
    EXPECT_EQ(bm->enemies[0]->voidz, 5);
    EXPECT_EQ(bm->heroes.size(), 1u);
    EXPECT_TRUE(w.shown("battle"));
    bm->clear();
    bm->winf();   // a friendly fight reports to nobody
    // A battle still showing would make the next fight be refused, so it is hidden first.
    bm->object().setActive(false);

    gchat().showdata("rival01", "server3");
    settle();
    fight();
    EXPECT_EQ(bm->battletype, 5);
    ASSERT_EQ(bm->enemies.size(), 1u);
    EXPECT_EQ(bm->enemies[0]->voidz, 2);
}

TEST_F(FriendlyFight, IsRefusedWhileABattleRuns) {
    feed().showdata("rival01");
    settle();
    begin(0, 0.5);
    ASSERT_TRUE(w.shown("battle"));
    // Opening the profile has read the rival's data already; the log is emptied so that it shows
    // whether the refused fight reads anything.
    w.reads.clear();
    fight();
    EXPECT_EQ(w.comp<Label>("mainob/profile/error/text").text(), "You are already in battle");
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(bm->enemies.empty());
    EXPECT_TRUE(w.reads.empty());
    gchat().showdata("rival01", "server3");
    settle();
    w.reads.clear();
    fight();
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(w.reads.empty());
}

TEST_F(FriendlyFight, AMissingTeamFightsNobodyAndAFailedReadStartsNothing) {
    // A null value stands for no stored team. The fight then starts with no enemies, unlike the
    // failed read further down, which starts no battle.
    w.put("serverXs/server3/playerdata/rival01/hero", Json());
    feed().showdata("rival01");
    settle();
    fight();
    EXPECT_TRUE(w.shown("battle"));
    EXPECT_TRUE(bm->enemies.empty());
    EXPECT_EQ(bm->heroes.size(), 1u);
    bm->clear();
    bm->object().setActive(false);

    // Only the read of the heroes fails. The profile is still open from before, so the fight can
    // be tapped again at once.
    w.db->injectFault("serverXs/server3/playerdata/rival01/hero", {DbFault::Kind::Fail});
    fight();
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(w.shown("battle"));
}

TEST_F(FriendlyFight, WithoutAViewedPlayerNothingHappens) {
    w.reads.clear();
    // Called directly, since without showdata() there is no player whose data could be read.
    feed().fight();
    gchat().fight();
    settle();
    EXPECT_TRUE(w.reads.empty());
    EXPECT_FALSE(waiting());
}

}  // namespace
}  // namespace gm
