#pragma once
/// One button of the level list: a caption and an icon whose picture and tint tell a locked
/// level from an open one, and the best stars found in it. A locked button stays pressable
/// (level select then shows a tip).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class LevelHolder : public Engine::Component {
public:
    Engine::Ref<Engine::Button> levelButton;
    Engine::Ref<Engine::Image> levelIcon;
    std::string lockedSprite;
    std::string unlockedSprite;
    Engine::Color lockedColor = Engine::Color::White();
    Engine::Color unlockedColor = Engine::Color::White();
    Engine::Ref<Engine::Text> levelTxt;
    /// The best stars of the level: "best / in the level" beside a star, hidden while locked.
    Engine::Ref<Engine::Text> starsTxt;
    Engine::Ref<Engine::GameObject> starsHolder;

    void Init(const std::string& levelName, bool unlocked, std::function<void()> OnClick);
    /// Shows `best` of `total` stars; nothing when the level is locked or has no stars.
    void ShowStars(bool unlocked, int best, int total);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
