/*
 * Connects the installed SDK's push messaging to the game. Init attaches the handlers and
 * subscribes to a topic, after which the data of incoming messages collects in CloudEvents;
 * permission is requested by a separate call. The callbacks go through OnMainThread, so the list
 * is changed on the game thread and needs no lock there. With no SDK installed, these entry points
 * return without doing anything.
 */
#include "services/FbNotifications.h"

#include "engine/platform/TestHooks.h"
#include "engine/time/MainThread.h"
#include "services/ICloudSdk.h"

namespace Vintrel {

std::vector<FBCloudEventData> FbNotifications::CloudEvents;

namespace {
// Kept outside the class's methods because those methods are static: the connections must be
// reachable later to be disconnected.
struct Handlers {
    Engine::Connection message, token;
};
Handlers& handlers() {
    static Handlers h;
    return h;
}
// The list and both connections are static, so they would otherwise carry over from one test to
// the next.
const bool resetHook = Engine::TestHooks::Add([] {
    FbNotifications::CloudEvents.clear();
    handlers().message.Disconnect();
    handlers().token.Disconnect();
});
}  // namespace

void FbNotifications::Init(const std::string& topic) {
    ICloudSdk* sdk = CloudSdk::Get();
    if (!sdk) return;
    ICloudMessaging& messaging = sdk->Messaging();
    // Both handlers are attached before the topic subscription, so a message that the subscription
    // brings in already has a receiver.
    handlers().message = messaging.MessageReceived().Subscribe(
        Engine::OnMainThread<const CloudMessage&>(&FbNotifications::OnMessageReceived));
    handlers().token = messaging.TokenReceived().Subscribe(
        Engine::OnMainThread<const std::string&>(&FbNotifications::OnTokenReceived));
    // No retry: the outcome is only evaluated.
    messaging.SubscribeAsync(topic, Engine::OnMainThread<TaskStatus>(
                                        [](TaskStatus status) { LogTaskCompletion(status, "SubscribeAsync"); }));
}

void FbNotifications::RequestPermission() {
    ICloudSdk* sdk = CloudSdk::Get();
    if (!sdk) return;
    IPermissions& permissions = sdk->Permissions();
    // Returning here means that a player who has already agreed is not asked again.
    if (permissions.HasUserAuthorizedPermission(NotificationPermission)) return;
    // The three answers change nothing; the request is made again at the next start-up.
    permissions.RequestUserPermission(
        NotificationPermission,
        PermissionCallbacks{Engine::OnMainThread<const std::string&>([](const std::string&) {}),
                            Engine::OnMainThread<const std::string&>([](const std::string&) {}),
                            Engine::OnMainThread<const std::string&>([](const std::string&) {})});
}

// Reads the current setting from the service and writes back its opposite. No copy is held here,
// so two calls in a row restore the setting.
void FbNotifications::ToggleTokenOnInit() {
    if (ICloudSdk* sdk = CloudSdk::Get())
        sdk->Messaging().SetTokenRegistrationOnInitEnabled(!sdk->Messaging().TokenRegistrationOnInitEnabled());
}

bool FbNotifications::LogTaskCompletion(TaskStatus task, const std::string& /*operation*/) {
    return task == TaskStatus::Completed;
}

void FbNotifications::OnMessageReceived(const CloudMessage& message) {
    // Adds one entry per pair, so a message with three pairs adds three and one without data adds
    // none. Message boundaries are not recorded, and a key that arrives again is appended, not
    // replaced.
    for (const auto& [key, value] : message.Data) CloudEvents.push_back({key, value});
}

void FbNotifications::OnTokenReceived(const std::string& /*token*/) {
    // Neither stored nor sent anywhere.
}

}  // namespace Vintrel
