#include "platform/engine.h"

#include <chrono>
#include <thread>

namespace gm {

Engine::Engine(EngineOptions opts)
    : opts_(std::move(opts)),
      random_(opts_.seed),
      device_(opts_.dataDir, opts_.appVersion),
      creds_(opts_.dataDir / "credentials"),
      data_(opts_.sceneData),
      scene_(std::make_unique<Scene>(*this)) {
    clock_ = opts_.virtualTime ? std::make_unique<Clock>(loop_, opts_.start) : std::make_unique<Clock>();
    loop_.setUpdateHook([this](float dt) { scene_->update(dt); });
}

Engine::~Engine() {
    loop_.setUpdateHook({});
    scene_->clear();
}

void Engine::buildScene() {
    if (builder_) builder_(*scene_);
}

void Engine::reloadScene() { reload_ = true; }

void Engine::frame(float dt) {
    loop_.frame(dt);
    if (reload_) {
        reload_ = false;
        scene_->clear();
        loop_.setTimeScale(1);
        buildScene();
    }
}

void Engine::advanceFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

void Engine::advanceSeconds(double seconds, float dt) {
    const double end = loop_.unscaledTime() + seconds - 1e-9;
    while (loop_.unscaledTime() < end) {
        const double remain = end + 1e-9 - loop_.unscaledTime();
        frame(static_cast<float>(remain < dt ? remain : dt));
    }
}

void Engine::runRealtime(const std::function<bool()>& stop, const std::function<void()>& perFrame) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!stop()) {
        const int fps = loop_.targetFrameRate() > 0 ? loop_.targetFrameRate() : 60;
        const auto period = std::chrono::duration<double>(1.0 / fps);
        auto next = last + std::chrono::duration_cast<clock::duration>(period);
        std::this_thread::sleep_until(next);
        auto now = clock::now();
        frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
        if (perFrame) perFrame();
    }
}

}  // namespace gm
