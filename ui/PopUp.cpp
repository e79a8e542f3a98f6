/*
 * Shows one reusable message box, reached through the static instance `i`. The static ShowPopUp
 * calls pass their request to ShowPopUpNow, which resets what an earlier box left behind, fills in
 * texts, pictures and buttons, and starts the opening tweens. A press on Yes or No first calls
 * ClosePop and then the caller's action. ClosePop plays the closing tweens and switches the Tint
 * object off at their end; that object's active state is what IsShown reports. Init must have run
 * before a box can be shown.
 */
#include "ui/PopUp.h"

#include "core/MotionPreference.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/events/SceneEvent.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/UrlOpener.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

PopUp* PopUp::i = nullptr;

namespace {
const Engine::Registrar<PopUp> registrar("PopUp");
const Engine::SceneMethod<PopUp> closeMethod("PopUp", "ClosePop", &PopUp::ClosePop);
const bool resetHook = Engine::TestHooks::Add([] { PopUp::i = nullptr; });

constexpr float TintAlpha = 0.5f;
constexpr float TintFadeSeconds = 0.3f;
constexpr float ScaleSeconds = 0.5f;
constexpr float SpinnerPassSeconds = 1.0f;
// Kept apart from the tweens killed by object id, so that ShowPopUpNow can stop a close in
// progress by name.
const char* const CloseTweenId = "closePop";
const char* const LoadingTweenId = "loading";

// A missing text and an empty one mean the same to the callers that decide whether to show a
// button or the heading.
bool IsNoneOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

void SetObjectActive(const Engine::Component* c, bool active) {
    if (c) c->gameObject().SetActive(active);
}
// Switches the object that contains the component, so whatever else sits under that parent goes
// with it.
void SetParentActive(const Engine::Component* c, bool active) {
    if (!c) return;
    if (Engine::GameObject* parent = c->gameObject().ParentObject()) parent->SetActive(active);
}
}  // namespace

void PopUp::Fields(Engine::FieldVisitor& f) {
    f("Tint", Tint);
    f("Holder", Holder);
    f("CloseBtn", CloseBtn);
    f("InfoImage", InfoImage);
    f("LoadingImage", LoadingImage);
    f("InfoTxt", InfoTxt);
    f("YesTxt", YesTxt);
    f("NoTxt", NoTxt);
    f("HeadingText", HeadingText);
    f("inputField", inputField);
    f("YesBtn", YesBtn);
    f("NoBtn", NoBtn);
    f("tintColor", tintColor);
    f("startPos", startPos);
}

void PopUp::Init() {
    // The first box to call Init stays the instance; later ones return without wiring their close
    // button.
    if (i) return;
    i = this;
    Engine::Ref<PopUp> self = this;
    StaticFunctions::CreateButton(
        CloseBtn.Get(),
        [self] {
            if (self) self->ClosePop();
        },
        true);
}

void PopUp::OnDestroy() {
    // A box that never became the instance must not clear the pointer to the one in use.
    if (i == this) i = nullptr;
}

bool PopUp::IsShown() const { return Tint && Tint->gameObject().activeInHierarchy(); }

void PopUp::ShowPopUp(const std::string& message, const std::string& infoSprite, std::function<void()> YesAction,
                      std::optional<std::string> yesText, std::function<void()> NoAction,
                      std::optional<std::string> NoText, bool canClose, std::optional<std::string> HeadingTxt,
                      bool loadingType, bool /*registerBack*/, bool requireInput,
                      std::function<void(const std::string&)> OnInputSubmitted) {
    // Without an instance the request is dropped, and none of the callbacks is kept or run.
    if (!i) return;
    i->ShowPopUpNow(message, infoSprite, std::move(YesAction), yesText, std::move(NoAction), NoText, canClose,
                    HeadingTxt, loadingType, requireInput, std::move(OnInputSubmitted));
}

void PopUp::ShowPopUp(const PopUpData& data) {
    std::function<void()> open;
    // The address is copied into the handler, since `data` may be gone by the time Yes is pressed.
    if (data.redirectURL) open = [url = *data.redirectURL] { Engine::UrlOpener::Open(url); };
    std::optional<std::string> yes = data.yesText;
    // A box that cannot be closed needs an answer, or it would stay up for good.
    if (!data.canClose && IsNoneOrEmpty(yes) && IsNoneOrEmpty(data.noText)) yes = "OK";
    // No gets no action, so it only closes the box. Yes does the same when there is no address to
    // open.
    ShowPopUp(data.message.value_or(""), "", std::move(open), yes, nullptr, data.noText, data.canClose, data.heading);
}

