/*
 * Runs the HUD and the pause, game over and level complete panels. Start wires the buttons and
 * takes the measurements; Init fills in the record and the level. Presses become ButtonAction
 * events through Raise for listeners to act on, though Pause first flips its own state and moves
 * its panel, and DoubleCoins first withdraws the offer. AnimatePanel drives the three panels with
 * one shared slide distance and one shared `canPause` flag, while FadeHud takes the HUD away and
 * brings it back.
 */
#include "ui/UIManager.h"

#include <string>

#include "core/MotionPreference.h"
#include "core/AudioManager.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/platform/TestHooks.h"
#include "engine/tween/Tweens.h"
#include "ui/FitToParent.h"

namespace Vintrel {

namespace {
const Engine::Registrar<UIManager> registrar("UIManager");
const bool resetHook = Engine::TestHooks::Add([] { UIManager::ResetForTests(); });

constexpr float MutedDecibels = Engine::AudioMixer::SilentDecibels;
constexpr float HudFadeSeconds = 0.3f;
constexpr float CardMargin = 120;  // as the cards' own fit: room for the ribbon
constexpr float PanelSeconds = 0.3f;
constexpr float ShakeSeconds = 0.1f;
constexpr float ShakeStrength = 100;
constexpr int ShakeVibrato = 10;
constexpr float ShakeRandomness = 90;
constexpr float FlashSeconds = 0.2f;
const Engine::Color FlashColor{1, 0, 0, 1};
const Engine::Color RestColor{1, 1, 1, 1};

// These helpers skip unset references, so a layout may lack some of the parts.
void SetActive(const Engine::Ref<Engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
template <class T>
void SetObjectActive(const Engine::Ref<T>& c, bool active) {
    if (c) c->gameObject().SetActive(active);
}
template <class T>
void SetText(const Engine::Ref<Engine::Text>& label, const T& text) {
    if (label) label->text = text;
}

/// Red at once-ish, then back to white: the pair of colour tweens of a counter change.
template <class G>
void Flash(G* graphic) {
    if (!graphic) return;
    // Both tweens of an earlier flash have this target; left alive, the old return to white would
    // cut into the new red.
    Engine::Tweens::Kill(graphic->Id());
    Engine::Ref<G> ref = graphic;
    auto get = [ref] { return ref ? ref->color : Engine::Color{}; };
    auto set = [ref](Engine::Color c) {
        if (ref) ref->color = c;
    };
    Engine::Tweens::To(get, set, FlashColor, FlashSeconds)->SetTarget(graphic);
    // The delay equals the first tween's length: red is reached at 0.2 s and white at 0.4 s.
    Engine::Tweens::To(get, set, RestColor, FlashSeconds)->SetDelay(FlashSeconds)->SetTarget(graphic);
}
}  // namespace

Engine::Connection UIManager::SubscribeOnButtonPressed(std::function<void(ButtonAction)> listener) {
    return OnButtonPressed.Subscribe(std::move(listener));
}

void UIManager::Fields(Engine::FieldVisitor& f) {
    f("hudGrp", hudGrp);
    f("gripsHolder", gripsHolder);
    f("gripsNumberTxt", gripsNumberTxt);
    f("gripImg", gripImg);
    f("starTxt", starTxt);
    f("pauseHolderGrp", pauseHolderGrp);
    f("pauseHolder", pauseHolder);
    f("pauseLevelTxt", pauseLevelTxt);
    f("pauseTipsTxt", pauseTipsTxt);
    f("pauseMuteIndicator", pauseMuteIndicator);
    f("pauseBtn", pauseBtn);
    f("resumeBtn", resumeBtn);
    f("restartBtn", restartBtn);
    f("exitBtn", exitBtn);
    f("pauseMuteBtn", pauseMuteBtn);
    f("goHolderGrp", goHolderGrp);
    f("goHolder", goHolder);
    f("goLevelTxt", goLevelTxt);
    f("goTipsTxt", goTipsTxt);
    f("goAdBtnTxt", goAdBtnTxt);
    f("goMuteIndicator", goMuteIndicator);
    f("goRetryBtn", goRetryBtn);
    f("goExitBtn", goExitBtn);
    f("goMuteBtn", goMuteBtn);
    f("goAdBtn", goAdBtn);
    f("lcHolderGrp", lcHolderGrp);
    f("lcHolder", lcHolder);
    f("lcLevelTxt", lcLevelTxt);
    f("lcTipsTxt", lcTipsTxt);
    f("lcAdBtnTxt", lcAdBtnTxt);
    f("lcCoinTxt", lcCoinTxt);
    f("coinDoubleTxt", coinDoubleTxt);
    f("coinDoubleExplaination", coinDoubleExplaination);
    f("lcMuteIndicator", lcMuteIndicator);
    f("lcNextBtn", lcNextBtn);
    f("lcExitBtn", lcExitBtn);
    f("lcMuteBtn", lcMuteBtn);
    f("lcAdBtn", lcAdBtn);
    f("feedbackBtn", feedbackBtn);
    f("lcFeedbackBtn", lcFeedbackBtn);
    f("goFeedbackBtn", goFeedbackBtn);
    f("lcCard", lcCard);
    f("lcOfferHeight", lcOfferHeight);
    f("pauseIcon", pauseIcon);
    f("resumeIcon", resumeIcon);
    f("starCountStep", starCountStep);
}

void UIManager::Start() {
    // The pause panel's height is the slide distance for all three panels. It stays 0 without that
    // panel, and the panels then fade without sliding.
    panelHeight = 0;
    if (pauseHolderGrp)
        if (auto* rt = pauseHolderGrp->gameObject().GetComponent<Engine::RectTransform>())
            panelHeight = rt->rect().height;
    canPause = true;
    gamePaused = false;

    Engine::Ref<UIManager> self = this;
    // Wraps a member function as a press callback that tests the reference at press time, so a
    // press after this component is gone does nothing.
    auto call = [self](void (UIManager::*handler)()) {
        return [self, handler] {
            if (self) (self.Get()->*handler)();
        };
    };
    for (auto* b : {pauseMuteBtn.Get(), goMuteBtn.Get(), lcMuteBtn.Get()})
        StaticFunctions::CreateButton(b, call(&UIManager::Mute), true);
    StaticFunctions::CreateButton(pauseBtn.Get(), call(&UIManager::Pause), true);
    // Pause and resume share one toggling handler, so which button was pressed does not matter;
    // `gamePaused` decides.
    StaticFunctions::CreateButton(resumeBtn.Get(), call(&UIManager::Pause), true);
    // Restarting from the pause panel raises a different action than retrying after game over, so
    // listeners can tell them apart.
    StaticFunctions::CreateButton(restartBtn.Get(), call(&UIManager::PauseRestart), true);
    StaticFunctions::CreateButton(goRetryBtn.Get(), call(&UIManager::Restart), true);
    for (auto* b : {exitBtn.Get(), goExitBtn.Get(), lcExitBtn.Get()})
        StaticFunctions::CreateButton(b, call(&UIManager::ExitFunction), true);
    StaticFunctions::CreateButton(lcNextBtn.Get(), call(&UIManager::NextLevel), true);
    StaticFunctions::CreateButton(goAdBtn.Get(), call(&UIManager::ContinueGame), true);
    StaticFunctions::CreateButton(lcAdBtn.Get(), call(&UIManager::DoubleCoins), true);
    for (auto* b : {feedbackBtn.Get(), lcFeedbackBtn.Get(), goFeedbackBtn.Get()})
        StaticFunctions::CreateButton(b, call(&UIManager::FeedbackBtn), true);

    // The offers start hidden until EnableContinueButton or EnableDoubleCoinsButton shows them.
    SetObjectActive(goAdBtn, false);
    SetObjectActive(lcAdBtn, false);
    SetActive(coinDoubleExplaination, false);
    ShowPauseIcon(false);
    // The card's height without the offer. SetOfferShown works from this base, so showing and
    // hiding repeatedly does not add up.
    if (lcCard) lcCardHeight = lcCard->rect().height;
    focusConnection = Engine::Screen::OnFocusChanged().Subscribe([self](bool focused) {
        if (self && !focused) self->OnFocusLost();
    });
}

void UIManager::OnDestroy() { focusConnection.Disconnect(); }

// Requires a fully visible HUD, so losing focus during its fade does not pause. It goes through
// Pause, so listeners get the same event as from the button.
void UIManager::OnFocusLost() {
    // Only play pauses: a panel already up (pause, game over, level complete) stays as it is.
    if (gamePaused || !canPause || !hudGrp || hudGrp->alpha < 1) return;
    // FadeHud(1, 0) starts with alpha at 1, so the alpha test alone could let a pause in just as
    // this panel opens.
    if (goHolderGrp && goHolderGrp->gameObject().activeSelf()) return;
    if (lcHolderGrp && lcHolderGrp->gameObject().activeSelf()) return;
    Pause();
}

void UIManager::ShowPauseIcon(bool paused) {
    SetActive(pauseIcon, !paused);
    SetActive(resumeIcon, paused);
}

void UIManager::Init(PlayerData& playerData, const LevelInfo* levelInfo, int numberOfGrips) {
    // Keeps a pointer, not a copy, so the record must stay alive while it is in use.
    data = &playerData;
    SetMasterVolume(playerData.Mute);
    if (audioMixer) {
        // The record keeps decibels as whole numbers; they are used as they stand.
        audioMixer->SetFloat("FXVolume", static_cast<float>(playerData.FXVolume));
        audioMixer->SetFloat("BGMVolume", static_cast<float>(playerData.MusicVolume));
    }
    SetMuteIndicators(playerData.Mute);
    // Plays the shake and flash too, just as a later change of the count does.
    UpdateGripNumber(numberOfGrips, false);
    UpdateStarNumber(playerData.StarsEarned);
    if (levelInfo) {
        // Indexes count from 0: index 4 reads "Level 5".
        std::string line = "Level " + std::to_string(levelInfo->levelIndex + 1);
        SetText(pauseLevelTxt, line);
        SetText(goLevelTxt, line);
        SetText(lcLevelTxt, line);
    } else {
        SetObjectActive(pauseLevelTxt, false);
        SetObjectActive(goLevelTxt, false);
        SetObjectActive(lcLevelTxt, false);
    }
}

void UIManager::UpdateGripNumber(int num, bool /*increase*/) {
    if (gripsHolder) {
        // A shake still running would be taken as the resting place of the next one.
        Engine::Tweens::Kill(gripsHolder->Id(), true);
        // The shake's callbacks hold this reference instead of `this`, so they do not rely on the
        // manager still existing.
        Engine::Ref<Engine::RectTransform> holder = gripsHolder;
        Engine::Tweens::Shake([holder] { return holder ? holder->anchoredPosition : Engine::Vec2{}; },
                              [holder](Engine::Vec2 p) {
                                  if (holder) holder->anchoredPosition = p;
                              },
                              ShakeSeconds, ShakeStrength, ShakeVibrato, ShakeRandomness, true)
            ->SetTarget(gripsHolder.Get());
    }
    Flash(gripImg.Get());
    Flash(gripsNumberTxt.Get());
    SetText(gripsNumberTxt, std::to_string(num));
}

// Writes the running total to the HUD and the level complete panel alike. LevelComplete does not
// set it; it counts up only the stars passed to it.
void UIManager::UpdateStarNumber(int starEarned) {
    std::string total = std::to_string(starEarned);
    SetText(lcCoinTxt, total);
    SetText(starTxt, total);
}

void UIManager::LevelComplete(int star, int /*level*/) {
    FadeHud(1, 0);
    countedStars = 0;
    SetText(coinDoubleTxt, "+ 0");
    AnimatePanel(lcHolderGrp.Get(), lcHolder.Get(), true);
    // Two counts running together would both advance `countedStars`, so the old one ends before a
    // new one starts.
    StopRoutine(starCount);
    starCount = StartRoutine(CountStars(star));
}

Engine::Routine UIManager::CountStars(int star) {
    // Counting starts once the panel has slid in, on real time like the panel itself, so it also
    // runs while the game is frozen.
    co_await Engine::WaitForRealSeconds(PanelSeconds);
    // For 3 stars the label steps through "+ 1", "+ 2" and "+ 3", one `starCountStep` apart; for 0
    // or fewer the loop is skipped and "+ 0" stays.
    while (countedStars < star) {
        co_await Engine::WaitForRealSeconds(starCountStep);
        ++countedStars;
        SetText(coinDoubleTxt, "+ " + std::to_string(countedStars));
        if (AudioManager::instance) AudioManager::instance->Play("starTick", 0.8f, false);
    }
}

void UIManager::GameOver(int /*score*/, int /*level*/) {
    FadeHud(1, 0);
    AnimatePanel(goHolderGrp.Get(), goHolder.Get(), true);
}

// Undoes GameOver: the HUD fades back in while the panel slides out, and pausing stays blocked
// until that slide ends.
void UIManager::CloseGameOverPanel() {
    FadeHud(0, 1);
    AnimatePanel(goHolderGrp.Get(), goHolder.Get(), false);
}

void UIManager::EnableContinueButton(bool colliderIsNotNull) { SetObjectActive(goAdBtn, colliderIsNotNull); }

void UIManager::EnableDoubleCoinsButton() {
    SetObjectActive(lcAdBtn, true);
    SetActive(coinDoubleExplaination, true);
    SetOfferShown(true);
}

void UIManager::SetOfferShown(bool shown) {
    // Acts only on a change, so repeated calls do not resize or refit the card. Without a card the
    // flag stays as it was.
    if (offerShown == shown || !lcCard) return;
    offerShown = shown;
    // Axis 1 is the height: a base of 500 with an offer of 120 gives 620 shown and 500 hidden.
    lcCard->SetSizeWithCurrentAnchors(1, lcCardHeight + (shown ? lcOfferHeight : 0));
    // Has to follow the resize, since the fit depends on the new height.
    FitToParent::Fit(*lcCard, CardMargin);
}

// Brings sound and icons in line with a mute state decided elsewhere; the Mute handler only raises
// the event and changes neither.
void UIManager::UpdateMuteStatus(bool mute) {
    SetMasterVolume(mute);
    SetMuteIndicators(mute);
}

void UIManager::FeedbackBtn() { Raise(ButtonAction::Feedback); }

void UIManager::Pause() {
    // False while a panel slides out, so a press in that time is dropped instead of reversing the
    // slide.
    if (!canPause) return;
    gamePaused = !gamePaused;
    // The icons, the panel and the event below all read the flag after its flip, so one press
    // cannot give them different states.
    ShowPauseIcon(gamePaused);
    AnimatePanel(pauseHolderGrp.Get(), pauseHolder.Get(), gamePaused);
    Raise(gamePaused ? ButtonAction::Pause : ButtonAction::Resume);
}

void UIManager::Mute() { Raise(ButtonAction::Mute); }
void UIManager::PauseRestart() { Raise(ButtonAction::PauseRestart); }
void UIManager::Restart() { Raise(ButtonAction::Restart); }
void UIManager::ExitFunction() { Raise(ButtonAction::Exit); }
void UIManager::NextLevel() { Raise(ButtonAction::Next); }
void UIManager::ContinueGame() { Raise(ButtonAction::Continue); }

void UIManager::DoubleCoins() {
    // The offer goes away before the listener asks for the advert: it can be taken only once.
    SetActive(coinDoubleExplaination, false);
    SetObjectActive(lcAdBtn, false);
    SetOfferShown(false);
    Raise(ButtonAction::DoubleCoins);
}

void UIManager::FadeHud(float from, float to) {
    if (!hudGrp) return;
    Engine::Tweens::Kill(hudGrp->Id());
    // Sets the start outright, because a fade killed partway would leave some value in between.
    hudGrp->alpha = from;
    Engine::Ref<Engine::CanvasGroup> group = hudGrp;
    Engine::Tweens::To([group] { return group ? group->alpha : 0.0f; },
                       [group](float a) {
                           if (group) group->alpha = a;
                       },
                       to, HudFadeSeconds)
        ->SetTarget(hudGrp.Get());
}

// Fades the group and slides its content together. The closing steps hang on the slide's
// completion, so a killed slide skips them and the call that killed it must settle `canPause` and
// `interactable` itself.
void UIManager::AnimatePanel(Engine::CanvasGroup* group, Engine::RectTransform* content, bool show) {
    // Both parts are needed; with one missing, neither the panel nor `canPause` changes.
    if (!group || !content) return;
    // A panel reversed mid-slide: the unfinished slide must not land afterwards.
    Engine::Tweens::Kill(group->Id());
    // The fade targets the group and the slide targets the content, so each needs its own kill.
    Engine::Tweens::Kill(content->Id());
    Engine::Ref<UIManager> self = this;
    Engine::Ref<Engine::CanvasGroup> grp = group;
    Engine::Ref<Engine::RectTransform> rect = content;
    auto getAlpha = [grp] { return grp ? grp->alpha : 0.0f; };
    auto setAlpha = [grp](float a) {
        if (grp) grp->alpha = a;
    };
    auto getY = [rect] { return rect ? rect->anchoredPosition.y : 0.0f; };
    auto setY = [rect](float y) {
        if (rect) rect->anchoredPosition.y = y;
    };

    if (show) {
        // Keeps the panel's buttons from being pressed until it has landed.
        group->interactable = false;
        group->gameObject().SetActive(true);
        content->gameObject().SetActive(true);
        group->alpha = 0;
        Engine::Tweens::To(getAlpha, setAlpha, 1.0f, PanelSeconds)->SetTarget(group)->SetUpdate(true);
        // With a height of 800 the content rises from -800 to 0. Under reduced motion it starts at
        // 0 and the tween moves nothing, but its completion still unlocks the panel.
        content->anchoredPosition.y = MotionPreference::Reduced() ? 0.0f : -panelHeight;
        Engine::Tweens::To(getY, setY, 0.0f, PanelSeconds)
            ->SetTarget(content)
            ->SetUpdate(true)
            ->OnComplete([self, grp] {
                // Also lifts the block left by a slide out that this show cut short.
                if (self) self->canPause = true;
                if (grp) grp->interactable = true;
            });
    } else {
        // Holds off both the pause button and the pause on lost focus until the panel is gone.
        canPause = false;
        group->alpha = 1;
        Engine::Tweens::To(getAlpha, setAlpha, 0.0f, PanelSeconds)->SetTarget(group)->SetUpdate(true);
        // Leaves from the resting place even if a slide in was cut short on its way.
        content->anchoredPosition.y = 0;
        // Reduced motion: the panel fades where it stands.
        Engine::Tweens::To(getY, setY, MotionPreference::Reduced() ? 0.0f : -panelHeight, PanelSeconds)
            ->SetTarget(content)
            ->SetUpdate(true)
            ->OnComplete([self, grp, rect] {
                if (self) self->canPause = true;
                if (grp) {
                    // A slide in that was cut short left this false; it is restored before the
                    // panel is put away.
                    grp->interactable = true;
                    // Comes only at the end because an inactive panel could not show its fade;
                    // until then OnFocusLost still counts it as up.
                    grp->gameObject().SetActive(false);
                }
                if (rect) rect->gameObject().SetActive(false);
            });
    }
}

// Sets all three together, so whichever panel opens next already shows the right state.
void UIManager::SetMuteIndicators(bool mute) {
    SetActive(pauseMuteIndicator, mute);
    SetActive(goMuteIndicator, mute);
    SetActive(lcMuteIndicator, mute);
}

void UIManager::SetMasterVolume(bool mute) {
    // 0 dB leaves the music and effects levels as they are, so unmuting needs no stored volume.
    if (audioMixer) audioMixer->SetFloat("MasterVolume", mute ? MutedDecibels : 0.0f);
}

}  // namespace Vintrel
