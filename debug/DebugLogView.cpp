/*
 * Shows a window of lines from the logger's growing text. Every refresh first indexes the newly
 * added text into a list of line starts, then cuts the visible lines out of the log with it. The
 * scroll position counts lines back from the newest, so 0 follows new records by itself. Dragging
 * only changes that count and refreshes.
 */
#include "debug/DebugLogView.h"

#include <algorithm>
#include <cmath>

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vintrel {
namespace {
const Engine::Registrar<DebugLogView> registrar("DebugLogView");
}

void DebugLogView::Fields(Engine::FieldVisitor& f) {
    f("logTxt", logTxt);
    f("positionTxt", positionTxt);
    f("maxLines", maxLines);
}

// With 100 lines and 24 in view the limit is 76; a log shorter than the view cannot scroll.
int DebugLogView::MaxScrollBack() const { return std::max(0, LineCount() - std::max(1, maxLines)); }

void DebugLogView::ScrollBy(int olderLines) {
    scrollBack = std::clamp(scrollBack + olderLines, 0, MaxScrollBack());
    Refresh();
}

void DebugLogView::Index(const std::string& log, const Logger* logger) {
    // The log only grows while its logger lives; a shorter text or another logger is a new log.
    if (logger != indexedLogger || log.size() < indexedLength) {
        lineStarts.clear();
        indexedLength = 0;
        indexedLogger = logger;
        scrollBack = 0;
        // No real window matches -1, so the next Show redraws even if the new log has the same
        // line numbers.
        shownFirst = shownLast = shownCount = -1;
    }
    // Also keeps front() below from being called on an empty log.
    if (log.size() == indexedLength) return;
    int before = LineCount();
    // A line starts after each line break, and at 0 only if the text does not open with one:
    // "\nA\nB" has two lines, starting at 1 and 3.
    if (indexedLength == 0 && log.front() != '\n') lineStarts.push_back(0);
    for (size_t at = log.find('\n', indexedLength); at != std::string::npos; at = log.find('\n', at + 1))
        lineStarts.push_back(at + 1);
    indexedLength = log.size();
    // Scrolled back, the view keeps its lines while new ones arrive below.
    if (scrollBack > 0) scrollBack = std::min(scrollBack + LineCount() - before, MaxScrollBack());
}

void DebugLogView::Refresh() {
    Logger* logger = Logger::Instance.Get();
    if (!logTxt || !logger) return;
    const std::string& log = logger->LogText();
    Index(log, logger);
    Show(log);
}

void DebugLogView::Show(const std::string& log) {
    int count = LineCount();
    int last = count - 1 - scrollBack;
    int first = std::max(0, last - std::max(1, maxLines) + 1);
    if (first == shownFirst && last == shownLast && count == shownCount) return;
    shownFirst = first;
    shownLast = last;
    shownCount = count;
    if (count == 0) {
        logTxt->text.clear();
    } else {
        size_t begin = lineStarts[static_cast<size_t>(first)];
        // Stops before the line break that ends the last visible line.
        size_t end = last + 1 < count ? lineStarts[static_cast<size_t>(last) + 1] - 1 : log.size();
        logTxt->text.assign(log, begin, end - begin);
    }
    if (Engine::Text* position = positionTxt.Get())
        position->text = scrollBack == 0 ? std::string()
                                         : "Lines " + std::to_string(first + 1) + "-" + std::to_string(last + 1) +
                                               " of " + std::to_string(count);
}

float DebugLogView::LineHeight() const {
    const Engine::Text* label = logTxt.Get();
    int size = label ? label->fontSize : 28;
    Engine::TextStyle style;
    style.face = label ? label->font : Engine::FontFace::Sans;
    style.pixelSize = size;
    // The height two lines have beyond one is the spacing, free of any padding a single
    // measurement may include.
    float spacing = Engine::TextCache::Measure("A\nA", style).y - Engine::TextCache::Measure("A", style).y;
    // OnDrag divides by this, so it must not be 0; size 28 falls back to 33.6.
    return spacing > 0 ? spacing : 1.2f * static_cast<float>(size);
}

bool DebugLogView::PointerToCanvas(Engine::Vec2 screen, Engine::Vec2& out) const {
    auto* rect = GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    out = canvas->ScreenToCanvas(screen);
    return true;
}

void DebugLogView::OnBeginDrag(const Engine::PointerEventData& e) {
    Engine::Vec2 at;
    dragging = PointerToCanvas(e.pressPosition, at);
    dragStartY = at.y;
    // OnDrag measures from this starting point, not from the previous event, so rounding to whole
    // lines does not add up.
    dragStartBack = scrollBack;
}

void DebugLogView::OnDrag(const Engine::PointerEventData& e) {
    Engine::Vec2 at;
    if (!dragging || !PointerToCanvas(e.position, at)) return;
    // The lines follow the finger: down (canvas y falls) pulls older lines in from the top.
    int lines = static_cast<int>(std::lround((dragStartY - at.y) / LineHeight()));
    // ScrollBy wants a difference. Started at 5 and dragged down 95 units at 30 per line, the
    // target is 8; from 7 that is a step of 1.
    ScrollBy(dragStartBack + lines - scrollBack);
}

}  // namespace Vintrel
