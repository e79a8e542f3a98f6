/*
 * Simulates push messaging and the permission dialog. The first subscription starts the service
 * and may issue a token; from then on PollInbox takes the inbox file, parses it line by line and
 * hands each message to Deliver, which raises the event. Permission requests wait for the
 * configured delay, then give the configured answer, and grants are saved to a file that the
 * constructor reads back. Delays go through the context's post and game callbacks through its
 * Call.
 */
#include "services/local/LocalMessaging.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/core/JsonReader.h"
#include "engine/platform/Console.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SafeFile.h"

namespace Vintrel {

LocalMessaging::LocalMessaging(LocalCloudContext context, std::string inboxFile)
    : context(std::move(context)), inboxFile(std::move(inboxFile)) {}

void LocalMessaging::SubscribeAsync(const std::string& topic, std::function<void(TaskStatus)> done) {
    // Captured before the flag is set, so the token is issued on the first subscription at most,
    // even if that subscription later fails.
    bool first = !started;
    started = true;
    if (first && tokenOnInit) {
        context.post(0, [this] {
            // Sixteen hex digits and the terminator; a shorter hash is padded, so 0xab gives
            // "00000000000000ab".
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016zx",
                          std::hash<std::string>{}("token:" + Engine::DataFolder::PersistentDataPath()));
            LocalCloudContext::Trace("messaging", "token");  // the token itself is never written
            context.Call([this, token = std::string("local-") + hex] { tokenReceived.Emit(token); });
        });
    }
    context.post(subscribeSeconds, [this, topic, done = std::move(done)] {
        bool ok = !failSubscribe;
        // The topic is listed on completion, not on request, and subscribing twice lists it twice.
        if (ok) topics.push_back(topic);
        LocalCloudContext::Trace("messaging", "subscribe", {{"topic", topic}, {"ok", ok}});
        if (done) context.Call([done, ok] { done(ok ? TaskStatus::Completed : TaskStatus::Faulted); });
    });
}

void LocalMessaging::Deliver(const CloudMessage& message) {
    ++messagesDelivered;
    LocalCloudContext::Trace("messaging", "message", {{"pairs", message.Data.size()}});
    // The message is captured by value because the callback may run after the caller's reference
    // is gone.
    context.Call([this, message] { messageReceived.Emit(message); });
}

