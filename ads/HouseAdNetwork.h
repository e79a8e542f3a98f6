#pragma once
/// The local advert network of this build ("house ads"): adverts for the game's own modes,
/// drawn by the game itself. Loads answer after `loadSeconds` of real time and can be made to
/// fail, come back empty (no fill) or break, so every path of the advert manager runs without a
/// real network. A shown advert fills the screen; its close button appears after
/// `closeAfterSeconds`, and rewarded kinds grant their reward after `rewardAfterSeconds`.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "ads/IAdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Vintrel {

class HouseFullScreenAd;
class HouseBannerView;

class HouseAdNetwork : public Engine::Component, public IAdNetwork {
public:
    // --- Behaviour (editor values) ---
    float initSeconds = 0.5f;
    bool failInit = false;
    float loadSeconds = 1.0f;
    /// Share of loads that get an advert; the rest get "No fill." (drawn from Engine::Random).
    float fillRate = 1.0f;
    /// The next this many loads fail with a network error, then the next `noFillLoads` find no
    /// advert, then the next `emptyLoads` answer with neither advert nor error.
    int failLoads = 0;
    int noFillLoads = 0;
    int emptyLoads = 0;
    /// The next this many shows fail to open.
    int failShows = 0;
    float closeAfterSeconds = 3.0f;
    float rewardAfterSeconds = 5.0f;
    /// Calls the game back from a thread of its own, as a platform SDK does, instead of from the
    /// game thread.
    bool callFromWorker = false;

    // --- The views (scene references) ---
    Engine::Ref<Engine::GameObject> adPanel;
    /// The advert itself: pressing it counts a click.
    Engine::Ref<Engine::Button> adBody;
    Engine::Ref<Engine::Text> adTitle;
    Engine::Ref<Engine::Text> adLine;
    Engine::Ref<Engine::Text> adCountdown;
    Engine::Ref<Engine::Button> adCloseBtn;
    Engine::Ref<Engine::GameObject> bannerStrip;
    Engine::Ref<Engine::Text> bannerText;

    /// Every load asked of the network, in order.
    struct LoadRecord {
        AdsType kind;
        std::string adUnitId;
        /// The request asked for adverts that use no personal data.
        bool nonPersonalized = false;
    };
    std::vector<LoadRecord> loads;
    int initializeCalls = 0;
    bool eventsOnMainThread = false;

    void SetRaiseAdEventsOnMainThread(bool onMainThread) override { eventsOnMainThread = onMainThread; }
    void Initialize(std::function<void(const InitializationStatus* status)> done) override;
    void OpenAdInspector(std::function<void(const AdError* error)> done) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            FullScreenLoadCallback done) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, FullScreenLoadCallback done) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback done) override;

    /// Loads of one kind so far.
    int LoadsOf(AdsType kind) const;
    /// A full-screen advert is on screen.
    bool Presenting() const { return static_cast<bool>(presenting); }
    /// The banner strip is on screen.
    bool BannerShown() const;
    /// Presses the advert's close button, as the player would (when it is usable).
    void CloseAdvert();

    void Awake() override;
    void Update() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    friend class HouseFullScreenAd;
    friend class HouseBannerView;

    /// How the next load ends; `error.code` 0 with `filled` false means neither advert nor error.
    struct Outcome {
        bool filled = false;
        bool hasError = false;
        AdError error;
    };
    Outcome NextOutcome(const std::string& adUnitId);
    void LoadFullScreen(AdsType kind, const std::string& adUnitId, const AdRequest& request,
                        FullScreenLoadCallback done);
    /// Runs a callback of the game's: at once, or on the SDK thread with `callFromWorker`.
    void Call(std::function<void()> callback);
    /// Runs `action` after `seconds` of real time, on the game thread.
    void Later(float seconds, std::function<void()> action);
    void Present(std::shared_ptr<HouseFullScreenAd> ad, std::function<void()> onReward);
    void Dismiss();
    void ShowBannerStrip(HouseBannerView* owner);
    void HideBannerStrip(HouseBannerView* owner);

    std::shared_ptr<HouseFullScreenAd> presenting;
    std::function<void()> presentingReward;
    double presentedAt = 0;
    float presentedSeconds = 0;
    bool rewardGranted = false;
    HouseBannerView* bannerOwner = nullptr;
    int servedCount = 0;
};

}  // namespace Vintrel
