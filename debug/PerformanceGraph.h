#pragma once
/// The developer's on-screen performance monitor: a frame-time graph (one bar per recent frame,
/// green within the frame budget (1 % of slack), amber up to twice it, red beyond) under a label with the
/// frame rate and the mean frame time. It is drawn by the renderer after the UI while shown;
/// samples are taken in LateUpdate, so drawing changes nothing.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/render/RenderContext.h"

namespace Vintrel {

class PerformanceGraph : public Engine::Component {
public:
    /// Frames kept (one bar each).
    int sampleCount = 120;
    /// Frame time at the top of the graph.
    float maxMilliseconds = 40;
    /// Top-left corner and size of the panel, window pixels.
    Engine::Vec2 position{8, 8};
    Engine::Vec2 size{240, 96};
    /// Real seconds between label refreshes (a new label is a new text picture).
    float labelInterval = 0.5f;
    bool shown = false;

    void Toggle() { SetShown(!shown); }
    void SetShown(bool value);

    /// Real frame times in milliseconds, oldest first.
    std::vector<float> Samples() const;
    float AverageMilliseconds() const;
    /// Frames per second over the kept samples (0 before the first).
    float FramesPerSecond() const;
    /// The frame budget: one frame at the target frame rate (60 fps when none is set).
    static float BudgetMilliseconds();
    static Engine::Rgba8 BarColor(float milliseconds, float budgetMilliseconds);
    /// "FPS 120  8.3 ms", as last refreshed.
    const std::string& Label() const { return label; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Draw(Engine::RenderContext& ctx) const;
    void RefreshLabel();

    std::vector<float> ring;
    size_t next = 0;
    double sinceLabel = 0;
    std::string label;
    Engine::Connection overlay;
};

}  // namespace Vintrel
