#pragma once
// UI built in code for tests: a canvas (1080 x 1920 reference) and rectangles on it, and a
// pointer driven one frame at a time through Engine::Input, as the window or a script would.
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace TestSupport {

class UIBuilder {
public:
    explicit UIBuilder(Engine::Scene& scene, const std::string& name = "Canvas", int sortingOrder = 0);

    /// A fixed-size element centred `center` canvas units off its parent's centre (the canvas
    /// by default).
    Engine::GameObject* Element(const std::string& name, Engine::Vec2 center, Engine::Vec2 size,
                                Engine::GameObject* parent = nullptr);
    /// The same with a plain-colour Image that takes touches.
    Engine::Image* Picture(const std::string& name, Engine::Vec2 center, Engine::Vec2 size,
                           Engine::GameObject* parent = nullptr, Engine::Color color = Engine::Color::White());
    /// A window-pixel point of a canvas point.
    Engine::Vec2 Screen(Engine::Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    /// The window-pixel centre of an element.
    Engine::Vec2 CenterOf(const Engine::GameObject* go) const;

    Engine::Scene& scene;
    Engine::GameObject* root = nullptr;
    Engine::Canvas* canvas = nullptr;
};

namespace Pointer {
constexpr float FrameDt = 1.0f / 120.0f;
/// One frame with no pointer events.
void Frame();
void Press(Engine::Vec2 screen);
void MoveTo(Engine::Vec2 screen);
void Release(Engine::Vec2 screen);
/// Press in one frame, release in the next.
void Tap(Engine::Vec2 screen);
}  // namespace Pointer

}  // namespace TestSupport
