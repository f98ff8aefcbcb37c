// Frame cost with 1,000 active objects, each with one per-frame component, and 1,000 routines
// that wait one frame at a time.
#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace {

class Spin : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

engine::Routine EveryFrame(long* ticks) {
    for (;;) {
        ++*ticks;
        co_await engine::Wait::NextFrame();
    }
}

void BM_Frame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::Log::SetEcho(false);
    engine::World world;
    long ticks = 0;
    for (int i = 0; i < objects; ++i) {
        auto* spin = engine::GameObject::Create("o" + std::to_string(i))->AddComponent<Spin>();
        spin->StartCoroutine(EveryFrame(&ticks));
    }
    world.Frame(1.0 / 60.0);  // the start steps
    for (auto _ : state) world.Frame(1.0 / 60.0);
    benchmark::DoNotOptimize(ticks);
    // Inverted rate: seconds per object frame, printed with its prefix (56n = 56 ns).
    state.counters["per_object_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Frame)->Arg(1000);
BENCHMARK_MAIN();
