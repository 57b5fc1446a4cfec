#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battlehub.h"
#include "core/herochoice.h"
#include "gear/skillsdisc.h"

namespace gm {
namespace {

// What the loop did, read from the units between frames: a normal turn raises the skill
// bar by 30, an ultimate spends a queue entry, a stunned turn spends a stun.
struct action {
    char kind;        // 'A' attack, 'U' ultimate, 'S' stunned turn
    const hero* who;
    double at;        // battle time since startbattle
};

class TurnLoop : public test::BattleHub {
protected:
    void SetUp() override {
        BattleHub::SetUp();
        unscripted({1, 2, 3, 4});
    }
    struct seen {
        float bar;
        int queued, stun;
    };
    std::map<const hero*, seen> last;
    std::vector<action> log;
    double t0 = 0;   // battle time of startbattle

    void note() {
        for (const auto& list : {bm->heroes, bm->enemies})
            for (const Ref<hero>& u : list) {
                if (!u) continue;
                const hero* h = u.get();
                auto it = last.find(h);
                const seen now{h->skillbar, h->skilltimes, h->stun};
                if (it != last.end()) {
                    const seen& was = it->second;
                    const double t = w.engine.loop().time() - t0;
                    if (now.queued < was.queued)
                        log.push_back({'U', h, t});
                    else if (now.bar == was.bar + 30 && now.queued == was.queued)
                        log.push_back({'A', h, t});
                    else if (now.stun < was.stun)
                        log.push_back({'S', h, t});
                }
                last[h] = now;
            }
    }
    // Runs frames of 1/60 s while noting actions.
    void run(double seconds) {
        note();
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            w.engine.advanceFrames(1);
            note();
        }
    }
    // Sets up the lineup and enemies, and starts the battle; the loop runs 2 s later.
    void start(int mode = 3) {
        bm->battletype = mode;
        t0 = w.engine.loop().time();
        bm->startbattle();
    }
    // Ours of `kinds`, in lineup order, against one slow foe, with the loop running.
    void underway(std::initializer_list<int> kinds) {
        int p = 0;
        for (int k : kinds) {
            place(p, p, k);
            ++p;
        }
        bm->readynormal();
        enemy(3, 1);
        start();
        run(2.0);
    }
};

TEST_F(TurnLoop, SpeedOrderEveryRoundWithTiesToThePlayer) {
    place(0, 0, 1);
    place(1, 1, 2);
    bm->readynormal();
    unit(0).speed = 50;
    unit(1).speed = 30;
    hero& e50 = enemy(3, 50);
    hero& e70 = enemy(4, 70);
    start();
    run(2.0);
    EXPECT_TRUE(bm->started);
    EXPECT_TRUE(log.empty());
    run(4.1);
    ASSERT_GE(log.size(), 8u);
    const hero* order[] = {&e70, &unit(0), &e50, &unit(1)};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].kind, 'A');
        EXPECT_EQ(log[i].who, order[i % 4]);
        // The first turn 0.6 s after the loop starts, then 0.5 s per action (no script time).
        EXPECT_NEAR(log[i].at, 2.6 + 0.5 * static_cast<double>(i), 0.02);
    }
    EXPECT_EQ(bm->round, 2);
    EXPECT_EQ(bm->showrounds->text(), "Round 2");
    EXPECT_EQ(bm->attacker.get(), log.back().who);
    EXPECT_TRUE(bm->marker->activeSelf());
}

TEST_F(TurnLoop, OrderSpeedSortsFastestFirstAndKeepsTies) {
    place(0, 0, 1);
    place(1, 1, 2);
    place(2, 2, 3);
    bm->readynormal();
    unit(0).speed = 10;
    unit(1).speed = 40;
    unit(2).speed = 40;
    hero& a = enemy(4, 40);
    hero& b = enemy(5, 90);
    hero& gone = enemy(6, 100);
    showscreen();
    w.engine.scene().destroy(&gone.object());
    bm->orderspeed();
    ASSERT_EQ(bm->listas.size(), 6u);
    const hero* expect[] = {&b, &unit(1), &unit(2), &a, &unit(0)};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bm->listas[i].get(), expect[i]) << i;
    EXPECT_FALSE(bm->listas[5]);
}