namespace {
/// A text member: absent gives "", any other kind refuses the message.
bool ReadText(const Engine::Json& obj, const char* key, std::string& out) {
    auto it = obj.find(key);
    // A null counts as absent too, and `out` keeps what it held, which is the empty string for the
    // callers here.
    if (it == obj.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}
}  // namespace

// All or nothing: one malformed part refuses the whole message, while unknown members are ignored.
std::optional<CloudMessage> LocalMessaging::ParseMessage(const Engine::Json& line) {
    if (!line.is_object()) return std::nullopt;
    CloudMessage m;
    if (auto d = line.find("data"); d != line.end()) {
        if (d->is_object()) {
            // Values that are not text are kept as JSON text, so {"n": 5} gives the pair "n", "5".
            for (auto& [k, v] : d->items()) m.Data.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
        } else if (d->is_array()) {
            // The list form keeps its order and may repeat a key.
            for (const auto& pair : *d) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    return std::nullopt;
                m.Data.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        } else {
            // A null ends up here as well: "data" may be left out but not null, whereas a null
            // "notification" is accepted.
            return std::nullopt;
        }
    }
    if (auto n = line.find("notification"); n != line.end() && !n->is_null()) {
        if (!n->is_object()) return std::nullopt;
        CloudNotification note;
        if (!ReadText(*n, "title", note.Title) || !ReadText(*n, "body", note.Body) ||
            !ReadText(*n, "channel", note.ChannelId))
            return std::nullopt;
        m.Notification = note;
    }
    if (!ReadText(line, "from", m.From) || !ReadText(line, "link", m.Link)) return std::nullopt;
    return m;
}

void LocalMessaging::PollInbox() {
    if (!started) return;
    std::string path = LocalCloudContext::PathOf(inboxFile);
    // Taken by a rename first: a line the sender appends meanwhile lands in a new inbox, never
    // in the file being deleted. A taken file left by an interrupted run is read first.
    std::string taken = path + ".taken";
    std::error_code ec;
    // The error_code overloads keep file system errors from throwing into the game loop. When a
    // taken file is already there, the current inbox waits for the next poll.
    if (!std::filesystem::exists(taken, ec)) {
        if (!std::filesystem::exists(path, ec)) return;
        std::filesystem::rename(path, taken, ec);
        // The inbox is still in place, so the next poll tries again.
        if (ec) return;
    }
    std::string text, error;
    bool read = Engine::SafeFile::ReadAll(taken, text, &error, MaxInboxBytes);
    // Removed before any line is delivered: a crash in a callback loses the remaining lines rather
    // than delivering the earlier ones again. An oversized file goes too, or it would hold up
    // later polls.
    std::filesystem::remove(taken, ec);
    if (!read) {
        Engine::Console::Warning("push inbox dropped: " + error);
        return;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Blank lines, including the lone "\r" of Windows line ends, are skipped without a
        // warning.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::optional<CloudMessage> message;
        if (auto json = Engine::ParseJson(line, nullptr, {.maxBytes = MaxLineBytes})) message = ParseMessage(*json);
        if (!message) {
            // Outside text stays out of the log: its length only.
            Engine::Console::Warning("not a push message (" + std::to_string(line.size()) + " bytes)");
            continue;
        }
        Deliver(*message);
    }
}

LocalPermissions::LocalPermissions(LocalCloudContext context, std::string fileName)
    : context(std::move(context)), fileName(std::move(fileName)) {
    std::string text;
    // The parameter has been moved from, hence this->fileName. A file that is missing, unreadable
    // or not the expected JSON leaves nothing granted.
    if (!Engine::SafeFile::ReadAll(LocalCloudContext::PathOf(this->fileName), text)) return;
    Engine::Json json = Engine::ParseJson(text).value_or(Engine::Json());
    if (json.is_object() && json.contains("granted") && json["granted"].is_array())
        for (const auto& p : json["granted"])
            if (p.is_string()) granted.insert(p.get<std::string>());
}

bool LocalPermissions::HasUserAuthorizedPermission(const std::string& permission) const {
    return granted.count(permission) > 0;
}

// The set is written as a sorted array without duplicates, the shape the constructor reads.
// Denials are not stored.
void LocalPermissions::Save() const {
    Engine::Json json = {{"granted", granted}};
    Engine::SafeFile::WriteAtomically(LocalCloudContext::PathOf(fileName), json.dump());
}

// Does not look at earlier grants: each request is recorded and asks the simulated dialog again.
void LocalPermissions::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    requests.push_back(permission);
    LocalCloudContext::Trace("permission", "request", {{"permission", permission}});
    context.post(answerSeconds, [this, permission, callbacks = std::move(callbacks)] {
        const char* names[] = {"granted", "denied", "denied_for_good"};
        // Must precede the lookup below: None has the value 3, one past the end of `names`.
        if (answer == Answer::None) return;  // the dialog is still up
        LocalCloudContext::Trace("permission", "answer",
                                 {{"permission", permission}, {"answer", names[static_cast<int>(answer)]}});
        switch (answer) {
            case Answer::Granted:
                granted.insert(permission);
                // Stored before the callback is called, so a check made from inside it already
                // sees the grant.
                Save();
                if (callbacks.PermissionGranted)
                    context.Call([cb = callbacks.PermissionGranted, permission] { cb(permission); });
                break;
            case Answer::Denied:
                if (callbacks.PermissionDenied)
                    context.Call([cb = callbacks.PermissionDenied, permission] { cb(permission); });
                break;
            case Answer::DeniedForGood:
                if (callbacks.PermissionDeniedAndDontAskAgain)
                    context.Call([cb = callbacks.PermissionDeniedAndDontAskAgain, permission] { cb(permission); });
                break;
            case Answer::None:
                break;
        }
    });
}

}  // namespace Vintrel
