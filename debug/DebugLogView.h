#pragma once
/// The debug menu's log area: shows the newest lines of the logger's on-screen log in a label.
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class Text;
}

namespace Vintrel {

class DebugLogView : public Engine::Component {
public:
    Engine::Ref<Engine::Text> logTxt;
    /// Lines shown; the log itself keeps everything.
    int maxLines = 24;

    /// The last `maxLines` lines of `log` (its leading line break dropped).
    static std::string Tail(const std::string& log, int maxLines);

    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Refresh();
    size_t shownLength = std::string::npos;
};

}  // namespace Vintrel
