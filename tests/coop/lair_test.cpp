#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "battle/passive.h"
#include "coopworld.h"
#include "events/chestcap.h"
#include "gear/voidz.h"
#include "platform/db_embedded.h"
#include "progression/missions.h"

namespace gm {
namespace {

const std::string K = "mainob/klair/";

class Lair : public test::CoopWorld {
protected:
    Lair() { players = 2; }

    battlesys& bm(int i = 0) { return p(i).w->comp<battlesys>("battle"); }
    klair& kl(int i = 0) { return p(i).kl(); }
    // Ann hosts; `phones` phones are members (Ann included) and `fakes` more members are
    // records another phone wrote; each member brings the heroes of its slots 0 and 1.
    void room(int phones, int fakes = 0) {
        kl(0).createroom();
        seconds(1);
        for (int i = 1; i < phones; ++i) {
            kl(i).joinroomas("player1");
            seconds(1);
        }
        for (int f = 0; f < fakes; ++f)
            p(0).w->put("lair/rooms/player1/fake" + std::to_string(f),
                        Json{{"ready", 1},
                             {"name", "Fake" + std::to_string(f)},
                             {"heroes", {{"0", {{"form", 0}, {"index", 3}, {"level", 5}, {"void", -1}}}}}});
        for (int i = 0; i < phones; ++i) {
            for (int t : {0, 1}) {
                kl(i).settarget(t);
                kl(i).sendherodata(t);
                frames();
            }
            kl(i).readyf();
        }
        frames();
    }
    void start() {
        kl(0).forceplay();
        seconds(1.2);
    }
    // The player's team falls; returns right after the result step has run.
    void endbattle(int i) {
        battlesys& b = bm(i);
        ASSERT_TRUE(p(i).w->advanceUntilFor([&] { return b.started; }, 4));
        for (const Ref<hero>& h : b.heroes)
            if (h) h->health = 0;
        b.checkresult();
        ASSERT_TRUE(p(i).w->advanceUntilFor([&] { return !b.started; }, 4));
    }
    std::string die(int i, int row) { return p(i).label(K + "rewmenu/rows/row" + std::to_string(row) + "/die/text"); }
    bool on(int i, const std::string& path) { return p(i).on(K + path); }
    void drop(const std::string& winner, int reward) {
        p(0).w->put("lair/rewards/player1", Json{{"winner", winner}, {"reward", reward}});
    }
};

TEST_F(Lair, TheDropChanceGoesByTheMembersOfTheStart) {
    const int want[] = {5, 11, 17, 23, 30, 36};
    for (int n = 0; n <= 5; ++n) {
        for (int k = 0; k < 5; ++k) kl().storestore[static_cast<size_t>(k)] = k < n ? "member" + std::to_string(k) : "";
        EXPECT_EQ(kl().getct(), n);
        EXPECT_EQ(kl().getrate(), want[n]) << n;
    }
}

TEST_F(Lair, EveryPhonePlacesEveryMembersHeroesAndFightsTenWaves) {
    p(1).hero(1, -1);   // Bob brings one hero: his second tile stays empty
    room(2);
    kl(0).klairchance = 2;
    start();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        battlesys& b = bm(i);
        ASSERT_EQ(b.battletype, 21);
        ASSERT_EQ(b.heroes.size(), 3u);
        // Ann's two heroes, then Bob's one, at the next free positions, each with its own values.
        const hero& t20 = *b.gettemplate(20);
        EXPECT_FLOAT_EQ(b.heroes[0]->maxhealth, t20.maxhealth + t20.maxhealth / 20 * 60 * 0.5f);
        const hero& t12 = *b.gettemplate(12);
        EXPECT_FLOAT_EQ(b.heroes[1]->maxhealth, t12.maxhealth + t12.maxhealth / 20 * 30 * 0.5f);
        EXPECT_EQ(b.heroes[1]->voidz, 5);
        EXPECT_EQ(b.heroes[2]->heroname, t20.heroname);
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(b.heroes[k]->object().position, b.posally[k]->position) << k;
        ASSERT_EQ(b.enemies.size(), 9u);
        EXPECT_EQ(b.enemies[0]->heroname, "Bomb");
        EXPECT_FLOAT_EQ(b.enemies[4]->maxhealth, 1);
        EXPECT_EQ(b.enemies[8]->object().position, b.posenemy[8]->position);
        EXPECT_EQ(kl(i).phasez, 1);
        EXPECT_EQ(kl(i).storestore[1], "player2");
        EXPECT_EQ(kl(i).namename[1], "Bob");
    }
    EXPECT_EQ(kl(0).klairchance, 1);
    EXPECT_EQ(kl(0).showchances->text(), "+1  free chances");
    // The tenth wave: level 22, form 2, each bomb with transcend choice 5 at 4.
    for (int phase : {4, 5, 9, 10}) {
        bm().enemies.clear();
        kl().phasez = phase - 1;
        kl().sumboss();
        ASSERT_EQ(bm().enemies.size(), 9u);
        const hero& u = *bm().enemies[0];
        if (u.showlevel) {
            EXPECT_EQ(u.showlevel->text(), std::to_string(phase * 2 + 2));
        }
        EXPECT_EQ(u.passive ? u.passive->form : -1, phase <= 4 ? 0 : phase <= 8 ? 1 : 2) << phase;
        EXPECT_EQ(u.tskill5, phase == 10 ? 4 : 0) << phase;
    }
}

TEST_F(Lair, WithoutChancesAStartTakesEightEnergyBooksAndTheWeeklyStep) {
    missions& m = p(0).w->comp<missions>("mainob/missions");
    m.weekly[4] = 2;
    room(1);
    kl().klairchance = 0;
    p(0).inv().benergy = 8;
    start();
    EXPECT_EQ(p(0).inv().benergy, 0);
    EXPECT_EQ(kl().showchances->text(), "");
    EXPECT_EQ(m.weekly[4], 1);
    endbattle(0);
    m.weekly[4] = 0;
    kl().klairchance = 1;
    seconds(3);
    kl().readyf();
    frames();
    start();
    EXPECT_EQ(m.weekly[4], 0);   // a counter already at 0 is left alone
}

TEST_F(Lair, RewardsGoByTheWaveAndTheDropByItsBand) {
    struct Case {
        int phase, reward;
        int stones, exp, kind;
        bool star;
    };
    const Case cases[] = {
        {4, 2, 120, 400, 2, false},
        {5, 1, 150, 500, 9, false},
        {9, 5, 270, 900, 21, true},
        {11, 7, 330, 1100, 23, true},   // a full clear draws from the highest band
        {11, 0, 330, 1100, 16, false},
    };
    // The reward panel's rows wait for the first drop shown.
    EXPECT_TRUE(p(0).w->find(K + "rewmenu/rows")->childrenWaiting());
    room(1);
    start();
    endbattle(0);
    seconds(10);
    voidz& vz = p(0).w->comp<voidz>("mainob/voidz");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase * 10 + c.reward);
        drop("player1", c.reward);
        const int stones = p(0).inv().ancrunes;
        const float exp = p(0).heroc().exp;
        const int owned = vz.voidzowned[static_cast<size_t>(c.kind)];
        kl().phasez = c.phase;
        kl().won();
        frames();
        EXPECT_EQ(p(0).inv().ancrunes - stones, c.stones);
        EXPECT_FLOAT_EQ(p(0).heroc().exp - exp, static_cast<float>(c.exp));
        EXPECT_EQ(vz.voidzowned[static_cast<size_t>(c.kind)], owned + 1);
        EXPECT_EQ(on(0, "rewmenu/card/star"), c.star);
        EXPECT_EQ(p(0).label(K + "rewmenu/rows/row0/amount"), std::to_string(c.stones));
        EXPECT_EQ(p(0).label(K + "rewmenu/rows/row0/name"), "Ann");
        seconds(10);
        EXPECT_FALSE(on(0, "delay"));
    }
}

