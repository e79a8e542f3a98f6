#pragma once
/// Screen size (window pixels) and orientation. A size change is announced through OnResize.
#include "engine/events/Event.h"

namespace Engine::Screen {

enum class Orientation { Portrait, Landscape };

int Width();
int Height();
Orientation CurrentOrientation();
/// Asks for portrait or landscape (the window swaps its sides on desktop).
void RequestOrientation(Orientation o);
/// Set by the window (or headless platform) when the size changes.
void SetSize(int width, int height);
/// The side swap asked for by RequestOrientation, picked up by the window.
bool TakeOrientationRequest(Orientation& out);
Event<int, int>& OnResize();

/// Whether the window has the input focus and the app is in the foreground. The window (or a
/// test) reports changes; OnFocusChanged is raised with the new state.
bool HasFocus();
void SetFocus(bool focused);
Event<bool>& OnFocusChanged();

/// The display's refresh rate in hertz, 0 when unknown (headless runs).
int RefreshRate();
void SetRefreshRate(int hertz);

constexpr int DefaultWidth = 540;
constexpr int DefaultHeight = 960;

}  // namespace Engine::Screen
