// Cost of one window frame (layout, drawing, showing) of a 1,000-object scene, and of the
// game's hub and of a battle, on SDL's offscreen driver (software drawing). Target: under
// 4 ms a frame.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/console_captions.h"
#include "app/testworld.h"
#include "app/window/play.h"
#include "app/window/window.h"
#include "consolehub.h"
#include "app/window/windowgame.h"

namespace gm::window {
namespace {

// 300 captioned buttons (600 objects), 250 labels and 150 images in a grid, plus a panel
// of 100 flowing rows over it: every object shown, most of them on the canvas.
void build(Scene& s, std::vector<Label*>& labels) {
    Object& grid = s.create("grid");
    int n = 0;
    auto cell = [&](Object& o) {
        const int i = n++;
        o.rect = {static_cast<float>(i % 20) * 54, static_cast<float>(i / 20) * 54, 50, 50};
    };
    for (int i = 0; i < 300; ++i) {
        Object& b = grid.addChild("b" + std::to_string(i));
        cell(b);
        b.add<Button>().interactable = i % 7 != 0;
        labels.push_back(&b.addChild("t").add<Label>("Lv. " + std::to_string(i)));
    }
    for (int i = 0; i < 250; ++i) {
        Object& l = grid.addChild("l" + std::to_string(i));
        cell(l);
        labels.push_back(&l.add<Label>(i % 5 ? std::to_string(i * 37) : "<color=#F84E05>+" + std::to_string(i) + "%</color>"));
    }
    for (int i = 0; i < 150; ++i) {
        Object& im = grid.addChild("i" + std::to_string(i));
        cell(im);
        im.add<Image>("icon" + std::to_string(i % 12)).setFill(i % 3 ? 1.0f : 0.5f);
    }
    Object& rows = s.create("rows");
    for (int i = 0; i < 100; ++i)
        labels.push_back(&rows.addChild("r" + std::to_string(i)).add<Label>("Row " + std::to_string(i) + " of the list"));
}

struct Bench {
    std::unique_ptr<Engine> engine;
    LayoutData layout;
    std::unique_ptr<GameWindow> window;
    std::vector<Label*> labels;
    Bench() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine = std::make_unique<Engine>(EngineOptions{});
        build(engine->scene(), labels);
        engine->advanceFrames(1);
        window = std::make_unique<GameWindow>(*engine, layout);
        window->draw();
    }
    size_t objects() const {
        size_t n = 0;
        std::function<void(const Object&)> count = [&](const Object& o) {
            ++n;
            for (auto& c : o.children()) count(*c);
        };
        for (auto& c : engine->scene().root().children()) count(*c);
        return n;
    }
};

void BM_WindowFrame1000Objects(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.window->draw();
    state.counters["objects"] = static_cast<double>(b.objects());
}
BENCHMARK(BM_WindowFrame1000Objects)->Unit(benchmark::kMillisecond);

// The same with a tenth of the labels changing every frame: new texts to lay out and render.
void BM_WindowFrame1000ObjectsChangingLabels(benchmark::State& state) {
    Bench b;
    int k = 0;
    for (auto _ : state) {
        for (size_t i = static_cast<size_t>(k % 10); i < b.labels.size(); i += 10)
            b.labels[i]->setText(std::to_string(k * 7 + static_cast<int>(i)));
        ++k;
        b.window->draw();
    }
    state.counters["objects"] = static_cast<double>(b.objects());
}
BENCHMARK(BM_WindowFrame1000ObjectsChangingLabels)->Unit(benchmark::kMillisecond);

// The game itself: a new player's hub, as the window draws it with the shipped layout.
struct Game : WindowGame {
    Game() {
        window->draw();
    }
};

void BM_WindowHubFrame(benchmark::State& state) {
    Game g;
    for (auto _ : state) g.window->draw();
}
BENCHMARK(BM_WindowHubFrame)->Unit(benchmark::kMillisecond);

// The idle battle on its battlefield, a game frame between drawn frames.
void BM_WindowBattleFrame(benchmark::State& state) {
    Game g;
    g.world->tap("mainob/herochoice/idles/stage/battle");
    g.world->advanceSeconds(0.2);
    double battles = 0;   // frames that drew one
    for (auto _ : state) {
        state.PauseTiming();
        // A battle that ended starts again, so that every frame draws one.
        if (!g.world->shown("battle/field")) {
            if (Object* c = g.world->find("battleend/win/rewards/close"); c && c->activeInHierarchy()) g.world->tap(c->path());
            g.world->advanceSeconds(1);
            if (Object* b = g.world->find("mainob/herochoice/idles/stage/battle"); b && b->get<Button>()->usable())
                g.world->tap(b->path());
            g.world->advanceSeconds(0.2);
        }
        g.world->advanceFrames(1);
        battles += g.world->shown("battle/field") ? 1 : 0;
        state.ResumeTiming();
        g.window->draw();
    }
    state.counters["battle"] = benchmark::Counter(battles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm::window
