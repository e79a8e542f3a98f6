#pragma once
/// The one way the game parses JSON it did not write itself in this run (files, remote values,
/// web answers, push lines, scripts). Nesting and length are bounded: copying or dumping a value
/// recurses, so a value nested tens of thousands deep would otherwise exhaust the stack.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

using Json = nlohmann::ordered_json;

struct JsonLimits {
    /// Deeper than any record, scene or message needs.
    static constexpr int DefaultDepth = 128;
    static constexpr size_t DefaultBytes = size_t{4} << 20;

    size_t maxBytes = DefaultBytes;
    int maxDepth = DefaultDepth;
};

/// Parses `text`; empty with `error` set (when given) when it is not JSON, longer than
/// `limits.maxBytes` or nested deeper than `limits.maxDepth`. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, JsonLimits limits = {});

/// The same for loaders that already catch: throws std::runtime_error with the reason.
Json ParseJsonOrThrow(std::string_view text, JsonLimits limits = {});

/// Whether a value is nested no deeper than `maxDepth` (an array or object counts one level).
/// Iterative, so any value can be checked.
bool JsonDepthWithin(const Json& j, int maxDepth);

}  // namespace Engine