TEST_F(Lair, TheHostsRollSurvivesALateStartAndEveryMemberSeesTheSameCard) {
    room(2);
    kl(0).rates.assign(6, 100);
    start();
    seconds(2.5);   // the host's reset and roll
    const Snapshot rolled = node("lair/rewards/player1");
    ASSERT_TRUE(rolled.exists());
    const std::string winner = rolled.child("winner").text();
    ASSERT_TRUE(winner == "player1" || winner == "player2") << winner;
    // Bob's battle ends and he starts again later: the roll stays.
    endbattle(1);
    kl(1).readyf();
    frames();
    kl(1).battle();
    frames();
    EXPECT_TRUE(node("lair/rewards/player1").exists());
    endbattle(1);
    endbattle(0);
    frames();
    const int kind = static_cast<int>(rolled.child("reward").toInt()) + 0;
    const std::string card = p(0).w->comp<Image>(K + "rewmenu/card/pic").sprite;
    EXPECT_EQ(p(1).w->comp<Image>(K + "rewmenu/card/pic").sprite, card);
    EXPECT_EQ(card, p(0).w->comp<voidz>("mainob/voidz").voidpics.at(static_cast<size_t>(kind)));
    const int got0 = p(0).w->comp<voidz>("mainob/voidz").voidzowned[static_cast<size_t>(kind)];
    const int got1 = p(1).w->comp<voidz>("mainob/voidz").voidzowned[static_cast<size_t>(kind)];
    EXPECT_EQ(got0, winner == "player1" ? 1 : 0);
    EXPECT_EQ(got1, winner == "player2" ? 1 : 0);
}

