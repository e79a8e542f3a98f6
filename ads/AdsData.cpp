#include "ads/AdsData.h"

namespace Vintrel {

const char* AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::Banner:
            return "banner";
        case AdsType::Interstitial:
            return "interstitial";
        case AdsType::Rewarded:
            return "rewarded";
        case AdsType::RewardedInterstitial:
            return "rewarded_interstitial";
    }
    return "unknown";
}

void AdsData::Fields(Engine::FieldVisitor& f) {
    f("AdsEnabled", AdsEnabled);
    f("TestMode", TestMode);
    f("TestBannerID", TestBannerID);
    f("TestInterstitialID", TestInterstitialID);
    f("TestRewardedID", TestRewardedID);
    f("TestRewardedInterstitialID", TestRewardedInterstitialID);
    f("BannerID", BannerID);
    f("InterstitialID", InterstitialID);
    f("RewardedID", RewardedID);
    f("RewardedInterstitialID", RewardedInterstitialID);
    f("NumberOfBannerRetries", NumberOfBannerRetries);
    f("NumberOfInterstitialRetries", NumberOfInterstitialRetries);
    f("NumberOfRewardedRetries", NumberOfRewardedRetries);
    f("InterstitialFrequency", InterstitialFrequency);
    f("RewardCoins", RewardCoins);
    f("timeBTWInterstitials", timeBTWInterstitials);
}

std::string AdsData::GetAdID(AdsType type, const std::string& /*location*/) const {
    switch (type) {
        case AdsType::Banner:
            return TestMode ? TestBannerID : BannerID;
        case AdsType::Interstitial:
            return TestMode ? TestInterstitialID : InterstitialID;
        case AdsType::Rewarded:
            return TestMode ? TestRewardedID : RewardedID;
        case AdsType::RewardedInterstitial:
            return TestMode ? TestRewardedInterstitialID : RewardedInterstitialID;
    }
    return "";
}

bool AdsData::Overwrite(const std::string& json) {
    Engine::Json j = Engine::Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    // Into a copy first: a value of the wrong type half-way must not leave a half-applied record.
    AdsData copy = *this;
    try {
        Engine::FromJsonInPlace(j, copy);
    } catch (const std::exception&) {
        return false;
    }
    *this = copy;
    return true;
}

}  // namespace Vintrel
