#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battlehub.h"
#include "coop/klair.h"
#include "coop/siege.h"
#include "coop/worldbattle.h"
#include "events/newevents.h"
#include "modes/idle/dungeon.h"
#include "modes/idle/mines.h"
#include "modes/ladders/ascentower.h"
#include "modes/ladders/duels.h"
#include "platform/random.h"
#include "platform/widgets.h"

namespace gm {
namespace {

class BattleResult : public test::BattleHub {
protected:
    void SetUp() override {
        BattleHub::SetUp();
        unscripted({1, 2, 3, 4});
    }
    template <class T>
    T& mode(const char* name) {
        return w.comp<T>(std::string("mainob/") + name);
    }
    Animation& winani() { return *bm->win; }
    Animation& loseani() { return *bm->lose; }
    // One hero of the player against one enemy, set up for `m` without starting.
    hero& field(int m) {
        bm->battletype = m;
        place(0, 0, 1);
        bm->readynormal();
        return enemy(3);
    }
    // As if the battle had started: what the end operations test.
    void running() { bm->started = true; }
    // The first draw of a source seeded with `s`.
    static int firstdraw(uint64_t s) {
        Random r(s);
        return r.rangeInclusive(1, 100);
    }
    // A seed whose first draw is at most `p` (hit) or above it (miss).
    static uint64_t seedfor(int p, bool hit) {
        for (uint64_t s = 1;; ++s)
            if ((firstdraw(s) <= p) == hit) return s;
    }
};

TEST_F(BattleResult, AWonBattleEndsOnceOneSecondAfterTheCheck) {
    showscreen();
    bm->spds[0]->setActive(false);
    bm->spds[2]->setActive(true);
    hero& e = field(3);
    bm->startbattle();
    bm->aud->play();
    EXPECT_FLOAT_EQ(w.engine.loop().timeScale(), 2);
    w.engine.advanceSeconds(2.7);   // in battle time: startbat and the first action
    ASSERT_TRUE(bm->started);
    e.health = 0;
    // The loop checks at its next step and ends the battle 1 s later.
    w.engine.advanceSeconds(0.35);
    ASSERT_TRUE(bm->waiting);
    ASSERT_TRUE(bm->isInvoking("winf"));
    EXPECT_TRUE(bm->started);
    EXPECT_EQ(bm->checkresult(), bm->varies1);   // a second end scheduled later
    w.engine.advanceSeconds(0.55);
    EXPECT_FALSE(bm->started);
    EXPECT_TRUE(w.shown("mainob/menus"));
    EXPECT_FALSE(w.shown("battle"));
    EXPECT_TRUE(winani().isPlaying());
    EXPECT_EQ(bm->winaud->plays(), 1);
    EXPECT_TRUE(bm->aud->paused());
    EXPECT_TRUE(bm->heroes.empty());
    EXPECT_TRUE(bm->enemies.empty());
    EXPECT_FLOAT_EQ(w.engine.loop().timeScale(), 1);
    w.engine.advanceSeconds(2);
    EXPECT_EQ(bm->winaud->plays(), 1);
    bm->losef();
    EXPECT_EQ(bm->loseaud->plays(), 0);
    EXPECT_FALSE(loseani().isPlaying());
    // The units are gone from the scene.
    EXPECT_EQ(bm->parentzo->childCount(), 0u);
}

TEST_F(BattleResult, EndAnimationsAndMusicByMode) {
    enum anim { none, won, lost };
    struct Case {
        int mode;
        bool win;
        int savedwave;
        anim shown;
        bool paused;
    };
    const Case cases[] = {
        {0, true, 1, won, false},  {3, true, 1, won, true},    {5, true, 1, none, false},
        {12, true, 1, none, true}, {13, true, 1, none, true},  {21, true, 1, none, true},
        {16, true, 1, won, false}, {19, true, 1, won, false},
        {0, false, 1, lost, false}, {3, false, 1, lost, true},  {5, false, 1, none, false},
        {6, false, 1, won, true},   {7, false, 1, won, true},   {11, false, 1, won, true},
        {14, false, 1, won, false}, {16, false, 1, won, false}, {19, false, 1, won, false},
        {20, false, 1, won, true},  {21, false, 1, none, true}, {13, false, 1, lost, true},
        {2, false, 1, lost, true},  {2, false, 2, won, true},
    };
    for (const Case& c : cases) {
        winani().stop();
        loseani().stop();
        bm->aud->play();
        mode<dungeon>("dungeon").savedwave = c.savedwave;
        bm->battletype = c.mode;
        running();
        c.win ? bm->winf() : bm->losef();
        const std::string what = std::to_string(c.mode) + (c.win ? " won" : " lost");
        EXPECT_EQ(winani().isPlaying(), c.shown == won) << what;
        EXPECT_EQ(loseani().isPlaying(), c.shown == lost) << what;
        EXPECT_EQ(bm->aud->paused(), c.paused) << what;
        EXPECT_FALSE(bm->started) << what;
    }
}

TEST_F(BattleResult, ScreenObjectsOfTheRaidTheLairAndTheAscensionTower) {
    Object& closed = w.engine.scene().create("raidpanel");
    closed.setActive(false);
    bm->tobeclose = {ObjRef(closed)};
    for (int m : {6, 21}) {
        for (bool win : {true, false}) {
            closed.setActive(false);
            bm->battletype = m;
            running();
            win ? bm->winf() : bm->losef();
            EXPECT_TRUE(closed.activeSelf()) << m;
        }
    }
    ascentower& asc = mode<ascentower>("ascentower");
    asc.asctower = ascentower::kFloors;   // a run below the best pays nothing and keeps its floor
    asc.indexer = 7;
    bm->ree2->setActive(true);
    bm->battletype = 19;
    running();
    bm->winf();
    EXPECT_EQ(asc.indexer, 8);
    EXPECT_FALSE(bm->ree2->activeSelf());
    bm->ree2->setActive(true);
    running();
    bm->losef();
    EXPECT_EQ(asc.indexer, 8);
    EXPECT_FALSE(bm->ree2->activeSelf());
}

TEST_F(BattleResult, EventKeysAreDrawnByModeSavedAndNoticed) {
    struct Case {
        int mode;
        bool win;
        int savedwave;
        int percent;   // 0: no chance
        bool notice;
    };
    const Case cases[] = {
        {2, true, 3, 6, true},   {2, false, 2, 6, true}, {2, false, 1, 0, false}, {6, true, 1, 10, true},
        {6, false, 1, 10, true}, {7, true, 1, 5, true},  {7, false, 1, 5, true},  {20, true, 1, 5, true},
        {20, false, 1, 20, true}, {21, true, 1, 8, false}, {21, false, 1, 8, false}, {0, true, 1, 0, false},
        {3, false, 1, 0, false},
    };
    newevents& ev = mode<newevents>("newevents");
    for (const Case& c : cases) {
        for (bool hit : {true, false}) {
            const std::string what = std::to_string(c.mode) + (c.win ? " won" : " lost") + (hit ? " hit" : " miss");
            // With no chance the draw must not happen: the source stays where it was.
            const uint64_t s = c.percent ? seedfor(c.percent, hit) : 99;
            w.engine.random().seed(s);
            ev.keys = 4;
            bm->rew5->setActive(false);
            mode<dungeon>("dungeon").savedwave = c.savedwave;
            bm->battletype = c.mode;
            running();
            c.win ? bm->winf() : bm->losef();
            const bool gained = c.percent && hit;
            EXPECT_EQ(ev.keys, gained ? 5 : 4) << what;
            EXPECT_EQ(bm->rew5->activeSelf(), gained && c.notice) << what;
            // The dungeon's result draws its books from the same source after the key.
            if (c.mode == 2) continue;
            Random ref(s);
            if (c.percent) ref.rangeInclusive(1, 100);
            EXPECT_EQ(w.engine.random().rangeInclusive(1, 100), ref.rangeInclusive(1, 100)) << what;
        }
    }
    // The chance includes its bound: a draw of 20 pays in a lost dark rift, 21 does not.
    for (int d : {20, 21}) {
        uint64_t s = 1;
        while (firstdraw(s) != d) ++s;
        w.engine.random().seed(s);
        ev.keys = 4;
        bm->battletype = 20;
        running();
        bm->losef();
        EXPECT_EQ(ev.keys, d == 20 ? 5 : 4) << d;
    }
    w.engine.advanceSeconds(1);
    EXPECT_EQ(w.get(w.user("keys")).value(), 5);
}

TEST_F(BattleResult, WaveModesRefillWhileTheirCountersAllow) {
    using wave = battlemode::wave;
    struct Case {
        int mode;
        std::function<void()> set;
        wave expect;
        std::function<void()> check;
    };
    const Case cases[] = {
        {2, [this] { mode<dungeon>("dungeon").savedwave = 2; }, wave::added,
         [this] {
             // The dungeon brought its third wave itself.
             EXPECT_EQ(mode<dungeon>("dungeon").savedwave, 3);
             EXPECT_EQ(bm->showwave->text(), "Wave 3");
         }},
        {2, [this] { mode<dungeon>("dungeon").savedwave = 3; }, wave::none,
         [this] {
             EXPECT_EQ(bm->showwave->text(), "CLEARED");
             EXPECT_EQ(mode<dungeon>("dungeon").savedwave, 4);
         }},
        {6, [this] { mode<worldbattle>("worldbattle").phasez = 29; }, wave::added, nullptr},
        {6, [this] { mode<worldbattle>("worldbattle").phasez = 30; }, wave::none, nullptr},
        {7, [this] { mode<mines>("mines").wave = 50; }, wave::added, nullptr},
        {7, [this] { mode<mines>("mines").wave = 51; }, wave::none,
         [this] { EXPECT_EQ(mode<mines>("mines").wave, 52); }},
        {10, [this] { mode<duels>("duels").index = 2, mode<duels>("duels").maxstage = 3; }, wave::added, nullptr},
        {10, [this] { mode<duels>("duels").index = 3, mode<duels>("duels").maxstage = 3; }, wave::none, nullptr},
        {11, [this] { mode<siege>("siege").rounds = 4; }, wave::added, nullptr},
        {11, [this] { mode<siege>("siege").rounds = 10; }, wave::held, nullptr},
        {19, [this] { mode<ascentower>("ascentower").indexer = 49; }, wave::added, nullptr},
        {19, [this] { mode<ascentower>("ascentower").indexer = 50; }, wave::none, nullptr},
        {21, [this] { mode<klair>("klair").phasez = 9; }, wave::added,
         [this] { EXPECT_EQ(bm->showwave->text(), "Wave 10"); }},
        {21, [this] { mode<klair>("klair").phasez = 10; }, wave::none,
         [this] {
             EXPECT_EQ(bm->showwave->text(), "Cleared");
             EXPECT_EQ(mode<klair>("klair").phasez, 11);
         }},
        {3, nullptr, wave::none, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = "mode " + std::to_string(c.mode) + " wave " + std::to_string(static_cast<int>(c.expect));
        bm->heroes.clear();
        bm->enemies.clear();
        bm->cancelInvoke("pze2");
        hero& e = field(c.mode);
        e.health = 0;
        if (c.set) c.set();
        bm->waiting = false;
        battlemode* m = bm->mode();
        ASSERT_NE(m, nullptr) << what;
        EXPECT_EQ(m->refill(*bm), c.expect) << what;
        // A wave added resumes the loop a tenth later; a held one waits for the mode.
        EXPECT_EQ(bm->isInvoking("pze2"), c.expect == wave::added) << what;
        EXPECT_EQ(bm->waiting, c.expect == wave::held) << what;
        // The beaten wave is gone: the dungeon replaces it itself, the raid, the siege, the
        // lair, the mines (wave 50: the boss), the duels (a duel of stage 1) and the ascension
        // tower (floor 50) spawn the next one in its place.
        if (c.mode != 2 && c.expect != wave::none) {
            const size_t next = c.mode == 6 || c.mode == 7 || c.mode == 10 ? 1
                                : c.mode == 11 || c.mode == 21  ? 9
                                : c.mode == 19                  ? 5
                                                                : 0;
            EXPECT_EQ(bm->enemies.size(), next) << what;
            for (const Ref<hero>& u : bm->enemies) EXPECT_TRUE(gm::living(u)) << what;
        }
        if (c.check) c.check();
    }
}

TEST_F(BattleResult, ThePlayersTeamBeatenLosesUnlessADuelHandsOver) {
    hero& e = field(3);
    (void)e;
    unit(0).health = 0;
    EXPECT_EQ(bm->checkresult(), bm->varies);
    EXPECT_TRUE(bm->isInvoking("losef"));
    bm->cancelInvoke("losef");

    // Duels: the pick of the next fighter, once; a held battle loses instead.
    bm->battletype = 10;
    bm->turntimer = 0;
    EXPECT_EQ(bm->checkresult(), 1);
    EXPECT_TRUE(bm->waiting);
    EXPECT_TRUE(bm->heroes.empty());
    EXPECT_FLOAT_EQ(bm->turntimer, 0.5f);
    EXPECT_FALSE(bm->isInvoking("losef"));
    EXPECT_EQ(bm->checkresult(), bm->varies);
    EXPECT_TRUE(bm->isInvoking("losef"));
}

TEST_F(BattleResult, BossValuesHandedToTheModes) {
    EXPECT_FLOAT_EQ(bm->bosshealth(), 0);
    EXPECT_TRUE(bm->bossfell());
    hero& boss = enemy(3, 10, 0, 5000);
    boss.health = 1234;
    EXPECT_FLOAT_EQ(bm->bosshealth(), 1234);
    EXPECT_FALSE(bm->bossfell());
    boss.health = -3;
    EXPECT_TRUE(bm->bossfell());
    w.engine.scene().destroy(&boss.object());
    w.engine.advanceFrames(1);
    EXPECT_FLOAT_EQ(bm->bosshealth(), 0);
    EXPECT_TRUE(bm->bossfell());
}

TEST_F(BattleResult, QuittingBeforeTheLoopStartsCancelsItAndLoses) {
    showscreen();
    field(3);
    bm->startbattle();
    w.engine.advanceSeconds(1);
    bm->quitbattle();
    EXPECT_TRUE(bm->started);
    EXPECT_FALSE(bm->isInvoking("startbat"));
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(bm->started);
    EXPECT_TRUE(loseani().isPlaying());
    EXPECT_TRUE(bm->heroes.empty());
    w.engine.advanceSeconds(3);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(bm->loseaud->plays(), 1);
    EXPECT_EQ(bm->winaud->plays(), 0);
}

// A battle begun before the quit's end (due 0.1 s, its clear 0.2 s after the quit) ends the
// quit first; neither end touches the new battle's units or its speed.
TEST_F(BattleResult, ABattleBegunSoonAfterAQuitKeepsItsUnits) {
    showscreen();
    for (const double after : {0.05, 0.12, 0.19, 0.5}) {
        SCOPED_TRACE(after);
        field(3);
        bm->startbattle();
        w.engine.advanceSeconds(3);
        const int losses = bm->loseaud->plays();
        bm->quitbattle();
        w.engine.advanceSeconds(after);
        field(3);
        bm->startbattle();
        ASSERT_EQ(bm->heroes.size(), 1u);
        ASSERT_EQ(bm->enemies.size(), 1u);
        EXPECT_EQ(bm->loseaud->plays(), losses + 1) << "the quit ended once";
        w.engine.advanceSeconds(0.6);
        EXPECT_EQ(bm->heroes.size(), 1u);
        EXPECT_EQ(bm->enemies.size(), 1u);
        EXPECT_TRUE(bm->heroes[0] && bm->enemies[0]);
        EXPECT_EQ(bm->loseaud->plays(), losses + 1);
        bm->clear();
        bm->started = false;
    }
}

TEST_F(BattleResult, QuittingLosesWhateverTheCheckFindsAndSetsTheScaleBack) {
    showscreen();
    hero& e = field(21);
    bm->startbattle();
    w.engine.advanceSeconds(2.7);
    EXPECT_FLOAT_EQ(w.engine.loop().timeScale(), 2);
    e.health = 0;   // the check would win 1 s later
    mode<klair>("klair").phasez = 10;
    w.tap("battle/quit");
    w.engine.advanceSeconds(0.06);   // 0.12 s of battle time
    EXPECT_FALSE(bm->started);
    EXPECT_FLOAT_EQ(w.engine.loop().timeScale(), 1);
    w.engine.advanceSeconds(2);
    EXPECT_FALSE(bm->started);
    // The lair plays no end animation either way.
    EXPECT_EQ(bm->winaud->plays() + bm->loseaud->plays(), 0);
}

TEST_F(BattleResult, QuitsThatDoNothingOrTurnAutoRepeatOff) {
    showscreen();
    idle().stage = 1;
    field(3);
    bm->startbattle();
    bm->startbat();
    bm->quitbattle();
    w.engine.advanceSeconds(0.5);
    EXPECT_TRUE(bm->started);
    EXPECT_FALSE(bm->heroes.empty());

    // The mines end as a mines loss: the win animation and the key chance.
    idle().stage = 2;
    bm->battletype = 7;
    const uint64_t s = seedfor(5, true);
    newevents& ev = mode<newevents>("newevents");
    ev.keys = 0;
    bm->quitbattle();
    w.engine.random().seed(s);
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(bm->started);
    EXPECT_TRUE(winani().isPlaying());
    EXPECT_EQ(ev.keys, 1);
}

}  // namespace
}  // namespace gm
