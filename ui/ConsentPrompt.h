#pragma once
/// The privacy prompt: a box in the pop-up's style with two switches (personalised adverts,
/// analytics), "Accept all" and "Save choices". The game manager shows it on the first run and
/// starts the advert network and analytics only once it is answered; Settings opens it again
/// to change the answers. It sits on the persistent root above the pop-up box, and its
/// animation runs on real time, so it works while the game is paused.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

namespace Vintrel {

class ConsentPrompt : public Engine::Component {
public:
    static ConsentPrompt* i;

    /// The dimmed full-screen root (active = shown).
    Engine::Ref<Engine::GameObject> Tint;
    /// The box, scaled in.
    Engine::Ref<Engine::RectTransform> Holder;
    Engine::Ref<Engine::Toggle> personalisedAdsToggle;
    Engine::Ref<Engine::Toggle> analyticsToggle;
    Engine::Ref<Engine::Button> acceptAllBtn;
    Engine::Ref<Engine::Button> saveBtn;

    /// Registers the first instance and wires the buttons; the game manager calls it at start-up,
    /// before the root's other components wake.
    void Init();
    /// Shows the box with the stored answers (both off before the first answer); `answered`
    /// runs once, after the answers are stored. A second Show replaces the callback.
    void Show(std::function<void()> answered);
    bool IsShown() const;

    void Awake() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void Answer(bool personalisedAds, bool analytics);
    std::function<void()> onAnswered;
    bool wired = false;
};

}  // namespace Vintrel
