// A whole six-on-six battle of scripted kinds, headless, as fast as virtual time goes:
// battle speed 2 at the game's 60 frames a second, no waiting.
#include <benchmark/benchmark.h>

#include "battle/headless.h"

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

}  // namespace
}  // namespace gm
