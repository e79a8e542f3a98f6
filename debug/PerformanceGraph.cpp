/*
 * Keeps recent unscaled frame times in a ring and paints them as bars from a renderer overlay
 * callback. LateUpdate fills the ring whether or not the panel is shown, so the graph already has
 * history when it opens. Draw only reads the ring and the cached label text, which RefreshLabel
 * rebuilds. SetShown makes the overlay connection, and OnEnable and OnDisable restore and drop it.
 */
#include "debug/PerformanceGraph.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/time/Clock.h"

namespace Vintrel {
namespace {
const Engine::Registrar<PerformanceGraph> registrar("PerformanceGraph");
/// Above the UI canvases and the transition screen.
constexpr int OverlayOrder = 5000;
constexpr Engine::Rgba8 PanelColor{0x2B, 0x1B, 0x17, 200};  // Ink, see-through
constexpr Engine::Rgba8 GuideColor{0xFF, 0xF3, 0xDD, 120};  // Cream
constexpr float LabelHeight = 22;
}  // namespace

void PerformanceGraph::Fields(Engine::FieldVisitor& f) {
    f("sampleCount", sampleCount);
    f("maxMilliseconds", maxMilliseconds);
    f("position", position);
    f("size", size);
    f("labelInterval", labelInterval);
    f("shown", shown);
}

void PerformanceGraph::SetShown(bool value) {
    shown = value;
    if (shown && isActiveAndEnabled()) {
        RefreshLabel();
        // The callback captures this, so the connection must not outlive the component. OnDisable
        // cuts it but leaves shown alone, which lets OnEnable bring the panel back.
        overlay = Engine::Renderer::AddOverlay([this](Engine::RenderContext& ctx) { Draw(ctx); }, OverlayOrder);
    } else {
        overlay.Disconnect();
    }
}

void PerformanceGraph::OnEnable() { SetShown(shown); }
void PerformanceGraph::OnDisable() { overlay.Disconnect(); }

void PerformanceGraph::LateUpdate() {
    size_t capacity = static_cast<size_t>(std::max(1, sampleCount));
    float ms = Engine::Time().UnscaledDeltaTime() * 1000.0f;
    // While the ring fills, next advances with each push and wraps to 0 on the last one, where the
    // oldest sample sits. With a capacity of 3, the fourth frame overwrites slot 0 and next
    // becomes 1.
    if (ring.size() < capacity) {
        ring.push_back(ms);
    } else {
        ring.resize(capacity);
        ring[next % capacity] = ms;
    }
    next = (next + 1) % capacity;
    sinceLabel += Engine::Time().UnscaledDeltaTime();
    if (shown && sinceLabel >= labelInterval) RefreshLabel();
}

std::vector<float> PerformanceGraph::Samples() const {
    if (ring.size() < static_cast<size_t>(std::max(1, sampleCount))) return ring;
    std::vector<float> out;
    out.reserve(ring.size());
    // In a full ring next marks the oldest sample, so reading starts there and wraps: with 3 slots
    // and next at 1 the order is 1, 2, 0.
    for (size_t k = 0; k < ring.size(); ++k) out.push_back(ring[(next + k) % ring.size()]);
    return out;
}

float PerformanceGraph::AverageMilliseconds() const {
    if (ring.empty()) return 0;
    double sum = 0;
    for (float ms : ring) sum += ms;
    return static_cast<float>(sum / static_cast<double>(ring.size()));
}

float PerformanceGraph::FramesPerSecond() const {
    float mean = AverageMilliseconds();
    // Derived from the mean time, not from a mean of rates: frames of 10 and 30 ms give 50 fps.
    return mean > 0 ? 1000.0f / mean : 0;
}

float PerformanceGraph::BudgetMilliseconds() {
    int target = Engine::Time().TargetFrameRate();
    return 1000.0f / static_cast<float>(target > 0 ? target : 60);
}

Engine::Rgba8 PerformanceGraph::BarColor(float milliseconds, float budgetMilliseconds) {
    // A frame measured at the target rate may read a hair over it.
    float budget = budgetMilliseconds * 1.01f;
    if (milliseconds <= budget) return {0x7F, 0xA6, 0x50, 255};      // Moss
    if (milliseconds <= 2 * budget) return {0xFF, 0xC5, 0x3D, 255};  // Gold
    return {0xE8, 0x55, 0x3B, 255};                                  // Ember
}

void PerformanceGraph::RefreshLabel() {
    sinceLabel = 0;
    char text[64];
    std::snprintf(text, sizeof text, "FPS %.0f  %.1f ms", static_cast<double>(FramesPerSecond()),
                  static_cast<double>(AverageMilliseconds()));
    label = text;
}

void PerformanceGraph::Draw(Engine::RenderContext& ctx) const {
    Engine::Vec2 s = ctx.PixelScale();
    Engine::PixelRect panel{position.x * s.x, position.y * s.y, size.x * s.x, size.y * s.y};
    ctx.FillRect(panel, PanelColor);
    float labelH = LabelHeight * s.y;
    Engine::PixelRect graph{panel.x + 4 * s.x, panel.y + labelH + 4 * s.y, panel.w - 8 * s.x,
                            panel.h - labelH - 8 * s.y};
    if (graph.w <= 0 || graph.h <= 0) return;
    float budget = BudgetMilliseconds();
    float top = std::max(maxMilliseconds, 1.0f);
    // Height is measured from the bottom: with top at 40, a 20 ms guide lies halfway up. Guides at
    // or above the top are left out.
    for (float guide : {budget, 2 * budget})
        if (guide < top) ctx.FillRect({graph.x, graph.y + graph.h * (1 - guide / top), graph.w, 1}, GuideColor);
    std::vector<float> samples = Samples();
    size_t capacity = static_cast<size_t>(std::max(1, sampleCount));
    float barW = graph.w / static_cast<float>(capacity);
    // Newest at the right edge.
    float x = graph.x + graph.w - barW * static_cast<float>(samples.size());
    for (float ms : samples) {
        // Times over top are cut to full height, though BarColor still gets the real value.
        float h = graph.h * std::min(ms, top) / top;
        ctx.FillRect({x, graph.y + graph.h - h, std::max(barW - 0.5f, 1.0f), h}, BarColor(ms, budget));
        x += barW;
    }
    if (!label.empty()) {
        Engine::TextStyle style;
        style.face = Engine::FontFace::SansBold;
        style.pixelSize = std::max(8, static_cast<int>(16 * s.y));
        style.color = {1.0f, 0.953f, 0.867f, 1};
        Engine::DrawText(ctx, label, style, {panel.x + 6 * s.x, panel.y + 3 * s.y}, {0, 0}, 0, 1);
    }
}

}  // namespace Vintrel