void PopUp::Close() {
    if (i) i->ClosePop();
}

void PopUp::SetTintAlpha(float alpha) {
    if (Tint) Tint->color.a = alpha;
}

void PopUp::ShowPopUpNow(const std::string& message, const std::string& infoSprite, std::function<void()> YesAction,
                         const std::optional<std::string>& yesText, std::function<void()> NoAction,
                         const std::optional<std::string>& NoText, bool canClose,
                         const std::optional<std::string>& HeadingTxt, bool loadingType, bool requireInput,
                         std::function<void(const std::string&)> OnInputSubmitted) {
    // Tint and Holder are the two parts the box cannot do without; the others are checked one by
    // one where they are used.
    if (!Tint || !Holder) return;
    // A closing animation in progress must not hide the new box. The opening animation of a box
    // being replaced goes too, so that its end cannot make the new box's close button usable.
    Engine::Tweens::Kill(CloseTweenId);
    // The opening tweens carry no name of their own, so they are stopped through the ids of the
    // holder's transform and the tint.
    Engine::Tweens::Kill(Holder->transform().Id());
    Engine::Tweens::Kill(Tint->Id());

    SetObjectActive(inputField.Get(), requireInput);

    // From here on IsShown is true, provided the parents are active as well.
    Tint->gameObject().SetActive(true);
    // Close stays unusable while the box opens; the end of the scale tween enables it, and only if
    // canClose is true.
    if (CloseBtn) CloseBtn->interactable = false;

    Engine::Ref<Engine::Image> tint = Tint;
    // Fades from 0 to 0.5. A replaced box may have left any alpha in between, so the start value
    // is set first.
    SetTintAlpha(0);
    Engine::Tweens::Fade([tint] { return tint ? tint->color : Engine::Color{}; },
                         [tint](Engine::Color c) {
                             if (tint) tint->color = c;
                         },
                         TintAlpha, TintFadeSeconds)
        ->SetTarget(Tint.Get())
        ->SetUpdate(true);

    Engine::Transform& holder = Holder->transform();
    // Reduced motion: the box stands at full size at once (a zero-length scale still unlocks Close).
    const bool still = MotionPreference::Reduced();
    holder.SetLocalScale(still ? Engine::Vec3{1, 1, 1} : Engine::Vec3{0, 0, 0});
    // Held by value for the tween's end, which comes after this method has returned.
    Engine::Ref<Engine::Button> closeBtn = CloseBtn;
    Engine::Tweens::Scale(holder, 1.0f, still ? 0.0f : ScaleSeconds)
        ->SetEase(Engine::Ease::InBounce)
        ->SetUpdate(true)
        ->OnComplete([closeBtn, canClose] {
            if (canClose && closeBtn) closeBtn->interactable = true;
        });

    // The spinner wins over the picture: with loadingType true the info image is hidden even if a
    // sprite was given.
    SetObjectActive(LoadingImage.Get(), loadingType);
    SetObjectActive(InfoImage.Get(), !infoSprite.empty() && !loadingType);

    if (IsNoneOrEmpty(HeadingTxt)) {
        // The whole heading parent is hidden, not just the text.
        SetParentActive(HeadingText.Get(), false);
    } else {
        SetParentActive(HeadingText.Get(), true);
        if (HeadingText) HeadingText->text = Engine::TruncateText(*HeadingTxt, MaxHeadingChars);
    }

    if (!loadingType) {
        bool picture = !infoSprite.empty();
        SetParentActive(InfoImage.Get(), picture);
        SetObjectActive(InfoImage.Get(), picture);
        // Set only when there is a sprite name; otherwise the old sprite stays in the hidden
        // image.
        if (picture && InfoImage) InfoImage->sprite = infoSprite;
    } else {
        // The parent must be shown here because an earlier box without a picture may have switched
        // it off.
        SetParentActive(InfoImage.Get(), true);
        StartSpinner();
    }

    // Capped to what the box can show: remote messages can be any length.
    if (InfoTxt) InfoTxt->text = Engine::TruncateText(message, MaxMessageChars);

    Engine::Ref<PopUp> self = this;
    auto close = [self] {
        if (self) self->ClosePop();
    };
    Engine::Ref<Engine::InputField> input = inputField;
    // The buttons are reused from box to box, so old listeners are removed first; otherwise a
    // press would also run the action of an earlier box. Closing before the action lets that
    // action open a new box: ShowPopUpNow then stops the close just begun. In the other order the
    // close would hide the new box.
    for (Engine::Button* b : {YesBtn.Get(), NoBtn.Get()}) {
        if (!b) continue;
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(close);  // first, so the box is closing before the action runs
    }

    if (IsNoneOrEmpty(yesText)) {
        SetObjectActive(YesBtn.Get(), false);
    } else {
        SetObjectActive(YesBtn.Get(), true);
        if (YesBtn)
            YesBtn->onClick.AddListener([YesAction, requireInput, OnInputSubmitted, input] {
                // The caller's action runs first, then the typed text is handed over. The text is
                // read at the press, so it holds what the player entered and not what was there
                // when the box opened.
                if (YesAction) YesAction();
                if (requireInput && OnInputSubmitted) OnInputSubmitted(input ? input->text() : std::string());
            });
        if (YesTxt) YesTxt->text = Engine::TruncateText(*yesText, MaxButtonChars);
    }

    if (IsNoneOrEmpty(NoText)) {
        SetObjectActive(NoBtn.Get(), false);
    } else {
        if (NoBtn)
            NoBtn->onClick.AddListener([NoAction] {
                if (NoAction) NoAction();
            });
        SetObjectActive(NoBtn.Get(), true);
        if (NoTxt) NoTxt->text = Engine::TruncateText(*NoText, MaxButtonChars);
    }

    // Switches off the parent of the Yes button when neither text was passed, as for a loading box
    // that asks nothing.
    SetParentActive(YesBtn.Get(), yesText.has_value() || NoText.has_value());
}

