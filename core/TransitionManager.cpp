/*
 * Covers a scene change with a full-screen group. A load runs as one routine: captions first, then
 * the fade in, the scene loaded but held back, a real-time hold, activation, and, when asked for,
 * the fade out. ShowLoading uses the same fades without a scene. Fading only changes the group's
 * alpha; the object is switched on before a fade in and switched off by a delayed call after a
 * fade out, and that active state is what tells the other methods whether the screen is up.
 */
#include "core/TransitionManager.h"

#include "core/GameManager.h"
#include "core/StaticFunctions.h"
#include "core/WorldsData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/events/SceneEvent.h"
#include "engine/platform/Trace.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/LevelLoadTimer.h"

namespace Vintrel {
namespace {
const Engine::Registrar<TransitionManager> registrar("TransitionManager");
const Engine::SceneMethod<TransitionManager> disable("TransitionManager", "DisableTransitionUI",
                                                     &TransitionManager::DisableTransitionUI);
// Shared by both fades, so starting one can kill the other.
constexpr const char* FadeId = "transition";
}  // namespace

void TransitionManager::Fields(Engine::FieldVisitor& f) {
    f("sceneAnimator", sceneAnimator);
    f("loadingSound", loadingSound);
    f("disableAfterTime", disableAfterTime);
    f("delayBetweenTransitions", delayBetweenTransitions);
    f("halfCutout", halfCutout);
    f("fadeInTime", fadeInTime);
    f("fadeOutTime", fadeOutTime);
    f("titleTxt", titleTxt);
    f("subtitleTxt", subtitleTxt);
    f("introHolder", introHolder);
    f("introTxt", introTxt);
    f("introHoldTime", introHoldTime);
}

Engine::GameObject* TransitionManager::Screen() const { return sceneAnimator ? &sceneAnimator->gameObject() : nullptr; }

bool TransitionManager::ScreenShown() const {
    Engine::GameObject* s = Screen();
    return s && s->activeInHierarchy();
}

void TransitionManager::Awake() {
    if (Engine::GameObject* s = Screen()) s->SetActive(false);
    // Replaces whatever halfCutout held before: the default delay of 1.5 gives 0.75 seconds.
    halfCutout = delayBetweenTransitions * 0.5f;
    // Kept so ShowCaption can put it back for scenes that are not levels.
    if (titleTxt) defaultTitle = titleTxt->text;
    if (introHolder) introHolder->SetActive(false);
}

// Resets the captions before any early return, since the same texts still hold what the previous
// load wrote.
bool TransitionManager::ShowCaption(const std::string& sceneName) {
    if (introHolder) introHolder->SetActive(false);
    if (titleTxt) titleTxt->text = defaultTitle;
    if (subtitleTxt) subtitleTxt->text = "Loading";
    GameManager* gm = GameManager::i;
    if (!gm) return false;
    // The level being loaded is the current one (LoadLevel sets it first); a restart or a scene
    // named in the table without it is found by its scene.
    const LevelInfo* level = nullptr;
    if (gm->currentLevelInfo && gm->currentLevelInfo->levelScene.sceneName == sceneName) level = &*gm->currentLevelInfo;
    int position = 0;
    // Runs even when the level is already known, because its place in the table is still needed. A
    // level found third is captioned "Level 3", whatever its levelIndex is.
    for (const LevelInfo& l : gm->levelsDetails->levels) {
        ++position;
        if (level ? l.levelIndex == level->levelIndex : l.levelScene.sceneName == sceneName) {
            level = &l;
            break;
        }
    }
    if (!level || position == 0) return false;
    const WorldsData worlds = WorldsData::Shipped();
    const int world = worlds.WorldIndexOf(level->levelIndex);
    std::string title = LevelTitle(level->levelIndex);
    if (titleTxt && !title.empty()) titleTxt->text = title;
    // Numbered the way level select numbers it.
    std::string where = "Level " + std::to_string(position);
    // A level outside every world has index -1 and keeps the plain "Level N".
    if (world >= 0) where = worlds.worlds[static_cast<size_t>(world)].name + " - " + where;
    if (subtitleTxt) subtitleTxt->text = where;
    bool intro = world >= 0 && !gm->data.WorldIntroduced(world) &&
                 !worlds.worlds[static_cast<size_t>(world)].intro.empty();
    if (intro) {
        if (introTxt) introTxt->text = worlds.worlds[static_cast<size_t>(world)].intro;
        if (introHolder) introHolder->SetActive(true);
        // Marked and saved when the intro appears, not after the hold, so the next load in this
        // world no longer counts as the first.
        gm->data.MarkWorldIntroduced(world);
        gm->SaveData();
    }
    Engine::Trace::Write("level_caption", {{"scene", sceneName}, {"title", title}, {"world", world}, {"intro", intro}});
    return intro;
}

// Any state other than "FadeIn" fades out. A fade out starts from the current alpha, so one that
// interrupts a fade in at 0.4 runs from 0.4 to 0 without a jump.
void TransitionManager::Play(const std::string& state) {
    Engine::CanvasGroup* group = sceneAnimator.Get();
    if (!group) return;
    // Two running fades would both write the alpha.
    Engine::Tweens::Kill(FadeId);
    bool in = state == "FadeIn";
    if (in) group->alpha = 0;
    // The tween can outlast the group, so its callback tests this reference before each write.
    Engine::Ref<Engine::CanvasGroup> ref(group);
    Engine::Tweens::Value(group->alpha, in ? 1.0f : 0.0f, in ? fadeInTime : fadeOutTime,
                          [ref](float a) {
                              if (ref) ref->alpha = a;
                          })
        ->SetUpdate(true)  // the screen moves while the game is paused too
        ->SetId(FadeId)
        ->SetTarget(ref);
    // The screen takes every touch while it is up.
    group->blocksRaycasts = true;
}

void TransitionManager::ShowLoading(bool showLoading) {
    if (showLoading) {
        if (Engine::GameObject* s = Screen()) s->SetActive(true);
        Play("FadeIn");
        if (loadingSound) loadingSound->Play();
        return;
    }
    // With no screen up there is nothing to fade, and the sound stays silent too.
    if (!ScreenShown()) return;
    Play("FadeOut");
    if (loadingSound) loadingSound->Play();
    DisableLater();
}

// The delay counts from the start of the fade out, so disableAfterTime has to be at least
// fadeOutTime (1.5 against 0.6 by default) or the screen vanishes mid-fade. Until then the screen
// still blocks touches.
void TransitionManager::DisableLater() {
    StaticFunctions::DelayExecute(
        this, [this] { DisableTransitionUI(); }, disableAfterTime, false);
}

void TransitionManager::DisableTransitionUI() {
    Engine::GameObject* s = Screen();
    // A repeated call stops here and writes no second trace.
    if (!s || !s->activeSelf()) return;
    s->SetActive(false);
    // Outside drivers (the real-window tests) wait for this before they touch the new scene.
    Engine::Trace::Write("transition", {{"shown", false}});
}

void TransitionManager::LoadScene(const std::string& sceneName, bool autoTransitionOut) {
    StartRoutine(LoadSceneRoutine(sceneName, autoTransitionOut));
}

// The name is taken by value because the routine goes on after LoadScene has returned, when a
// reference could dangle.
Engine::Routine TransitionManager::LoadSceneRoutine(std::string sceneNameToLoad, bool autoTransitionOut) {
    // Also when the screen is already up (it covered an advert): it then turns to the level.
    bool intro = ShowCaption(sceneNameToLoad);
    if (!ScreenShown()) {
        if (Engine::GameObject* s = Screen()) s->SetActive(true);
        Play("FadeIn");
    }
    auto op = Engine::Scenes().LoadSceneAsync(sceneNameToLoad);
    // Keeps the new scene from appearing before the hold is over. The loop below therefore waits
    // for 0.89, not 1, and also ends on a failed load instead of waiting forever.
    op->allowSceneActivation = false;
    while (op->progress < 0.89f && !op->failed) co_await Engine::NextFrame();
    LevelLoadTimer::PauseForWait();  // the hold is not part of a level's load time
    // By default 1.5 seconds, or 3.5 with an intro.
    co_await Engine::WaitForRealSeconds(delayBetweenTransitions + (intro ? introHoldTime : 0.0f));
    LevelLoadTimer::ResumeAfterWait();
    op->allowSceneActivation = true;
    // The new scene gets this time under the cover before the fade begins.
    co_await Engine::WaitForRealSeconds(halfCutout);
    // Otherwise the screen stays up until a caller hides it, for example with ShowLoading(false).
    if (autoTransitionOut) {
        Play("FadeOut");
        DisableLater();
    }
}

}  // namespace Vintrel
