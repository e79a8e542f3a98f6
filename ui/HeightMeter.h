#pragma once
/// The climbing HUD's height meter: how far the climber is between the start hold and the
/// summit, as a bar that fills upwards and "N / M m" under it. It reads the level from the
/// scene's LevelContent and follows the climber the level manager spawns.
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class PlayerHandController;

class HeightMeter : public Engine::Component {
public:
    Engine::Ref<Engine::Image> fill;
    /// Slides up the bar with the climber (its anchors' y follow the value).
    Engine::Ref<Engine::RectTransform> marker;
    Engine::Ref<Engine::Text> heightTxt;

    /// Share of the way from the start hold to the summit, 0 to 1.
    float Value() const { return value; }
    /// Metres above the start hold (never below 0) and the start-to-summit height.
    int Climbed() const { return climbed; }
    int Total() const { return total; }

    /// The heights of the start and the summit (the level's, or a test's).
    void SetCourse(float startY, float summitY);
    /// Places the meter for a climber at height `y`.
    void Show(float y);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Connection spawned;
    Engine::Ref<Engine::Transform> climber;
    float startY = 0, summitY = 0;
    bool hasCourse = false;
    float value = 0;
    int climbed = -1, total = 0;
};

}  // namespace Vintrel
