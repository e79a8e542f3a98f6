#pragma once
/// Push messaging: subscribes to one topic, keeps the data pairs of every message received while
/// the game runs, and asks for the permission to post notifications.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "services/ICloudMessaging.h"

namespace Vintrel {

/// One data pair of a received message.
struct FBCloudEventData {
    std::string key;
    std::string value;
    void Fields(Engine::FieldVisitor& f) {
        f("key", key);
        f("value", value);
    }
    bool operator==(const FBCloudEventData&) const = default;
};

class FbNotifications {
public:
    static constexpr const char* NotificationPermission = "android.permission.POST_NOTIFICATIONS";

    /// Every data pair received, in order; never cleared.
    static std::vector<FBCloudEventData> CloudEvents;

    /// Attaches the message and token handlers, then subscribes to `topic`.
    static void Init(const std::string& topic);
    /// Asks for the notification permission unless it is already granted.
    static void RequestPermission();
    /// Flips the service's "register the token at start-up" setting.
    void ToggleTokenOnInit();

    /// False when the task was cancelled or failed.
    static bool LogTaskCompletion(TaskStatus task, const std::string& operation);

private:
    static void OnMessageReceived(const CloudMessage& message);
    static void OnTokenReceived(const std::string& token);
};

}  // namespace Vintrel
