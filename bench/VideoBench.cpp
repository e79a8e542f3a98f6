// Video: decoding the tutorial video picture by picture, as the tutorial panel plays it.
#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/video/VideoDecoder.h"

namespace {

void BM_DecodeTutorialFrame(benchmark::State& state) {
    std::string file = Engine::Assets::Path("video/Tutorial.mp4");
    Engine::VideoDecoder decoder;
    if (file.empty() || !decoder.Open(file, nullptr)) {
        state.SkipWithError("the tutorial video is not built");
        return;
    }
    int64_t frame = 0;
    for (auto _ : state) {
        frame = (frame + 1) % decoder.FrameCount();  // the wrap seeks back to the start
        decoder.DecodeFrame(frame);
        benchmark::DoNotOptimize(decoder.Pixels().data());
    }
    state.counters["pixels"] = static_cast<double>(decoder.Width() * decoder.Height());
}
BENCHMARK(BM_DecodeTutorialFrame)->Unit(benchmark::kMillisecond);

}  // namespace
