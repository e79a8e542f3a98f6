#pragma once
/// The debug menu's log area: a window of `maxLines` lines onto the logger's whole on-screen log,
/// showing the newest lines and following new records until the log is dragged back. Dragging
/// down brings older lines in from the top, dragging up returns towards the newest; while
/// scrolled back the view keeps its lines as records arrive. Only the lines in view are put in
/// the label, so a long log costs no more to show than a short one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class Text;
}

namespace Vintrel {

class Logger;

class DebugLogView : public Engine::Component, public Engine::IBeginDragHandler, public Engine::IDragHandler {
public:
    Engine::Ref<Engine::Text> logTxt;
    /// Optional: where in the log the view is, while scrolled back ("" at the newest lines).
    Engine::Ref<Engine::Text> positionTxt;
    /// Lines in view; the log itself keeps everything.
    int maxLines = 24;

    /// Lines in the log (a record with line breaks in its text counts each).
    int LineCount() const { return static_cast<int>(lineStarts.size()); }
    /// Lines between the newest one and the bottom of the view; 0 follows the newest.
    int ScrollBack() const { return scrollBack; }
    /// Moves the view `olderLines` back (negative: towards the newest), within the log.
    void ScrollBy(int olderLines);
    /// Canvas units a drag moves per line: the label font's line spacing.
    float LineHeight() const;

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    void OnBeginDrag(const Engine::PointerEventData& e) override;
    void OnDrag(const Engine::PointerEventData& e) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Refresh();
    /// Indexes the lines added since the last look; starts again when the log was replaced.
    void Index(const std::string& log, const Logger* logger);
    void Show(const std::string& log);
    bool PointerToCanvas(Engine::Vec2 screen, Engine::Vec2& out) const;
    int MaxScrollBack() const;

    std::vector<size_t> lineStarts;
    size_t indexedLength = 0;
    const Logger* indexedLogger = nullptr;
    int scrollBack = 0;
    int shownFirst = -1, shownLast = -1, shownCount = -1;
    bool dragging = false;
    float dragStartY = 0;
    int dragStartBack = 0;
};

}  // namespace Vintrel