TEST_F(Lair, TheDiceShowDressesUpTheHostsRollOnItsTimetable) {
    room(1, 3);
    kl().rates.assign(6, 0);   // no roll of its own: the test writes the drop
    start();
    seconds(2.5);
    ASSERT_EQ(kl().getct(), 4);
    drop("fake1", 3);
    ASSERT_EQ(kl().storestore[1], "fake1");
    endbattle(0);   // the read goes out at the end; its answer comes within a frame
    p(0).w->engine.advanceFrames(1);
    EXPECT_TRUE(on(0, "delay"));
    auto at = [&](double s) { p(0).w->engine.advanceSeconds(s); };
    at(0.9);
    EXPECT_FALSE(on(0, "rewmenu/card"));
    at(0.2);   // T + 1.1
    EXPECT_TRUE(on(0, "rewmenu/card"));
    at(3.8);   // T + 4.9
    EXPECT_FALSE(on(0, "rewmenu/rows/row0/die"));
    at(0.2);   // T + 5.1: the first die
    EXPECT_TRUE(on(0, "rewmenu/rows/row0/die"));
    EXPECT_FALSE(on(0, "rewmenu/rows/row1/die"));
    at(0.7);   // T + 5.8: all four
    std::multiset<std::string> faces;
    for (int r = 0; r < 4; ++r) faces.insert(die(0, r));
    EXPECT_EQ(faces, (std::multiset<std::string>{"x1", "x2", "x3", "x4"}));
    EXPECT_EQ(die(0, 1), "x4");
    EXPECT_FALSE(on(0, "rewmenu/rows/row1/win"));
    at(1.2);   // T + 7.0, just before the winner is named at T + 7.1
    EXPECT_FALSE(on(0, "rewmenu/rows/row1/win"));
    at(0.2);
    EXPECT_TRUE(on(0, "rewmenu/rows/row1/win"));
    EXPECT_EQ(kl().rewani->current(), "rew2");
    at(1.8);   // T + 9.1 - 0.1
    EXPECT_TRUE(on(0, "delay"));
    at(0.2);
    EXPECT_FALSE(on(0, "delay"));
    EXPECT_EQ(p(0).w->comp<voidz>("mainob/voidz").voidzowned[3], 0);   // not the winner
}

TEST_F(Lair, NoDropAMissingWinnerOrAFailedReadLowersTheCover) {
    room(1, 1);
    kl().rates.assign(6, 0);
    start();
    seconds(2.5);
    // No record: the cover lowers as soon as the read returns and no die shows.
    endbattle(0);
    frames();
    EXPECT_FALSE(on(0, "delay"));
    EXPECT_TRUE(on(0, "rewmenu"));
    EXPECT_FALSE(on(0, "rewmenu/rows/row0/die"));
    EXPECT_TRUE(on(0, "rewmenu/rows/row1"));
    EXPECT_EQ(p(0).label(K + "rewmenu/rows/row0/name"), "Fake0");
    EXPECT_EQ(p(0).label(K + "rewmenu/rows/row1/name"), "Ann");

    // A winner who was not at the start: no die of the highest number, no marker.
    drop("someoneelse", 1);
    kl().won();
    seconds(10);
    EXPECT_FALSE(on(0, "delay"));
    EXPECT_FALSE(on(0, "rewmenu/rows/row0/win") || on(0, "rewmenu/rows/row1/win"));
    std::multiset<std::string> faces{die(0, 0), die(0, 1)};
    EXPECT_EQ(faces, (std::multiset<std::string>{"x1", "x2"}));

    shared->injectFault("lair/rewards", DbFault{DbFault::Kind::Fail});
    kl().won();
    frames();
    EXPECT_FALSE(on(0, "delay"));
    shared->injectFault("lair/rewards", DbFault{DbFault::Kind::Hang});
    kl().won();
    seconds(9.5);
    EXPECT_TRUE(on(0, "delay"));
    seconds(1);
    EXPECT_FALSE(on(0, "delay"));
}

TEST_F(Lair, TheRollWritesWinnerAndRewardInOneUpdate) {
    room(2);
    kl(0).rates.assign(6, 100);
    std::vector<std::string> writes;
    start();
    const size_t mark = p(0).w->sets.size();
    seconds(2.5);
    for (size_t i = mark; i < p(0).w->sets.size(); ++i)
        if (p(0).w->sets[i].starts_with("lair/rewards")) writes.push_back(p(0).w->sets[i]);
    // The removal, then winner, reward and the roll's mark in one update (the log lists an
    // update's entries).
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0], "lair/rewards/player1");
    EXPECT_EQ(node("lair/rewards/player1").childCount(), 3u);
    // Only the host touches the drop: Bob's phone wrote nothing under it.
    for (const std::string& w : p(1).w->sets) EXPECT_FALSE(w.starts_with("lair/rewards")) << w;
}

TEST_F(Lair, TheEndStepsTheLairMadMission) {
    chestcap& cc = p(0).w->comp<chestcap>("mainob/chestcap");
    cc.madmissiontiers[3] = 2;
    room(1);
    start();
    endbattle(0);
    EXPECT_EQ(cc.madmissiontiers[3], 1);
}

}  // namespace
}  // namespace gm
