#pragma once
// The whole game in-process, headless: boots a scene (the splash by default) on the simulated
// clock with its own data folder, and reads the trace.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class HeadlessGame : public EngineTest {
protected:
    /// Loads the first scene as the game does at start. The player has answered the privacy
    /// prompt (everything allowed) unless `firstRun` is set or the test answered it itself.
    bool Boot(const std::string& scene = "Splash");
    /// Trace records of one type, in order.
    std::vector<Engine::Json> TraceOf(const std::string& type) const;
    /// Names of the scenes that became active, in order.
    std::vector<std::string> ScenesLoaded() const;
    std::string SaveFile(const std::string& name) const { return dir.Path() + "/game_data/" + name; }

    /// Leaves the privacy prompt unanswered, as on a real first run.
    bool firstRun = false;
};

}  // namespace TestSupport