TEST_F(TurnLoop, StunnedTurnsLeaveShortSteps) {
    place(0, 0, 1);
    bm->readynormal();
    unit(0).speed = 90;
    unit(0).stun = 1;
    hero& e = enemy(3, 50);
    hero& e2 = enemy(4, 40);
    e.stun = 1;
    start();
    run(2.0 + 2.0);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].kind, 'S');
    EXPECT_EQ(log[0].who, &unit(0));
    EXPECT_EQ(log[1].kind, 'S');
    EXPECT_EQ(log[1].who, &e);
    EXPECT_EQ(log[2].kind, 'A');
    EXPECT_EQ(log[2].who, &e2);
    // A stunned player unit leaves 0.1 s to the next step, a stunned enemy 0.6 s.
    EXPECT_NEAR(log[1].at - log[0].at, 0.1, 0.02);
    EXPECT_NEAR(log[2].at - log[1].at, 0.6, 0.02);
    EXPECT_EQ(unit(0).stun, 0);
    // The next round, everyone acts.
    EXPECT_EQ(log[3].kind, 'A');
    EXPECT_EQ(log[3].who, &unit(0));
}

TEST_F(TurnLoop, FullBarsQueueUltimatesOnAutoOrByPortrait) {
    underway({1, 2});
    // Auto on: 230 becomes two queued ultimates and 30 left, in one frame.
    bm->auto_->setActive(true);
    unit(0).skillbar = 230;
    w.engine.advanceFrames(1);
    EXPECT_EQ(unit(0).skillbar, 30);
    EXPECT_EQ(unit(0).skilltimes, 2);
    EXPECT_FLOAT_EQ(unit(0).showskillbar->fill(), 0.3f);
    // Auto off: the bar waits for the portrait.
    bm->auto_->setActive(false);
    unit(1).skillbar = 230;
    w.engine.advanceFrames(1);
    EXPECT_EQ(unit(1).skillbar, 230);
    EXPECT_EQ(unit(1).skilltimes, 0);
    bm->showskills(1);
    EXPECT_EQ(unit(1).skillbar, 130);
    EXPECT_EQ(unit(1).skilltimes, 1);
    EXPECT_EQ(unit(1).showskillbar->fill(), 0);
    EXPECT_EQ(bm->skillcastaud->plays(), 1);
    // Refused: a bar below 100, an empty entry, a dead unit, the skill text shown.
    unit(1).skillbar = 99;
    bm->showskills(1);
    bm->showskills(7);
    unit(0).skillbar = 150;
    unit(0).health = 0;
    bm->showskills(0);
    unit(0).health = 10;
    bm->skilldisc->setActive(true);
    bm->showskills(0);
    EXPECT_EQ(unit(1).skilltimes, 1);
    EXPECT_EQ(unit(0).skilltimes, 2);
    EXPECT_EQ(bm->skillcastaud->plays(), 1);
}

TEST_F(TurnLoop, EnemiesAndLairTeamsConvertWhateverTheSwitch) {
    struct Case {
        int mode;
        bool heroconverts;
    };
    for (const Case& c : {Case{21, true}, Case{6, true}, Case{3, false}}) {
        SCOPED_TRACE(c.mode);
        bm->heroes.clear();
        bm->enemies.clear();
        bm->started = false;
        bm->cancelInvoke();
        place(0, 0, 1);
        bm->readynormal();
        hero& e = enemy(3, 1);
        hero& slime = enemy(4, 1);
        slime.heroname = "Blue Slime";
        start(c.mode);
        run(2.0);
        bm->auto_->setActive(false);
        unit(0).skillbar = 100;
        e.skillbar = 100;
        slime.skillbar = 100;
        w.engine.advanceFrames(1);
        EXPECT_EQ(unit(0).skilltimes, c.heroconverts ? 1 : 0);
        EXPECT_EQ(e.skilltimes, 1);
        EXPECT_EQ(slime.skilltimes, 0);
    }
}

