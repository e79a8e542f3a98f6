/*
 * Keeps what the analytics wrapper sends in plain public fields for a test to read.
 * InstallFakeAnalytics wraps the recorder in a cloud SDK that hands it out as its analytics
 * service, then marks the wrapper started. The recorder is shared, so a test that keeps its own
 * pointer can look at it after events have been logged.
 */
#pragma once
// Records the analytics events that reach the service. InstallFakeAnalytics puts it behind the
// analytics wrapper as if the cloud services had started.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/FbAnalytics.h"
#include "services/local/LocalCloudServices.h"

namespace TestSupport {

// Events and user properties are appended in call order, so setting one property twice leaves two
// entries. The other setters keep just the last value.
class FakeAnalytics : public Vintrel::ICloudAnalytics {
public:
    struct Event {
        std::string name;
        // An event logged with an empty list holds an empty vector here, which differs from no
        // value, so a test can tell the two forms apart.
        std::optional<std::vector<Vintrel::FbAnalytics::Parameter>> parameters;  // absent: parameterless form
    };

    void SetAnalyticsCollectionEnabled(bool enabled) override { collection = enabled; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        properties.push_back({name, value});
    }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetSessionTimeoutDuration(int minutes) override { sessionMinutes = minutes; }
    void LogEvent(const std::string& eventName) override { events.push_back({eventName, std::nullopt}); }
    void LogEvent(const std::string& eventName, const std::string& p, const std::string& v) override {
        events.push_back({eventName, std::vector<Vintrel::FbAnalytics::Parameter>{{p, v}}});
    }
    void LogEvent(const std::string& eventName, const std::string& p, int64_t v) override {
        events.push_back({eventName, std::vector<Vintrel::FbAnalytics::Parameter>{{p, v}}});
    }
    void LogEvent(const std::string& eventName, const std::string& p, double v) override {
        // Stored as text with six decimals: 1.5 is recorded as "1.500000", and a test has to
        // compare with that.
        events.push_back({eventName, std::vector<Vintrel::FbAnalytics::Parameter>{{p, std::to_string(v)}}});
    }
    void LogEvent(const std::string& eventName, const std::vector<Vintrel::FbAnalytics::Parameter>& p) override {
        events.push_back({eventName, p});
    }
    void ResetAnalyticsData() override { ++resets; }
    void GetAnalyticsInstanceIdAsync(std::function<void(const Vintrel::TaskResult<std::string>&)> done) override {
        // Answers during the call itself, before it returns; an empty callback is skipped.
        if (done) done({Vintrel::TaskStatus::Completed, "fake-instance", ""});
    }

    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> properties;
    // Stays empty until the setter is called, so "never set" differs from "switched off".
    std::optional<bool> collection;
    std::string userId;
    int sessionMinutes = 0;
    int resets = 0;
};

/// A cloud SDK whose analytics is `analytics` (the other services are local ones that never
/// complete anything), installed and with the analytics wrapper marked started.
class FakeCloudSdk : public Vintrel::LocalCloudServices {
public:
    // The post function drops the action it is given, which is why the local services never
    // finish.
    explicit FakeCloudSdk(std::shared_ptr<FakeAnalytics> analytics)
        : LocalCloudServices(Vintrel::LocalCloudContext{[](float, std::function<void()>) {}, nullptr}, {}, 0),
          fake(std::move(analytics)) {}
    Vintrel::ICloudAnalytics& Analytics() override { return *fake; }
    std::shared_ptr<FakeAnalytics> fake;
};

inline void InstallFakeAnalytics(std::shared_ptr<FakeAnalytics> analytics) {
    // Installed before the flag is set, so the wrapper is not marked started while the recorder is
    // still missing behind it.
    Vintrel::CloudSdk::Install(std::make_shared<FakeCloudSdk>(std::move(analytics)));
    Vintrel::FbAnalytics::isInited = true;
}

}  // namespace TestSupport
