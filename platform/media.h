#pragma once
// Animation, effects and audio as state models: no graphics or sound yet, but the state
// that game rules and front ends read (current state, progress, playing flags, volumes).
#include <map>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class Animator : public Comp<Animator> {
public:
    std::map<std::string, float> lengths;   // state name -> seconds (1 when not listed)
    float speed = 1;
    void play(const std::string& state);     // from the start
    const std::string& state() const { return state_; }
    float normalizedTime() const { return t_; }
    bool inTransition() const { return false; }
    void rebind() {   // back to the default state, from the start
        state_ = defaultState;
        t_ = 0;
    }
    void reset() {
        state_ = defaultState;
        t_ = 0;
        speed = 1;
    }
    std::string defaultState = "idle";
    void update(float dt) override;

private:
    std::string state_ = "idle";
    float t_ = 0;
};

class Animation : public Comp<Animation> {
public:
    std::map<std::string, float> clips;      // clip name -> seconds
    std::string clip = "default";            // the default clip
    void play(const std::string& name = "");
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    const std::string& current() const { return current_; }
    float clipLength(const std::string& name = "") const;
    void update(float dt) override;

private:
    bool playing_ = false;
    std::string current_;
    float t_ = 0;
};

class Particles : public Comp<Particles> {
public:
    float duration = 1;
    bool loop = false;
    float simulationSpeed = 1;
    void play() {
        playing_ = true;
        t_ = 0;
        ++plays_;
        rest(false);
    }
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    int plays() const { return plays_; }
    void update(float dt) override;

private:
    bool playing_ = false;
    float t_ = 0;
    int plays_ = 0;
};

class AudioSource : public Comp<AudioSource> {
public:
    std::string clip;
    float volume = 1, pitch = 1;
    bool loop = false;
    float clipLength = 0;        // 0: plays until stopped
    void play() {
        playing_ = true;
        paused_ = false;
        t_ = 0;
        ++plays_;
        rest(false);
    }
    void stop() { playing_ = paused_ = false; }
    void pause() {
        if (playing_) paused_ = true;
    }
    void resume() {
        paused_ = false;
        rest(false);
    }
    bool isPlaying() const { return playing_ && !paused_; }
    bool paused() const { return paused_; }
    int plays() const { return plays_; }
    void update(float dt) override;

private:
    bool playing_ = false, paused_ = false;
    float t_ = 0;
    int plays_ = 0;
};

// What draws a look: a sprite, or a skinned mesh with its materials. Front ends read the
// colours and the main texture offset.
class Renderer : public Comp<Renderer> {
public:
    bool skinned = false;                     // a skinned mesh; otherwise a sprite
    Color color;                              // the sprite's colour
    std::vector<Color> materials{Color{}};    // the skinned mesh's material colours
    float offsetx = 0, offsety = 0;           // the main material's texture offset
};

// A camera; the first one in the scene is the main camera.
class Camera : public Comp<Camera> {};

// The audio mixer: named parameters in decibels ("music", "sfx").
class Mixer {
public:
    void setFloat(const std::string& name, float db) { params_[name] = db; }
    float getFloat(const std::string& name) const {
        auto it = params_.find(name);
        return it == params_.end() ? 0.0f : it->second;
    }

private:
    std::map<std::string, float> params_;
};

}  // namespace gm
