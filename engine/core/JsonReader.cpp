/*
 * Turns text into a JSON value in one throwing function, which checks length before parsing and
 * depth during it. The optional-returning form wraps that function and hands back the exception's
 * text. A separate walk checks depth on values already built, counting levels the same way.
 */
#include "engine/core/JsonReader.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {

Json ParseJsonOrThrow(std::string_view text, JsonLimits limits) {
    if (text.size() > limits.maxBytes)
        throw std::runtime_error("JSON text of " + std::to_string(text.size()) + " bytes is longer than " +
                                 std::to_string(limits.maxBytes));
    const int maxDepth = limits.maxDepth;
    // The library's parser is iterative; only the value it builds is dangerous, so refuse while parsing.
    auto limitDepth = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        // Depth is the number of containers already open, so with maxDepth 1, [1] passes and [[1]]
        // throws at the second bracket.
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw std::runtime_error("JSON nested more than " + std::to_string(maxDepth) + " deep");
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::exception& e) {
        // The depth error is not a Json::exception, so it leaves without this prefix.
        throw std::runtime_error(std::string("bad JSON: ") + e.what());
    }
}

std::optional<Json> ParseJson(std::string_view text, std::string* error, JsonLimits limits) {
    try {
        return ParseJsonOrThrow(text, limits);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

bool JsonDepthWithin(const Json& j, int maxDepth) {
    std::vector<std::pair<const Json*, int>> todo{{&j, 0}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        // Scalars were skipped above, so a limit of 0 still accepts a bare number.
        if (depth >= maxDepth) return false;
        for (const auto& e : *v) todo.push_back({&e, depth + 1});
    }
    return true;
}

}  // namespace Engine
