/*
 * Gathers unrelated helpers: button wiring with press feedback, delayed calls, seeded random
 * numbers, position tests and word wrapping. They keep no state of their own; CreateButton leads
 * to ButtonEffects on a press, and DelayExecute hands its work to the DelayRoutine coroutine.
 * ClampCharacters relies on the two local text functions above it for measuring and trimming.
 */
#include "core/StaticFunctions.h"

#include <random>

#include "core/AudioManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "world/Vibration.h"

namespace Vintrel {

namespace {
constexpr long PressVibrationMilliseconds = 30;
}

void StaticFunctions::CreateButton(Engine::Button* button, std::function<void()> action, bool useEffects) {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    // The lambda owns the action, so the caller's function object need not outlive this call.
    button->onClick.AddListener([action = std::move(action), useEffects] {
        if (action) action();
        if (useEffects) ButtonEffects();
    });
}

void StaticFunctions::ButtonEffects() {
    Vibration::Vibrate(PressVibrationMilliseconds);
    // The sound is skipped when no AudioManager exists, but the vibration has already been
    // requested.
    if (AudioManager::instance) AudioManager::instance->Play("button", 1, true);
}

Engine::RoutineHandle StaticFunctions::DelayExecute(Engine::Component* component, std::function<void()> action,
                                                    float delay, bool realTime) {
    if (!component) return {};
    return component->StartRoutine(DelayRoutine(std::move(action), delay, realTime));
}

// The action is taken by value so that it lives in the coroutine frame. A reference could dangle,
// since the routine resumes after DelayExecute has returned.
Engine::Routine StaticFunctions::DelayRoutine(std::function<void()> action, float delay, bool realTime) {
    if (realTime)
        co_await Engine::WaitForRealSeconds(delay);
    else
        co_await Engine::WaitForSeconds(delay);
    if (action) action();
}

int StaticFunctions::GetRandom(int seed, int min, int max) {
    // An empty or reversed range gives `min`, which also keeps the remainder below from dividing
    // by zero.
    if (max <= min) return min;
    // The standard fixes the output of mt19937 for a given seed, but not that of its
    // distributions, so the number is reduced by hand to stay the same on every platform.
    std::mt19937 generator(static_cast<uint32_t>(seed));
    // Widened to 64 bits because the difference can exceed an int: from -2,000,000,000 to
    // 2,000,000,000 it is 4,000,000,000. As an example of the result, range 5 to 15 has span 10,
    // and a drawn value of 17 gives 5 + 7 = 12.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(generator() % span));
}

bool StaticFunctions::IsGameObjectAtFront(const Engine::Transform& myTransform,
                                          const Engine::Transform& targetTransform) {
    return myTransform.position().x < targetTransform.position().x;
}

Engine::Vec3 StaticFunctions::GetScreenCornerPositions(const Engine::Camera& mainCamera, Positions requiredPos) {
    // Screen pixels here have their origin at the top left, so "bottom" is the screen height.
    float w = static_cast<float>(Engine::Screen::Width()), h = static_cast<float>(Engine::Screen::Height());
    float x, y;
    switch (requiredPos) {
        case Positions::bottomLeft:
            x = 0;
            y = h;
            break;
        case Positions::bottomRight:
            x = w;
            y = h;
            break;
        case Positions::topLeft:
            x = 0;
            y = 0;
            break;
        case Positions::topRight:
            x = w;
            y = 0;
            break;
        default:
            // A value outside the four corners gives a default vector without asking the camera.
            return {};
    }
    return mainCamera.ScreenToWorldPoint(Engine::Vec3{x, y, mainCamera.nearClipPlane});
}

namespace {
/// Length in UTF-16 code units of UTF-8 text.
int Utf16Length(const std::string& s) {
    int units = 0;
    // Counts the first byte of each sequence. "aé" is three bytes and gives 2 units, while a
    // single emoji of four bytes gives 2 on its own.
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += (c >= 0xF0) ? 2 : 1;      // four-byte sequences need a surrogate pair
    }
    return units;
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    size_t a = s.find_first_not_of(ws);
    // Text of nothing but whitespace has no first character to keep, and substr would throw on
    // npos.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}
}  // namespace

std::string StaticFunctions::ClampCharacters(const std::string& text, int maxCharactersPerLine) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        size_t space = text.find(' ', start);
        // Adjacent spaces produce an empty word between them, and empty text produces a single
        // empty word, so `words` is not empty after the loop.
        words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    std::vector<std::string> lines;
    std::string buffer;
    int length = 0;
    for (const auto& w : words) {
        int wl = Utf16Length(w);
        // `length` counts a space after each word already in the buffer. With a limit of 10,
        // "hello" brings it to 6, "cat" is tested as 6 + 1 + 3 = 10 and fits, and "dog" is tested
        // as 10 + 1 + 3 = 14 and starts a new line, giving "hello cat" and "dog".
        if (length + 1 + wl > maxCharactersPerLine) {
            // Trimming removes the space appended after the last word; spaces inside the line
            // remain.
            lines.push_back(Trim(buffer));
            buffer = w + " ";
            length = wl + 1;
        } else {
            buffer += w + " ";
            length += wl + 1;
        }
    }
    // The last line is still in the buffer, since the loop only stores a line when the next word
    // does not fit.
    if (length > 0) lines.push_back(Trim(buffer));
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace Vintrel
