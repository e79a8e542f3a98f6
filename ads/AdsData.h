#pragma once
/// The advert configuration: a data asset (data/tables/adverts.json) that the game manager
/// overwrites from the remote value "ads_data". Its field names are the JSON keys.
#include <cstdint>
#include <string>

#include "engine/core/Fields.h"

namespace Vintrel {

enum class AdsType { Banner = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3 };

/// "banner", "interstitial", "rewarded", "rewarded_interstitial" (trace and log names).
const char* AdsTypeName(AdsType type);

struct AdsData {
    bool AdsEnabled = true;
    /// Every kind uses the ad network's public test unit ids.
    bool TestMode = true;
    std::string TestBannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string TestInterstitialID = "ca-app-pub-3940256099942544/1033173712";
    std::string TestRewardedID = "ca-app-pub-3940256099942544/5224354917";
    std::string TestRewardedInterstitialID = "ca-app-pub-3940256099942544/5354046379";
    // Production ids are deployment settings (the adverts table), never code.
    std::string BannerID;
    std::string InterstitialID;
    std::string RewardedID;
    std::string RewardedInterstitialID;
    int32_t NumberOfBannerRetries = 2;
    int32_t NumberOfInterstitialRetries = 2;
    int32_t NumberOfRewardedRetries = 2;
    /// Every how many flagged scene changes an interstitial is shown (1 or less: every one).
    int32_t InterstitialFrequency = 2;
    int32_t RewardCoins = 150;
    /// Least real time between two shown interstitials, seconds (0 or less: no gap).
    float timeBTWInterstitials = 10.0f;

    void Fields(Engine::FieldVisitor& f);

    /// The unit id of a kind: its test id in TestMode, else its production id; "" for a value
    /// outside the enumeration. `location` does not change the answer.
    std::string GetAdID(AdsType type, const std::string& location) const;

    /// Overwrites the fields whose keys `json` holds. A text that is not a JSON object, a value
    /// of the wrong type, or a value outside its field's bounds changes nothing and returns false.
    bool Overwrite(const std::string& json);

    /// Bounds a configuration must keep (the shipped table and a remote value alike).
    static constexpr int32_t MaxRetries = 10;
    static constexpr int32_t MaxInterstitialFrequency = 100;
    static constexpr int32_t MaxRewardCoins = 10000;
    static constexpr float MaxSecondsBetweenInterstitials = 3600;
    static constexpr size_t MaxIdLength = 200;
    /// The first field outside its bounds, or "" when all are within.
    std::string OutOfBounds() const;
};

}  // namespace Vintrel
