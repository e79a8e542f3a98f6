#pragma once
/// A level object with a meaning (level end, star, tip) that announces itself to the whole game
/// through one static event when a hand, a star or a wired event activates it.
#include <string>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "gameplay/BoundEvent.h"

namespace Vintrel {

enum class TriggerType { end = 0, none = 1, star = 2, tip = 3 };

/// "end", "none", "star", "tip".
const char* TriggerTypeName(TriggerType type);

class Trigger : public Engine::Component {
public:
    TriggerType type = TriggerType::none;
    /// Passed to the listeners (a tip's text).
    std::string data;
    BoundEvent OnTriggerUsed;
    BoundEvent OnReset;
    /// Fires only until it has fired once (until Reset).
    bool once = false;
    bool isTriggered = false;

    /// Shared by every trigger: (type, data).
    inline static Engine::Event<TriggerType, std::string> OnTriggerActive;

    void ActivateTrigger();
    /// Re-arms the trigger for good: it fires on every activation afterwards.
    void Reset();

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
