// Laying out a pop-up's message: the best-fit search over text sizes for long remote texts (cut
// to the pop-up's cap first, as the box does, and uncut, as any label would meet them).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/TextCache.h"
#include "engine/ui/Text.h"
#include "ui/PopUp.h"

using namespace Engine;

namespace {

std::string Words(size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += "climb the rock face and reach the top ";
    s.resize(bytes);
    return s;
}

void FitSizes(benchmark::State& state, bool capped) {
    const std::string raw = Words(static_cast<size_t>(state.range(0)));
    const std::string text = capped ? TruncateText(raw, Vintrel::PopUp::MaxMessageChars) : raw;
    for (auto _ : state) {
        // The search of Text::BestFit: the largest of 10..60 that fits the pop-up's message box.
        int lo = 10, hi = 60, best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            TextStyle style;
            style.pixelSize = mid;
            style.wrapWidth = 800;
            Vec2 m = TextCache::Measure(text, style);
            if (m.y <= 700) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

void BM_PopUpMessageFit(benchmark::State& state) { FitSizes(state, true); }
void BM_LongLabelFit(benchmark::State& state) { FitSizes(state, false); }

BENCHMARK(BM_PopUpMessageFit)->Arg(2 << 10)->Arg(100 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongLabelFit)->Arg(2 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
