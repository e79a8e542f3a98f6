#pragma once
/// Hint banners that slide down from the top of the screen, one after another. Each stays for
/// 0.1 s per character of its text, slides out, and after a short gap the next queued tip follows.
/// A loading-type tip drops the queue and stays, with a loading indicator, until cleared or until
/// an ordinary tip's turn ends. Everything runs on real time, so tips keep going while paused.
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class TipsManager : public Engine::Component {
public:
    Engine::Ref<Engine::Text> tipsTxt;
    /// The banner; it slides vertically by its own height (resting at anchored y 0).
    Engine::Ref<Engine::RectTransform> tipsCanvasGroup;
    /// Shown with a loading-type tip.
    Engine::Ref<Engine::GameObject> loadingUI;
    /// Line length for wrapping the text.
    int maxCharactersPerLine = 30;
    /// Kept for the scene; how long a tip stays comes from its length.
    float stayTime = 3;

    /// Tips waiting their turn, first in first out.
    std::deque<std::string> tips;
    /// The registered instance (the first live one).
    static TipsManager* Instance;
    Engine::RoutineHandle tipsRoutine;
    /// Real-time gap after a tip starts sliding out, before the next one.
    float fadeTime = 0.5f;

    /// Queues a tip, or with `loadingType` shows it at once (with the loading indicator) and drops
    /// the queue.
    void ShowTip(const std::string& text, bool loadingType);
    /// Drops the queue, stops the display and hides the banner at once.
    void ClearTips();
    /// Tips waiting, the one on screen excluded.
    size_t QueuedTips() const { return tips.size(); }

    /// A tip's time on screen: 0.1 s per character (16-bit units, as the phone counts them).
    static float StaySeconds(const std::string& text);

    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    /// Writes the wrapped text; slides the banner in unless it is already showing.
    void ShowTipNow(const std::string& text);
    Engine::Routine DisplayRoutine();
    void SlideBanner(float from, float to, float seconds, bool hideAtEnd);
    float BannerHeight() const;
    bool DisplayRunning() const;

    Engine::TweenHandle slide;
};

}  // namespace Vintrel
