/*
 * Builds the local services around one context and runs the dependency check, which arms the crash
 * reporter when the status is Available.
 */
#include "services/local/LocalCloudServices.h"

namespace Vintrel {

// Each service copies the context parameter; the member of that name is declared last, so the move
// happens after those copies.
LocalCloudServices::LocalCloudServices(LocalCloudContext context, const LocalCloudFiles& files, float fetchSeconds)
    : analytics(context, files.analytics),
      remoteConfig(context, std::make_shared<FileRemoteConfigSource>(context, files.serverValues, fetchSeconds)),
      messaging(context, files.inbox),
      permissions(context, files.permissions),
      crashlytics(files.crashlytics),
      context(std::move(context)) {}

void LocalCloudServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++dependencyChecks;
    // The status is read when the delay ends, not when the check is requested.
    context.post(checkSeconds, [this, done = std::move(done)] {
        LocalCloudContext::Trace("app", "dependencies", {{"status", DependencyStatusName(dependencyStatus)}});
        // The crash reporter is active once the services are up.
        if (dependencyStatus == DependencyStatus::Available) crashlytics.Arm();
        if (done) context.Call([done, status = dependencyStatus] { done(status); });
    });
}

}  // namespace Vintrel
