#pragma once
/// The game's advert component, on the persistent root (reached as GameManager::i->ads). It
/// starts the advert network once, loads and shows banners, interstitials, rewarded adverts and
/// rewarded interstitials, and covers the screen with its loader panel while an interstitial or
/// a rewarded advert is prepared. Its configuration is the shared AdsData record, which remote
/// values may overwrite at any time; every operation reads it afresh.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "ads/AdvertPause.h"
#include "ads/IAdNetwork.h"
#include "core/ILogger.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/events/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class HouseAdNetwork;

class AdsManager : public Engine::Component, public ILogger {
public:
    using Action = std::function<void()>;

    // --- Loader panel (scene references) ---
    Engine::Ref<Engine::RectTransform> adUI;
    Engine::Ref<Engine::Text> headerTxt;
    /// The loader's close-button group, shown for rewarded adverts only.
    Engine::Ref<Engine::GameObject> CloseGrp;
    Engine::Ref<Engine::Button> closeBtn;

    std::vector<std::string> interstitialLoadingLines;
    std::vector<std::string> rewardLoadingLines;

    /// True once the advert network has reported a successful start.
    bool isInitializedNow = false;
    /// The record handed to Init (the game manager's, shared); none before Init.
    AdsData* data = nullptr;

    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<FullScreenAd> _interstitialAd;
    std::shared_ptr<FullScreenAd> _rewardedAd;
    std::shared_ptr<FullScreenAd> _rewardedInterstitialAd;
    int currentBannerRetries = 0;
    int currentInterstitialRetries = 0;
    bool showBannerOnLoad = false;
    bool showInterstitialOnLoad = false;
    Action rewardAction, failAction;
    /// A rewarded advert has just started showing; the game manager clears it on level completion.
    bool justWatchedRewarded = false;
    /// The player closed the loader (or the advert was disposed of) during this rewarded request.
    bool requestedToClose = false;
    /// A hide came while no banner existed: the next show request is swallowed.
    bool requestedToHideBanner = false;
    std::string riHeading, riDescription;
    Engine::RoutineHandle riCouroutine;
    Action riOnReward, riOnFail;
    /// When true, interstitials are never shown (the loader still slides in and out).
    bool hasAdBlock = false;

    /// The local network of this build (scene reference); used unless SetNetwork gave another.
    Engine::Ref<HouseAdNetwork> houseNetwork;

    AdsManager();

    /// Puts another network (a platform bridge) in place of the house network; before Init.
    void SetNetwork(std::shared_ptr<IAdNetwork> network) { networkOverride = std::move(network); }
    IAdNetwork* Network() const;

    // --- Configuration, banner and interstitial ---
    void Init(AdsData& adData);
    void GameManager_OnCrazySDKInit() { isInitializedNow = true; }
    void OpenAdInspector();
    void PrepareUI(AdsType type);
    void CloseLoader();
    void LoadBannerAd(bool autoShow);
    void ShowBannerAd();
    void HideBannerAd();
    void DestroyBannerAd();
    void LoadInterstitialAd(bool autoShow);
    /// Asks for an interstitial at a flagged scene change. Once one has been shown, the next
    /// waits for the InterstitialFrequency-th request and timeBTWInterstitials seconds; before
    /// that every request may show one. `force` is not consulted.
    void ShowInterstitialAd(bool force);
    void ShowInterstitial();

    // --- Rewarded and rewarded interstitial ---
    /// Loads and shows a rewarded advert behind the loader panel, then runs `OnReward` once the
    /// reward is earned. While adverts are unavailable it runs `OnFail` (when given) at once and
    /// tells the player; a failed load runs it after the panel's 2 s message. Either may be none.
    void LoadRewardedAd(Action OnReward, Action OnFail);
    void RewardAdFailed(const std::string& reason);
    void DestroyRewardedAd();
    void CreateRewardButton(Engine::Button* button, Action rewardAction);
    void UpdateRewardedAdView(bool result) { justWatchedRewarded = result; }
    void LoadRewardedInterstitialAd();
    /// With a ready rewarded interstitial, shows it 5 s of real time later (a new request
    /// restarts the count); otherwise runs `OnFail` at once.
    void CheckAndShowRI(Action OnReward, Action OnFail, const std::string& heading, const std::string& description);
    void ShowRewardedInterstitialAd();
    void DestroyRewardedInterstitialAd();
    /// Seconds left in the running rewarded-interstitial countdown; 0 when none runs.
    int RICountdown() const { return riCouroutine ? riSecondsLeft : 0; }

    /// The "adverts unavailable" answer to a rewarded request: `OnFail`, then the pop-up
    /// "No reward available right now". Also used where no advert manager exists at all.
    static void NoRewardAvailable(const Action& OnFail);

    /// Writes a line to the engine console, whatever the level.
    void Log(const std::string& message, LogLevel level);
    /// ILogger: hands the record to the game's logger.
    void Log(const LogData& logData) override;

    /// The game stands still while a full-screen advert is on screen.
    const AdvertPause& Pause() const { return advertPause; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool Available() const;
    void CheckAndLoad(AdsType adsType);
    bool CanShowInterstitialAd() const;
    void DestroyInterstitialAd();
    void ListenToBannerEvents();
    /// Logging and trace records for every full-screen kind; `label` starts each log line.
    FullScreenAdEvents CommonEventHandlers(FullScreenAd& ad, AdsType kind, const std::string& label);
    /// Gives the advert its handlers, each delivered on the game thread whatever thread the
    /// network raises it on.
    static void SetEvents(FullScreenAd& ad, const FullScreenAdEvents& events);
    static FullScreenLoadCallback OnLoaded(FullScreenLoadCallback callback);
    /// A request that follows the player's privacy answer.
    AdRequest NewRequest() const;
    void RegisterInterstitialEventHandlers(FullScreenAd& ad);
    void RegisterRewardedEventHandlers(FullScreenAd& ad);
    void RegisterEventHandlers(FullScreenAd& ad);
    void ShowRewardedAd();
    Engine::Routine CheckAndShowInterstitialAd();
    Engine::Routine RITimer();
    void SlideLoader(float from, float to, bool hideAtEnd);
    /// An {"type":"advert"} trace record.
    void Trace(const char* event, AdsType kind, const std::string& detail = "") const;

    std::shared_ptr<IAdNetwork> networkOverride;
    AdvertPause advertPause;
    Engine::Connection crazyConnection;
    Engine::TweenHandle loaderSlide;
    int riSecondsLeft = 0;
    /// Flagged scene changes since the last shown interstitial.
    int interstitialRequests = 0;
    /// Real time the last interstitial was shown; negative before the first.
    double lastInterstitialAt = -1;
};

}  // namespace Vintrel
