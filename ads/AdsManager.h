#pragma once
/// The game's advert component, on the persistent root (reached as GameManager::i->ads). This
/// build has no advertising SDK yet: the advert system never reports itself initialised, so every
/// rewarded request takes the "adverts unavailable" path and nothing is granted for free.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Vintrel {

class AdsManager : public Engine::Component {
public:
    using Action = std::function<void()>;

    /// True once the advertising SDK reports a successful start; nothing sets it yet.
    bool isInitializedNow = false;
    /// A rewarded advert has just started showing; the game manager clears it on level completion.
    bool justWatchedRewarded = false;

    /// Loads and shows a rewarded advert, then runs `OnReward` once the reward is earned. While
    /// adverts are unavailable it runs `OnFail` (when given) and tells the player.
    void LoadRewardedAd(Action OnReward, Action OnFail);
    /// Counts down and shows a rewarded interstitial; while unavailable only `OnFail` runs.
    void CheckAndShowRI(Action OnReward, Action OnFail, const std::string& heading, const std::string& description);
    void UpdateRewardedAdView(bool result) { justWatchedRewarded = result; }

    /// The "adverts unavailable" answer to a rewarded request: `OnFail`, then the pop-up
    /// "No reward available right now". Also used where no advert manager exists at all.
    static void NoRewardAvailable(const Action& OnFail);

    void Fields(Engine::FieldVisitor& f) override;

private:
    Action rewardAction, failAction;
};

}  // namespace Vintrel
