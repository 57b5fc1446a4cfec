// A whole six-on-six battle of scripted kinds, as fast as virtual time goes: battle speed 2
// at the game's 60 frames a second, no waiting; on a battle screen alone and in the hub.
#include <benchmark/benchmark.h>

#include "battle/battlesys.h"
#include "battle/headless.h"
#include "core/hubworld.h"

namespace gm {
namespace {

headless::lineup six(std::initializer_list<int> kinds) {
    headless::lineup l;
    for (int k : kinds) l.push_back(headless::fighter{k, 50, 1, {}});
    return l;
}

void BM_WholeBattleSixOnSix(benchmark::State& state) {
    const headless::lineup player = six({5, 6, 7, 8, 9, 5});
    const headless::lineup enemy = six({9, 8, 7, 6, 5, 6});
    headless::arena arena;
    headless::options o;
    o.speed = 2;
    o.fps = 60;
    double gameseconds = 0;
    for (auto _ : state) {
        const headless::result r = arena.run(player, enemy, o);
        gameseconds += r.time;
        benchmark::DoNotOptimize(r.log.data());
        ++o.seed;
    }
    state.counters["battles_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameseconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattleSixOnSix)->Unit(benchmark::kMillisecond);

// The same battle in the full game: the hub loaded past the tutorial, every screen and hero
// template in the scene, the battle run on the hub's battle screen.
void BM_WholeBattleSixOnSixInHub(benchmark::State& state) {
    const headless::lineup player = six({5, 6, 7, 8, 9, 5});
    const headless::lineup enemy = six({9, 8, 7, 6, 5, 6});
    test::HubWorld w;
    w.put(w.user("tutorailstate"), 3);
    w.put(w.user("stage"), 5);
    if (!w.load()) {
        state.SkipWithError("the hub did not load");
        return;
    }
    w.engine.advanceFrames(1);
    battlesys& bm = w.comp<battlesys>("battle");
    bm.object().setActive(true);
    headless::options o;
    o.speed = 2;
    o.fps = 60;
    double gameseconds = 0;
    for (auto _ : state) {
        const headless::result r = headless::runOn(w.engine, bm, player, enemy, o);
        gameseconds += r.time;
        benchmark::DoNotOptimize(r.log.data());
        ++o.seed;
    }
    state.counters["components"] = static_cast<double>(w.engine.scene().componentCount());
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameseconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattleSixOnSixInHub)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm
