#pragma once
/// The player's privacy choices: personalised adverts yes or no, analytics yes or no. Asked once
/// on the first run (ConsentPrompt), before the advert network and analytics start, and changeable
/// in Settings. Kept in the preferences ("ConsentPersonalisedAds", "ConsentAnalytics"), so they
/// hold from the first frame of every later run. Until the player has answered, both read as no.
#include "engine/events/Event.h"

namespace Vintrel::PrivacyConsent {

/// True once the player has answered the prompt.
bool Asked();
/// Adverts may use the player's personal data; otherwise requests ask for non-personalised ones.
bool PersonalisedAds();
/// Analytics may collect.
bool Analytics();
/// Stores both answers and raises OnChanged.
void Set(bool personalisedAds, bool analytics);
/// Raised after every Set.
Engine::Event<>& OnChanged();

}  // namespace Vintrel::PrivacyConsent
