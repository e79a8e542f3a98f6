#pragma once
// The local cloud SDK without a scene: completions wait in a queue that the test runs by hand,
// and the services are installed as the wrappers' SDK. Files go to the test's data folder.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "services/local/LocalCloudServices.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class CloudTest : public EngineTest {
protected:
    void SetUp() override;

    /// Runs queued completions (and those they queue) until none is left; returns how many ran.
    int RunPending();
    /// The records of a JSON-lines file in the data folder ({} when it does not exist).
    std::vector<Engine::Json> Lines(const std::string& fileName) const;
    /// Trace rows of type "cloud" for one service.
    std::vector<Engine::Json> CloudTrace(const std::string& service) const;

    std::vector<std::function<void()>> pending;
    std::shared_ptr<Vintrel::LocalCloudServices> cloud;
    std::vector<std::string> console;
};

}  // namespace TestSupport
