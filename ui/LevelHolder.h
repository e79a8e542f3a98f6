#pragma once
/// One button of the level list: a caption and an icon whose picture and tint tell a locked
/// level from an open one. A locked button stays pressable (level select then shows a tip).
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

    void Init(const std::string& levelName, bool unlocked, std::function<void()> OnClick);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
