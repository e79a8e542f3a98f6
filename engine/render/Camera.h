#pragma once
/// An orthographic 2D camera. Its transform gives the view centre (rotation is not used); the
/// view is 2 x orthographicSize world units tall and as wide as the screen's aspect allows.
/// Screen points are window pixels with the origin at the top left and y growing downwards, the
/// same as pointer positions and scripted input. A screen point's z is the distance in front of
/// the camera (world z minus camera z).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer2D.h"

namespace Engine {

class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    /// Half the view height, world units.
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    /// Object layers drawn (bit n for layer n).
    int cullingMask = -1;
    /// Moves only the drawn picture (a shake): screen and world points keep the steady camera,
    /// so a shaking view never bends a drag or a touch.
    Vec2 drawOffset{};

    /// The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    static const std::vector<Camera*>& AllCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the screen.
    float aspect() const;
    /// Window pixels per world unit.
    float PixelsPerUnit() const;
    /// The world rectangle in view.
    Bounds ViewBounds() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec2 WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(Vec3(world)).xy(); }
    Vec2 ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(Vec3(screen)).xy(); }

    void Fields(FieldVisitor& f) override;
};

}  // namespace Engine
