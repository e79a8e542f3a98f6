#pragma once
/// The cloud SDK of this build, all local: an app check with a configurable outcome, and the
/// local analytics, remote configuration, messaging, permissions and crash reporter. It can run
/// without a scene (tests give it a context whose posts they drive); LocalCloudSdk is the
/// component that sets it up from editor values on the persistent root.
#include <memory>

#include "services/ICloudSdk.h"
#include "services/local/LocalAnalytics.h"
#include "services/local/LocalCrashlytics.h"
#include "services/local/LocalMessaging.h"
#include "services/local/LocalRemoteConfig.h"

namespace Vintrel {

struct LocalCloudFiles {
    std::string analytics = "analytics.jsonl";
    std::string crashlytics = "crashlytics.jsonl";
    std::string serverValues = "remote_config.json";
    std::string inbox = "push_inbox.jsonl";
    std::string permissions = "permissions.json";
};

class LocalCloudServices : public ICloudSdk, public ICloudApp {
public:
    LocalCloudServices(LocalCloudContext context, const LocalCloudFiles& files, float fetchSeconds);

    ICloudApp& App() override { return *this; }
    ICloudAnalytics& Analytics() override { return analytics; }
    ICloudRemoteConfig& RemoteConfig() override { return remoteConfig; }
    ICloudMessaging& Messaging() override { return messaging; }
    ICloudCrashlytics& Crashlytics() override { return crashlytics; }
    IPermissions& Permissions() override { return permissions; }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;

    DependencyStatus dependencyStatus = DependencyStatus::Available;
    float checkSeconds = 0.1f;
    int dependencyChecks = 0;

    LocalAnalytics analytics;
    LocalRemoteConfig remoteConfig;
    LocalMessaging messaging;
    LocalPermissions permissions;
    LocalCrashlytics crashlytics;

private:
    LocalCloudContext context;
};

}  // namespace Vintrel
