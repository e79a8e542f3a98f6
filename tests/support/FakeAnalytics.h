#pragma once
// Records the analytics events that reach the backend.
#include <optional>
#include <string>
#include <vector>

#include "services/FbAnalytics.h"

namespace TestSupport {

class FakeAnalytics : public Vintrel::FbAnalytics::Backend {
public:
    struct Event {
        std::string name;
        std::optional<std::vector<Vintrel::FbAnalytics::Parameter>> parameters;  // absent: parameterless form
    };

    void LogEvent(const std::string& eventName) override { events.push_back({eventName, std::nullopt}); }
    void LogEvent(const std::string& eventName, const std::vector<Vintrel::FbAnalytics::Parameter>& p) override {
        events.push_back({eventName, p});
    }

    std::vector<Event> events;
};

}  // namespace TestSupport
