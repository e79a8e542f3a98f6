#pragma once
/// The in-level interface of both game modes: the heads-up display (grips left, star total), the
/// pause, game-over and level-complete panels, and the mixer's volumes at level start and on mute.
///
/// It owns no rules. Every button press becomes one ButtonAction on the static OnButtonPressed
/// event; the scene's flow controller listens, decides, and calls back the operations below.
/// Panel slides run on real time, so they move while the game is frozen at time scale 0; the
/// HUD fades and the grip counter's flash run on game time.
#include <functional>

#include "core/LevelInfo.h"
#include "core/PlayerData.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ButtonAction.h"

namespace Vintrel {

class UIManager : public Engine::Component {
public:
    /// The game's mixer ("MasterVolume", "FXVolume", "BGMVolume"); not a scene field.
    Engine::AudioMixer* audioMixer = &Engine::MasterMixer();

    // --- HUD ---
    /// Faded out when the game-over or level-complete panel opens.
    Engine::Ref<Engine::CanvasGroup> hudGrp;
    /// The grip counter's frame, shaken when the number changes.
    Engine::Ref<Engine::RectTransform> gripsHolder;
    Engine::Ref<Engine::Text> gripsNumberTxt;
    Engine::Ref<Engine::Image> gripImg;
    Engine::Ref<Engine::Text> starTxt;

    // --- Pause panel ---
    /// Its object's rectangle gives the slide distance of every panel.
    Engine::Ref<Engine::CanvasGroup> pauseHolderGrp;
    Engine::Ref<Engine::RectTransform> pauseHolder;
    Engine::Ref<Engine::Text> pauseLevelTxt;
    /// Filled by a TipsUI, not by this component.
    Engine::Ref<Engine::Text> pauseTipsTxt;
    Engine::Ref<Engine::GameObject> pauseMuteIndicator;
    Engine::Ref<Engine::Button> pauseBtn;
    Engine::Ref<Engine::Button> resumeBtn;
    Engine::Ref<Engine::Button> restartBtn;
    Engine::Ref<Engine::Button> exitBtn;
    Engine::Ref<Engine::Button> pauseMuteBtn;

    // --- Game-over panel ---
    Engine::Ref<Engine::CanvasGroup> goHolderGrp;
    Engine::Ref<Engine::RectTransform> goHolder;
    Engine::Ref<Engine::Text> goLevelTxt;
    Engine::Ref<Engine::Text> goTipsTxt;
    /// The revive button's caption; scene text, never written by code.
    Engine::Ref<Engine::Text> goAdBtnTxt;
    Engine::Ref<Engine::GameObject> goMuteIndicator;
    Engine::Ref<Engine::Button> goRetryBtn;
    Engine::Ref<Engine::Button> goExitBtn;
    Engine::Ref<Engine::Button> goMuteBtn;
    /// Revive for a rewarded advert; shown by EnableContinueButton.
    Engine::Ref<Engine::Button> goAdBtn;

    // --- Level-complete panel ---
    Engine::Ref<Engine::CanvasGroup> lcHolderGrp;
    Engine::Ref<Engine::RectTransform> lcHolder;
    Engine::Ref<Engine::Text> lcLevelTxt;
    Engine::Ref<Engine::Text> lcTipsTxt;
    Engine::Ref<Engine::Text> lcAdBtnTxt;
    /// The player's star total.
    Engine::Ref<Engine::Text> lcCoinTxt;
    /// Stars earned in the level, as "+ N".
    Engine::Ref<Engine::Text> coinDoubleTxt;
    Engine::Ref<Engine::GameObject> coinDoubleExplaination;
    Engine::Ref<Engine::GameObject> lcMuteIndicator;
    Engine::Ref<Engine::Button> lcNextBtn;
    Engine::Ref<Engine::Button> lcExitBtn;
    Engine::Ref<Engine::Button> lcMuteBtn;
    /// Double the level's stars for a rewarded advert; shown by EnableDoubleCoinsButton.
    Engine::Ref<Engine::Button> lcAdBtn;

    Engine::Ref<Engine::Button> feedbackBtn;
    Engine::Ref<Engine::Button> lcFeedbackBtn;
    Engine::Ref<Engine::Button> goFeedbackBtn;

