// The debug log area on a long run: one new record a frame while the log already holds N lines.
// The view indexes only the new text and puts only the lines in view into its label, so the
// time per frame should not grow with N.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "core/Logger.h"
#include "debug/DebugLogView.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
using namespace Engine;

void BM_DebugLogViewNewRecordPerFrame(benchmark::State& state) {
    BenchSupport::ResetEngine();
    Scene& scene = Scenes().CreateEmptyScene("DebugLogBench");
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    auto* logger = root->AddComponent<Vintrel::Logger>();
    logger->Init();
    GameObject* area = scene.CreateObject("LogRect", &root->transform());
    area->AddComponent<RectTransform>()->sizeDelta = {1000, 700};
    auto* text = area->AddComponent<Text>();
    auto* view = area->AddComponent<Vintrel::DebugLogView>();
    view->logTxt = text;
    view->maxLines = 20;
    for (int64_t k = 0; k < state.range(0); ++k) Vintrel::Logger::LogInfo("an earlier record " + std::to_string(k));
    Loop().Frame(1.0f / 120.0f);
    const std::string record = "a new record, as long as most";
    for (auto _ : state) {
        Vintrel::Logger::LogInfo(record);
        Loop().Frame(1.0f / 120.0f);
    }
    state.counters["lines"] = view->LineCount();
    Scenes().Reset();
}
BENCHMARK(BM_DebugLogViewNewRecordPerFrame)->Arg(100)->Arg(10000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
