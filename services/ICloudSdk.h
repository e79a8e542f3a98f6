#pragma once
/// The cloud SDK as the game sees it: one object that gives the app start-up check and the four
/// services. The service start-up installs one (the local SDK of this build, or a platform bridge);
/// the static wrappers reach it through CloudSdk::Get.
#include <memory>

#include "services/ICloudAnalytics.h"
#include "services/ICloudApp.h"
#include "services/ICloudCrashlytics.h"
#include "services/ICloudMessaging.h"
#include "services/ICloudRemoteConfig.h"

namespace Vintrel {

class ICloudSdk {
public:
    virtual ~ICloudSdk() = default;
    virtual ICloudApp& App() = 0;
    virtual ICloudAnalytics& Analytics() = 0;
    virtual ICloudRemoteConfig& RemoteConfig() = 0;
    virtual ICloudMessaging& Messaging() = 0;
    virtual ICloudCrashlytics& Crashlytics() = 0;
    virtual IPermissions& Permissions() = 0;
};

namespace CloudSdk {
/// Makes `sdk` the one the wrappers use (null: none).
void Install(std::shared_ptr<ICloudSdk> sdk);
/// The installed SDK, or null.
ICloudSdk* Get();
}  // namespace CloudSdk

}  // namespace Vintrel
