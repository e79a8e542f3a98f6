#pragma once
/// What the game needs from the push messaging service, and from the platform's run-time
/// permission request.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/events/Event.h"
#include "services/CloudTask.h"

namespace Vintrel {

struct CloudNotification {
    std::string Title;
    std::string Body;
    std::string ChannelId;
};

struct CloudMessage {
    std::optional<CloudNotification> Notification;
    std::string From;
    std::string Link;
    /// The data pairs, in the order the message gives them.
    std::vector<std::pair<std::string, std::string>> Data;
};

class ICloudMessaging {
public:
    virtual ~ICloudMessaging() = default;
    virtual Engine::Event<const CloudMessage&>& MessageReceived() = 0;
    virtual Engine::Event<const std::string&>& TokenReceived() = 0;
    virtual void SubscribeAsync(const std::string& topic, std::function<void(TaskStatus)> done) = 0;
    /// Whether the registration token is made when the service starts.
    virtual bool TokenRegistrationOnInitEnabled() const = 0;
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
};

struct PermissionCallbacks {
    std::function<void(const std::string&)> PermissionGranted;
    std::function<void(const std::string&)> PermissionDenied;
    std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class IPermissions {
public:
    virtual ~IPermissions() = default;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
    /// Asks the user; one callback runs, on the game thread, with the answer.
    virtual void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) = 0;
};

}  // namespace Vintrel
