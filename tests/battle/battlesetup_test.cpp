/*
 * Follows a battle from the saved lineup to the running loop: roster slots become units, units get
 * their stats, form and look, and starting the battle applies the row of its mode. Most tests
 * share the fixture's world `w` and its battle `bm`, fill positions with `place` and foes with
 * `enemy`, then call readynormal before startbattle. Loops over cases reuse that one battle, so
 * they reset its lists, timers and flags before each round. The last test leaves the fixture aside
 * and builds an engine for each altered copy of the data file, checking what the error says.
 */
#include <gtest/gtest.h>
#include "testpaths.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "battle/build_battle.h"
#include "battle/effects.h"
#include "battle/skill.h"
#include "battlehub.h"
#include "gear/items.h"
#include "gear/smallhero.h"
#include "heroes/mainhero.h"
#include "platform/engine.h"

namespace gm {
namespace {

using test::BattleHub;

// The lineup stat of a base value, worked out the long way: B + B / 100 x L x rank x 0.5 + item.
float expected(float base, int lvl, int item) {
    // Integer division steps the rank every 50 levels: 50 gives 1, 51 gives 1 + 50 / 50 = 2, and
    // 233 gives 1 + 232 / 50 = 5.
    const int rank = lvl <= 50 ? 1 : 1 + (lvl - 1) / 50;
    // The item is added last and is not scaled by level. At level 233 the base grows by 233 x 5 x
    // 0.5 = 582.5 percent, so the result is 6.825 times the base plus the item.
    return base + base / 100.0f * static_cast<float>(lvl) * static_cast<float>(rank) * 0.5f + static_cast<float>(item);
}

TEST_F(BattleHub, LineupPositionsBecomeUnitsInOrder) {
    // The arguments are the lineup position, the roster slot and the kind; level and form may
    // follow. Position and slot differ here so that a mix-up of the two would show.
    place(1, 10, 3);
    place(4, 11, 7);
    place(7, 12, 12);
    bm->battletype = 0;
    bm->readynormal();
    ASSERT_EQ(bm->heroes.size(), 3u);
    const int positions[] = {1, 4, 7};
    for (size_t i = 0; i < 3; ++i) {
        hero& u = unit(i);
        const int p = positions[i];
        EXPECT_EQ(u.ownindex, p);
        // The drawing order follows the position, not the place in the list: the second unit
        // stands at position 4 and gets 7.
        EXPECT_EQ(u.sortcontrol->sortingOrder, p + 3);
        EXPECT_EQ(u.object().position, bm->posally[static_cast<size_t>(p)]->position);
        EXPECT_EQ(u.object().parent(), bm->parentzo.get());
        EXPECT_EQ(u.extravalue, 0);
        EXPECT_EQ(u.sortcontrol->rotation, (Vec3{0, 179, 0}));
        EXPECT_EQ(u.bm.get(), bm);
    }
    EXPECT_EQ(unit(0).heroname, tmpl(3).heroname);
    EXPECT_EQ(unit(2).heroname, tmpl(12).heroname);
    // The templates themselves are untouched.
    EXPECT_FALSE(tmpl(3).object().activeSelf());
    // Health is filled in when a unit is set up, so a value here would mean that set-up ran on the
    // template instead of its copy.
    EXPECT_EQ(tmpl(3).health, 0);
}

TEST_F(BattleHub, LevelledStatsWithItems) {
    struct Case {
        int lvl, eq1, eq2, eq3, eq4;
    };
    // Levels 50 and 51 lie on either side of a rank step, and 233 is well past several. The four
    // items differ within a row, so an item counted for the wrong stat is noticed.
    const Case cases[] = {{50, 0, 0, 0, 0}, {51, 0, 0, 0, 0}, {1, 3, 7, 40, 12}, {233, 120, 80, 1, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lvl);
        bm->heroes.clear();
        place(0, 0, 22, c.lvl);
        roster().eq1[0] = c.eq1;
        roster().eq2[0] = c.eq2;
        roster().eq3[0] = c.eq3;
        roster().eq4[0] = c.eq4;
        bm->readynormal();
        ASSERT_EQ(bm->heroes.size(), 1u);
        const hero& t = tmpl(22);
        hero& u = unit(0);
        EXPECT_FLOAT_EQ(u.maxhealth, expected(t.maxhealth, c.lvl, items::getstats(0, c.eq1)));
        EXPECT_FLOAT_EQ(u.dmg, expected(t.dmg, c.lvl, items::getstats(1, c.eq2)));
        EXPECT_FLOAT_EQ(u.defence, expected(t.defence, c.lvl, items::getstats(2, c.eq3)));
        EXPECT_FLOAT_EQ(u.speed, expected(t.speed, c.lvl, items::getstats(3, c.eq4)));
        EXPECT_EQ(u.health, u.maxhealth);
        EXPECT_EQ(u.showlevel->text(), std::to_string(c.lvl));
        // Clearing the list at the next case only drops the references. The unit itself would stay
        // in the scene, so it is destroyed here.
        u.object().scene().destroy(&u.object());
    }
    // Level 50 is rank 1 (a quarter on top), level 51 rank 2 (0.51 on top).
    EXPECT_FLOAT_EQ(expected(100, 50, 0), 125);
    EXPECT_FLOAT_EQ(expected(100, 51, 0), 151);
}

// The first rune row raises dmgreduc from level 101 and the second dmgignore from level 301, each
// by 0.0025 a rune on top of 1.
TEST_F(BattleHub, RunesCountFromLevel101And301) {
    struct Case {
        int lvl;
        float reduc, ignore;
    };
    // Eight runes give 1.02 and four give 1.01. The levels sit directly before and on each
    // threshold, and both rows are filled in every case, so only the level can keep one from
    // counting.
    const Case cases[] = {{100, 1, 1}, {101, 1 + 8 * 0.0025f, 1}, {300, 1 + 8 * 0.0025f, 1}, {301, 1 + 8 * 0.0025f, 1 + 4 * 0.0025f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lvl);
        bm->heroes.clear();
        place(0, 0, 5, c.lvl);
        roster().herorunes1[0] = 8;
        roster().herorunes2[0] = 4;
        bm->readynormal();
        EXPECT_FLOAT_EQ(unit(0).dmgreduc, c.reduc);
        EXPECT_FLOAT_EQ(unit(0).dmgignore, c.ignore);
    }
}

// The choices and the artifact are stored by roster slot (4), not by lineup position (2), and must
// reach the unit that was made from that slot.
TEST_F(BattleHub, FormsTranscendChoicesAndVoidAreCopied) {
    place(2, 4, 30, 10, 4);
    roster().voidf[4] = 28;   // level-7 health artifact
    roster().tskill1[4] = 2;
    roster().tskill5[4] = 1;
    roster().tskill7[4] = 3;
    bm->readynormal();
    hero& u = unit(0);
    EXPECT_EQ(u.voidz, 28);
    EXPECT_EQ(u.passive->form, 4);
    EXPECT_EQ(u.tskill1, 2);
    EXPECT_EQ(u.tskill5, 1);
    EXPECT_EQ(u.tskill7, 3);
    // A player's form 4 is x1.5 and the artifact x2.2 on top: 3.3 times the written health.
    const float written = expected(tmpl(30).maxhealth, 10, 0);
    // The two factors multiply, 1.5 x 2.2 = 3.3. The ratio is compared with a small tolerance
    // because the float products may round differently.
    EXPECT_NEAR(u.maxhealth / written, 3.3f, 1e-5f);
    EXPECT_EQ(u.health, u.maxhealth);
    // The health artifact leaves the attack alone, so only the form factor remains: (4 - 2) x 0.25
    // + 1 = 1.5.
    EXPECT_NEAR(u.dmg / expected(tmpl(30).dmg, 10, 0), 1.5f, 1e-6f);
}

// In mode 18 kind 29 is left out while 30 and 54 fight. Two sorts of empty place are tried as
// well: a position whose roster slot holds no hero, and a position that points at no slot.
TEST_F(BattleHub, EmptyPositionsAndXBattleKindsAreLeftOut) {
    place(0, 0, 29);
    place(1, 1, 30);
    place(2, 2, 54);
    place(3, 3, 0);
    roster().heroesindex[3] = -1;   // an emptied slot still in the lineup
    lu().lineupindex[4] = -1;
    bm->battletype = 18;
    bm->readynormal();
    ASSERT_EQ(bm->heroes.size(), 2u);
    EXPECT_EQ(unit(0).heroname, tmpl(30).heroname);
    // A unit that is left out does not shift the others: the first one in the list still stands at
    // position 1.
    EXPECT_EQ(unit(0).ownindex, 1);
    EXPECT_EQ(unit(1).heroname, tmpl(54).heroname);
    // Outside the X-battle the low kind fights.
    bm->heroes.clear();
    bm->battletype = 3;
    bm->readynormal();
    // Kinds 29, 30 and 54. Both empty places are skipped in this mode too.
    EXPECT_EQ(bm->heroes.size(), 3u);
}

TEST_F(BattleHub, VoidArtifactMultipliesOneStat) {
    struct Case {
        int kind;
        float health, attack, defence, speed;
    };
    // In these rows the kind modulo 4 picks the stat: 0 health, 1 attack, 2 defence, 3 speed. So
    // 26 (remainder 2) raises defence and 31 (remainder 3) speed. The values -1, 32 and 100 lie
    // outside the artifacts and must change nothing.
    const Case cases[] = {
        {-1, 1, 1, 1, 1},     {0, 1.1f, 1, 1, 1},   {31, 1, 1, 1, 2.62f}, {29, 1, 1.65f, 1, 1},
        {26, 1, 1, 2.2f, 1},  {24, 2.0f, 1, 1, 1},  {23, 1, 1, 1, 2.0f},  {32, 1, 1, 1, 1},
        {100, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        hero& u = enemy(1);
        u.maxhealth = 200;
        u.dmg = 50;
        u.defence = 20;
        u.speed = 80;
        u.voidz = c.kind;
        u.skills->voidzactivate();
        EXPECT_FLOAT_EQ(u.maxhealth, 200 * c.health);
        EXPECT_FLOAT_EQ(u.dmg, 50 * c.attack);
        EXPECT_FLOAT_EQ(u.defence, 20 * c.defence);
        EXPECT_FLOAT_EQ(u.speed, 80 * c.speed);
    }
}

TEST_F(BattleHub, SetUpByForm) {
    // An enemy of form 3: first awakening effect, x1.1, last look, level text.
    Object& o = w.engine.scene().instantiate(tmpl(8).object(), bm->parentzo.get());
    // The template is inactive, so its copy is switched on before it is set up.
    o.setActive(true);
    hero& e = *o.get<hero>();
    e.bm = *bm;
    e.maxhealth = 100;
    e.dmg = 10;
    e.defence = 5;
    e.speed = 20;
    // The arguments are form 3, level 40 and a side of 2, which makes it an enemy (extravalue 1).
    // The stats are written beforehand because this call multiplies what it finds and then fills
    // health from the raised maximum.
    e.launch(3, 40, 2);
    EXPECT_EQ(e.extravalue, 1);
    // An enemy's form has its own factor: the formula for the player's forms, used further down,
    // would give 1.25 here.
    EXPECT_FLOAT_EQ(e.maxhealth, 110);
    EXPECT_FLOAT_EQ(e.health, 110);
    EXPECT_FLOAT_EQ(e.speed, 22);
    EXPECT_EQ(e.showlevel->text(), "40");
    EXPECT_TRUE(e.anis()[2]->activeSelf());
    EXPECT_FALSE(e.anis()[0]->activeSelf());
    // `ani` has to follow the look that is shown, or attacks would animate a hidden one.
    EXPECT_EQ(e.ani.get(), e.anis()[2]->get<Animator>());
    EXPECT_EQ(e.passive->form, 3);
    EXPECT_EQ(e.sortcontrol->rotation, Vec3{});   // enemies are not turned
    ASSERT_EQ(e.hitob->childCount(), 1u);
    Object* fx = e.hitob->childAt(0);
    EXPECT_EQ(fx->name(), "awaken0");
    EXPECT_TRUE(fx->activeSelf());
    ASSERT_NE(fx->get<customdest>(), nullptr);
    EXPECT_EQ(fx->get<customdest>()->timer, 4);
    // The awakening effect removes itself 4 s after it starts, with the battle screen.
    showscreen();
    w.engine.advanceSeconds(3.9);
    EXPECT_EQ(e.hitob->childCount(), 1u);
    w.engine.advanceSeconds(0.2);
    EXPECT_EQ(e.hitob->childCount(), 0u);

    // A player's form 12 takes the last effect and (12 - 2) x 0.25 + 1 = 3.5.
    place(0, 0, 8, 0, 12);
    bm->readynormal();
    hero& p = unit(0);
    // The unit is placed at level 0, where the level adds nothing to the base, so the form factor
    // can be read off alone.
    EXPECT_FLOAT_EQ(p.speed, tmpl(8).speed * 3.5f);
    EXPECT_EQ(p.hitob->childAt(0)->name(), "awaken6");
    EXPECT_EQ(p.sortcontrol->rotation, (Vec3{0, 179, 0}));
    // Level 0 shows an empty text, not "0".
    EXPECT_EQ(p.showlevel->text(), "");

    // Form 1: its own look and no factor.
    hero& f1 = enemy(8, 20, 1);
    EXPECT_TRUE(f1.anis()[1]->activeSelf());
    EXPECT_FALSE(f1.anis()[2]->activeSelf());
    EXPECT_FLOAT_EQ(f1.speed, 20);
    EXPECT_EQ(f1.hitob->childCount(), 0u);
}

TEST_F(BattleHub, TargetIsTheFirstLivingFoe) {
    place(0, 0, 1);
    place(1, 1, 2);
    bm->readynormal();
    hero& a = enemy(3);
    hero& b = enemy(4);
    a.health = 0;
    // The first enemy in the list is dead and must be passed over for the second.
    unit(0).rdyforatk();
    EXPECT_EQ(unit(0).target.get(), &b);
    // An enemy looks among the player's units, again from the front of the list: it takes unit 0
    // although unit 1 lives too.
    b.rdyforatk();
    EXPECT_EQ(b.target.get(), &unit(0));
    // No living foe: the old target stays.
    b.health = -5;
    unit(0).rdyforatk();
    EXPECT_EQ(unit(0).target.get(), &b);
    // Neither side: nothing is chosen.
    unit(1).extravalue = 4;
    unit(1).rdyforatk();
    EXPECT_FALSE(unit(1).target);
}

TEST_F(BattleHub, TurnGateSpendsStunOrImmunity) {
    hero& u = enemy(2);
    u.stun = 2;
    bm->turntimer = 3;
    u.launch();
    // launch() without arguments is the unit's turn, not its set-up. The stunned unit pays one of
    // its two stuns for it, and the turn timer falls from 3 to 0.1 so that the battle does not
    // wait for an attack that never comes.
    EXPECT_EQ(u.stun, 1);
    EXPECT_FLOAT_EQ(bm->turntimer, 0.1f);
    EXPECT_EQ(u.skillbar, 0);   // no attack
    EXPECT_TRUE(u.sm[0]->object().activeSelf());
    EXPECT_EQ(u.sm[0]->showlevel->text(), "1");
    EXPECT_NE(u.stunob.get(), nullptr);
    EXPECT_EQ(u.stunob->parent(), u.stunplace.get());

    // One stun is still left from above. Immunity is spent first and wipes it out, so the unit
    // attacks: the skill bar gains 30 and the timer keeps its 3.
    u.stunimmunity = 1;
    bm->turntimer = 3;
    u.launch();
    EXPECT_EQ(u.stunimmunity, 0);
    EXPECT_EQ(u.stun, 0);
    EXPECT_EQ(u.skillbar, 30);   // it attacked
    EXPECT_FLOAT_EQ(bm->turntimer, 3);
    EXPECT_FALSE(u.sm[0]->object().activeSelf());
    w.engine.advanceFrames(1);
    EXPECT_FALSE(u.stunob);   // the stun effect goes with the icon
}

TEST_F(BattleHub, StatusIconsShowTheirCounts) {
    hero& u = enemy(2);
    u.invisible = 2;
    u.turndmgtoheal = 0;
    u.buffsanddebuffs();
    // The icons are addressed by index: 0 is the stun, 1 invisible, 2 the stun immunity and 3
    // turndmgtoheal. A count of 0 hides its icon.
    EXPECT_TRUE(u.sm[1]->object().activeSelf());
    EXPECT_EQ(u.sm[1]->showlevel->text(), "2");
    EXPECT_FALSE(u.sm[3]->object().activeSelf());
    // A stun under immunity shows the immunity, not the stun.
    u.stun = 3;
    u.stunimmunity = 1;
    u.buffsanddebuffsafteraettack();
    EXPECT_FALSE(u.sm[0]->object().activeSelf());
    EXPECT_TRUE(u.sm[2]->object().activeSelf());
    EXPECT_FALSE(u.stunob);
    // The per-frame update drops the stun itself, without refreshing the icons.
    showscreen();
    w.engine.advanceFrames(1);
    EXPECT_EQ(u.stun, 0);
}

TEST_F(BattleHub, FloatingTextsLiveTwoSeconds) {
    hero& u = enemy(2);
    u.hitob->position = {3, 4, 0};
    // The returned reference points at the animator inside the text object, so it turns empty when
    // the text is destroyed. That is how the lifetime is measured below.
    Ref<Animator> a = u.createmad();
    ASSERT_TRUE(a);
    Object* t = a->object().parent();
    EXPECT_EQ(t->parent(), bm->layers.get());
    EXPECT_EQ(t->position, (Vec3{3, 4, 0}));
    w.engine.advanceSeconds(1.95);
    EXPECT_TRUE(a);
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(a);
}

TEST_F(BattleHub, SkillBarPictureCreepsUp) {
    showscreen();
    hero& u = enemy(2);
    u.skillbar = 50;
    w.engine.advanceSeconds(0.5);
    // The picture rises by half a bar per second, 0.25 after half a second, and stops at skillbar
    // / 100 = 0.5. The tolerance leaves room for a frame's step.
    EXPECT_NEAR(u.showskillbar->fill(), 0.25f, 0.02f);
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(u.showskillbar->fill(), 0.5f, 0.01f);
    // It never shrinks by itself, and a dead unit's bar stays.
    u.skillbar = 10;
    w.engine.advanceSeconds(0.5);
    EXPECT_GE(u.showskillbar->fill(), 0.5f);
    u.health = 0;
    // A living unit's picture would climb towards this value, so a fill that stays put shows that
    // the dead unit is no longer updated.
    u.skillbar = 100;
    const float before = u.showskillbar->fill();
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(u.showskillbar->fill(), before);
}

// --- the mode table ---

struct ModeCase {
    // The idle stage matters to the mode 0 rows and the training index to the mode 8 rows.
    // Elsewhere the stage is 5, because stage 1 would hold the battle's start back.
    int mode, idlestage, trainindex;
    int maxround;
    // True for the boss layout: the round display at `two` and the units on `posally2`, instead of
    // `one` and `posally`.
    bool boss;
    const char* clip;
    const char* background;
    float volume;
    const char* wave;
};

TEST_F(BattleHub, StartBattleAppliesTheModeTable) {
    const ModeCase cases[] = {
        {0, 100, 0, 20, true, "battle-idleboss", "bg-boss", 0.4f, ""},
        {0, 101, 0, 20, false, "battle-idle", "bg-plains", 0.4f, ""},
        {2, 5, 0, 25, false, "battle-dungeon", "bg-cave", 0.3f, "Wave  1"},
        {6, 5, 0, 20, true, "battle-raid", "bg-void", 0.3f, "Phase:  1"},
        {7, 5, 0, 10, true, "battle-mines", "bg-mine", 0.3f, "Wave 1"},
        {8, 5, 4, 20, true, "battle-training", "bg-arena", 0.2f, ""},
        {8, 5, 5, 20, false, "battle-training", "bg-cave", 0.2f, ""},
        {10, 5, 0, 500, false, "battle-duels", "bg-castle", 0.5f, ""},
        {14, 5, 0, 4, true, "battle-arena", "bg-void", 0.4f, ""},
        {16, 5, 0, 4, true, "battle-mines", "bg-boss", 0.4f, ""},
        {19, 5, 0, 50, false, "battle-ascension", "bg-tower", 0.4f, "Floor 1"},
        {20, 5, 0, 20, true, "battle-rift", "bg-void", 0.4f, "Phase 1"},
        {21, 5, 0, 100, false, "battle-lair", "bg-tower", 0.4f, "Wave 1"},
    };
    place(3, 0, 1);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.idlestage << " index " << c.trainindex);
        bm->heroes.clear();
        bm->enemies.clear();
        bm->started = false;
        // The previous case left its delayed start pending. Uncancelled, it could fire during a
        // later one.
        bm->cancelInvoke();
        idle().stage = c.idlestage;
        train().trainindex = c.trainindex;
        // Leftover text makes the rows with an empty wave meaningful: the start has to clear it.
        bm->showwave->setText("old");
        bm->battletype = c.mode;
        enemy(2);
        bm->readynormal();
        bm->startbattle();
        EXPECT_EQ(bm->maxround, c.maxround);
        EXPECT_EQ(bm->showroundsob->position, (c.boss ? bm->two : bm->one)->position);
        EXPECT_EQ(unit(0).object().position, (c.boss ? bm->posally2 : bm->posally)[3]->position);
        EXPECT_EQ(bm->aud->clip, c.clip);
        EXPECT_FLOAT_EQ(bm->aud->volume, c.volume);
        EXPECT_FALSE(bm->aud->isPlaying());   // assigned, not started
        EXPECT_EQ(bm->bg->sprite, c.background);
        EXPECT_EQ(bm->showwave->text(), c.wave);
        EXPECT_EQ(bm->round, 1);
        EXPECT_EQ(bm->showrounds->text(), "Round 1");
        EXPECT_TRUE(w.shown("battle"));
        // Only the menus are hidden. Their parent stays active, as the last check of the case
        // shows.
        EXPECT_FALSE(w.find("mainob/menus")->activeSelf());
        EXPECT_TRUE(w.shown("mainob"));
    }
}

TEST_F(BattleHub, AModeOutsideTheTableGetsOnlyTheCommonSteps) {
    place(0, 0, 1);
    bm->readynormal();
    // Values that a mode row would overwrite. They have to survive the start, while the wave text
    // is cleared and the round text is set for any mode.
    bm->maxround = 7;
    bm->aud->clip = "before";
    bm->bg->sprite = "before";
    bm->showwave->setText("old");
    bm->battletype = 4;
    bm->startbattle();
    EXPECT_EQ(bm->maxround, 7);
    EXPECT_EQ(bm->aud->clip, "before");
    EXPECT_EQ(bm->bg->sprite, "before");
    EXPECT_EQ(bm->showwave->text(), "");
    EXPECT_EQ(bm->showrounds->text(), "Round 1");
    EXPECT_EQ(unit(0).object().position, bm->posally[0]->position);
    // Without a row the loop still starts by itself, after 2 s.
    w.engine.advanceSeconds(2.05);
    EXPECT_TRUE(bm->started);
}

TEST_F(BattleHub, WorldRaidAndLairHideTheirScreensAndRaidBindsTheBossBar) {
    Object& a = w.engine.scene().create("raidhidden");
    bm->tobeclose = {ObjRef(a)};
    place(0, 0, 1);
    // Mode 3 is the counterexample: its start leaves the listed object visible and the boss bar
    // unbound.
    for (int mode : {6, 21, 3}) {
        SCOPED_TRACE(mode);
        a.setActive(true);
        bm->enemies.clear();
        bm->started = false;
        hero& boss = enemy(40);
        // Mode 6 runs first and binds the bar. Without this reset the later modes would be judged
        // by what it left behind.
        bm->bosshp->boss = {};
        bm->object().find("bosshp")->setActive(false);
        bm->battletype = mode;
        bm->startbattle();
        EXPECT_EQ(a.activeSelf(), mode == 3);
        EXPECT_EQ(bm->bosshp->boss.get(), mode == 6 ? &boss : nullptr);
        EXPECT_EQ(w.shown("battle/bosshp"), mode == 6);
    }
}

TEST_F(BattleHub, TheLoopStartsAfterTheModesDelay) {
    struct Case {
        int mode, stage;
        double start;   // seconds until started; 0: never by itself
    };
    // Mode 10 plays the start animation but waits to be started from outside. At stage 1 even
    // modes that otherwise start after 2 s wait, and the animation is not played either.
    const Case cases[] = {{0, 5, 2}, {3, 5, 2}, {20, 5, 7}, {10, 5, 0}, {0, 1, 0}, {3, 1, 0}};
    place(0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stage " << c.stage);
        bm->started = false;
        bm->cancelInvoke();
        bm->heroes.clear();
        bm->enemies.clear();
        enemy(2);
        idle().stage = c.stage;
        bm->starts->stop();
        bm->battletype = c.mode;
        bm->readynormal();
        bm->startbattle();
        EXPECT_EQ(bm->starts->isPlaying(), c.stage != 1);
        if (c.start > 0) {
            // The checks stand 0.05 s before and after the due time, so a start that comes too
            // early fails as well as one that comes too late.
            w.engine.advanceSeconds(c.start - 0.05);
            EXPECT_FALSE(bm->started);
            w.engine.advanceSeconds(0.1);
            EXPECT_TRUE(bm->started);
        } else {
            w.engine.advanceSeconds(10);
            EXPECT_FALSE(bm->started);
            // The waiting battles are not blocked: the direct call starts them at once.
            bm->startbat();
            EXPECT_TRUE(bm->started);
        }
    }
}

TEST_F(BattleHub, BattleSpeedSetsTheTimeScale) {
    struct Case {
        int mode, shown;   // shown: the speed indicator shown, -1 none
        float scale;
    };
    // Modes 21 and 6 run at double speed even with a slower indicator shown. In modes 0 and 3 the
    // scale is 1 while indicator 0 or 1 is shown, and 2 with the last one or none.
    const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 2}, {21, 0, 2}, {6, 1, 2}, {3, -1, 2}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " speed " << c.shown);
        // A shown value of -1 equals no index, so all three indicators go dark.
        for (int i = 0; i < 3; ++i) bm->spds[static_cast<size_t>(i)]->setActive(i == c.shown);
        bm->battletype = c.mode;
        bm->updt();
        EXPECT_EQ(w.engine.loop().timeScale(), c.scale);
    }
}