void PopUp::StartSpinner() {
    if (!LoadingImage) return;
    Engine::Tweens::Kill(LoadingTweenId);  // a box replaced while loading keeps one spinner
    Engine::Ref<Engine::Image> spinner = LoadingImage;
    // Direction and fill are set back because a spinner stopped halfway leaves both at whatever
    // they had reached.
    spinner->fillClockwise = true;
    spinner->fillAmount = 0;
    Engine::Tweens::Value(0, 1, SpinnerPassSeconds,
                          [spinner](float v) {
                              if (spinner) spinner->fillAmount = v;
                          })
        ->SetTarget(spinner.Get())
        ->SetLoops(-1, Engine::LoopType::Yoyo)
        ->OnStepComplete([spinner] {
            // Flips at the end of each pass, when the fill has just reached 1 or 0.
            if (spinner) spinner->fillClockwise = !spinner->fillClockwise;
        })
        ->SetId(LoadingTweenId)
        ->SetUpdate(true);
}

void PopUp::ClosePop() {
    // Does nothing when no box is up, so Close may be called at any time.
    if (!IsShown() || !Holder) return;
    // An opening still under way would fight the close (and make the close button usable).
    Engine::Tweens::Kill(Holder->transform().Id());
    Engine::Tweens::Kill(Tint->Id());
    Engine::Ref<Engine::Image> tint = Tint;
    // The opening may have been stopped partway, at alpha 0.2 for instance; the close starts from
    // the full 0.5 all the same. The scale is set to 1 below for the same reason.
    SetTintAlpha(TintAlpha);
    Engine::Tweens::Fade([tint] { return tint ? tint->color : Engine::Color{}; },
                         [tint](Engine::Color c) {
                             if (tint) tint->color = c;
                         },
                         0, TintFadeSeconds)
        ->SetTarget(Tint.Get())
        ->SetUpdate(true);
    Engine::Tweens::Kill(LoadingTweenId);
    // Stops a second press on Close while the box is shrinking. The next ShowPopUpNow decides
    // afresh whether the button becomes usable.
    if (CloseBtn) CloseBtn->interactable = false;
    Engine::Transform& holder = Holder->transform();
    holder.SetLocalScale({1, 1, 1});
    // The shrink takes 0.5 s and the tint fade 0.3 s, so the object is switched off by the longer
    // of the two. Until then IsShown still gives true. The id lets ShowPopUpNow cancel this tween,
    // and with it the switching off, when a new box arrives in the meantime.
    Engine::Tweens::Scale(holder, 0.0f, ScaleSeconds)
        ->SetEase(Engine::Ease::OutSine)
        ->SetId(CloseTweenId)
        ->SetUpdate(true)
        ->OnComplete([tint] {
            if (tint) tint->gameObject().SetActive(false);
        });
}

}  // namespace Vintrel