    // --- State (not scene fields) ---
    /// False while a panel slides closed: the pause toggle is ignored meanwhile.
    /// The level-complete card grows by `lcOfferHeight` while the double-stars offer shows, so
    /// no empty band stays when it is not offered.
    Engine::Ref<Engine::RectTransform> lcCard;
    float lcOfferHeight = 0;
    /// The HUD pause button's two looks: the pause mark while playing, the play mark while paused.
    Engine::Ref<Engine::GameObject> pauseIcon;
    Engine::Ref<Engine::GameObject> resumeIcon;
    bool canPause = true;
    /// The pause panel's state as last toggled.
    bool gamePaused = false;
    /// Slide distance of every panel (the pause group's height), measured on the first frame.
    float panelHeight = 0;
    /// The record given to Init.
    PlayerData* data = nullptr;
    /// Real seconds between two steps of the level-complete star count.
    float starCountStep = 0.12f;

    /// Listens to every in-level button press. Keep the connection; it unsubscribes when it dies.
    [[nodiscard]] static Engine::Connection SubscribeOnButtonPressed(std::function<void(ButtonAction)> listener);
    static void UnsubscribeOnButtonPressed(Engine::Connection& connection) { connection.Disconnect(); }

    // --- Called by the flow controller ---
    /// Level start: keeps `playerData`, applies its volumes and mute, shows the grips and stars,
    /// and writes "Level N" on the panels (hidden when `levelInfo` is null, as in badminton).
    void Init(PlayerData& playerData, const LevelInfo* levelInfo, int numberOfGrips);
    /// Shows `num` grips left with a shake and a red flash. `increase` has no effect.
    void UpdateGripNumber(int num, bool increase);
    /// Shows the player's star total on the HUD and the level-complete panel.
    void UpdateStarNumber(int starEarned);
    /// Fades the HUD out and opens the level-complete panel; once it has arrived, "+ N" counts
    /// up from 0 to `star`, one step (and one "starTick") at a time. `level` is unused.
    void LevelComplete(int star, int level);
    /// The number "+ N" on the level-complete panel shows now (the count-up's progress).
    int CountedStars() const { return countedStars; }
    /// Fades the HUD out and opens the game-over panel. The arguments are unused.
    void GameOver(int score, int level);
    /// Fades the HUD back in and closes the game-over panel (after a revive).
    void CloseGameOverPanel();
    /// Shows the revive button when a revive position exists, hides it otherwise.
    void EnableContinueButton(bool colliderIsNotNull);
    /// Shows the double-stars offer and its explanation on the level-complete panel.
    void EnableDoubleCoinsButton();
    /// "MasterVolume" -80 dB when muted, else 0, and the three mute marks to match.
    void UpdateMuteStatus(bool mute);
    /// Raises Feedback.
    void FeedbackBtn();

    // --- Button handlers ---
    /// The pause toggle: opens or closes the pause panel and raises Pause or Resume.
    void Pause();
    void Mute();
    void PauseRestart();
    void Restart();
    void ExitFunction();
    void NextLevel();
    void ContinueGame();
    void DoubleCoins();

    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

    /// The window lost the focus or the app went to the background: a level in play pauses.
    void OnFocusLost();

    /// Drops every listener (between tests).
    static void ResetForTests() { OnButtonPressed.Reset(); }

private:
    static void Raise(ButtonAction action) { OnButtonPressed.Emit(action); }
    /// Fades the HUD group from `from` (set at once) to `to` on game time.
    void FadeHud(float from, float to);
    /// Opens or closes one panel: the group fades, the content slides up from below the screen.
    void AnimatePanel(Engine::CanvasGroup* group, Engine::RectTransform* content, bool show);
    void SetMuteIndicators(bool mute);
    void SetMasterVolume(bool mute);
    void ShowPauseIcon(bool paused);
    void SetOfferShown(bool shown);
    float lcCardHeight = 0;
    bool offerShown = false;
    Engine::Connection focusConnection;
    Engine::Routine CountStars(int star);

    int countedStars = 0;
    Engine::RoutineHandle starCount;
    inline static Engine::Event<ButtonAction> OnButtonPressed;
};

}  // namespace Vintrel
