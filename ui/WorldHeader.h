#pragma once
/// The tile in the level list that opens a world's run of levels: "World N", the world's name,
/// the stars found in it and, while it is shut, what opens it.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class WorldHeader : public Engine::Component {
public:
    Engine::Ref<Engine::Text> numberTxt;
    Engine::Ref<Engine::Text> nameTxt;
    Engine::Ref<Engine::Text> starsTxt;
    /// The star and its count, hidden while the world is shut.
    Engine::Ref<Engine::GameObject> starsHolder;
    Engine::Ref<Engine::Text> lockTxt;
    Engine::Ref<Engine::Image> lockIcon;

    /// `number` counts from 1; `lockHint` is shown while the world is shut.
    void Init(int number, const std::string& name, bool open, int stars, int totalStars, const std::string& lockHint);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
