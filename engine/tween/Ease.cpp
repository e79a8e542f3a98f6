/*
 * Maps a tween's progress to eased progress by switching on the curve and evaluating its formula,
 * with no state kept between calls. Evaluate settles both ends first, so the formulas only see
 * progress between 0 and 1. The InOut curves other than InOutSine join two halves that meet at
 * 0.5. EaseName looks the name up in a table that follows the enum's order.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
// One swing takes 3 units of 10 * t, which is 0.3 of the progress; the InOut form runs on 20 * t,
// so its 4.5 units come to 0.225.
constexpr float ElasticPeriod = 2 * Pi / 3;
constexpr float ElasticPeriodInOut = 2 * Pi / 4.5f;

// Four arcs of one parabola, shifted and raised so that neighbours meet at 1. At t = 2 / d the
// second arc gives 0.25 + 0.75 and the third 0.0625 + 0.9375.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The factor 2^(power - 1) brings the first half to 0.5 at the middle, where the mirrored half
// takes over: for power 3, 4 * 0.125 = 0.5.
float InOutPower(float t, int power) {
    if (t < 0.5f) return std::pow(2.0f, static_cast<float>(power - 1)) * std::pow(t, static_cast<float>(power));
    return 1 - std::pow(-2 * t + 2, static_cast<float>(power)) / 2;
}

}  // namespace

// NaN fails the first test and gives 0. Without the exact ends InExpo would start at 2^-10, about
// 0.001.
float Evaluate(Ease ease, float t) {
    // Exact ends: a finished tween lands on its end value, whatever the curve's rounding.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        // Has to name the same curve as DefaultEase in Ease.h.
        case Ease::Unset:
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return std::pow(t, 4.0f);
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return std::pow(t, 5.0f);
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
            // At t = 1 the phase is -0.75 * 2 * Pi / 3 = -Pi / 2, where the sine is -1, so the
            // curve ends at 1.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * ElasticPeriod);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * ElasticPeriod) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * ElasticPeriodInOut)) / 2
                            : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * ElasticPeriodInOut) / 2 + 1;
        case Ease::InBack:
            return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = BackOvershootInOut;
            if (t < 0.5f) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
            float u = 2 * t - 2;
            return (u * u * ((c + 1) * u + c) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a number outside the enum, which then moves linearly.
    return t;
}

std::string_view EaseName(Ease ease) {
    // A new ease needs its name at the position of its number.
    static constexpr std::array<std::string_view, 32> names = {
        "Unset",      "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
        "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
        "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
        "OutElastic", "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce"};
    // A negative number wraps to a huge index, so one check covers both ends.
    auto i = static_cast<size_t>(ease);
    return i < names.size() ? names[i] : "Unknown";
}

}  // namespace Engine