TEST_F(TurnLoop, QueuedUltimatesGoFirstInActingOrder) {
    place(0, 0, 1);
    place(1, 1, 2);
    bm->readynormal();
    unit(0).speed = 20;
    unit(1).speed = 60;
    unit(0).passive->form = 0;
    hero& e = enemy(3, 40);
    start();
    run(2.0);
    unit(0).skilltimes = 1;
    unit(1).skilltimes = 1;
    run(2.1);
    ASSERT_GE(log.size(), 4u);
    // The faster one's first, 0.5 s apart; then the normal order from its start.
    EXPECT_EQ(log[0].kind, 'U');
    EXPECT_EQ(log[0].who, &unit(1));
    EXPECT_EQ(log[1].kind, 'U');
    EXPECT_EQ(log[1].who, &unit(0));
    EXPECT_NEAR(log[1].at - log[0].at, 0.5, 0.02);
    EXPECT_EQ(log[2].kind, 'A');
    EXPECT_EQ(log[2].who, &unit(1));
    EXPECT_EQ(log[3].who, &e);
    // A unit of form 0 makes a normal attack for its ultimate: +30.
    EXPECT_EQ(unit(0).skillbar, 30);
}

TEST_F(TurnLoop, AStunnedUltimateIsLost) {
    place(0, 0, 1);
    bm->readynormal();
    enemy(3, 10);
    start();
    run(2.0);
    unit(0).skilltimes = 1;
    unit(0).stun = 2;
    unit(0).skillbar = 10;
    run(1.5);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].kind, 'U');
    EXPECT_EQ(log[0].who, &unit(0));
    EXPECT_EQ(unit(0).skilltimes, 0);
    EXPECT_EQ(unit(0).stun, 0);   // one for the ultimate, one for its next turn
    EXPECT_EQ(unit(0).skillbar, 10);
    EXPECT_EQ(log[1].kind, 'S');
    // The gate set 0.1 s and the loop added its 0.5 s.
    EXPECT_NEAR(log[1].at - log[0].at, 0.6, 0.02);
}

TEST_F(TurnLoop, UnitsAddedMidRoundWaitForTheRoundEnd) {
    place(0, 0, 1);
    bm->readynormal();
    unit(0).speed = 50;
    enemy(3, 40);
    start();
    run(2.7);   // the player's unit has acted
    ASSERT_EQ(log.size(), 1u);
    hero& late = enemy(4, 99);
    run(0.5);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].who, &late);
    run(0.5);   // next round: the newcomer, fastest, first
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2].who, &late);
}

