#pragma once
/// A label that shows a random tip from the tips table each time it is enabled (panel tip lines,
/// loading screens).
#include "core/TipsData.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class TipsUI : public Engine::Component {
public:
    Engine::DataAsset<TipsData> tips;
    /// The label to fill; the component's own object's label when unset.
    Engine::Ref<Engine::Text> tipsTxt;
    /// Line length for wrapping.
    int maxCharacters = 45;

    void OnEnable() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
