/*
 * Turns a component's editor values into one shared LocalCloudServices object. The first
 * Services() call builds the context that delays and delivers completions, constructs the services
 * with it, copies the remaining values in and then swaps in web transports where addresses are
 * set. Later calls return the same object, so editing a copied value after that has no effect on
 * it. Update reads its poll interval live and drives the inbox once messaging has started.
 */
#include "services/local/LocalCloudSdk.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThread.h"
#include "services/HttpAnalyticsUploader.h"
#include "services/HttpRemoteConfigSource.h"

namespace Vintrel {
namespace {
const Engine::Registrar<LocalCloudSdk> registrar("LocalCloudSdk");

// Matching is exact and case-sensitive: "Failure" is unknown, draws the warning and leaves the
// server to decide.
LocalRemoteConfig::Outcome ParseOutcome(const std::string& s) {
    if (s == "failure") return LocalRemoteConfig::Outcome::Failure;
    if (s == "throttled") return LocalRemoteConfig::Outcome::Throttled;
    if (s == "pending") return LocalRemoteConfig::Outcome::Pending;
    if (s != "server") Engine::Console::Warning("unknown fetchOutcome " + s + ", the server decides");
    return LocalRemoteConfig::Outcome::Server;
}

// Unlike ParseOutcome this gives no warning: "denied" and a misspelt answer both end as Denied.
LocalPermissions::Answer ParseAnswer(const std::string& s) {
    if (s == "granted") return LocalPermissions::Answer::Granted;
    if (s == "denied_for_good") return LocalPermissions::Answer::DeniedForGood;
    if (s == "none") return LocalPermissions::Answer::None;
    return LocalPermissions::Answer::Denied;
}
}  // namespace

// The file names are flattened into entries of their own, under names that differ from the members
// of `files`.
void LocalCloudSdk::Fields(Engine::FieldVisitor& f) {
    f("dependencyStatus", dependencyStatus);
    f("checkSeconds", checkSeconds);
    f("fetchOutcome", fetchOutcome);
    f("fetchSeconds", fetchSeconds);
    f("subscribeSeconds", subscribeSeconds);
    f("failSubscribe", failSubscribe);
    f("permissionAnswer", permissionAnswer);
    f("permissionSeconds", permissionSeconds);
    f("tokenRegistrationOnInit", tokenRegistrationOnInit);
    f("inboxPollSeconds", inboxPollSeconds);
    f("callFromWorker", callFromWorker);
    f("analyticsFile", files.analytics);
    f("crashlyticsFile", files.crashlytics);
    f("serverValuesFile", files.serverValues);
    f("inboxFile", files.inbox);
    f("permissionsFile", files.permissions);
    f("settings", settings);
}

std::shared_ptr<LocalCloudServices> LocalCloudSdk::Services() {
    if (services) return services;
    Engine::Ref<LocalCloudSdk> self = this;
    LocalCloudContext context;
    // Completions run as real-time routines of this component: they die with it.
    context.post = [self](float seconds, std::function<void()> action) {
        // The reference is resolved when a completion is posted; if the component is gone by then,
        // the action is dropped and its callback does not run.
        if (LocalCloudSdk* sdk = self.Get()) StaticFunctions::DelayExecute(sdk, std::move(action), seconds, true);
    };
    if (callFromWorker || Engine::LocalSdksCallFromWorker())
        context.call = [](std::function<void()> callback) { Engine::SdkThread().Run(std::move(callback)); };
    services = std::make_shared<LocalCloudServices>(context, files, fetchSeconds);
    // An unknown name counts as unavailable, so a typo also keeps the crash reporter from being
    // armed by the dependency check.
    if (auto status = ParseDependencyStatus(dependencyStatus))
        services->dependencyStatus = *status;
    else
        services->dependencyStatus = DependencyStatus::UnavailableOther;
    services->checkSeconds = checkSeconds;
    services->remoteConfig.outcome = ParseOutcome(fetchOutcome);
    services->messaging.subscribeSeconds = subscribeSeconds;
    services->messaging.failSubscribe = failSubscribe;
    services->messaging.tokenOnInit = tokenRegistrationOnInit;
    services->permissions.answer = ParseAnswer(permissionAnswer);
    services->permissions.answerSeconds = permissionSeconds;
    UseTransports(*services, *settings);
    return services;
}

void LocalCloudSdk::UseTransports(LocalCloudServices& services, const GameSettings& settings) {
    // A bad address is still used, so every fetch or upload fails where it can be seen.
    auto check = [](const char* name, const std::string& url) {
        if (!Engine::Http::IsAllowedUrl(url))
            Engine::Console::Warning(std::string(name) + " is not an http or https address; requests to it will fail");
    };
    // Only the source is replaced. A configured outcome such as "failure" still ends a fetch
    // before any source is asked, and fetchSeconds, which delays the file source, does not delay
    // the web one.
    if (!settings.remoteConfigUrl.empty()) {
        check("remoteConfigUrl", settings.remoteConfigUrl);
        services.remoteConfig.SetSource(std::make_shared<HttpRemoteConfigSource>(settings.remoteConfigUrl));
    }
    if (!settings.analyticsUploadUrl.empty()) {
        check("analyticsUploadUrl", settings.analyticsUploadUrl);
        services.analytics.SetUploader(std::make_shared<HttpAnalyticsUploader>(settings.analyticsUploadUrl));
    }
}

void LocalCloudSdk::Update() {
    // Polling must not create the services; until something calls Services() there is nothing to
    // poll.
    if (!services || !services->messaging.started) return;
    double now = Engine::Time().RealTimeSinceStart();
    // With an interval of 1.0, a poll at 5.0 makes 5.7 return here and 6.0 poll again.
    if (now - lastPoll < inboxPollSeconds) return;
    lastPoll = now;
    services->messaging.PollInbox();
}

}  // namespace Vintrel
