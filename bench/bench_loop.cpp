// Cost of the frame loop: a busy frame, and delayed calls in bulk.
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace gm {
namespace {

// A component with a little per-frame work that asks about its pending calls, as battle
// units do.
class busy : public Comp<busy> {
public:
    float t = 0;
    int seen = 0;
    void update(float dt) override {
        t += dt;
        if (isInvoking("far")) ++seen;
    }
};

void BM_FrameWith1000ComponentsAnd10000PendingCalls(benchmark::State& state) {
    Engine engine{EngineOptions{}};
    Object& root = engine.scene().create("units");
    for (int i = 0; i < 1000; ++i) {
        busy& b = root.addChild("u" + std::to_string(i)).add<busy>();
        // Ten calls each, due long after the run, so that they stay pending.
        for (int k = 0; k < 10; ++k) b.invoke(k == 0 ? "far" : "other", 1e6 + i + k, [&b] { ++b.seen; });
    }
    engine.advanceFrames(1);
    for (auto _ : state) engine.frame(1.0f / 60);
    benchmark::DoNotOptimize(engine.loop().pendingCount());
    state.counters["pending"] = static_cast<double>(engine.loop().pendingCount());
}
BENCHMARK(BM_FrameWith1000ComponentsAnd10000PendingCalls)->Unit(benchmark::kMicrosecond);

// Most of a full scene sits hidden (hero templates, closed screens): 5,000 components of
// which 300 are active, the hidden ones under a few deep template trees.
void BM_FrameWith5000ComponentsMostlyHidden(benchmark::State& state) {
    struct tick : Comp<tick> {
        int n = 0;
        void update(float) override { ++n; }
    };
    Engine engine{EngineOptions{}};
    Object& templates = engine.scene().create("templates");
    templates.setActive(false);
    for (int t = 0; t < 47; ++t) {
        Object* at = &templates.addChild("hero" + std::to_string(t));
        for (int k = 0; k < 100; ++k) {
            if (k % 10 == 0) at = &at->addChild("part" + std::to_string(k));
            at->add<tick>();
        }
    }
    Object& stage = engine.scene().create("stage");
    for (int i = 0; i < 300; ++i) stage.addChild("u" + std::to_string(i)).add<tick>();
    engine.advanceFrames(1);
    for (auto _ : state) engine.frame(1.0f / 60);
    state.counters["components"] = static_cast<double>(engine.scene().componentCount());
}
BENCHMARK(BM_FrameWith5000ComponentsMostlyHidden)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndRun100000DelayedCalls(benchmark::State& state) {
    Loop loop;
    std::vector<int> owners(1000);
    int64_t runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            loop.schedule(&owners[i % 1000], "step", (i % 997) * 0.001, [&runs] { ++runs; });
        loop.advanceSeconds(1.0);
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}
BENCHMARK(BM_ScheduleAndRun100000DelayedCalls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm
