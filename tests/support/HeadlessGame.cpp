/*
 * Starts the game's scenes inside the test process and answers questions from the captured trace.
 * ScenesLoaded is TraceOf for "scene" rows, reduced to their names.
 */
#include "support/HeadlessGame.h"

#include "core/PrivacyConsent.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Trace.h"

namespace TestSupport {

bool HeadlessGame::Boot(const std::string& scene) {
    // Answered before the scene loads, so the prompt is already settled when it starts. An answer
    // the test gave itself is kept.
    if (!firstRun && !Vintrel::PrivacyConsent::Asked()) Vintrel::PrivacyConsent::Set(true, true);
    return Engine::Scenes().LoadScene(scene);
}

std::vector<Engine::Json> HeadlessGame::TraceOf(const std::string& type) const {
    std::vector<Engine::Json> out;
    for (const auto& r : Engine::Trace::Records())
        if (r.value("type", "") == type) out.push_back(r);
    return out;
}

std::vector<std::string> HeadlessGame::ScenesLoaded() const {
    std::vector<std::string> out;
    for (const auto& r : TraceOf("scene")) out.push_back(r["name"].get<std::string>());
    return out;
}

}  // namespace TestSupport
