/*
 * Runs the prompt from wiring to answer. Init hooks up both buttons once, Show sets the switches
 * and scales the box in, and either button ends in Answer, which stores the choices, hides the box
 * and then runs the callback given to Show.
 */
#include "ui/ConsentPrompt.h"

#include "core/MotionPreference.h"
#include "core/PrivacyConsent.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

ConsentPrompt* ConsentPrompt::i = nullptr;

namespace {
const Engine::Registrar<ConsentPrompt> registrar("ConsentPrompt");
constexpr float ScaleSeconds = 0.3f;
}  // namespace

void ConsentPrompt::Fields(Engine::FieldVisitor& f) {
    f("Tint", Tint);
    f("Holder", Holder);
    f("personalisedAdsToggle", personalisedAdsToggle);
    f("analyticsToggle", analyticsToggle);
    f("acceptAllBtn", acceptAllBtn);
    f("saveBtn", saveBtn);
}

void ConsentPrompt::Awake() { Init(); }

void ConsentPrompt::Init() {
    // Init is called directly and again from Awake; the flag keeps the buttons from being wired
    // twice.
    if (wired) return;
    wired = true;
    if (!i) i = this;
    // The handlers hold a checked reference instead of a bare this, so a click after the prompt is
    // destroyed does nothing.
    Engine::Ref<ConsentPrompt> self = this;
    StaticFunctions::CreateButton(
        acceptAllBtn.Get(),
        [self] {
            if (self) self->Answer(true, true);
        },
        true);
    StaticFunctions::CreateButton(
        saveBtn.Get(),
        [self] {
            if (!self) return;
            // A missing switch counts as a refusal.
            self->Answer(self->personalisedAdsToggle && self->personalisedAdsToggle->isOn(),
                         self->analyticsToggle && self->analyticsToggle->isOn());
        },
        true);
}

void ConsentPrompt::OnDestroy() {
    // A second instance going away must not clear the registered one.
    if (i == this) i = nullptr;
}

bool ConsentPrompt::IsShown() const { return Tint && Tint->activeSelf(); }

void ConsentPrompt::Show(std::function<void()> answered) {
    onAnswered = std::move(answered);
    // Nothing is switched on for the player before they choose.
    bool asked = PrivacyConsent::Asked();
    // Set without notifying, so that filling in the stored answer does not look like a player's
    // change.
    if (personalisedAdsToggle) personalisedAdsToggle->SetIsOnWithoutNotify(asked && PrivacyConsent::PersonalisedAds());
    if (analyticsToggle) analyticsToggle->SetIsOnWithoutNotify(asked && PrivacyConsent::Analytics());
    if (!Tint) return;
    Tint->SetActive(true);
    Engine::Trace::Write("consent", {{"event", "shown"}});
    if (!Holder) return;
    Engine::Transform& holder = Holder->transform();
    // Ends a scale still running from an earlier Show, which would otherwise compete with the size
    // set below.
    Engine::Tweens::Kill(holder.Id());
    if (MotionPreference::Reduced()) {
        holder.SetLocalScale({1, 1, 1});
        return;
    }
    holder.SetLocalScale({0.8f, 0.8f, 1});
    Engine::Tweens::Scale(holder, 1.0f, ScaleSeconds)->SetEase(Engine::Ease::OutBack)->SetUpdate(true);
}

void ConsentPrompt::Answer(bool personalisedAds, bool analytics) {
    PrivacyConsent::Set(personalisedAds, analytics);
    Engine::Trace::Write("consent",
                         {{"event", "answered"}, {"personalisedAds", personalisedAds}, {"analytics", analytics}});
    if (Holder) Engine::Tweens::Kill(Holder->transform().Id());
    if (Tint) Tint->SetActive(false);
    // The callback is moved out and the member cleared before the call, so a callback that calls
    // Show again can store a new one without it being wiped here.
    std::function<void()> done = std::move(onAnswered);
    onAnswered = nullptr;
    if (done) done();
}

}  // namespace Vintrel
