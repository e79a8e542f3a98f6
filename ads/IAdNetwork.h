#pragma once
/// What the game needs from an advertising network: initialisation, banner views and three
/// kinds of full-screen advert with load, show, destroy and event callbacks. The game talks
/// only to this interface; HouseAdNetwork is the local network of this build, and a phone build
/// can put the platform's advertising SDK behind it. A network may call back on any thread: the
/// advert manager hands every callback it gives the network through Engine::OnMainThread, so
/// the game's side always runs on the game thread, at the start of a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vintrel {

struct AdError {
    int code = 0;
    std::string message;
    /// "code: message", the form the log lines print.
    std::string ToString() const { return std::to_string(code) + ": " + message; }
};

/// A fresh advert request (no targeting). `nonPersonalized` asks for adverts chosen without
/// the player's personal data, as when the player has not agreed to personalised adverts
/// (AdMob's "npa" extra).
struct AdRequest {
    bool nonPersonalized = false;
};

/// Handed to the initialisation callback on success.
struct InitializationStatus {
    std::string adapter;
};

enum class AdPosition { Top = 0, Bottom = 1 };
/// The network's standard banner size, in density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {}; }
};

/// The handlers a full-screen advert raises; the game sets those it needs.
struct FullScreenAdEvents {
    std::function<void(int64_t value, const std::string& currencyCode)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

/// One loaded interstitial, rewarded or rewarded-interstitial advert. It can be shown once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    /// Shows the advert. `onUserEarnedReward` (rewarded kinds) runs once, only when the player
    /// has earned the reward.
    virtual void Show(std::function<void()> onUserEarnedReward) = 0;
    virtual void Destroy() = 0;
    /// Printable response information; "" when there is none.
    virtual std::string GetResponseInfo() const = 0;

    FullScreenAdEvents events;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
};

/// Load results: exactly one of the two is set, except from a faulty network.
using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, const AdError* error)>;

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    /// Asks the network to raise every advert event on the game thread.
    virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
    /// Starts the network; `done` gets a status, or null when initialisation failed.
    virtual void Initialize(std::function<void(const InitializationStatus* status)> done) = 0;
    /// Opens the network's debugging inspector; `done` gets an error, or null.
    virtual void OpenAdInspector(std::function<void(const AdError* error)> done) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback done) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, FullScreenLoadCallback done) = 0;
    virtual void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                            FullScreenLoadCallback done) = 0;
};

}  // namespace Vintrel
