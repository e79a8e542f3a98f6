// Cost of one analytics event through the logger's path: the wrapper, the local service and its
// JSON-lines append in the data folder (one open and write per event).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "services/FbAnalytics.h"
#include "services/local/LocalCloudServices.h"

namespace {

using namespace Vintrel;

void BM_AnalyticsEventRecorded(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "cragline-cloud-bench").string();
    std::filesystem::remove_all(folder);
    Engine::DataFolder::Set(folder);
    Engine::Console::SetSink([](Engine::ConsoleLevel, const std::string&) {});
    auto cloud = std::make_shared<LocalCloudServices>(LocalCloudContext{[](float, std::function<void()>) {}, nullptr},
                                                      LocalCloudFiles{}, 0.0f);
    CloudSdk::Install(cloud);
    FbAnalytics::Init(true, {}, "", -1);
    const std::vector<FbAnalytics::Parameter> params = {{"level_num", std::string("Level 3")},
                                                        {"stars_collected", int64_t{3}}};
    for (auto _ : state) {
        FbAnalytics::LogEvent("level_completed", params);
        if (cloud->analytics.events.size() > 4096) cloud->analytics.events.clear();
    }
    CloudSdk::Install(nullptr);
    FbAnalytics::isInited = false;
    Engine::Console::SetSink(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnalyticsEventRecorded);

}  // namespace
