/*
 * Runs animators, clip animations, particles and audio sources on an Engine and checks how each
 * measures time. The fixture supplies one object; a test adds a component to it, starts it,
 * advances the engine and reads the state between steps. Animators follow scaled time and freeze
 * at scale 0, while audio plays on. The mixer holds levels by name and needs no engine.
 */
#include "platform/media.h"

#include <gtest/gtest.h>

#include "platform/engine.h"

namespace gm {
namespace {

class MediaTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{}};
    Object& o = engine.scene().create("model");
};

TEST_F(MediaTest, AnimatorTimeFollowsScaledTimeLengthAndSpeed) {
    Animator& a = o.add<Animator>();
    a.lengths["attack"] = 0.5f;
    a.play("attack");
    EXPECT_EQ(a.state(), "attack");
    engine.advanceSeconds(0.25, 0.05f);
    // 0.25 s into a state 0.5 s long is a normalized time of 0.5.
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-5);
    engine.loop().setTimeScale(0);
    engine.advanceSeconds(1);
    EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-5);
    engine.loop().setTimeScale(2);
    a.speed = 0.5f;
    engine.advanceSeconds(0.25, 0.05f);   // 0.5 scaled s at half speed: a further 0.5
    EXPECT_NEAR(a.normalizedTime(), 1.0f, 1e-5);
    EXPECT_FALSE(a.inTransition());
    a.rebind();
    EXPECT_EQ(a.state(), "idle");
    EXPECT_EQ(a.normalizedTime(), 0);
    a.play("attack");
    // Besides returning to idle, reset leaves speed at 1 after the 0.5 set above.
    a.reset();
    EXPECT_EQ(a.state(), "idle");
    EXPECT_EQ(a.speed, 1);
}

TEST_F(MediaTest, AnimationStopsAfterItsClipAndWhenStopped) {
    Animation& an = o.add<Animation>();
    an.clips = {{"default", 1.0f}, {"check", 0.3f}};
    an.play("check");
    EXPECT_TRUE(an.isPlaying());
    EXPECT_EQ(an.current(), "check");
    EXPECT_FLOAT_EQ(an.clipLength("check"), 0.3f);
    engine.advanceSeconds(0.2);
    EXPECT_TRUE(an.isPlaying());
    engine.advanceSeconds(0.2);
    EXPECT_FALSE(an.isPlaying());
    // Without a name, play picks the clip called default, which is also first in the list here.
    an.play();
    EXPECT_EQ(an.current(), "default");
    an.stop();
    EXPECT_FALSE(an.isPlaying());
}

TEST_F(MediaTest, ParticlesRunAtTheirSimulationSpeed) {
    Particles& p = o.add<Particles>();
    p.duration = 1;
    // At half speed the 1 s duration lasts 2 s, hence running at 1.9 and over at 2.1.
    p.simulationSpeed = 0.5f;
    p.play();
    engine.advanceSeconds(1.9);
    EXPECT_TRUE(p.isPlaying());
    engine.advanceSeconds(0.2);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.plays(), 1);
    // Stopped, it waits out of the frames; played again, it runs and ends as the first time.
    engine.advanceSeconds(3);
    p.play();
    engine.advanceSeconds(1.9);
    EXPECT_TRUE(p.isPlaying());
    engine.advanceSeconds(0.2);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.plays(), 2);
}

TEST_F(MediaTest, AudioPausesResumesAndPlaysOnWhileTheGameIsFrozen) {
    AudioSource& s = o.add<AudioSource>();
    s.clip = "win";
    s.clipLength = 1;
    s.play();
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.paused());
    // Five seconds of pause use up none of the 1 s clip.
    engine.advanceSeconds(5);
    s.resume();
    EXPECT_TRUE(s.isPlaying());
    engine.loop().setTimeScale(0);
    engine.advanceSeconds(1.1);
    EXPECT_FALSE(s.isPlaying());
    // Half pitch stretches the 1 s clip to 2 s.
    s.pitch = 0.5f;
    s.play();
    engine.advanceSeconds(1.9);
    EXPECT_TRUE(s.isPlaying());
    engine.advanceSeconds(0.2);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    // Three calls of play; the resume does not count as one.
    EXPECT_EQ(s.plays(), 3);
}

TEST(Mixer, ParametersAreDecibelsByName) {
    Mixer m;
    // A parameter that was never set reads as 0.
    EXPECT_EQ(m.getFloat("music"), 0);
    m.setFloat("music", -2);
    m.setFloat("sfx", -80);
    EXPECT_EQ(m.getFloat("music"), -2);
    EXPECT_EQ(m.getFloat("sfx"), -80);
}

}  // namespace
}  // namespace gm
