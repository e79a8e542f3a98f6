#include "ads/AdsManager.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "ui/PopUp.h"

namespace Vintrel {

namespace {
const Engine::Registrar<AdsManager> registrar("AdsManager");
}  // namespace

void AdsManager::Fields(Engine::FieldVisitor& f) { (void)f; }

void AdsManager::NoRewardAvailable(const Action& OnFail) {
    if (OnFail) OnFail();
    PopUp::ShowPopUp("No reward available right now", "", nullptr, std::nullopt, nullptr, std::nullopt, true,
                     std::string("Oh oh!"));
    Logger::Log("Ads SDK not initialized");
}

void AdsManager::LoadRewardedAd(Action OnReward, Action OnFail) {
    rewardAction = std::move(OnReward);
    failAction = std::move(OnFail);
    // Without an SDK nothing can be loaded: every request takes the unavailable path, even
    // one made while Available() would say yes.
    NoRewardAvailable(failAction);
}

void AdsManager::CheckAndShowRI(Action OnReward, Action OnFail, const std::string& heading,
                                const std::string& description) {
    (void)OnReward;
    (void)heading;
    (void)description;
    if (OnFail) OnFail();
    Logger::Log("Ads SDK not initialized");
}

}  // namespace Vintrel
