#pragma once
/// Tells listeners whether the screen is wider than tall: on its first frame, whenever the screen
/// size changes and whenever the active scene changes.
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace Vintrel {

class OrientationListener : public Engine::Component {
public:
    /// true = landscape.
    [[nodiscard]] static Engine::Connection Subscribe(std::function<void(bool)> handler) {
        return OnChangedToLandscape.Subscribe(std::move(handler));
    }
    static void Announce();
    static void ResetForTests() { OnChangedToLandscape.Reset(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    inline static Engine::Event<bool> OnChangedToLandscape;
    Engine::Connection sceneChanged, resized;
};

}  // namespace Vintrel
