/*
 * Binds the advert configuration to its keys, chooses unit ids and applies checked updates.
 * Overwrite reads JSON into a copy, has OutOfBounds judge that copy, and replaces the live record
 * only when both steps succeed.
 */
#include "ads/AdsData.h"

#include "engine/core/JsonReader.h"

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
    // Reached only by a value outside the enumeration, such as one cast from 7; the four named
    // kinds return inside the switch.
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

std::string AdsData::OutOfBounds() const {
    auto in = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    if (!in(NumberOfBannerRetries, 0, MaxRetries)) return "NumberOfBannerRetries";
    if (!in(NumberOfInterstitialRetries, 0, MaxRetries)) return "NumberOfInterstitialRetries";
    if (!in(NumberOfRewardedRetries, 0, MaxRetries)) return "NumberOfRewardedRetries";
    if (!in(InterstitialFrequency, 0, MaxInterstitialFrequency)) return "InterstitialFrequency";
    if (!in(RewardCoins, 0, MaxRewardCoins)) return "RewardCoins";
    // Written as a negated range test because NaN fails both comparisons: it is rejected here,
    // whereas testing for below 0 or above 3600 would let it pass.
    if (!(timeBTWInterstitials >= 0 && timeBTWInterstitials <= MaxSecondsBetweenInterstitials))
        return "timeBTWInterstitials";
    // The eight ids share one answer, so the caller learns that an id is too long but not which
    // one; 200 bytes pass, 201 do not.
    for (const std::string* id : {&TestBannerID, &TestInterstitialID, &TestRewardedID, &TestRewardedInterstitialID,
                                  &BannerID, &InterstitialID, &RewardedID, &RewardedInterstitialID})
        if (id->size() > MaxIdLength) return "an advert unit id";
    return "";
}

bool AdsData::Overwrite(const std::string& json) {
    // Caps the text at 64 << 10 = 65536 bytes. A failed parse, or a root such as an array, stops
    // here before a copy is made.
    std::optional<Engine::Json> j = Engine::ParseJson(json, nullptr, {.maxBytes = size_t{64} << 10});
    if (!j || !j->is_object()) return false;
    // Into a copy first: a value of the wrong type half-way must not leave a half-applied record.
    AdsData copy = *this;
    try {
        Engine::FromJsonInPlace(*j, copy);
        // The merged record is checked as a whole: a RewardCoins of 10001 also discards a valid
        // TestMode sent in the same text.
        if (!copy.OutOfBounds().empty()) return false;
    } catch (const std::exception&) {
        return false;
    }
    *this = copy;
    return true;
}

}  // namespace Vintrel
