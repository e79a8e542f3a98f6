#pragma once
/// The game window on SDL2: portrait 540 x 960 by default, resizable, high-DPI aware. Headless
/// runs open it on SDL's offscreen driver, so drawing and screenshots work without a display.
#include <memory>
#include <string>

namespace Engine {

class Window {
public:
    /// Opens the window; null with `error` when SDL cannot. `headless` uses the offscreen driver.
    static std::unique_ptr<Window> Open(bool headless, int width, int height, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Feeds this frame's events to Input and Screen; false once the user closed the window.
    bool PumpEvents();
    bool Headless() const { return headless; }
    /// Shows the window (it opens hidden); headless windows stay hidden.
    void Show();
    /// The SDL_Window, for the renderer.
    void* NativeHandle() const { return native; }
    /// Size in drawable pixels (high-DPI screens have more than window pixels).
    void DrawableSize(int& w, int& h) const;

    /// True when a display is reachable for a real window.
    static bool DisplayAvailable();
    /// True where an accelerated renderer should draw frames straight to the screen rather than
    /// through a texture: a browser, whose software WebGL cannot afford the extra full-screen copy.
    static bool DrawsToScreen();

private:
    Window() = default;
    void* native = nullptr;
    bool headless = false;
    bool shown = false;
};

}  // namespace Engine
