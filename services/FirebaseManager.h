#pragma once
/// Starts the cloud services once per run from the cloud record: hands the remote-configuration
/// cache to FbRemoteConfig at once, checks the SDK's dependencies, then initialises analytics,
/// remote configuration (and its real-time listener when enabled) and push messaging. Sits on
/// the persistent root; the game manager calls Init after both save files are loaded.
#include <memory>

#include "core/FirebaseData.h"
#include "engine/core/Component.h"
#include "services/ICloudSdk.h"

namespace Vintrel {

class LocalCloudSdk;

class FirebaseManager : public Engine::Component {
public:
    /// Last status the SDK reported.
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    /// True once the services have been started in this run.
    static bool firebaseInitialized;
    /// Set in the scene: allows start-up inside the editor.
    bool isTesting = false;
    /// The record handed to Init.
    FirebaseData* firebaseData = nullptr;
    /// The local SDK of this build (scene reference); used unless SetSdk gave another.
    Engine::Ref<LocalCloudSdk> localSdk;
    /// The player's analytics answer (the game manager sets it before Init); with false, analytics
    /// starts with collection off whatever the record says.
    bool analyticsAllowed = true;

    /// True when the game runs inside an editor (development tools); never in the game itself.
    static bool inEditor;

    /// Puts another SDK (a platform bridge) in place of the local one; before Init.
    void SetSdk(std::shared_ptr<ICloudSdk> sdk) { sdkOverride = std::move(sdk); }

    void Init(FirebaseData& data);
    /// Writes the message to the engine console.
    static void Log(const std::string& message);

    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void InitializeFirebase();
    std::shared_ptr<ICloudSdk> sdkOverride;
};

}  // namespace Vintrel
