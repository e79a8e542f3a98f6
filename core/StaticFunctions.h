#pragma once
/// Small static helpers shared by the whole game.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/platform/Console.h"
#include "engine/routine/Routine.h"

namespace Engine {
class Button;
class Camera;
class Transform;
}  // namespace Engine

namespace Vintrel {

/// Screen corners.
enum class Positions { bottomLeft = 0, bottomRight = 1, topLeft = 2, topRight = 3 };

class StaticFunctions {
public:
    /// Wires every press of `button` to `action` (when given) followed, with `useEffects`, by the
    /// press feedback. Listeners added by code before are removed, so wiring again replaces.
    static void CreateButton(Engine::Button* button, std::function<void()> action, bool useEffects);
    /// The standard press feedback: a 30 ms vibration, then the "button" sound at a random pitch.
    static void ButtonEffects();

    /// Runs `action` after `delay` seconds of real time (`realTime`) or game time (stops at time
    /// scale 0, stretches in slow motion), as a routine owned by `component`: if its object is
    /// destroyed or deactivated first, the action never runs. A delay of 0 still waits one frame.
    /// The handle lets the owner stop it early; it is empty when the routine could not start
    /// (no component, or an inactive one).
    static Engine::RoutineHandle DelayExecute(Engine::Component* component, std::function<void()> action, float delay,
                                              bool realTime);

    /// The first whole number in [min, max) of a generator seeded with `seed`: same seed, same number.
    static int GetRandom(int seed, int min, int max);

    /// One element drawn with the engine's random generator; T's default (with a warning) when
    /// `source` is null or empty.
    template <class T>
    static T GetRandomElement(const std::vector<T>* source) {
        if (!source) {
            Engine::Console::Warning("Source is null.");
            return T{};
        }
        if (source->empty()) {
            Engine::Console::Warning("Source is empty.");
            return T{};
        }
        return (*source)[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(source->size())))];
    }
    template <class T>
    static T GetRandomElement(const std::vector<T>& source) {
        return GetRandomElement(&source);
    }

    /// True when `myTransform` is strictly left of `targetTransform` in world x.
    static bool IsGameObjectAtFront(const Engine::Transform& myTransform, const Engine::Transform& targetTransform);

    /// The world position of a screen corner at the camera's near plane.
    static Engine::Vec3 GetScreenCornerPositions(const Engine::Camera& mainCamera, Positions requiredPos);

    /// Greedy word wrap at spaces; words are never split and every line ends with "\n". Lengths
    /// count 16-bit code units, as the phone's strings do.
    static std::string ClampCharacters(const std::string& text, int maxCharactersPerLine);

private:
    static Engine::Routine DelayRoutine(std::function<void()> action, float delay, bool realTime);
};

}  // namespace Vintrel
