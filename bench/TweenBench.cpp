// Cost of the tween pass: one frame's update of many running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/Tweens.h"

namespace {

void BM_TweenUpdate_1000(benchmark::State& state) {
    using namespace Engine;
    constexpr int count = 1000;
    std::vector<float> values(count, 0);
    std::vector<Vec3> points(count);
    for (int i = 0; i < count; ++i) {
        // A mix like the menus': numbers and vectors, eased, looping so none finishes.
        if (i % 2 == 0) {
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1, 0.5f + 0.001f * static_cast<float>(i))
                ->SetLoops(-1, LoopType::Yoyo);
        } else {
            Vec3* p = &points[static_cast<size_t>(i)];
            Tweens::To([p] { return *p; }, [p](Vec3 x) { *p = x; }, Vec3{1, 2, 0}, 0.75f)
                ->SetEase(Ease::OutBack)
                ->SetLoops(-1, LoopType::Restart)
                ->SetUpdate(i % 3 == 0);
        }
    }
    for (auto _ : state) {
        Tweens::Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    Tweens::Clear();
}
BENCHMARK(BM_TweenUpdate_1000);

}  // namespace
