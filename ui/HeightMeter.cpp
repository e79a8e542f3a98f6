/*
 * Measures a climber's height against a course from start to summit and shows it as a bar, a
 * marker and text. The course comes from SetCourse, which Start calls with the level's heights
 * unless one is already set; the climber comes from the spawn event. Either may arrive first, and
 * Show runs once the course is known.
 */
#include "ui/HeightMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "gameplay/PlayerHandController.h"
#include "gameplay/levels/LevelContent.h"

namespace Vintrel {
namespace {
const Engine::Registrar<HeightMeter> registrar("HeightMeter");
}

void HeightMeter::Fields(Engine::FieldVisitor& f) {
    f("fill", fill);
    f("marker", marker);
    f("heightTxt", heightTxt);
}

void HeightMeter::Awake() {
    spawned = PlayerHandController::OnPlayerSpawned.Subscribe([this](PlayerHandController* c) {
        if (!c) return;
        // The body's first part, as the follow camera takes it: the root stays where it was made.
        Engine::Transform& root = c->transform();
        // A root without children is followed itself.
        climber = Engine::Ref<Engine::Transform>(root.childCount() > 0 ? root.GetChild(0) : &root);
        if (hasCourse) Show(climber->position().y);
    });
}

void HeightMeter::OnDestroy() { spawned.Disconnect(); }

void HeightMeter::Start() {
    if (hasCourse) return;
    Engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    for (Engine::GameObject* root : scene->RootObjects()) {
        LevelContent* content = root->GetComponent<LevelContent>();
        if (!content || !content->File()) continue;
        const LevelFile& level = *content->File();
        const HoldSpec* start = level.FindHold(level.start);
        std::optional<Engine::Vec2> end = level.EndPosition();
        if (start && end) SetCourse(start->position.y, end->y);
        // Only the first root object with a loaded level counts, even if its start or end is
        // missing.
        break;
    }
    // A scene without a level (the HUD's test scene, a sandbox) has nothing to measure.
    if (!hasCourse) gameObject().SetActive(false);
}

void HeightMeter::SetCourse(float start, float summit) {
    startY = start;
    summitY = summit;
    hasCourse = true;
    total = static_cast<int>(std::lround(std::max(0.0f, summitY - startY)));
    // Show clamps to 0 or more, so -1 matches no result and the text is written again for the new
    // course.
    climbed = -1;
    Show(climber ? climber->position().y : startY);
}

void HeightMeter::Show(float y) {
    float span = summitY - startY;
    // From 2 to 42, a climber at 12 gives 10 / 40 = 0.25. A summit level with or below the start
    // counts as reached, which also avoids dividing by zero.
    value = span > 1e-3f ? std::clamp((y - startY) / span, 0.0f, 1.0f) : 1.0f;
    if (fill) fill->fillAmount = value;
    if (marker) {
        marker->anchorMin.y = value;
        marker->anchorMax.y = value;
    }
    // Rounded to the nearest metre and held within 0 and `total`, so slipping below the start
    // reads 0.
    int metres = std::clamp(static_cast<int>(std::lround(y - startY)), 0, total);
    if (metres == climbed) return;  // the text changes only when the number does
    climbed = metres;
    if (heightTxt) heightTxt->text = std::to_string(climbed) + " / " + std::to_string(total) + " m";
}

void HeightMeter::LateUpdate() {
    if (hasCourse && climber) Show(climber->position().y);
}

}  // namespace Vintrel
