#pragma once
/// The video tutorial panel: shows the shared tutorial video step by step. Each step plays its
/// window of the video in a loop, with its line of instruction, until the player presses Next;
/// Next on the last step ("Done") closes the panel. Steps run once per scene load.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "ui/Instruction.h"

namespace Vintrel {

class VideoTutorialManager : public Engine::Component {
public:
    /// Full-screen dimming behind the panel; its object shows and hides the whole panel.
    Engine::Ref<Engine::CanvasGroup> tint;
    Engine::Ref<Engine::RectTransform> holder;
    Engine::Ref<Engine::Text> tutorialText;
    Engine::Ref<Engine::Text> stepTxt;
    /// Taken from the persistent video player handler.
    Engine::Ref<Engine::VideoPlayer> videoPlayer;
    Engine::Ref<Engine::GameObject> loadingImage;
    /// The surface showing the video (a VideoSurface).
    Engine::Ref<Engine::GameObject> videoImage;
    /// Its first child holds its label.
    Engine::Ref<Engine::Button> nextBtn;
    Engine::Ref<Engine::Button> closeBtn;
    /// Optional: a button elsewhere in the scene that opens the panel.
    Engine::Ref<Engine::Button> openBtn;
    Engine::DataAsset<TutorialSteps> instructions;
    bool playOnStart = false;

    int currentStep = -1;
    float startTime = 0, endTime = 0;
    bool once = false;

    void StartTutorial();
    void GoToNextStep();
    void EndTutorial();
    bool IsOpen() const;

    void Awake() override;
    void Start() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void OnPrepared();
    Engine::Routine PlayVideo();
    int StepCount() const { return static_cast<int>(instructions->steps.size()); }
    Engine::RoutineHandle videoRountine;
    Engine::Connection prepared;
    /// The Next button's own caption, put back when the panel opens again.
    std::string nextCaption = "Next";
};

}  // namespace Vintrel
