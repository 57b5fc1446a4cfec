// Cost of one window frame of the game's own screens on SDL's offscreen driver (software
// drawing), pictures and all: the hub of a new guest, and a battle in progress over it.
// Target: under 4 ms a frame.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/main_scene.h"
#include "app/testworld.h"
#include "app/window/window.h"
#include "consolehub.h"

namespace gm::window {
namespace {

struct Game {
    std::unique_ptr<TestWorld> world;
    LayoutData layout;
    std::unique_ptr<GameWindow> window;
    Game() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        TestWorldOptions o;
        o.scene = [this](Scene& s) {
            layout = LayoutData::load(s.engine().data());
            buildMainScene(s);
            layout.apply(s);
        };
        world = std::make_unique<TestWorld>(o);
        test::toHub(*world);
        window = std::make_unique<GameWindow>(world->engine(), layout);
        window->draw();
    }
};

void BM_WindowHubFrame(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.window->draw();
}
BENCHMARK(BM_WindowHubFrame)->Unit(benchmark::kMillisecond);

// The battle runs on between frames, slowly enough that it is still going at the last one:
// bars, texts and units move as they do on screen.
void BM_WindowBattleFrame(benchmark::State& state) {
    Game g;
    TestWorld& w = *g.world;
    w.tap("mainob/herochoice/idles/stage/battle");
    w.advanceSeconds(1);
    int fighting = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.advanceSeconds(0.002);
        fighting += w.shown("battle") && !w.shown("battleend/win/rewards");
        ++frames;
        state.ResumeTiming();
        g.window->draw();
    }
    state.counters["fighting"] = static_cast<double>(fighting) / std::max(1, frames);   // 1: every frame a battle's
}
BENCHMARK(BM_WindowBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm::window
