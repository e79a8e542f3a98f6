#pragma once
/// Shows a world character (the shop's mannequin) inside a UI rectangle. The canvas draws after
/// the world and covers it, so this graphic draws the character's own sprites itself, in their
/// sorting order, at its place in the UI tree: panels below it stay below, pop-ups stay above.
/// The character lives far from the main camera's view, so the world pass never shows it.
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace Vintrel {

class CharacterPreview : public Engine::Graphic {
public:
    /// Root of the character; every world renderer under it is drawn.
    Engine::Ref<Engine::Transform> character;
    /// This preview's own camera (not the main one), placed after every frame's updates so that
    /// `character` appears in the rectangle; drawing only reads it.
    Engine::Ref<Engine::Camera> previewCamera;
    /// World units shown across the rectangle's height.
    float viewHeight = 4;
    /// World offset from the character's root to the point shown at the rectangle's centre.
    Engine::Vec2 focusOffset;

    CharacterPreview() { raycastTarget = false; }

    /// Places the camera for the rectangle where it is now.
    void LateUpdate() override;
    void Draw(const Engine::UIDrawContext& dc, const Engine::UINode& node) override;
    bool HitTest(Engine::Vec2, const Engine::UINode&) const override { return false; }
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
