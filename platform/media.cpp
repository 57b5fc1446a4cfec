#include "platform/media.h"

namespace gm {

void Animator::play(const std::string& state) {
    state_ = state;
    t_ = 0;
}

void Animator::update(float dt) {
    auto it = lengths.find(state_);
    const float len = it == lengths.end() || it->second <= 0 ? 1.0f : it->second;
    t_ += dt * speed / len;
}

void Animation::play(const std::string& name) {
    current_ = name.empty() ? clip : name;
    playing_ = true;
    t_ = 0;
}

float Animation::clipLength(const std::string& name) const {
    auto it = clips.find(name.empty() ? clip : name);
    return it == clips.end() ? 1.0f : it->second;
}

void Animation::update(float dt) {
    if (!playing_) return;
    t_ += dt;
    if (t_ >= clipLength(current_)) playing_ = false;
}

// Stopped ones wait out of the frames for the next play: a battle screen holds dozens.
void Particles::update(float dt) {
    if (!playing_) return rest(true);
    if (loop) return;
    t_ += dt * simulationSpeed;
    if (t_ >= duration) playing_ = false;
}

void AudioSource::update(float) {
    if (!playing_ || paused_) return rest(true);
    if (loop || clipLength <= 0) return;
    // Sound plays on in real time while the time scale freezes the game.
    t_ += Component::loop().unscaledDeltaTime() * pitch;
    if (t_ >= clipLength) playing_ = false;
}

}  // namespace gm
