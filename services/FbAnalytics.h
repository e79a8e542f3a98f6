#pragma once
/// The analytics wrapper. Events go to a backend that the cloud services start-up plugs in; until
/// one is set every event is dropped with the line "Firebase not inited".
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Vintrel {

class FbAnalytics {
public:
    /// One event parameter: a name with an integer or a text value.
    struct Parameter {
        std::string name;
        std::variant<int64_t, std::string> value;
        bool operator==(const Parameter&) const = default;
    };

    /// The analytics service behind the wrapper.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void LogEvent(const std::string& eventName) = 0;
        virtual void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) = 0;
    };

    /// Replaces the backend (null drops every later event).
    static void SetBackend(std::shared_ptr<Backend> backend);
    static Backend* GetBackend();

    /// An event without parameters.
    static void LogEvent(const std::string& eventName);
    /// An event with a list of parameters (possibly empty).
    static void LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters);
};

}  // namespace Vintrel
