#include <gtest/gtest.h>

#include "battle/effects.h"
#include "battlehub.h"
#include "gear/smallhero.h"
#include "platform/media.h"

namespace gm {
namespace {

using test::BattleHub;

TEST_F(BattleHub, BossBarFollowsItsUnit) {
    showscreen();
    hero& boss = enemy(40, 10, 0, 800);
    gm::bosshp& bar = *bm->bosshp;
    bar.ani->clips["default"] = 0.5f;
    bar.setoz(boss);
    EXPECT_TRUE(w.shown("battle/bosshp"));
    EXPECT_TRUE(bar.ani->isPlaying());
    boss.health = 400;
    // Nothing moves while the show animation plays.
    w.engine.advanceSeconds(0.3);
    EXPECT_EQ(bar.fillz->fill(), 1);
    w.engine.advanceSeconds(0.25);
    EXPECT_FLOAT_EQ(bar.fillz->fill(), 0.5f);
    boss.health = -20;
    w.engine.advanceFrames(1);
    EXPECT_EQ(bar.fillz->fill(), 0);
    // The skill fill rises at half a bar per second and drops at once.
    boss.skillbar = 100;
    w.engine.advanceSeconds(1.0);
    EXPECT_NEAR(bar.fillz2->fill(), 0.5f, 0.01f);
    w.engine.advanceSeconds(1.0);
    EXPECT_NEAR(bar.fillz2->fill(), 1.0f, 0.01f);
    boss.skillbar = 30;
    w.engine.advanceFrames(1);
    EXPECT_FLOAT_EQ(bar.fillz2->fill(), 0.3f);
    // again() heals the boss to full and replays the animation.
    bar.again();
    EXPECT_EQ(boss.health, boss.maxhealth);
    EXPECT_TRUE(bar.ani->isPlaying());
    // A removed boss leaves the bar as it was.
    w.engine.scene().destroy(&boss.object());
    w.engine.advanceSeconds(1);
    EXPECT_FLOAT_EQ(bar.fillz2->fill(), 0.3f);
}

TEST_F(BattleHub, StunProofBossesShakeStunsOffNextFrame) {
    showscreen();
    hero& boss = enemy(40);
    boss.object().add<stunimmu>().hero = boss;
    boss.stun = 2;
    boss.buffsanddebuffsafteraettack();
    EXPECT_TRUE(boss.sm[0]->object().activeSelf());
    w.engine.advanceFrames(2);
    EXPECT_EQ(boss.stun, 0);
    EXPECT_FALSE(boss.sm[0]->object().activeSelf());
}

TEST_F(BattleHub, EffectComponents) {
    Scene& scene = w.engine.scene();
    // customdest: gone `timer` s after it starts.
    Object& fx = scene.create("fx");
    fx.add<customdest>().timer = 1.5f;
    Ref<Object> fxr(fx);
    w.engine.advanceSeconds(1.45);
    EXPECT_TRUE(fxr);
    w.engine.advanceSeconds(0.1);
    EXPECT_FALSE(fxr);

    // tazo_rotate: degrees per second of frame time.
    Object& spin = scene.create("spin");
    tazo_rotate& r = spin.add<tazo_rotate>();
    r.rotate_z = 90;
    r.rotate_x = -30;
    w.engine.advanceSeconds(1);
    EXPECT_NEAR(spin.rotation.z, 90, 0.5f);
    EXPECT_NEAR(spin.rotation.x, -30, 0.5f);

    // AniPlay: the first particle effect among the children, hidden ones included.
    Object& ap = scene.create("aniplay");
    Object& hiddenfx = ap.addChild("a");
    hiddenfx.setActive(false);
    Particles& first = hiddenfx.addChild("p").add<Particles>();
    ap.addChild("b").add<Particles>();
    AniPlay& play = ap.add<AniPlay>();
    w.engine.advanceFrames(1);
    play.goes();
    EXPECT_EQ(first.plays(), 1);

    // testz: each step hides the current look's object and shows the next; the last stays.
    Object& tz = scene.create("testz");
    for (int i = 0; i < 3; ++i) {
        Object& look = tz.addChild("look" + std::to_string(i));
        look.setActive(i == 0);
        look.addChild("model").add<Animator>();
    }
    testz& t = tz.add<testz>();
    w.engine.advanceFrames(1);
    ASSERT_EQ(t.anis.size(), 3u);
    t.dnext();
    EXPECT_FALSE(tz.child("look0")->activeSelf());
    EXPECT_TRUE(tz.child("look1")->activeSelf());
    t.dnext();
    t.dnext();
    EXPECT_EQ(t.index, 2);
    EXPECT_TRUE(tz.child("look2")->activeSelf());
}

TEST_F(BattleHub, BillboardsFaceTheCameraAndScrollersSetTheirOffset) {
    Scene& scene = w.engine.scene();
    Object* cam = scene.find("camera");
    ASSERT_NE(cam, nullptr);
    cam->rotation = {10, 20, 30};
    Object& board = scene.create("board");
    board.add<BillBoard>();
    Object& water = scene.create("water");
    Renderer& r = water.add<Renderer>();
    New_UVScroller& uv = water.add<New_UVScroller>();
    uv.speedx = 1;
    w.engine.advanceFrames(1);
    EXPECT_EQ(board.rotation, (Vec3{10, 20, 30}));
    cam->rotation = {0, 90, 0};
    w.engine.advanceSeconds(1);
    EXPECT_EQ(board.rotation, (Vec3{0, 90, 0}));
    // Set, not accumulated: the same offset however long it runs.
    EXPECT_FLOAT_EQ(r.offsetx, 0.02f);
    EXPECT_FLOAT_EQ(r.offsety, 0.01f);
}

TEST_F(BattleHub, FadeOutStepsDownTheOpacity) {
    showscreen();
    hero& sprites = enemy(2);
    ASSERT_EQ(sprites.hpz.size(), 1u);
    ASSERT_EQ(sprites.bars.size(), 2u);
    sprites.d1();
    EXPECT_FLOAT_EQ(sprites.hpz[0]->color.a, 1);
    EXPECT_EQ(sprites.value, 243);
    w.engine.advanceSeconds(0.125);
    EXPECT_FLOAT_EQ(sprites.hpz[0]->color.a, 243 / 255.0f);
    EXPECT_FLOAT_EQ(sprites.bars[1]->color.a, 243 / 255.0f);
    // From 255 it would take 21 steps, the last at opacity 15.
    w.engine.advanceSeconds(3);
    EXPECT_EQ(sprites.value, 3);
    EXPECT_FLOAT_EQ(sprites.hpz[0]->color.a, 15 / 255.0f);
    EXPECT_FALSE(sprites.isInvoking("d1"));

    // A 3D look fades every material of its skinned mesh.
    Object& o = w.engine.scene().instantiate(tmpl(2).object(), bm->parentzo.get());
    o.setActive(true);
    hero& mesh = *o.get<hero>();
    mesh.deathtype = true;
    Renderer& skin = mesh.anis()[0]->addChild("mesh").add<Renderer>();
    skin.skinned = true;
    skin.materials.assign(2, Color{});
    mesh.bm = *bm;
    mesh.launch(0, 1, 1);
    ASSERT_EQ(mesh.skinz.get(), &skin);
    EXPECT_TRUE(mesh.hpz.empty());
    mesh.value = 100;
    mesh.d1();
    EXPECT_FLOAT_EQ(skin.materials[1].a, 100 / 255.0f);
    EXPECT_EQ(mesh.anis()[0]->get<Renderer>()->color.a, 1);
}

}  // namespace
}  // namespace gm
