#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/battlemode.h"
#include "battlehub.h"
#include "platform/widgets.h"

namespace gm {
namespace {

// A mode as a later feature would add one: its own component, registered by number.
class wavemode : public Comp<wavemode>, public battlemode {
public:
    std::function<void()> spawn;   // puts the next wave into `enemies`
    int waves = 2;                 // waves it refills
    bool hold = false;             // waits for the player before each wave
    bool boss = false, later = false, takeover = false;
    int refills = 0, wins = 0, losses = 0, quits = 0, handovers = 0;

    bool bossstage() const override { return boss; }
    bool laterwave() const override { return later; }
    wave refill(battlesys& bm) override {
        if (refills >= waves) return wave::none;
        ++refills;
        bm.enemies.clear();
        if (spawn) spawn();
        if (hold) {
            bm.waiting = true;
            return wave::held;
        }
        bm.ministart();
        return wave::added;
    }
    bool handover(battlesys& bm) override {
        if (!takeover) return false;
        ++handovers;
        bm.waiting = true;
        return true;
    }
    void won(battlesys&) override { ++wins; }
    void lost(battlesys&) override { ++losses; }
    void quit(battlesys&) override { ++quits; }
};

constexpr int freemode = 40;   // no mode of the game uses it

class BattleModes : public test::BattleHub {
protected:
    wavemode* m = nullptr;

    void SetUp() override {
        BattleHub::SetUp();
        unscripted({1, 3});
        battlesys::moderow r;
        r.battletype = freemode;
        r.maxround = 20;
        r.music = 5;
        r.bossstages = true;
        r.bossmusic = 6;
        r.win.animation = battlesys::endrow::anim::none;
        r.laterloss = battlesys::endrow{battlesys::endrow::anim::win};
        bm->modes.push_back(r);
        m = &w.engine.scene().create("testmode").add<wavemode>();
        m->spawn = [this] { enemy(3); };
        bm->addmode(freemode, *m);
        bm->spds[0]->setActive(true);
        bm->spds[1]->setActive(false);
        bm->spds[2]->setActive(false);
        showscreen();
    }

    // A tough hero of the player against one enemy, started in `mode`.
    void go(int mode = freemode) {
        place(0, 0, 1);
        enemy(3);
        begin(mode, 2.7);
        unit(0).maxhealth = unit(0).health = 1e9f;
    }
    void killenemies() {
        for (const Ref<hero>& e : bm->enemies)
            if (e) e->health = 0;
    }
    bool anyliving() const {
        for (const Ref<hero>& e : bm->enemies)
            if (e && e->health > 0) return true;
        return false;
    }
};

TEST_F(BattleModes, ARegisteredModeSetsUpRefillsTwiceAndWins) {
    m->boss = true;
    go();
    // Set-up: its row's boss stage values and the boss layout, asked of the mode.
    EXPECT_EQ(bm->aud->clip, bm->clips[6]);
    EXPECT_EQ(unit(0).object().position, bm->posally2[0]->position);
    ASSERT_TRUE(bm->started);
    for (int wave = 1; wave <= 2; ++wave) {
        killenemies();
        w.engine.advanceSeconds(1);
        EXPECT_EQ(m->refills, wave);
        EXPECT_TRUE(anyliving()) << wave;
        EXPECT_TRUE(bm->started) << wave;
        EXPECT_FALSE(bm->isInvoking("winf")) << wave;
    }
    killenemies();
    w.engine.advanceSeconds(0.7);
    ASSERT_TRUE(bm->isInvoking("winf"));
    w.engine.advanceSeconds(1);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(m->refills, 2);
    EXPECT_EQ(m->wins, 1);
    EXPECT_EQ(m->losses, 0);
    // The row's win has no end animation.
    EXPECT_FALSE(bm->win->isPlaying());
    EXPECT_TRUE(bm->heroes.empty());
}

TEST_F(BattleModes, AWaveThatBringsNoEnemyIsNoneAndTheBattleIsWonASecondLater) {
    m->spawn = nullptr;
    go();
    killenemies();
    // The check at the next step finds the wave empty.
    for (int i = 0; i < 60 && !bm->isInvoking("winf"); ++i) w.engine.advanceFrames(1);
    ASSERT_TRUE(bm->isInvoking("winf"));
    EXPECT_EQ(m->refills, 1);
    w.engine.advanceSeconds(0.95);
    EXPECT_TRUE(bm->started);
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(m->refills, 1);
    EXPECT_EQ(m->wins, 1);
}

TEST_F(BattleModes, AHeldWaveWaitsUntilTheModeResumes) {
    m->hold = true;
    m->waves = 1;
    go();
    killenemies();
    w.engine.advanceSeconds(5);
    EXPECT_EQ(m->refills, 1);
    EXPECT_TRUE(bm->waiting);
    EXPECT_TRUE(bm->started);
    EXPECT_FALSE(bm->isInvoking("winf"));
    bm->ministart();   // the player picked
    w.engine.advanceSeconds(0.2);
    EXPECT_FALSE(bm->waiting);
    killenemies();
    w.engine.advanceSeconds(3);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(m->wins, 1);
}

TEST_F(BattleModes, HandOverLossAfterTheFirstWaveAndQuit) {
    m->takeover = true;
    go();
    unit(0).health = 0;
    EXPECT_EQ(bm->checkresult(), 1);
    EXPECT_EQ(m->handovers, 1);
    EXPECT_FALSE(bm->isInvoking("losef"));
    // Held, the mode does not take over again: the battle is lost.
    EXPECT_EQ(bm->checkresult(), bm->varies);
    EXPECT_EQ(m->handovers, 1);
    m->later = true;
    w.engine.advanceSeconds(1.1);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(m->losses, 1);
    // Lost past the first wave: the row's later loss (the win animation).
    EXPECT_TRUE(bm->win->isPlaying());
    EXPECT_FALSE(bm->lose->isPlaying());

    m->takeover = false;
    go();
    bm->quitbattle();
    w.engine.advanceSeconds(0.3);
    EXPECT_EQ(m->quits, 1);
    EXPECT_EQ(m->losses, 2);
    EXPECT_FALSE(bm->started);
}

TEST_F(BattleModes, AnUnregisteredOrGoneModeGetsThePlainPath) {
    // A number nothing registered: no refill, a plain win.
    go(41);
    EXPECT_EQ(bm->mode(), nullptr);
    killenemies();
    w.engine.advanceSeconds(2);
    EXPECT_FALSE(bm->started);
    EXPECT_EQ(m->refills + m->wins, 0);

    // A mode whose component is gone is no longer asked.
    w.engine.scene().destroy(&m->object());
    w.engine.advanceFrames(1);
    bm->battletype = freemode;
    EXPECT_EQ(bm->mode(), nullptr);
    go();
    unit(0).health = 0;
    w.engine.advanceSeconds(2);
    EXPECT_FALSE(bm->started);
    EXPECT_TRUE(bm->lose->isPlaying());
}

}  // namespace
}  // namespace gm
