#pragma once
/// The frame renderer: an SDL renderer on the game window. Each frame it clears to the main
/// camera's background, draws the world renderers of the loaded scenes in sorting order, then
/// the overlays (the UI canvas), and presents. Frames are drawn into a target texture first, so
/// screenshots read the last frame the same way on the software and the OpenGL renderer; where
/// the window says so (a browser) they go straight to the screen and a read draws one into it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/events/Event.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/render/RenderContext.h"
#include "engine/time/FrameLoop.h"

namespace Engine {

class Window;
struct DrawRecording;

enum class RenderBackend { Auto, Software, OpenGL };

class Renderer final : public EngineSystem {
public:
    /// Opens the renderer for `window` and joins the frame loop, on the backend ChooseBackend
    /// gives for this machine; headless runs draw on demand. Null (logged) on failure.
    static Renderer* Create(Window& window, bool headless);
    /// CRAGLINE_RENDERER ("software", "opengl") wins; otherwise headless runs pin the software
    /// renderer (golden pictures depend on it), and a window (or "auto") prefers OpenGL, falling
    /// back to software, only where a real GPU exists: a software GL costs more start-up, memory
    /// and frame time than SDL's own software renderer. `warning` gets a word on a bad value.
    static RenderBackend ChooseBackend(bool headless, const char* rendererVariable,
                                       const GraphicsDevice::Findings& found, std::string* warning = nullptr);
    static Renderer* Create(Window& window, RenderBackend backend);
    /// Leaves the frame loop and frees every texture; call before the window closes.
    static void Destroy();
    static Renderer* Get();

    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// "software", "opengl", "opengles2".
    const std::string& BackendName() const { return backendName; }

    /// Ends a frame: draws and presents it, or, when drawing on demand, only marks it to be
    /// drawn if someone reads it. F12 saves a numbered screenshot.
    void Render() override;
    /// Headless runs draw a frame only when it is read (a screenshot, a pixel), which gives the
    /// same picture: drawing changes no game state. Overlays must therefore only draw.
    void SetDrawOnDemand(bool onDemand) { drawOnDemand = onDemand; }
    bool DrawOnDemand() const { return drawOnDemand; }
    int Order() const override { return 1000; }

    /// Draws the frame the loop just finished if it is not drawn yet (drawing on demand).
    void DrawNow() {
        if (frameStale) DrawFrame();
    }
    /// Writes the last drawn frame as PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& file);
    /// Writes "screenshot-N.png" (first free N from 1) into the data folder; its path, or nullopt.
    std::optional<std::string> SaveNumberedScreenshot();
    /// A pixel of the last drawn frame in output pixels (transparent when outside).
    Rgba8 ReadPixel(int x, int y);
    int OutputWidth() const { return outW; }
    int OutputHeight() const { return outH; }
    uint64_t FramesDrawn() const { return framesDrawn; }

    /// Frames drawn straight into the window (its surface or back buffer) instead of the frame
    /// texture, which a read then draws one into; the software renderer does this in a window.
    void SetDrawsToScreen(bool on) { toScreen = on; }
    bool DrawsToScreen() const { return toScreen; }

    TextureCache& Textures() { return *textures; }
    SDL_Renderer* Sdl() const { return renderer; }
    /// Also records the SDL calls of the frames drawn from now on into `r` (null: stop).
    void SetRecording(DrawRecording* r) { recording = r; }
    TextCache& Texts() { return *texts; }

    /// Adds a drawing pass after the world (the UI canvas). Overlays draw in `order`, then in the
    /// order added, for as long as the connection lives.
    [[nodiscard]] static Connection AddOverlay(std::function<void(RenderContext&)> draw, int order = 0);

private:
    Renderer() = default;
    bool Open(Window& window, RenderBackend backend, bool vsync);
    bool EnsureTarget();
    void DrawFrame() { DrawFrame(!toScreen); }
    void DrawFrame(bool viaTarget);
    void DrawIntoTarget();
    void DrawWorld(RenderContext& ctx);
    void PrepareNewRenderers();
    void ApplyVSync();

    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    int outW = 0, outH = 0;
    std::string backendName;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> texts;
    uint64_t framesDrawn = 0;
    DrawRecording* recording = nullptr;
    uint64_t preparedBelow = 0;  // renderers created before this index are prepared
    bool drawOnDemand = false;
    bool vsync = false;  // presents wait for the display
    bool frameStale = false;  // the loop finished a frame that is not drawn yet
    bool toScreen = false;  // frames skip the target (a software window, Window::DrawsToScreen)
};

}  // namespace Engine