TEST_F(TurnLoop, RoundCapLosesTheBattle) {
    place(0, 0, 1);
    bm->readynormal();
    enemy(3, 10);
    start(14);   // guild boss: cap 4
    run(2.0 + 0.6 + 0.5 * 6 + 0.05);
    ASSERT_EQ(log.size(), 6u);   // three rounds of two turns
    EXPECT_EQ(bm->round, 4);
    EXPECT_TRUE(bm->waiting);
    EXPECT_TRUE(bm->isInvoking("losef"));
    run(3);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(TurnLoop, ABeatenSideHoldsTheLoop) {
    place(0, 0, 1);
    bm->readynormal();
    hero& e = enemy(3, 10);
    start();
    run(2.7);
    ASSERT_EQ(log.size(), 1u);
    e.health = 0;
    run(0.5);
    EXPECT_TRUE(bm->waiting);
    EXPECT_EQ(bm->turntimer, 100);
    EXPECT_EQ(bm->checkresult(), bm->varies1);
    // Held until the end 1 s after the check.
    run(0.4);
    EXPECT_EQ(log.size(), 1u);
    // Both sides down reads as the player's team beaten; both up as the battle going on.
    unit(0).health = 0;
    EXPECT_EQ(bm->checkresult(), bm->varies);
    unit(0).health = 5;
    e.health = 5;
    EXPECT_EQ(bm->checkresult(), bm->varies2);
    run(1);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TurnLoop, RoundLabelInTheLanguageOrInEnglishWhenARoundEndsOnAPassedUnit) {
    local().into[7] = 3;   // Turkish
    place(0, 0, 1);
    bm->readynormal();
    unit(0).speed = 90;
    enemy(3, 50);
    hero& down = enemy(4, 10);
    start();
    EXPECT_EQ(bm->showrounds->text(), "Tur 1");
    run(2.0 + 0.6 + 0.05);
    down.health = 0;   // last in the acting order: the round ends while passing it
    run(1.0);
    EXPECT_EQ(bm->round, 2);
    EXPECT_EQ(bm->showrounds->text(), "Round 2");
    down.health = 5;   // now the round ends at the top of a step
    run(1.5);
    EXPECT_EQ(bm->round, 3);
    EXPECT_EQ(bm->showrounds->text(), "Tur 3");
}

TEST_F(TurnLoop, SlimesTakeNoNormalTurns) {
    place(0, 0, 1);
    bm->readynormal();
    hero& slime = enemy(3, 99);
    slime.heroname = "Green Slime";
    start();
    run(2.0 + 2.0);
    for (const action& a : log) EXPECT_NE(a.who, &slime);
    EXPECT_GE(log.size(), 3u);
    // A queue entry given by other means still acts.
    const size_t before = log.size();
    slime.skilltimes = 1;
    run(0.6);
    ASSERT_GT(log.size(), before);
    EXPECT_EQ(log[before].kind, 'U');
    EXPECT_EQ(log[before].who, &slime);
}

TEST_F(TurnLoop, BattleSpeedTwoHalvesTheRealTime) {
    bm->spds[0]->setActive(false);
    bm->spds[2]->setActive(true);
    place(0, 0, 1);
    bm->readynormal();
    enemy(3, 10);
    start();
    EXPECT_EQ(w.engine.loop().timeScale(), 2);
    // 2.07 real seconds hold 4.14 s of battle time: the start, 0.6 s, then 0.5 s per action.
    run(1.0 + 0.3 + 0.25 * 3 + 0.02);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NEAR(log[0].at, 2.6, 0.04);
    EXPECT_NEAR(log[3].at, 4.1, 0.04);
}

TEST_F(TurnLoop, PortraitsFollowTheTeam) {
    herochoice& heroc = w.comp<herochoice>("mainob/herochoice");
    heroc.pics.assign(55, "");
    heroc.pics2.assign(55, "");
    heroc.pics3.assign(55, "");
    heroc.pics2[1] = "p1-form0";
    heroc.pics[21] = "p21-form1";
    heroc.pics3[37] = "p37-form2";
    place(0, 0, 1, 1, 0);
    place(1, 1, 21, 1, 1);
    place(2, 2, 37, 1, 5);
    bm->readynormal();
    enemy(3, 1);
    start();
    auto& mini = bm->rhero;
    ASSERT_GE(mini.size(), 7u);
    EXPECT_EQ(mini[0]->pic->sprite, "p1-form0");
    EXPECT_EQ(mini[1]->pic->sprite, "p21-form1");
    EXPECT_EQ(mini[2]->pic->sprite, "p37-form2");
    EXPECT_EQ(mini[0]->object().get<Image>()->sprite, bm->bgss[0]);   // grade D
    EXPECT_EQ(mini[1]->object().get<Image>()->sprite, bm->bgss[4]);   // grade S
    EXPECT_EQ(mini[2]->object().get<Image>()->sprite, bm->bgss[7]);   // grade U
    for (size_t i = 0; i < mini.size(); ++i) {
        EXPECT_EQ(mini[i]->index, static_cast<int>(i));
        EXPECT_EQ(mini[i]->object().activeSelf(), i < 3) << i;
    }
    run(2.0);
    unit(0).skillbar = 62.5f;
    unit(1).skillbar = 100.0f / 3;
    unit(2).skilltimes = 2;
    unit(2).skillbar = 100;
    w.engine.advanceFrames(1);
    EXPECT_EQ(mini[0]->showmorale->text(), "62.5");
    EXPECT_EQ(mini[1]->showmorale->text(), "33.33333");
    EXPECT_FALSE(mini[0]->choosenone->activeSelf());
    EXPECT_TRUE(mini[2]->choosenone->activeSelf());
    EXPECT_TRUE(mini[2]->breakhnadler->activeSelf());
    EXPECT_EQ(mini[2]->showlvl->text(), "2");
    EXPECT_FALSE(mini[0]->breakhnadler->activeSelf());
    unit(1).health = 0;
    w.engine.advanceFrames(1);
    EXPECT_TRUE(mini[1]->breakoob->activeSelf());
    EXPECT_FALSE(mini[1]->showmorparent->activeSelf());
    EXPECT_FALSE(mini[0]->breakoob->activeSelf());
}

// The bar's text is what a stream with seven digits writes, for every value it takes,
// and stays right after the screen resets the labels between battles.
TEST_F(TurnLoop, PortraitTextsFollowEveryChangeOfTheBar) {
    underway({1, 2});
    auto& mini = bm->rhero;
    const float values[] = {0.0f, 30.0f, 30.0f, 62.5f, -0.0f, 0.0f, 1e-5f, 99.999994f, 100.0f / 3, 100.0f,
                            150.0f, 1234567.0f, 12345678.0f, 0.1f, 7.0f};
    for (float v : values) {
        unit(0).skillbar = v;
        unit(1).skillbar = -v;
        w.engine.advanceFrames(1);
        for (int i = 0; i < 2; ++i) {
            std::ostringstream o;
            o.precision(7);
            o << unit(static_cast<size_t>(i)).skillbar;
            EXPECT_EQ(mini[static_cast<size_t>(i)]->showmorale->text(), o.str()) << i << " at " << v;
        }
    }
    unit(0).skilltimes = 2;
    w.engine.advanceFrames(1);
    EXPECT_EQ(mini[0]->showlvl->text(), "2");
    unit(0).skilltimes = 3;
    w.engine.advanceFrames(1);
    EXPECT_EQ(mini[0]->showlvl->text(), "3");
    unit(0).skillbar = 62.5f;
    w.engine.advanceFrames(1);
    bm->ministart();
    EXPECT_EQ(mini[0]->showmorale->text(), "0");
    for (size_t i = 0; i < 2; ++i) show(ObjRef(mini[i]->object()));
    w.engine.advanceFrames(1);
    EXPECT_EQ(mini[0]->showmorale->text(), "62.5");
}

TEST_F(TurnLoop, PortraitPressFiresAndHoldShowsTheText) {
    underway({21});
    const std::string portrait = bm->rhero[0]->object().path();
    const std::string text = w.comp<skillsdisc>("mainob/skillsdisc").skill2(21);
    // Held 1.2 s: the text shows and nothing fires.
    unit(0).skillbar = 100;
    w.press(portrait);
    w.engine.advanceSeconds(1.2);
    EXPECT_TRUE(bm->skilldisc->activeSelf());
    EXPECT_EQ(bm->showskilldisc->text(), text);
    EXPECT_EQ(bm->tick->plays(), 1);
    float bar = unit(0).skillbar;
    w.release(portrait);
    EXPECT_FALSE(bm->skilldisc->activeSelf());
    EXPECT_EQ(unit(0).skilltimes, 0);
    EXPECT_EQ(unit(0).skillbar, bar);
    // Released after 0.5 s: it fires and the text never shows.
    w.press(portrait);
    w.engine.advanceSeconds(0.5);
    bar = unit(0).skillbar;
    w.release(portrait);
    EXPECT_EQ(unit(0).skilltimes, 1);
    EXPECT_EQ(unit(0).skillbar, bar - 100);
    w.engine.advanceSeconds(1);
    EXPECT_FALSE(bm->skilldisc->activeSelf());
    EXPECT_EQ(bm->tick->plays(), 1);
}

TEST_F(TurnLoop, ALongFrameLeavesTheLoopRunningToItsEnd) {
    struct count : battlewatch {
        int actions = 0;
        int ends = 0;
        bool won = true;
        void acted(const hero&, bool) override { ++actions; }
        void ended(bool w) override {
            ++ends;
            won = w;
        }
    };
    for (int speed : {1, 2}) {
        for (double frame : {0.8, 1.0, 2.0}) {
            const std::string what = "speed " + std::to_string(speed) + ", frame " + std::to_string(frame);
            bm->heroes.clear();
            bm->enemies.clear();
            bm->cancelInvoke();
            count c;
            bm->watch = &c;
            for (int i = 0; i < 3; ++i) bm->spds[static_cast<size_t>(i)]->setActive(i == (speed == 2 ? 2 : 0));
            place(0, 0, 1);
            bm->readynormal();
            enemy(3, 20);
            // Nobody falls in 20 rounds.
            for (const auto& list : {bm->heroes, bm->enemies})
                for (const Ref<hero>& u : list) u->maxhealth = u->health = 1e12f;
            start(0);
            // Frames until a turn has just been taken: 0.5 s of its time left.
            for (int i = 0; i < 600 && c.actions == 0; ++i) w.engine.advanceFrames(1);
            ASSERT_EQ(c.actions, 1) << what;
            ASSERT_NEAR(bm->turntimer, 0.5, 0.04) << what;
            w.engine.frame(static_cast<float>(frame / speed));   // `frame` s of battle time
            const int after = c.actions;
            w.engine.advanceSeconds(5);
            EXPECT_GT(c.actions, after + 3) << what;
            w.engine.advanceSeconds(60);
            EXPECT_EQ(c.ends, 1) << what;
            EXPECT_FALSE(c.won) << what;
            EXPECT_EQ(bm->round, 20) << what;
            EXPECT_FALSE(bm->started) << what;
            bm->watch = nullptr;
        }
    }
}

TEST_F(TurnLoop, AUnitDeadForGoodStaysOutWhateverHealsIt) {
    place(0, 0, 1);
    place(1, 1, 2);
    bm->readynormal();
    hero& e = enemy(3, 10);
    start();
    run(2.0);
    hero& gone = unit(1);
    gone.health = 0;
    gone.die(Ref<hero>(e));
    ASSERT_TRUE(gone.dead);
    gone.health = 500;   // an unguarded heal
    EXPECT_FALSE(gone.living());
    EXPECT_FALSE(living(bm->heroes[1]));
    const float bar = gone.skillbar;
    e.takedamage(100, 0, bm->heroes[1]);   // its hit still lands: the attacker need not live
    gone.takedamage(100, 0, Ref<hero>(e));
    EXPECT_FLOAT_EQ(gone.health, 500);     // it takes none
    EXPECT_FLOAT_EQ(gone.skillbar, bar);
    run(1.4);
    for (const action& a : log) EXPECT_NE(a.who, &gone);
    // The player's team is beaten when its last living unit falls.
    unit(0).health = 0;
    EXPECT_EQ(bm->checkresult(), bm->varies);
}

}  // namespace
}  // namespace gm
