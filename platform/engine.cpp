/*
 * Wires one game instance together and drives it frame by frame. Every driver, virtual or
 * real-time, ends in frameMicros(), which runs the loop, then due notifications, then a requested
 * scene rebuild.
 */
#include "platform/engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/testads.h"
#include "platform/store_desktop.h"

namespace gm {

std::filesystem::path shippedSceneData() { return GM_DATA_DIR; }


// Members initialise in header order, so opts_ is ready for those that read it. clock_ and ads_
// are still null while the Scene is constructed.
Engine::Engine(EngineOptions opts)
    : opts_(std::move(opts)),
      random_(opts_.seed),
      device_(opts_.dataDir, opts_.appVersion),
      notifications_(device_),
      creds_(opts_.dataDir / "credentials"),
      data_(opts_.sceneData),
      scene_(std::make_unique<Scene>(*this)) {
    clock_ = opts_.virtualTime ? std::make_unique<Clock>(loop_, opts_.start) : std::make_unique<Clock>();
    loop_.setUpdateHook([this](float dt) { scene_->update(dt); });
    ads_ = std::make_shared<TestAds>(*this);
}

// The scene is cleared while the other members still exist, so components can reach them during
// teardown.
Engine::~Engine() {
    loop_.setUpdateHook({});
    scene_->clear();
}

Store& Engine::store() {
    if (!store_) store_ = std::make_shared<DesktopStore>(*this);
    return *store_;
}

void Engine::buildScene() {
    if (builder_) builder_(*scene_);
}

// Only sets a flag, so the scene is not destroyed under a running component; repeated requests in
// one frame cause one rebuild.
void Engine::reloadScene() { reload_ = true; }

void Engine::frame(float dt) { frameMicros(Loop::toMicros(dt)); }

void Engine::frameMicros(int64_t us) {
    loop_.frameMicros(us);
    // The phone shows a due notification whatever the game is doing.
    if (!notifications_.pending().empty()) notifications_.deliver(clock_->nowEpoch());
    if (reload_) {
        // Reset first, so a request made during the rebuild holds for the next frame.
        reload_ = false;
        scene_->clear();
        loop_.setTimeScale(1);
        buildScene();
    }
}

void Engine::advanceFrames(int n, float dt) {
    const int64_t us = Loop::toMicros(dt);
    for (int i = 0; i < n; ++i) frameMicros(us);
}

void Engine::advanceSeconds(double seconds, float dt) {
    const int64_t end = loop_.unscaledMicros() + Loop::toMicros(seconds);
    // At least 1, so a zero dt still advances. The last frame is shortened: 1 s at 0.4 runs 0.4,
    // 0.4, 0.2.
    const int64_t step = std::max<int64_t>(1, Loop::toMicros(dt));
    while (loop_.unscaledMicros() < end) frameMicros(std::min(step, end - loop_.unscaledMicros()));
}

Engine::FramePacer Engine::realPacer() {
    using clock = std::chrono::steady_clock;
    // Shared, because copies of a std::function must see the same previous frame time. After an
    // overrun the wait ends at once and the full elapsed time is returned.
    auto last = std::make_shared<clock::time_point>(clock::now());
    return [last](double period) {
        const auto next = *last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(period));
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        const double elapsed = std::chrono::duration<double>(now - *last).count();
        *last = now;
        return elapsed;
    };
}

void Engine::runRealtime(const std::function<bool()>& stop, const std::function<void()>& perFrame, FramePacer pacer) {
    if (!pacer) pacer = realPacer();
    while (!stop()) {
        // Read every frame, so a changed cap applies from the next one.
        const int fps = loop_.targetFrameRate() > 0 ? loop_.targetFrameRate() : 60;
        frameMicros(Loop::toMicros(pacer(1.0 / fps)));
        if (perFrame) perFrame();
    }
}

}  // namespace gm
