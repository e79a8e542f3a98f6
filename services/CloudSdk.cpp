/*
 * Keeps the one cloud SDK that the service wrappers share, translates dependency statuses to and
 * from their names, and reads a configuration value's text as a number or a truth value. Get
 * returns null until Install has been given an SDK, so callers check it each time.
 */
#include <array>
#include <cstdlib>

#include "engine/platform/TestHooks.h"
#include "services/ICloudSdk.h"

namespace Vintrel {
namespace {

// The static sits inside the function, so it is built on first use and does not depend on the
// order in which source files initialise their statics.
std::shared_ptr<ICloudSdk>& installed() {
    static std::shared_ptr<ICloudSdk> sdk;
    return sdk;
}
const bool resetHook = Engine::TestHooks::Add([] { installed().reset(); });

// Both conversions use the position in this table as the numeric status, so the order here must
// match the enum's.
constexpr std::array<const char*, 8> StatusNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther",
};

}  // namespace

void CloudSdk::Install(std::shared_ptr<ICloudSdk> sdk) { installed() = std::move(sdk); }
ICloudSdk* CloudSdk::Get() { return installed().get(); }

std::string DependencyStatusName(DependencyStatus status) {
    auto i = static_cast<size_t>(status);
    return i < StatusNames.size() ? StatusNames[i] : "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(const std::string& name) {
    for (size_t i = 0; i < StatusNames.size(); ++i)
        if (name == StatusNames[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

int64_t ConfigValue::LongValue() const {
    if (text == "true") return 1;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Accepts the integer only if it used up the whole text. "12" returns here, while "2.5" stops
    // at the point and goes on to strtod; empty or non-numeric text ends there as 0.
    if (end != text.c_str() && *end == '\0') return v;
    return static_cast<int64_t>(std::strtod(text.c_str(), nullptr));  // "2.5" reads as 2
}

double ConfigValue::DoubleValue() const {
    if (text == "true") return 1;
    return std::strtod(text.c_str(), nullptr);
}

bool ConfigValue::BooleanValue() const {
    // The service's truth values: "1", "true", "t", "yes", "y", "on" (any case) read as true.
    std::string t;
    for (char c : text) t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

}  // namespace Vintrel
