/*
 * Builds canvas elements in code and drives a pointer over them one frame at a time. UIBuilder
 * makes a root with a canvas, places elements under it or under a given parent, and turns their
 * centres into the window pixels that the Pointer functions take. Press, MoveTo and Release each
 * pass one event to the input and run one loop frame, while Frame runs one without an event.
 */
#include "support/UIBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/time/FrameLoop.h"

namespace TestSupport {

UIBuilder::UIBuilder(Engine::Scene& s, const std::string& name, int sortingOrder) : scene(s) {
    root = scene.CreateObject(name);
    root->AddComponent<Engine::RectTransform>();
    canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
}

Engine::GameObject* UIBuilder::Element(const std::string& name, Engine::Vec2 center, Engine::Vec2 size,
                                       Engine::GameObject* parent) {
    Engine::GameObject* go = scene.CreateObject(name, &(parent ? parent : root)->transform());
    auto* rt = go->AddComponent<Engine::RectTransform>();
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return go;
}

Engine::Image* UIBuilder::Picture(const std::string& name, Engine::Vec2 center, Engine::Vec2 size,
                                  Engine::GameObject* parent, Engine::Color color) {
    auto* image = Element(name, center, size, parent)->AddComponent<Engine::Image>();
    image->color = color;
    return image;
}

Engine::Vec2 UIBuilder::CenterOf(const Engine::GameObject* go) const {
    return canvas->CanvasToScreen(go->GetComponent<Engine::RectTransform>()->CanvasRect().center());
}

namespace Pointer {
void Frame() {
    Engine::Input::NewFrame();
    Engine::Loop().Frame(FrameDt);
}
void Press(Engine::Vec2 p) {
    // The event goes in after NewFrame and before the loop runs, so this same frame handles it.
    Engine::Input::NewFrame();
    Engine::Input::PointerDown(p);
    Engine::Loop().Frame(FrameDt);
}
void MoveTo(Engine::Vec2 p) {
    Engine::Input::NewFrame();
    Engine::Input::PointerMove(p);
    Engine::Loop().Frame(FrameDt);
}
void Release(Engine::Vec2 p) {
    Engine::Input::NewFrame();
    Engine::Input::PointerUp(p);
    Engine::Loop().Frame(FrameDt);
}
void Tap(Engine::Vec2 p) {
    // The two calls advance the loop by 2/120 s, about 17 ms.
    Press(p);
    Release(p);
}
}  // namespace Pointer

}  // namespace TestSupport
