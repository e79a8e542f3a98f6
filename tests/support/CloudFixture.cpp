/*
 * Lets a test decide when the local cloud services finish their work. SetUp routes their posted
 * actions into `pending` and console lines into `console`; RunPending then runs the actions,
 * together with the worker and main-thread queues, until all are empty.
 */
#include "support/CloudFixture.h"

#include <fstream>

#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "engine/time/MainThread.h"
#include "services/ICloudSdk.h"

namespace TestSupport {

void CloudTest::SetUp() {
    EngineTest::SetUp();
    pending.clear();
    console.clear();
    // Captures the fixture; the base TearDown removes the sink again.
    Engine::Console::SetSink([this](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
    Vintrel::LocalCloudContext context;
    // The delay is ignored: an action waits for RunPending, not for time to pass.
    context.post = [this](float, std::function<void()> action) { pending.push_back(std::move(action)); };
    if (Engine::LocalSdksCallFromWorker())
        context.call = [](std::function<void()> callback) { Engine::SdkThread().Run(std::move(callback)); };
    cloud = std::make_shared<Vintrel::LocalCloudServices>(context, Vintrel::LocalCloudFiles{}, 0.0f);
    Vintrel::CloudSdk::Install(cloud);
}

int CloudTest::RunPending() {
    int ran = 0;
    for (;;) {
        // What the services hand back to the game reaches it through the main-thread queue.
        Engine::SdkThread().WaitIdle();
        Engine::MainThread().RunPending();
        if (pending.empty()) break;
        // Taken out before running, since an action may add to `pending` and that would break the
        // loop over it. With two queued and one of them queuing a third, the passes run 2 and then
        // 1, and the result is 3.
        auto batch = std::move(pending);
        pending.clear();
        for (auto& action : batch) {
            action();
            ++ran;
        }
        Engine::SdkThread().WaitIdle();
        if (Engine::MainThread().PendingCount() == 0 && pending.empty()) break;
    }
    return ran;
}

std::vector<Engine::Json> CloudTest::Lines(const std::string& fileName) const {
    std::vector<Engine::Json> out;
    std::ifstream in(dir.File(fileName));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(Engine::Json::parse(line));
    return out;
}

std::vector<Engine::Json> CloudTest::CloudTrace(const std::string& service) const {
    std::vector<Engine::Json> out;
    for (const auto& r : Engine::Trace::Records())
        if (r.value("type", "") == "cloud" && r.value("service", "") == service) out.push_back(r);
    return out;
}

}  // namespace TestSupport
