#pragma once
/// The full-screen transition screen that covers every scene change: loads the next scene behind
/// it, holds it back for a fixed real time, lets it in and fades away. Also a plain show/hide for
/// waits that are not scene loads.
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class AudioSource;
class CanvasGroup;
}  // namespace Engine

namespace Vintrel {

class TransitionManager : public Engine::Component {
public:
    /// The screen itself: its group is faded in ("FadeIn") and out ("FadeOut").
    Engine::Ref<Engine::CanvasGroup> sceneAnimator;
    Engine::Ref<Engine::AudioSource> loadingSound;
    float disableAfterTime = 1.5f;
    float delayBetweenTransitions = 1.5f;
    float halfCutout = 0.5f;
    /// Lengths of the two fades (real time).
    float fadeInTime = 0.35f;
    float fadeOutTime = 0.6f;

    void Awake() override;
    void Fields(Engine::FieldVisitor& f) override;

    void LoadScene(const std::string& sceneName, bool autoTransitionOut);
    void ShowLoading(bool showLoading);
    void DisableTransitionUI();

    /// "FadeIn" or "FadeOut".
    void Play(const std::string& state);
    bool ScreenShown() const;

private:
    Engine::Routine LoadSceneRoutine(std::string sceneNameToLoad, bool autoTransitionOut);
    void DisableLater();
    Engine::GameObject* Screen() const;
};

}  // namespace Vintrel
