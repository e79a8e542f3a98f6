/*
 * Drives adverts from request to reward through whichever IAdNetwork is in use. Init has to store
 * the configuration and the network has to report success before loads are accepted. A load
 * answers through a callback on the main thread, which stores the advert, attaches its handlers
 * and, for banners, interstitials and rewarded adverts, may go on to show it. Full-screen kinds
 * share one pause record, which their events begin and end and LateUpdate clears when the advert
 * has vanished. Interstitials are paced and run from a routine behind the loader panel; rewarded
 * interstitials are loaded ahead and shown after a countdown.
 */
#include "ads/AdsManager.h"

#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/Logger.h"
#include "core/PrivacyConsent.h"
#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThread.h"
#include "engine/tween/Tweens.h"
#include "ui/PopUp.h"

namespace Vintrel {

namespace {
const Engine::Registrar<AdsManager> registrar("AdsManager");

constexpr float LoaderSlideSeconds = 0.3f;
// Real seconds the loader stays up before an interstitial that was already loaded is shown.
constexpr float ReadyInterstitialWait = 1.0f;
// Real seconds a fresh load gets to finish behind the loader; an advert arriving later is kept for
// another request.
constexpr float LoadingInterstitialWait = 2.0f;
constexpr float RewardFailedSeconds = 2.0f;
constexpr int RICountdownSeconds = 5;
const char* const NotInitialized = "Ads SDK not initialized";
const char* const NoReward = "No Reward Available";
}  // namespace

// The loader lines are set here because Fields does not expose them; PrepareUI picks one at random
// each time the panel opens.
AdsManager::AdsManager() {
    interstitialLoadingLines = {
        "Take a breather and enjoy a quick ad break.",
        "Catch your breath and grab a reward \u2013 it's ad break time!",
        "Pause and recharge: A brief ad break before the next challenge!",
        "Ready for the next level? First, a short ad break for you!",
        "Intermission time! Watch an ad and get ready for the next adventure!",
    };
    rewardLoadingLines = {
        "Preparing your bonus \u2013 hang tight!",   "Your reward is loading \u2013 just a moment!",
        "Hold on, we're gearing up your prize!",     "Almost there! Your bonus is in the works.",
        "Sit tight while we get your reward ready!",
    };
}

// Exposes the scene references and the ad-block switch only. Loaded adverts, retry counts and
// pacing are run-time state and stay out.
void AdsManager::Fields(Engine::FieldVisitor& f) {
    f("adUI", adUI);
    f("headerTxt", headerTxt);
    f("CloseGrp", CloseGrp);
    f("closeBtn", closeBtn);
    f("hasAdBlock", hasAdBlock);
    f("houseNetwork", houseNetwork);
}

// Lets the game manager's event mark the adverts as initialised without an answer from the
// network. Available still needs the record from Init, so the event alone does not open the way to
// a load. The connection is kept for OnDestroy to drop.
void AdsManager::Awake() {
    Engine::Ref<AdsManager> self = this;
    crazyConnection = GameManager::OnCrazySDKInit.Subscribe([self] {
        if (self) self->GameManager_OnCrazySDKInit();
    });
    if (adUI) adUI->gameObject().SetActive(false);
}

void AdsManager::OnDestroy() { crazyConnection.Disconnect(); }

// The override wins over the scene's house network. The pointer is borrowed, since networkOverride
// or the scene keeps the object, and it is null when neither is set.
IAdNetwork* AdsManager::Network() const {
    if (networkOverride) return networkOverride.get();
    return houseNetwork.Get();
}

// The gate in front of loading and showing. It is worked out on each call because a remote
// overwrite can switch AdsEnabled while the game runs; data is tested before it is read, as it is
// null until Init.
bool AdsManager::Available() const { return isInitializedNow && data && data->AdsEnabled && Network(); }

void AdsManager::Log(const std::string& message, LogLevel /*level*/) { Engine::Console::Log(message); }

void AdsManager::Log(const LogData& logData) {
    if (Logger::Instance) Logger::Instance->Log(logData);
}

// The unit is looked up when the event is written, so it follows the configuration of that moment.
// An empty detail leaves its key out of the record.
void AdsManager::Trace(const char* event, AdsType kind, const std::string& detail) const {
    Engine::Json fields = {{"event", event}, {"kind", AdsTypeName(kind)}};
    fields["unit"] = data ? data->GetAdID(kind, "") : "";
    if (!detail.empty()) fields["detail"] = detail;
    Engine::Trace::Write("advert", fields);
}

// --- Start-up -------------------------------------------------------------------------------

void AdsManager::Init(AdsData& adData) {
    // Stored before the early returns, so the record is at hand even when the network is not
    // started. With AdsEnabled off, switching it on later does not start the network; Init has to
    // run again.
    data = &adData;
    isInitializedNow = false;
    if (!adData.AdsEnabled) return;
    IAdNetwork* network = Network();
    if (!network) {
        Log("Google Mobile Ads initialization failed.", LogLevel::Error);
        return;
    }
    network->SetRaiseAdEventsOnMainThread(true);
    Engine::Ref<AdsManager> self = this;
    // The answer can come after Init has returned. Until then Available is false, and loads asked
    // for in between are dropped, not queued. A null status means failure; success also gives both
    // retry counters a fresh budget.
    network->Initialize(Engine::OnMainThread<const InitializationStatus*>([self](const InitializationStatus* status) {
        if (!self) return;
        if (status) {
            self->isInitializedNow = true;
            self->currentBannerRetries = 0;
            self->currentInterstitialRetries = 0;
            self->Log("Google Mobile Ads initialized", LogLevel::Info);
        } else {
            self->Log("Google Mobile Ads initialization failed.", LogLevel::Error);
            self->isInitializedNow = false;
        }
    }));
}

void AdsManager::OpenAdInspector() {
    Log("Opening ad Inspector.", LogLevel::Info);
    IAdNetwork* network = Network();
    if (!network) return;
    Engine::Ref<AdsManager> self = this;
    network->OpenAdInspector(Engine::OnMainThread<const AdError*>([self](const AdError* error) {
        if (!self) return;
        if (error)
            self->Log("Ad Inspector failed to open with error: " + error->message, LogLevel::Error);
        else
            self->Log("Ad Inspector opened successfully.", LogLevel::Info);
    }));
}

// --- Loader panel ---------------------------------------------------------------------------

void AdsManager::PrepareUI(AdsType type) {
    // Only a rewarded request can be cancelled by the player, so the close button is shown and
    // wired here and hidden for interstitials. The two rewarded-interstitial steps of this class
    // do not call PrepareUI at all.
    if (type == AdsType::Rewarded) {
        if (CloseGrp) CloseGrp->SetActive(true);
        if (headerTxt) headerTxt->text = StaticFunctions::GetRandomElement(rewardLoadingLines);
        Engine::Ref<AdsManager> self = this;
        StaticFunctions::CreateButton(
            closeBtn.Get(),
            [self] {
                if (!self) return;
                self->DestroyRewardedAd();
                self->CloseLoader();
            },
            true);
    } else if (type == AdsType::Interstitial) {
        if (CloseGrp) CloseGrp->SetActive(false);
        if (headerTxt) headerTxt->text = StaticFunctions::GetRandomElement(interstitialLoadingLines);
    }
    if (!adUI) return;
    adUI->gameObject().SetActive(true);
    // Enters from one panel width to the left: a panel 1080 wide moves from x = -1080 to 0.
    // CloseLoader runs the same path backwards and hides the panel at the end.
    SlideLoader(-adUI->rect().width, 0, false);
}

void AdsManager::CloseLoader() {
    if (!adUI) return;
    SlideLoader(0, -adUI->rect().width, true);
}

// Puts the panel at the start position at once, then tweens it to the end. Callers must have
// checked adUI, as it is used here without a test; the tween's own callbacks hold a panel
// reference and test it on each step.
void AdsManager::SlideLoader(float from, float to, bool hideAtEnd) {
    // A slide-out still running must not hide a panel that has just slid in again.
    loaderSlide->Kill();
    Engine::Ref<Engine::RectTransform> panel = adUI;
    panel->anchoredPosition.x = from;
    loaderSlide = Engine::Tweens::To([panel] { return panel ? panel->anchoredPosition.x : 0.0f; },
                                     [panel](float x) {
                                         if (panel) panel->anchoredPosition.x = x;
                                     },
                                     to, LoaderSlideSeconds)
                      ->SetTarget(panel.Get())
                      ->SetUpdate(true)
                      ->OnComplete([panel, hideAtEnd] {
                          if (hideAtEnd && panel) panel->gameObject().SetActive(false);
                      })
                      ->Handle();
}

// --- Retries --------------------------------------------------------------------------------

void AdsManager::CheckAndLoad(AdsType adsType) {
    if (!data) return;
    if (adsType == AdsType::Interstitial) {
        // With NumberOfInterstitialRetries = 2 the first failure raises the count from 0 to 1 and
        // loads, the second raises it to 2 and loads, and the third finds 2 < 2 false and stops:
        // three attempts in all. ShowInterstitial sets the count back to 0.
        if (currentInterstitialRetries < data->NumberOfInterstitialRetries) {
            ++currentInterstitialRetries;
            LoadInterstitialAd(false);
        }
    } else if (adsType == AdsType::Banner) {
        if (currentBannerRetries < data->NumberOfBannerRetries) {
            ++currentBannerRetries;
            LoadBannerAd(true);  // a retried banner always shows itself
        }
    }
}

// --- Banner ---------------------------------------------------------------------------------

void AdsManager::LoadBannerAd(bool autoShow) {
    if (!Available()) return;
    // Read when the loaded event arrives, not now, so the latest call decides whether the banner
    // shows itself.
    showBannerOnLoad = autoShow;
    // One banner is held at a time, and the old one is destroyed before its pointer is
    // overwritten.
    if (_bannerView) DestroyBannerAd();
    _bannerView = Network()->CreateBannerView(data->GetAdID(AdsType::Banner, ""), AdSize::Banner(), AdPosition::Top);
    if (!_bannerView) return;
    // The handlers go on before LoadAd, so an answer given during that call is not lost.
    ListenToBannerEvents();
    _bannerView->LoadAd(NewRequest());
}

void AdsManager::ListenToBannerEvents() {
    Engine::Ref<AdsManager> self = this;
    // The view owns this handler, so a shared pointer in it would form a cycle and keep the view
    // alive. After DestroyBannerAd the lock yields null and the log line carries an empty
    // response.
    std::weak_ptr<BannerView> weakView = _bannerView;
    _bannerView->OnBannerAdLoaded = Engine::OnMainThread<>([self, weakView] {
        if (!self) return;
        if (self->showBannerOnLoad) self->ShowBannerAd();
        auto view = weakView.lock();
        self->Trace("loaded", AdsType::Banner);
        self->Log("Banner view loaded an ad with response : " + (view ? view->GetResponseInfo() : std::string()),
                  LogLevel::Info);
    });
    _bannerView->OnBannerAdLoadFailed = Engine::OnMainThread<const AdError&>([self](const AdError& error) {
        if (!self) return;
        self->Trace("load_failed", AdsType::Banner, error.message);
        self->CheckAndLoad(AdsType::Banner);
        self->Log("Banner view failed to load an ad with error : " + error.message, LogLevel::Error);
    });
}

void AdsManager::ShowBannerAd() {
    // Uses up a hide that came before the banner existed. HideBannerAd sets the flag, the show
    // from the loaded event clears it and returns, and the next call shows the banner.
    if (requestedToHideBanner) {
        requestedToHideBanner = false;
        return;
    }
    if (!_bannerView) return;
    Log("Showing banner view.", LogLevel::Info);
    // A banner that gets this far restores the full retry budget for later failures.
    currentBannerRetries = 0;
    _bannerView->Show();
    Trace("shown", AdsType::Banner);
}

void AdsManager::HideBannerAd() {
    if (_bannerView) {
        Log("Hiding banner view.", LogLevel::Info);
        _bannerView->Hide();
        Trace("hidden", AdsType::Banner);
    } else {
        requestedToHideBanner = true;
    }
}

void AdsManager::DestroyBannerAd() {
    if (!_bannerView) return;
    Log("Destroying banner view.", LogLevel::Info);
    _bannerView->Destroy();
    // The null pointer is what HideBannerAd takes as having no banner, making it remember the hide
    // for later.
    _bannerView.reset();
}

// --- Interstitial ---------------------------------------------------------------------------

bool AdsManager::CanShowInterstitialAd() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

void AdsManager::DestroyInterstitialAd() {
    if (!_interstitialAd) return;
    Log("Destroying interstitial ad.", LogLevel::Info);
    _interstitialAd->Destroy();
    _interstitialAd.reset();
}

void AdsManager::LoadInterstitialAd(bool autoShow) {
    if (!Available()) {
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    // The callback reads this flag when the load ends, so a later call with false also cancels the
    // automatic show of a load still under way.
    showInterstitialOnLoad = autoShow;
    if (_interstitialAd) {
        // A ready advert is kept, not loaded again. Nothing is shown on this path, even with
        // autoShow set; one that can no longer be shown is destroyed and replaced.
        if (_interstitialAd->CanShowAd()) return;
        DestroyInterstitialAd();
    }
    Engine::Ref<AdsManager> self = this;
    Network()->LoadInterstitialAd(
        data->GetAdID(AdsType::Interstitial, ""), NewRequest(),
        OnLoaded([self](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
            if (!self) return;
            if (error) {
                self->Trace("load_failed", AdsType::Interstitial, error->message);
                self->Log("Interstitial ad failed to load an ad with error : " + error->message, LogLevel::Error);
                self->CheckAndLoad(AdsType::Interstitial);
            } else if (ad) {
                self->Trace("loaded", AdsType::Interstitial);
                self->Log("Interstitial ad loaded with response : " + ad->GetResponseInfo(), LogLevel::Info);
                // Stored before the show below, because the show path looks for the advert in this
                // member.
                self->_interstitialAd = ad;
                self->RegisterInterstitialEventHandlers(*ad);
                // Goes through the paced entry point, so an automatic show counts as a request and
                // can be skipped like any other.
                if (self->showInterstitialOnLoad) self->ShowInterstitialAd(false);
            } else {
                self->Log("Unexpected error: Interstitial load event fired with null ad and null error.",
                          LogLevel::Error);
                self->CheckAndLoad(AdsType::Interstitial);
            }
        }));
}

// Builds the handlers but does not attach them: callers may replace or wrap entries before
// SetEvents installs the set. The handlers keep the advert's address only as an identity for the
// pause, so they do not keep the advert alive.
FullScreenAdEvents AdsManager::CommonEventHandlers(FullScreenAd& ad, AdsType kind, const std::string& label) {
    Engine::Ref<AdsManager> self = this;
    const void* shown = &ad;  // compared only: which advert paused the game
    FullScreenAdEvents e;
    e.OnAdPaid = [self, label](int64_t value, const std::string& currency) {
        if (self) self->Log(label + " ad paid " + std::to_string(value) + " " + currency + ".", LogLevel::Info);
    };
    e.OnAdImpressionRecorded = [self, label] {
        if (self) self->Log(label + " ad recorded an impression.", LogLevel::Info);
    };
    e.OnAdClicked = [self, label] {
        if (self) self->Log(label + " ad was clicked.", LogLevel::Info);
    };
    e.OnAdFullScreenContentOpened = [self, kind, label, shown] {
        if (!self) return;
        self->advertPause.Begin(shown);
        self->Trace("shown", kind);
        self->Log(label + " ad full screen content opened.", LogLevel::Info);
    };
    e.OnAdFullScreenContentClosed = [self, kind, label, shown] {
        if (!self) return;
        self->advertPause.End(shown);
        self->Trace("closed", kind);
        self->Log(label + " ad full screen content closed.", LogLevel::Info);
    };
    e.OnAdFullScreenContentFailed = [self, kind, label, shown](const AdError& error) {
        if (!self) return;
        // A failed show ends the pause as well. LateUpdate would not do it, because it leaves the
        // pause alone while the advert that began it is still held.
        self->advertPause.End(shown);
        self->Trace("show_failed", kind, error.message);
        self->Log(label + " ad failed to open full screen content with error : " + error.message, LogLevel::Error);
    };
    return e;
}

// The one place where handlers reach an advert. Each is wrapped for the main thread, which lets
// the handlers change this component and its pause record without locks, so attach new events here
// too.
void AdsManager::SetEvents(FullScreenAd& ad, const FullScreenAdEvents& e) {
    ad.events.OnAdPaid = Engine::OnMainThread<int64_t, const std::string&>(e.OnAdPaid);
    ad.events.OnAdImpressionRecorded = Engine::OnMainThread<>(e.OnAdImpressionRecorded);
    ad.events.OnAdClicked = Engine::OnMainThread<>(e.OnAdClicked);
    ad.events.OnAdFullScreenContentOpened = Engine::OnMainThread<>(e.OnAdFullScreenContentOpened);
    ad.events.OnAdFullScreenContentClosed = Engine::OnMainThread<>(e.OnAdFullScreenContentClosed);
    ad.events.OnAdFullScreenContentFailed = Engine::OnMainThread<const AdError&>(e.OnAdFullScreenContentFailed);
}

FullScreenLoadCallback AdsManager::OnLoaded(FullScreenLoadCallback callback) {
    return Engine::OnMainThread<std::shared_ptr<FullScreenAd>, const AdError*>(std::move(callback));
}

AdRequest AdsManager::NewRequest() const {
    AdRequest request;
    // The consent is read for each request, so a changed answer takes effect with the next load;
    // an advert already loaded keeps the request it was made with.
    request.nonPersonalized = !PrivacyConsent::PersonalisedAds();
    return request;
}

void AdsManager::LateUpdate() {
    // An advert destroyed while on screen closes without an event: the game must not stay paused.
    if (!advertPause.Active()) return;
    // A held advert that began the pause still owns it and will end it by its closed or failed
    // event. If none of the three matches, that advert has been destroyed or replaced, and the
    // pause is released here.
    for (const auto* ad : {_interstitialAd.get(), _rewardedAd.get(), _rewardedInterstitialAd.get()})
        if (ad && advertPause.PausedBy(ad)) return;
    advertPause.End(nullptr);
}

void AdsManager::RegisterInterstitialEventHandlers(FullScreenAd& ad) {
    SetEvents(ad, CommonEventHandlers(ad, AdsType::Interstitial, "Interstitial"));
}

void AdsManager::ShowInterstitialAd(bool /*force*/) {
    if (!Available()) return;
    // Pacing, as the configuration sets it: after a shown interstitial, the next one comes at the
    // InterstitialFrequency-th flagged request and not sooner than timeBTWInterstitials. Until
    // one has been shown nothing holds a request back, so the first flagged scene change shows
    // one, as without pacing. A skipped request readies the next advert.
    ++interstitialRequests;
    double now = Engine::Time().RealTimeSinceStart();
    // With a frequency of 2, a gap of 10 s and the last advert shown at 100 s: a request at 105 s
    // is number 1 and is skipped, one at 108 s reaches 2 but only 8 s have passed, and one at 112
    // s is number 3 with 12 s passed and goes ahead. The count keeps rising while the gap holds
    // requests back.
    bool countReached = lastInterstitialAt < 0 || interstitialRequests >= data->InterstitialFrequency;
    bool gapPassed = lastInterstitialAt < 0 || data->timeBTWInterstitials <= 0 ||
                     now - lastInterstitialAt >= data->timeBTWInterstitials;
    if (!countReached || !gapPassed) {
        Log("Interstitial skipped: request " + std::to_string(interstitialRequests) + " of " +
                std::to_string(data->InterstitialFrequency) + (gapPassed ? "" : ", too soon after the last one"),
            LogLevel::Info);
        // Returns at once when an advert is ready. Passing false keeps a skipped request from
        // showing the advert as soon as it loads.
        LoadInterstitialAd(false);
        return;
    }
    // The count restarts with the attempt, while lastInterstitialAt moves only when
    // ShowInterstitial reaches an advert.
    interstitialRequests = 0;
    StartRoutine(CheckAndShowInterstitialAd());
}

// Slides the loader in, gives the advert a fixed time, shows it if it can be shown and slides the
// loader out in either case, so the panel is not left up when nothing loads.
Engine::Routine AdsManager::CheckAndShowInterstitialAd() {
    PrepareUI(AdsType::Interstitial);
    if (CanShowInterstitialAd()) {
        co_await Engine::WaitForRealSeconds(ReadyInterstitialWait);
        ShowInterstitial();
    } else {
        DestroyInterstitialAd();
        // The false matters: with true the load callback would call ShowInterstitialAd, which
        // counts another request and could start a second routine beside this one.
        LoadInterstitialAd(false);
        co_await Engine::WaitForRealSeconds(LoadingInterstitialWait);
        if (CanShowInterstitialAd()) ShowInterstitial();
    }
    CloseLoader();
}

void AdsManager::ShowInterstitial() {
    // Tested again because the configuration may have changed during the routine's wait. The
    // ad-block switch is consulted here and not earlier, so loading and pacing go on as usual with
    // it set.
    if (!Available() || hasAdBlock) return;
    Log("Showing interstitial ad.", LogLevel::Info);
    currentInterstitialRetries = 0;
    if (!_interstitialAd) return;
    // Starts the gap for the next request and, by no longer being negative, switches pacing on
    // after the first advert.
    lastInterstitialAt = Engine::Time().RealTimeSinceStart();
    _interstitialAd->Show(nullptr);
}

// --- Rewarded -------------------------------------------------------------------------------

void AdsManager::NoRewardAvailable(const Action& OnFail) {
    if (OnFail) OnFail();
    PopUp::ShowPopUp("No reward available right now", "", nullptr, std::nullopt, nullptr, std::nullopt, true,
                     std::string("Oh oh!"));
    Logger::Log(NotInitialized);
}

void AdsManager::LoadRewardedAd(Action OnReward, Action OnFail) {
    // Both callbacks are replaced before the availability test, since the failing branch already
    // runs failAction. They belong to the newest request only.
    rewardAction = std::move(OnReward);
    failAction = std::move(OnFail);
    if (!Available()) {
        if (failAction) failAction();
        PopUp::ShowPopUp("No reward available right now", "", nullptr, std::nullopt, nullptr, std::nullopt, true,
                         std::string("Oh oh!"));
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    // A rewarded advert left from an earlier request is not reused; each request loads its own.
    if (_rewardedAd) DestroyRewardedAd();
    // After the disposal above, so that it does not cancel this request.
    requestedToClose = false;
    PrepareUI(AdsType::Rewarded);
    Engine::Ref<AdsManager> self = this;
    Network()->LoadRewardedAd(
        data->GetAdID(AdsType::Rewarded, ""), NewRequest(),
        OnLoaded([self](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
            if (!self) return;
            if (error) {
                self->Trace("load_failed", AdsType::Rewarded, error->message);
                self->Log("Rewarded ad failed to load an ad with error : " + error->message, LogLevel::Error);
                self->RewardAdFailed(NoReward);
            } else if (ad) {
                self->Trace("loaded", AdsType::Rewarded);
                self->Log("Rewarded ad loaded with response : " + ad->GetResponseInfo(), LogLevel::Info);
                self->_rewardedAd = ad;
                self->RegisterRewardedEventHandlers(*ad);
                // The advert stays in _rewardedAd without being shown, and the next rewarded
                // request disposes of it before loading.
                if (self->requestedToClose) return;  // the player closed the loader
                self->ShowRewardedAd();
            } else {
                self->Log("Unexpected error: Rewarded load event fired with null ad and null error.", LogLevel::Error);
                self->RewardAdFailed(NoReward);
            }
        }));
}

void AdsManager::ShowRewardedAd() {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        justWatchedRewarded = true;
        Log("Showing rewarded ad.", LogLevel::Info);
        // The reward of this advert goes to the request that asked for it, once.
        Engine::Ref<AdsManager> self = this;
        // Shared, not a plain captured bool, so that copies of the callback see the same flag and
        // a repeated reward event pays nothing more. The action is captured by value, so a later
        // request that replaces rewardAction cannot redirect this reward.
        auto granted = std::make_shared<bool>(false);
        _rewardedAd->Show(Engine::OnMainThread<>([self, reward = rewardAction, granted] {
            if (*granted) return;
            *granted = true;
            if (self) self->Trace("rewarded", AdsType::Rewarded);
            // Runs even if this component is gone by then; only the trace record depends on it.
            if (reward) reward();
        }));
        return;
    }
    RewardAdFailed(NoReward);
    Log("Rewarded ad is not ready yet.", LogLevel::Warning);
}

// Takes the close button away, shows the message for 2 s, then runs failAction and slides the
// loader out. Without the button the player cannot close the panel a second time while the delayed
// close is pending.
void AdsManager::RewardAdFailed(const std::string& /*reason*/) {
    DestroyRewardedAd();
    if (CloseGrp) CloseGrp->SetActive(false);
    if (headerTxt) headerTxt->text = "Please try again later!";
    Engine::Ref<AdsManager> self = this;
    StaticFunctions::DelayExecute(
        this,
        [self] {
            if (!self) return;
            if (self->failAction) self->failAction();
            self->CloseLoader();
        },
        RewardFailedSeconds, true);
}

void AdsManager::DestroyRewardedAd() {
    // Set even when no advert is held: that is how the close button cancels a load still under
    // way, whose callback tests the flag before showing. LoadRewardedAd clears it for the next
    // request.
    requestedToClose = true;
    if (!_rewardedAd) return;
    Log("Destroying rewarded ad.", LogLevel::Info);
    _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void AdsManager::RegisterRewardedEventHandlers(FullScreenAd& ad) {
    // A failed show keeps the loader, with its close button.
    FullScreenAdEvents e = CommonEventHandlers(ad, AdsType::Rewarded, "Rewarded");
    Engine::Ref<AdsManager> self = this;
    const void* shown = &ad;
    // Replaces the common closed handler instead of wrapping it, so it has to end the pause and
    // write the trace itself before it closes the loader.
    e.OnAdFullScreenContentClosed = [self, shown] {
        if (!self) return;
        self->advertPause.End(shown);
        self->Trace("closed", AdsType::Rewarded);
        self->CloseLoader();
    };
    SetEvents(ad, e);
}

void AdsManager::CreateRewardButton(Engine::Button* button, Action reward) {
    if (!button) return;
    // Tested once, when the button is set up: a button hidden here is not shown again by this
    // class when adverts become available. A click on a visible one is checked again in
    // LoadRewardedAd.
    if (!Available()) {
        button->gameObject().SetActive(false);
        return;
    }
    Engine::Ref<AdsManager> self = this;
    StaticFunctions::CreateButton(
        button,
        [self, reward] {
            if (self) self->LoadRewardedAd(reward, nullptr);
        },
        true);
}

// --- Rewarded interstitial ------------------------------------------------------------------

void AdsManager::LoadRewardedInterstitialAd() {
    if (!Available()) {
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    if (_rewardedInterstitialAd) {
        // The advert is loaded ahead and waits for CheckAndShowRI, so a ready one is kept. A
        // failed load is only traced and logged, with no retry.
        if (_rewardedInterstitialAd->CanShowAd()) return;
        _rewardedInterstitialAd->Destroy();
        _rewardedInterstitialAd.reset();
    }
    Log("Loading the rewarded interstitial ad.", LogLevel::Info);
    Engine::Ref<AdsManager> self = this;
    Network()->LoadRewardedInterstitialAd(
        data->GetAdID(AdsType::RewardedInterstitial, ""), NewRequest(),
        OnLoaded([self](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
            if (!self) return;
            if (!ad || error) {
                std::string text = error ? error->message : "";
                self->Trace("load_failed", AdsType::RewardedInterstitial, text);
                self->Log("rewarded interstitial ad failed to load an ad with error : " + text, LogLevel::Error);
                return;
            }
            self->Trace("loaded", AdsType::RewardedInterstitial);
            self->Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo(), LogLevel::Info);
            self->_rewardedInterstitialAd = ad;
            self->RegisterEventHandlers(*ad);
        }));
}

void AdsManager::RegisterEventHandlers(FullScreenAd& ad) {
    FullScreenAdEvents e = CommonEventHandlers(ad, AdsType::RewardedInterstitial, "Rewarded interstitial");
    Engine::Ref<AdsManager> self = this;
    // The capture copies the common handler before the assignment replaces it. It runs first, so
    // the pause has ended before the reload below can destroy the advert that was on screen.
    e.OnAdFullScreenContentClosed = [self, closed = e.OnAdFullScreenContentClosed] {
        closed();
        if (self) self->LoadRewardedInterstitialAd();  // the next one is ready at once
    };
    e.OnAdFullScreenContentFailed = [self, failed = e.OnAdFullScreenContentFailed](const AdError& error) {
        failed(error);
        if (!self) return;
        self->LoadRewardedInterstitialAd();
        // A failed show reports to the request that started the countdown, after the replacement
        // load has been asked for.
        if (self->riOnFail) self->riOnFail();
    };
    SetEvents(ad, e);
}

void AdsManager::CheckAndShowRI(Action OnReward, Action OnFail, const std::string& heading,
                                const std::string& description) {
    if (!Available()) {
        if (OnFail) OnFail();
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        riHeading = heading;
        riDescription = description;
        // Without this stop, two countdowns would lower the same riSecondsLeft. A request made
        // with 2 s left therefore starts again from 5.
        StopRoutine(riCouroutine);
        riCouroutine = StartRoutine(RITimer());
        // Storing the callbacks after the start is early enough, because the routine waits out its
        // five seconds before the show reads them.
        riOnReward = std::move(OnReward);
        riOnFail = std::move(OnFail);
        return;
    }
    if (OnFail) OnFail();
}

Engine::Routine AdsManager::RITimer() {
    riSecondsLeft = RICountdownSeconds;
    while (riSecondsLeft > 0) {
        // One wait for each second, from 5 down to 0, instead of a single wait of five, so that
        // RICountdown can report the time left.
        co_await Engine::WaitForRealSeconds(1);
        --riSecondsLeft;
    }
    // Cleared before the show, so RICountdown gives 0 once the countdown is over.
    riCouroutine = {};
    ShowRewardedInterstitialAd();
}

void AdsManager::ShowRewardedInterstitialAd() {
    if (!Available()) {
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    // Tested again because the advert may have been destroyed or may have expired during the
    // countdown; in that case the request's riOnFail runs.
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        Engine::Ref<AdsManager> self = this;
        // The same once-only grant as for rewarded adverts: the flag is shared by copies of the
        // callback, and the reward is the one stored when the show begins.
        auto granted = std::make_shared<bool>(false);
        _rewardedInterstitialAd->Show(Engine::OnMainThread<>([self, reward = riOnReward, granted] {
            if (*granted) return;
            *granted = true;
            if (self) self->Trace("rewarded", AdsType::RewardedInterstitial);
            if (reward) reward();
        }));
        return;
    }
    if (riOnFail) riOnFail();
}

void AdsManager::DestroyRewardedInterstitialAd() {
    if (!Available()) {
        Log(NotInitialized, LogLevel::Warning);
        return;
    }
    if (!_rewardedInterstitialAd) return;
    _rewardedInterstitialAd->Destroy();
    // If this advert was on screen, the empty pointer lets LateUpdate find that no held advert
    // began the pause and release the game.
    _rewardedInterstitialAd.reset();
}

}  // namespace Vintrel
