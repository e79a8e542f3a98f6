/*
 * Runs a panel that steps through time windows of one shared video. The first step needs the panel
 * open and the video prepared, in either order: StartTutorial and OnPrepared each check for the
 * other's half, and `once` keeps the second from advancing again. GoToNextStep sets the window in
 * `startTime` and `endTime` and restarts PlayVideo, which loops over it. EndTutorial stops that
 * loop and fades the panel out.
 */
#include "ui/VideoTutorialManager.h"

#include <string>

#include "core/MotionPreference.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/video/VideoSurface.h"
#include "ui/FitToParent.h"
#include "ui/VideoPlayerHandler.h"

namespace Vintrel {
namespace {
const Engine::Registrar<VideoTutorialManager> registrar("VideoTutorialManager");
constexpr float PanelSeconds = 0.3f;
constexpr float PanelMargin = 90;  // room for the ribbon above the panel
constexpr float TintAlpha = 0.8f;
constexpr float LoadingSeconds = 1.0f;
constexpr float LoopPauseSeconds = 0.1f;

void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Sets the starting alpha at once, so no frame shows the old value. The callback tests its Ref on
// every update because the group can go away mid-fade. The returned handle lets EndTutorial add
// its completion step.
Engine::TweenHandle FadeGroup(Engine::CanvasGroup& group, float from, float to) {
    group.alpha = from;
    Engine::Ref<Engine::CanvasGroup> ref(&group);
    return Engine::Tweens::Value(from, to, PanelSeconds,
                                 [ref](float a) {
                                     if (ref) ref->alpha = a;
                                 })
        ->SetTarget(ref);
}
}  // namespace

// `videoPlayer` is left out because Start takes it from VideoPlayerHandler.
void VideoTutorialManager::Fields(Engine::FieldVisitor& f) {
    f("tint", tint);
    f("holder", holder);
    f("tutorialText", tutorialText);
    f("stepTxt", stepTxt);
    f("loadingImage", loadingImage);
    f("videoImage", videoImage);
    f("nextBtn", nextBtn);
    f("closeBtn", closeBtn);
    f("openBtn", openBtn);
    f("instructions", instructions);
    f("playOnStart", playOnStart);
}

// Stays true during the closing fade, since the tint is deactivated only when that ends. Without a
// tint it is false, so OnPrepared never starts the steps.
bool VideoTutorialManager::IsOpen() const { return tint && tint->gameObject().activeSelf(); }

void VideoTutorialManager::Awake() {
    SetActive(loadingImage, true);
    SetActive(videoImage, false);
    StaticFunctions::CreateButton(
        nextBtn.Get(), [this] { GoToNextStep(); }, true);
    StaticFunctions::CreateButton(
        closeBtn.Get(), [this] { EndTutorial(); }, true);
    StaticFunctions::CreateButton(
        openBtn.Get(), [this] { StartTutorial(); }, true);
}

void VideoTutorialManager::Start() {
    if (VideoPlayerHandler::i) videoPlayer = VideoPlayerHandler::i->GetVideoPlayer();
    if (videoImage)
        if (auto* surface = videoImage->GetComponent<Engine::VideoSurface>()) surface->player = videoPlayer;
    if (Engine::VideoPlayer* player = videoPlayer.Get(); player && !player->isPrepared()) {
        // Subscribes before Prepare so that the completion cannot be missed. A player that is
        // already prepared skips this, and StartTutorial takes the first step itself.
        prepared = player->prepareCompleted.Subscribe([this](Engine::VideoPlayer*) { OnPrepared(); });
        player->Prepare();
    }
    if (playOnStart) StartTutorial();
}

void VideoTutorialManager::OnPrepared() {
    SetActive(loadingImage, false);
    if (IsOpen() && !once) GoToNextStep();
}

void VideoTutorialManager::StartTutorial() {
    // Opened again: the steps start over, rather than running past the last one.
    if (once && !IsOpen()) {
        // GoToNextStep increments before it reads, so -1 leads to step 0.
        currentStep = -1;
        once = false;
        if (nextBtn && !nextBtn->transform().Children().empty())
            if (auto* label = nextBtn->transform().GetChild(0)->gameObject().GetComponent<Engine::Text>())
                label->text = nextCaption;
    }
    if (tint) {
        tint->gameObject().SetActive(true);
        FadeGroup(*tint, 0, TintAlpha);
    }
    if (holder) {
        holder->gameObject().SetActive(true);
        // Reduced motion: the panel appears at full size and only the tint fades.
        // In a wide window the panel opens to the size that fits.
        bool still = MotionPreference::Reduced();
        float full = FitToParent::FittingScale(*holder, PanelMargin);
        holder->transform().SetLocalScale(still ? Engine::Vec3{full, full, 1} : Engine::Vec3{0, 0, 0});
        if (!still) Engine::Tweens::Scale(holder->transform(), full, PanelSeconds);
    }
    if (tutorialText) tutorialText->text = "Please Wait";
    // `!once` keeps a repeated call on an open panel from skipping a step.
    if (videoPlayer && videoPlayer->isPrepared() && !once) GoToNextStep();
}

void VideoTutorialManager::GoToNextStep() {
    // Set here rather than in the callers, so pressing Next before the video is prepared also
    // stops OnPrepared from advancing.
    once = true;
    ++currentStep;
    int steps = StepCount();
    if (stepTxt) stepTxt->text = "Step: " + std::to_string(currentStep + 1) + "/" + std::to_string(steps);
    // With 3 steps, index 0 shows "Step: 1/3" and index 2 shows "Done" with the button reading
    // "Close". One more press makes the index 3, which closes the panel below before `steps` is
    // indexed out of range.
    if (currentStep == steps - 1) {
        if (stepTxt) stepTxt->text = "Done";
        if (nextBtn && !nextBtn->transform().Children().empty())
            if (auto* label = nextBtn->transform().GetChild(0)->gameObject().GetComponent<Engine::Text>())
                label->text = "Close";
    }
    if (currentStep >= steps) {
        EndTutorial();
        return;
    }
    SetActive(videoImage, true);
    const Instruction& step = instructions->steps[static_cast<size_t>(currentStep)];
    if (tutorialText) tutorialText->text = step.instruction;
    startTime = step.StartTime;
    endTime = step.EndTime;
    if (Engine::VideoPlayer* player = videoPlayer.Get()) {
        player->SetTime(startTime);
        player->Pause();
    }
    // The previous loop must end first, or two routines would pause and seek the same player.
    StopRoutine(videoRountine);
    videoRountine = StartRoutine(PlayVideo());
}

Engine::Routine VideoTutorialManager::PlayVideo() {
    SetActive(videoImage, false);
    SetActive(loadingImage, true);
    co_await Engine::WaitForSeconds(LoadingSeconds);
    SetActive(loadingImage, false);
    SetActive(videoImage, true);
    if (!videoPlayer) co_return;
    videoPlayer->Play();
    while (true) {
        if (!videoPlayer) co_return;
        // For a window from 2 to 5, playback runs until the time passes 5, then pauses, seeks to
        // 2, holds for 0.1 s and plays again. The player is tested again after each wait because
        // it may be gone by then.
        if (videoPlayer->time() <= endTime) {
            co_await Engine::NextFrame();
            continue;
        }
        videoPlayer->Pause();
        videoPlayer->SetTime(startTime);
        co_await Engine::WaitForRealSeconds(LoopPauseSeconds);
        if (videoPlayer) videoPlayer->Play();
    }
}

void VideoTutorialManager::EndTutorial() {
    StopRoutine(videoRountine);
    if (tint) {
        Engine::Ref<Engine::CanvasGroup> t = tint;
        Engine::Ref<Engine::RectTransform> h = holder;
        // Captures copies of the two Refs instead of `this`, so the completion doesn't depend on
        // this component. Hiding waits for the fade, or the shrink below would not be seen.
        FadeGroup(*tint, TintAlpha, 0)->OnComplete([t, h] {
            if (t) t->gameObject().SetActive(false);
            if (h) h->gameObject().SetActive(false);
        });
    }
    if (holder) {
        float full = FitToParent::FittingScale(*holder, PanelMargin);
        holder->transform().SetLocalScale({full, full, 1});
        Engine::Tweens::Scale(holder->transform(), 0.0f, PanelSeconds);
    }
}

}  // namespace Vintrel