// --- the data file ---

TEST(BattleData, MalformedModeTableNamesFileAndEntry) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* entry;
    };
    // The number in modes[n] is the place in the file's list, not the battle type. Each edit
    // breaks one thing in an otherwise valid file, and the unedited first case proves that the
    // file itself is accepted.
    const Case cases[] = {
        {"valid", [](nlohmann::json&) {}, nullptr},
        {"cap", [](nlohmann::json& j) { j["modes"][3]["maxround"] = 0; }, "modes[3].maxround: must be 1 or more"},
        {"anchor", [](nlohmann::json& j) { j["modes"][0]["anchor"] = "three"; }, "modes[0].anchor"},
        {"clip", [](nlohmann::json& j) { j["modes"][2]["music"] = 18; }, "modes[2].music: expected 0 to 17"},
        {"twice", [](nlohmann::json& j) { j["modes"][4]["battletype"] = 0; }, "modes[4].battletype: battle mode listed twice"},
        {"clips", [](nlohmann::json& j) { j["clips"].erase(0); }, "clips: expected a list of 18 names"},
        {"boss", [](nlohmann::json& j) { j["modes"][0].erase("bossmusic"); }, "modes[0]: missing \"bossmusic\""},
        {"delay", [](nlohmann::json& j) { j["modes"][5]["startdelay"] = -1; }, "modes[5].startdelay"},
        {"centers", [](nlohmann::json& j) { j["centers"].erase(6); }, "centers: expected at least 7 center points"},
        {"point", [](nlohmann::json& j) { j["centers"][2] = {1, 2}; }, "centers[2]: expected a point [x, y, z]"},
    };
    const fs::path src = test::dataDir();
    // The last two arguments let a syntax error throw and allow comments in the file.
    nlohmann::json good = nlohmann::json::parse(std::ifstream(src / "battle.json"), nullptr, true, true);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so a broken file cannot leak into the next one.
        const fs::path d = fs::path(test::scratchDir()) / "battle-bad" / std::to_string(i++);
        fs::create_directories(d);
        // The other two data files are copied unchanged, which leaves battle.json as the only
        // possible cause of an error.
        for (const char* f : {"heroes.json", "monsters.json"})
            fs::copy_file(src / f, d / f, fs::copy_options::overwrite_existing);
        nlohmann::json j = good;
        c.breakIt(j);
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before the engine is built.
        std::ofstream(d / "battle.json") << j.dump();
        EngineOptions o;
        o.dataDir = fs::path(test::scratchDir()) / "battle-bad-engine";
        o.sceneData = d;
        Engine engine(o);
        try {
            Ref<battlesys> bm = buildBattle(engine.scene(), nullptr);
            // The message is put together only when the check fails, and then `entry` is not null,
            // so streaming it is valid.
            EXPECT_EQ(c.entry, nullptr) << "accepted a file with " << c.entry;
            EXPECT_EQ(bm->modes.size(), 19u);
        } catch (const DataError& e) {
            const std::string msg = e.what();
            // This has to be an ASSERT: searching the message for a null entry below would be
            // undefined. It also ends the remaining cases.
            ASSERT_NE(c.entry, nullptr) << msg;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for the prefix.
            EXPECT_EQ(msg.rfind("battle.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
            // A rejected file must not leave a half-built battle object in the scene.
            EXPECT_EQ(engine.scene().find("battle"), nullptr) << msg;
        }
    }
}

}  // namespace
}  // namespace gm
