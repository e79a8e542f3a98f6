#pragma once
/// The standard easing curves. Each maps progress 0..1 to eased progress with 0 -> 0 and 1 -> 1;
/// Back and Elastic overshoot in between.
#include <string_view>

namespace Engine {

/// The numbers are stable: scene files store an ease as its number.
enum class Ease {
    Unset = 0,  // the tween's default
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// What Ease::Unset means for value tweens.
inline constexpr Ease DefaultEase = Ease::OutQuad;
inline constexpr Ease FirstEase = Ease::Linear;
inline constexpr Ease LastEase = Ease::InOutBounce;

/// Eased progress for `t` (clamped to 0..1). Unset evaluates as DefaultEase.
float Evaluate(Ease ease, float t);
/// "OutQuad" and so on; "Unset" for Unset.
std::string_view EaseName(Ease ease);

}  // namespace Engine
