#include "debug/DebugLogView.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace Vintrel {
namespace {
const Engine::Registrar<DebugLogView> registrar("DebugLogView");
}

void DebugLogView::Fields(Engine::FieldVisitor& f) {
    f("logTxt", logTxt);
    f("maxLines", maxLines);
}

std::string DebugLogView::Tail(const std::string& log, int maxLines) {
    size_t begin = log.size();
    for (int lines = 0; lines < maxLines && begin > 0;) {
        size_t lineBreak = log.rfind('\n', begin - 1);
        if (lineBreak == std::string::npos) {
            begin = 0;
            break;
        }
        begin = lineBreak;
        if (++lines == maxLines) break;
    }
    std::string tail = log.substr(begin);
    if (!tail.empty() && tail.front() == '\n') tail.erase(0, 1);
    return tail;
}

void DebugLogView::Refresh() {
    Engine::Text* label = logTxt.Get();
    Logger* logger = Logger::Instance.Get();
    if (!label || !logger) return;
    // The log only grows (a new logger starts again from empty), so its length tells a change.
    const std::string& log = logger->LogText();
    if (log.size() == shownLength) return;
    shownLength = log.size();
    label->text = Tail(log, maxLines);
}

}  // namespace Vintrel
