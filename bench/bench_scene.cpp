// The Main scene as each play test makes it: built from the data files on a fresh engine
// and database, then cleared.
#include <benchmark/benchmark.h>

#include "core/hubworld.h"

namespace gm {
namespace {

void BM_MainSceneBuildAndClear(benchmark::State& state) {
    size_t components = 0;
    for (auto _ : state) {
        test::HubWorld w;
        components = w.engine.scene().componentCount();
    }
    state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(BM_MainSceneBuildAndClear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gm
