#pragma once
/// The full-screen transition screen that covers every scene change: loads the next scene behind
/// it, holds it back for a fixed real time, lets it in and fades away. Loading a level, it shows
/// the level's name and world, and the first time a world opens its intro (remembered in the
/// save), held a little longer to be read. Also a plain show/hide for waits that are not scene
/// loads.
#include <string>

#include "engine/core/Component.h"

namespace Engine {
class AudioSource;
class CanvasGroup;
class Text;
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
    /// The big caption: the level's name on a level, "Cragline" elsewhere.
    Engine::Ref<Engine::Text> titleTxt;
    /// The line under it: the level's world and number.
    Engine::Ref<Engine::Text> subtitleTxt;
    /// A world's intro, shown the first time one of its levels loads.
    Engine::Ref<Engine::GameObject> introHolder;
    Engine::Ref<Engine::Text> introTxt;
    /// Extra real time the screen holds while it shows an intro.
    float introHoldTime = 2.0f;

    void Awake() override;
    void Fields(Engine::FieldVisitor& f) override;

    void LoadScene(const std::string& sceneName, bool autoTransitionOut);
    void ShowLoading(bool showLoading);
    void DisableTransitionUI();

    /// Fills the captions for loading `sceneName`; true when a world's intro is shown (and is
    /// then marked as seen in the save).
    bool ShowCaption(const std::string& sceneName);

    /// "FadeIn" or "FadeOut".
    void Play(const std::string& state);
    bool ScreenShown() const;

private:
    Engine::Routine LoadSceneRoutine(std::string sceneNameToLoad, bool autoTransitionOut);
    void DisableLater();
    Engine::GameObject* Screen() const;
    std::string defaultTitle;
};

}  // namespace Vintrel
