#pragma once
/// The component that makes this build's local cloud SDK from editor values (the persistent
/// root's CloudServices object) and delivers its completions on the game thread after the
/// configured real time. It also polls the push inbox file while messaging runs.
#include <memory>
#include <string>

#include "core/GameSettings.h"
#include "engine/core/Component.h"
#include "services/local/LocalCloudServices.h"

namespace Vintrel {

class LocalCloudSdk : public Engine::Component {
public:
    // --- Behaviour (editor values) ---
    /// What the dependency check reports: "Available", "UnavailableMissing", ...
    std::string dependencyStatus = "Available";
    float checkSeconds = 0.1f;
    /// How fetches end: "server" (the values file decides: no file reads as no network),
    /// "failure", "throttled" or "pending".
    std::string fetchOutcome = "server";
    float fetchSeconds = 0.5f;
    float subscribeSeconds = 0.2f;
    bool failSubscribe = false;
    /// What the notification permission dialog answers: "granted", "denied", "denied_for_good",
    /// or "none" (it stays up).
    std::string permissionAnswer = "denied";
    float permissionSeconds = 1.0f;
    bool tokenRegistrationOnInit = true;
    float inboxPollSeconds = 1.0f;
    /// Calls the game back from a thread of its own, as a platform SDK does.
    bool callFromWorker = false;
    LocalCloudFiles files;
    /// Deployment settings: with `remoteConfigUrl` or `analyticsUploadUrl` set, fetches and
    /// analytics uploads go over the web instead of staying in the data folder.
    Engine::DataAsset<GameSettings> settings;

    /// The SDK, made on first use from the values above.
    std::shared_ptr<LocalCloudServices> Services();

    /// Puts the web source and uploader in place of the local ones for the addresses that are set.
    static void UseTransports(LocalCloudServices& services, const GameSettings& settings);

    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    std::shared_ptr<LocalCloudServices> services;
    double lastPoll = 0;
};

}  // namespace Vintrel
