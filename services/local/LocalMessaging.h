#pragma once
/// The local push messaging service and permission store. Messages come from a JSON-lines inbox
/// file in the data folder ("push_inbox.jsonl", read and emptied while the service runs) or from
/// Deliver. The notification permission is kept in "permissions.json"; the simulated dialog gives
/// the answer configured on the local SDK.
#include <set>
#include <string>
#include <vector>

#include "services/ICloudMessaging.h"
#include "services/local/LocalCloudContext.h"

namespace Vintrel {

class LocalMessaging : public ICloudMessaging {
public:
    LocalMessaging(LocalCloudContext context, std::string inboxFile);

    Engine::Event<const CloudMessage&>& MessageReceived() override { return messageReceived; }
    Engine::Event<const std::string&>& TokenReceived() override { return tokenReceived; }
    void SubscribeAsync(const std::string& topic, std::function<void(TaskStatus)> done) override;
    bool TokenRegistrationOnInitEnabled() const override { return tokenOnInit; }
    void SetTokenRegistrationOnInitEnabled(bool enabled) override { tokenOnInit = enabled; }

    /// A message arrives now.
    void Deliver(const CloudMessage& message);
    /// Delivers the messages waiting in the inbox file (once the service has started), then
    /// empties it. Lines that are not messages are skipped with a warning.
    void PollInbox();
    /// One inbox line: {"data": {"k": "v", ...}, "notification": {"title", "body", "channel"},
    /// "from": ..., "link": ...}; data may also be a list of [key, value] pairs.
    /// Text members of another kind refuse the message.
    static std::optional<CloudMessage> ParseMessage(const Engine::Json& line);

    /// Larger inboxes are dropped whole; longer lines are skipped.
    static constexpr size_t MaxInboxBytes = size_t{1} << 20;
    static constexpr size_t MaxLineBytes = size_t{16} << 10;

    bool tokenOnInit = true;
    float subscribeSeconds = 0.2f;
    bool failSubscribe = false;
    std::vector<std::string> topics;
    bool started = false;
    int messagesDelivered = 0;

private:
    LocalCloudContext context;
    std::string inboxFile;
    Engine::Event<const CloudMessage&> messageReceived;
    Engine::Event<const std::string&> tokenReceived;
};

class LocalPermissions : public IPermissions {
public:
    enum class Answer { Granted, Denied, DeniedForGood, None };

    LocalPermissions(LocalCloudContext context, std::string fileName);

    bool HasUserAuthorizedPermission(const std::string& permission) const override;
    void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) override;

    Answer answer = Answer::Denied;
    float answerSeconds = 1.0f;
    std::vector<std::string> requests;

private:
    void Save() const;

    LocalCloudContext context;
    std::string fileName;
    std::set<std::string> granted;
};

}  // namespace Vintrel
