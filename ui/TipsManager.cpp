/*
 * Plays tips one at a time on a single banner. ShowTip queues a text and starts DisplayRoutine
 * unless it is running; a loading tip instead stops the routine and shows its text directly. The
 * routine takes a tip, shows it, waits, slides the banner out and waits again until the queue is
 * empty. The routine handle and the slide tween are shared by these paths, and each new slide
 * kills the one before.
 */
#include "ui/TipsManager.h"

#include "core/MotionPreference.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/TestHooks.h"
#include "engine/tween/Tweens.h"
#include "ui/BackKeyClose.h"

namespace Vintrel {

TipsManager* TipsManager::Instance = nullptr;

namespace {
const Engine::Registrar<TipsManager> registrar("TipsManager");
const bool resetHook = Engine::TestHooks::Add([] { TipsManager::Instance = nullptr; });

constexpr float SecondsPerCharacter = 0.1f;
constexpr float SlideInSeconds = 0.5f;
constexpr float SlideOutSeconds = 0.2f;

// Counts lead bytes only: one ASCII letter, one two-byte letter and one four-byte emoji give 1 + 1
// + 2 = 4 units.
int Utf16Length(const std::string& s) {
    int units = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // outside the basic plane: a surrogate pair
    }
    return units;
}
}  // namespace

void TipsManager::Fields(Engine::FieldVisitor& f) {
    f("tipsTxt", tipsTxt);
    f("tipsCanvasGroup", tipsCanvasGroup);
    f("loadingUI", loadingUI);
    f("maxCharactersPerLine", maxCharactersPerLine);
    f("stayTime", stayTime);
}

// A text of 30 units stays 3 s; an empty one gets 0 s.
float TipsManager::StaySeconds(const std::string& text) { return SecondsPerCharacter * Utf16Length(text); }

void TipsManager::Start() {
    if (!Instance) Instance = this;
    // Replaces a value set before Start. The gap must outlast the 0.2 s slide out: if the banner
    // were still active at the next tip, ShowTipNow would change only the text and the slide would
    // then hide it.
    fadeTime = 0.5f;
    // A banner that takes the back key has no close button: the key clears the tips.
    if (tipsCanvasGroup)
        if (auto* back = tipsCanvasGroup->gameObject().GetComponent<BackKeyClose>(); back && !back->closeButton.Id())
            back->onBack = [this] { ClearTips(); };
}

void TipsManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool TipsManager::DisplayRunning() const { return tipsRoutine && IsRoutineRunning(tipsRoutine); }

float TipsManager::BannerHeight() const { return tipsCanvasGroup ? tipsCanvasGroup->rect().height : 0.0f; }

void TipsManager::ShowTip(const std::string& text, bool loadingType) {
    if (loadingType) {
        if (loadingUI) loadingUI->SetActive(true);
        tips.clear();
        // A routine left waiting would later slide the loading banner out.
        if (DisplayRunning()) StopRoutine(tipsRoutine);
        tipsRoutine = {};
        ShowTipNow(text);
        return;
    }
    if (loadingUI) loadingUI->SetActive(false);
    tips.push_back(text);
    // A running routine reaches the new tip by itself; a second one would compete for the same
    // banner and queue.
    if (!DisplayRunning()) tipsRoutine = StartRoutine(DisplayRoutine());
}

void TipsManager::ClearTips() {
    tips.clear();
    if (DisplayRunning()) StopRoutine(tipsRoutine);
    tipsRoutine = {};
    // A slide left running would go on moving the banner into the next tip.
    slide->Kill();
    if (tipsCanvasGroup) tipsCanvasGroup->gameObject().SetActive(false);
}

void TipsManager::ShowTipNow(const std::string& text) {
    if (tipsTxt) tipsTxt->text = StaticFunctions::ClampCharacters(text, maxCharactersPerLine);
    if (!tipsCanvasGroup) return;
    Engine::GameObject& banner = tipsCanvasGroup->gameObject();
    // Already up, or on its way out: only the text changes; a slide out in progress finishes.
    if (banner.activeInHierarchy()) return;
    banner.SetActive(true);
    SlideBanner(BannerHeight(), 0, SlideInSeconds, false);
}

void TipsManager::SlideBanner(float from, float to, float seconds, bool hideAtEnd) {
    slide->Kill();
    Engine::Ref<Engine::RectTransform> banner = tipsCanvasGroup;
    Engine::Ref<Engine::GameObject> loading = loadingUI;
    // Reduced motion: the banner appears and goes in place, with no slide.
    if (MotionPreference::Reduced()) {
        // Still goes through the tween, so hiding at the end stays in one place, its completion
        // callback.
        from = to;
        seconds = 0;
    }
    banner->anchoredPosition.y = from;
    slide = Engine::Tweens::To([banner] { return banner ? banner->anchoredPosition.y : 0.0f; },
                               [banner](float y) {
                                   if (banner) banner->anchoredPosition.y = y;
                               },
                               to, seconds)
                ->SetTarget(banner.Get())
                ->SetUpdate(true)
                ->OnComplete([banner, loading, hideAtEnd] {
                    if (!hideAtEnd) return;
                    if (loading) loading->SetActive(false);
                    if (banner) banner->gameObject().SetActive(false);
                })
                ->Handle();
}

Engine::Routine TipsManager::DisplayRoutine() {
    while (!tips.empty()) {
        // Leaves the queue before it is shown, so QueuedTips excludes it; the local string is
        // still needed for the wait.
        std::string text = std::move(tips.front());
        tips.pop_front();
        ShowTipNow(text);
        // The time includes the 0.5 s slide in: a tip of 20 units gets 2 s, of which 1.5 s at
        // rest.
        co_await Engine::WaitForRealSeconds(StaySeconds(text));
        if (tipsCanvasGroup) SlideBanner(0, BannerHeight(), SlideOutSeconds, true);
        co_await Engine::WaitForRealSeconds(fadeTime);
    }
    tipsRoutine = {};
}

}  // namespace Vintrel
