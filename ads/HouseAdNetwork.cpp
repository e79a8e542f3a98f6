/*
 * Serves adverts from a small built-in table. A load's outcome is fixed when it is asked for,
 * delivered by a timer and passed to the game through Call. A filled full-screen load yields an
 * object that points back to the network; showing it hands it to Present, Update runs its
 * countdown, and CloseAdvert or Destroy ends it through Dismiss. Banner views share one strip,
 * with bannerOwner naming the view that holds it. Both sorts draw on one servedCount, so they take
 * turns through the same table.
 */
#include "ads/HouseAdNetwork.h"

#include <cmath>

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThread.h"

namespace Vintrel {

namespace {
const Engine::Registrar<HouseAdNetwork> registrar("HouseAdNetwork");

struct Creative {
    const char* title;
    const char* line;
};
// The house network advertises the game itself.
constexpr Creative Creatives[] = {
    {"Play Tennis!", "A quick badminton match against the computer. Tap Tennis on the title screen."},
    {"Dress your climber", "Hats, hair and shoes wait in the shop. Collect stars to get them."},
    {"Twelve cliffs to climb", "Swing, grab and reach the top of every level."},
};
// Taken from the table's size, so a new entry joins the rotation by itself. With three entries,
// the fourth filled load gets 3 % 3, entry 0 again.
constexpr int CreativeCount = static_cast<int>(sizeof(Creatives) / sizeof(Creatives[0]));

const char* const NoFill = "No fill.";
}  // namespace

/// A loaded advert of the house network.
class HouseFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<HouseFullScreenAd> {
public:
    HouseFullScreenAd(HouseAdNetwork* network, AdsType kind, std::string adUnitId, int creative)
        : network(network), kind(kind), adUnitId(std::move(adUnitId)), creative(creative) {}

    bool CanShowAd() const override { return network && !shown && !destroyed; }
    // Uses up the advert whether or not it opens, so a second call reports failure. A spent advert
    // takes nothing from failShows, and a destroyed one returns without an event.
    void Show(std::function<void()> onUserEarnedReward) override {
        HouseAdNetwork* net = network.Get();
        if (!net || destroyed) return;
        if (shown || net->failShows > 0 || net->Presenting()) {
            if (net->failShows > 0 && !shown) --net->failShows;
            shown = true;
            // The timer keeps only a weak reference: if the game has let go of the advert by then,
            // no failure event is raised.
            std::weak_ptr<HouseFullScreenAd> self = weak_from_this();
            net->Later(0, [self] {
                auto ad = self.lock();
                if (!ad || !ad->network) return;
                ad->network->Call([failed = ad->events.OnAdFullScreenContentFailed] {
                    if (failed) failed({1, "The ad could not be shown."});
                });
            });
            return;
        }
        shown = true;
        // The network takes a shared reference, so the advert on screen survives the game dropping
        // its own. A reward callback given for an interstitial is discarded here.
        net->Present(shared_from_this(), kind == AdsType::Interstitial ? nullptr : std::move(onUserEarnedReward));
    }
    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        // Destroying an advert that is not on screen leaves the panel alone. No closed event is
        // raised this way. Dismiss may release the last reference, so nothing after it may touch a
        // member.
        if (HouseAdNetwork* net = network.Get(); net && net->presenting.get() == this) net->Dismiss();
    }
    std::string GetResponseInfo() const override {
        return std::string("house ") + AdsTypeName(kind) + " advert \"" + Creatives[creative].title + "\" for " +
               adUnitId;
    }

    Engine::Ref<HouseAdNetwork> network;
    AdsType kind;
    std::string adUnitId;
    int creative;
    bool shown = false;
    bool destroyed = false;
};

// The strip needs a banner that is both loaded and asked for, in either order: Show checks loaded,
// and the load's answer checks visible.
class HouseBannerView : public BannerView, public std::enable_shared_from_this<HouseBannerView> {
public:
    HouseBannerView(HouseAdNetwork* network, std::string adUnitId) : network(network), adUnitId(std::move(adUnitId)) {}
    ~HouseBannerView() override {
        // bannerOwner is a bare pointer, so a dying view must give the strip back or leave the
        // network with a dangling owner.
        if (HouseAdNetwork* net = network.Get()) net->HideBannerStrip(this);
    }

    void LoadAd(const AdRequest& request) override {
        HouseAdNetwork* net = network.Get();
        if (!net || destroyed) return;
        net->loads.push_back({AdsType::Banner, adUnitId, request.nonPersonalized});
        HouseAdNetwork::Outcome outcome = net->NextOutcome(adUnitId);
        std::weak_ptr<HouseBannerView> self = weak_from_this();
        net->Later(net->loadSeconds, [self, outcome] {
            auto view = self.lock();
            if (!view || view->destroyed) return;
            if (outcome.filled) {
                view->loaded = true;
                view->creative = view->network ? view->network->servedCount++ % CreativeCount : 0;
                if (view->visible && view->network) view->network->ShowBannerStrip(view.get());
                if (view->network)
                    view->network->Call([loaded = view->OnBannerAdLoaded] {
                        if (loaded) loaded();
                    });
            } else if (view->network) {
                // A banner has no "empty" answer: a broken load reads as no fill.
                AdError error = outcome.hasError ? outcome.error : AdError{3, NoFill};
                view->network->Call([failed = view->OnBannerAdLoadFailed, error] {
                    if (failed) failed(error);
                });
            }
        });
    }
    void Show() override {
        visible = true;
        if (HouseAdNetwork* net = network.Get(); net && loaded && !destroyed) net->ShowBannerStrip(this);
    }
    void Hide() override {
        visible = false;
        if (HouseAdNetwork* net = network.Get()) net->HideBannerStrip(this);
    }
    void Destroy() override {
        // The flag also silences a load still on its timer; without it the game would get loaded
        // or failed events for a banner it has destroyed.
        destroyed = true;
        Hide();
    }
    std::string GetResponseInfo() const override {
        return loaded ? std::string("house banner \"") + Creatives[creative].title + "\" for " + adUnitId : "";
    }

    Engine::Ref<HouseAdNetwork> network;
    std::string adUnitId;
    // Shown only when asked: a hide that came before the load keeps it off screen.
    bool visible = false;
    bool loaded = false;
    bool destroyed = false;
    int creative = 0;
};

void HouseAdNetwork::Fields(Engine::FieldVisitor& f) {
    f("initSeconds", initSeconds);
    f("failInit", failInit);
    f("loadSeconds", loadSeconds);
    f("fillRate", fillRate);
    f("failLoads", failLoads);
    f("noFillLoads", noFillLoads);
    f("emptyLoads", emptyLoads);
    f("failShows", failShows);
    f("closeAfterSeconds", closeAfterSeconds);
    f("rewardAfterSeconds", rewardAfterSeconds);
    f("callFromWorker", callFromWorker);
    f("adPanel", adPanel);
    f("adBody", adBody);
    f("adTitle", adTitle);
    f("adLine", adLine);
    f("adCountdown", adCountdown);
    f("adCloseBtn", adCloseBtn);
    f("bannerStrip", bannerStrip);
    f("bannerText", bannerText);
}

void HouseAdNetwork::Awake() {
    Engine::Ref<HouseAdNetwork> self = this;
    // The advert's own buttons have no press feedback: the advert is not the game.
    if (adCloseBtn) {
        // Clearing first leaves one handler on the button, so a press is not answered twice. The
        // listener tests its Ref in case the button outlives this component.
        adCloseBtn->onClick.RemoveAllListeners();
        adCloseBtn->onClick.AddListener([self] {
            if (self) self->CloseAdvert();
        });
    }
    if (adBody) {
        adBody->onClick.RemoveAllListeners();
        adBody->onClick.AddListener([self] {
            if (self && self->presenting)
                self->Call([clicked = self->presenting->events.OnAdClicked] {
                    if (clicked) clicked();
                });
        });
    }
    if (adPanel) adPanel->SetActive(false);
    if (bannerStrip) bannerStrip->SetActive(false);
}

void HouseAdNetwork::Later(float seconds, std::function<void()> action) {
    StaticFunctions::DelayExecute(this, std::move(action), seconds, true);
}

// In the direct case the game's code runs before Call returns and may destroy the advert, so
// callers settle their own state first or test it again afterwards, as Update does with
// presenting. On the SDK thread the callback runs beside the game, so it carries copies and reads
// no fields of the network.
void HouseAdNetwork::Call(std::function<void()> callback) {
    if (callFromWorker || Engine::LocalSdksCallFromWorker())
        Engine::SdkThread().Run(std::move(callback));
    else
        callback();
}

void HouseAdNetwork::Initialize(std::function<void(const InitializationStatus* status)> done) {
    ++initializeCalls;
    Engine::Ref<HouseAdNetwork> self = this;
    Later(initSeconds, [self, done = std::move(done)] {
        if (!self || !done) return;
        self->Call([done, failed = self->failInit] {
            if (failed) {
                done(nullptr);
                return;
            }
            InitializationStatus status{"house"};
            done(&status);
        });
    });
}

void HouseAdNetwork::OpenAdInspector(std::function<void(const AdError* error)> done) {
    Engine::Ref<HouseAdNetwork> self = this;
    Later(0, [self, done = std::move(done)] {
        if (!self || !done) return;
        self->Call([done] {
            AdError error{0, "The house network has no ad inspector."};
            done(&error);
        });
    });
}

// Only the branch that decides spends its counter, and banners and full-screen loads share the
// counters. With failLoads 1, noFillLoads 2 and emptyLoads 0, the first load gets error 2, the
// next two get error 3, and the fourth goes on to fillRate. An empty id fails before any counter
// is touched.
HouseAdNetwork::Outcome HouseAdNetwork::NextOutcome(const std::string& adUnitId) {
    Outcome o;
    o.hasError = true;
    if (adUnitId.empty()) {
        o.error = {1, "Invalid ad unit id."};
    } else if (failLoads > 0) {
        --failLoads;
        o.error = {2, "Network error."};
    } else if (noFillLoads > 0) {
        --noFillLoads;
        o.error = {3, NoFill};
    } else if (emptyLoads > 0) {
        --emptyLoads;
        o.hasError = false;
    } else if (fillRate < 1.0f && Engine::Random::Value() >= fillRate) {
        // A rate of 1 or more fills without a random draw. At 0.6, a draw of 0.5 fills and one of
        // 0.7 lands here.
        o.error = {3, NoFill};
    } else {
        o.hasError = false;
        o.filled = true;
    }
    return o;
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize, AdPosition) {
    return std::make_shared<HouseBannerView>(this, adUnitId);
}

void HouseAdNetwork::LoadFullScreen(AdsType kind, const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback done) {
    loads.push_back({kind, adUnitId, request.nonPersonalized});
    Outcome outcome = NextOutcome(adUnitId);
    Engine::Ref<HouseAdNetwork> self = this;
    Later(loadSeconds, [self, kind, adUnitId, outcome, done = std::move(done)] {
        if (!self || !done) return;
        std::shared_ptr<FullScreenAd> ad;
        if (outcome.filled)
            ad = std::make_shared<HouseFullScreenAd>(self.Get(), kind, adUnitId, self->servedCount++ % CreativeCount);
        // An empty outcome passes null for both. The error points into this callback's own copy,
        // so the receiver must copy what it wants to keep.
        self->Call([done, ad, outcome] { done(ad, outcome.hasError ? &outcome.error : nullptr); });
    });
}

void HouseAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                        FullScreenLoadCallback done) {
    LoadFullScreen(AdsType::Interstitial, adUnitId, request, std::move(done));
}
void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                    FullScreenLoadCallback done) {
    LoadFullScreen(AdsType::Rewarded, adUnitId, request, std::move(done));
}
void HouseAdNetwork::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                                FullScreenLoadCallback done) {
    LoadFullScreen(AdsType::RewardedInterstitial, adUnitId, request, std::move(done));
}

int HouseAdNetwork::LoadsOf(AdsType kind) const {
    int n = 0;
    for (const LoadRecord& r : loads) n += r.kind == kind;
    return n;
}

bool HouseAdNetwork::BannerShown() const { return bannerStrip && bannerStrip->activeSelf(); }

void HouseAdNetwork::Present(std::shared_ptr<HouseFullScreenAd> ad, std::function<void()> onReward) {
    presenting = std::move(ad);
    presentingReward = std::move(onReward);
    presentedAt = Engine::Time().RealTimeSinceStart();
    presentedSeconds = 0;
    rewardGranted = false;
    const Creative& c = Creatives[presenting->creative];
    if (adTitle) adTitle->text = c.title;
    if (adLine) adLine->text = c.line;
    if (adCloseBtn) adCloseBtn->gameObject().SetActive(false);
    if (adPanel) adPanel->SetActive(true);
    Update();  // the countdown line is right from the first frame
    // Copied, since a handler run at once may destroy the advert while later ones are still to be
    // called.
    FullScreenAdEvents e = presenting->events;
    Call([e] {
        if (e.OnAdFullScreenContentOpened) e.OnAdFullScreenContentOpened();
        if (e.OnAdImpressionRecorded) e.OnAdImpressionRecorded();
        // House adverts earn nothing.
        if (e.OnAdPaid) e.OnAdPaid(0, "USD");
    });
}

void HouseAdNetwork::Update() {
    if (!presenting) return;
    presentedSeconds = static_cast<float>(Engine::Time().RealTimeSinceStart() - presentedAt);
    bool rewarded = presenting->kind != AdsType::Interstitial;
    if (rewarded && !rewardGranted && presentedSeconds >= rewardAfterSeconds - 1e-4f) {
        // Marked and moved out before the call, so the reward cannot be given twice even if its
        // handler leads back here or dismisses the advert.
        rewardGranted = true;
        std::function<void()> reward = std::move(presentingReward);
        presentingReward = nullptr;
        if (reward) Call(std::move(reward));
        if (!presenting) return;
    }
    bool closable = presentedSeconds >= closeAfterSeconds - 1e-4f;
    if (adCloseBtn) adCloseBtn->gameObject().SetActive(closable);
    if (!adCountdown) return;
    auto secondsLeft = [this](float until) {
        // Rounds up, so a 5 second wait starts at 5 and 0.4 seconds left still reads 1. Taking off
        // 1e-4 makes 2.00005 read 2 instead of 3, and the max holds overdue time at 0.
        return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, until - presentedSeconds) - 1e-4f)));
    };
    if (rewarded && !rewardGranted)
        adCountdown->text = "Reward in " + secondsLeft(rewardAfterSeconds);
    else if (rewarded)
        adCountdown->text = "Reward earned";
    else
        adCountdown->text = closable ? "" : "Close in " + secondsLeft(closeAfterSeconds);
}

void HouseAdNetwork::CloseAdvert() {
    // Uses the time from the last Update, so it agrees with the button's state. With the default
    // times a rewarded advert can be closed from 3 seconds but pays at 5: closing at 4 loses the
    // reward, because Dismiss clears its callback.
    if (!presenting || presentedSeconds < closeAfterSeconds - 1e-4f) return;
    // Keeps the advert alive past Dismiss, since its closed handler is read afterwards. Dismissing
    // first lets that handler find the network free to present another advert.
    std::shared_ptr<HouseFullScreenAd> ad = presenting;
    Dismiss();
    Call([closed = ad->events.OnAdFullScreenContentClosed] {
        if (closed) closed();
    });
}

void HouseAdNetwork::Dismiss() {
    presenting.reset();
    presentingReward = nullptr;
    if (adPanel) adPanel->SetActive(false);
}

void HouseAdNetwork::ShowBannerStrip(HouseBannerView* owner) {
    // The last view to ask takes the strip. The earlier owner's later Hide then fails the test in
    // HideBannerStrip and leaves the new banner up.
    bannerOwner = owner;
    if (bannerText) bannerText->text = Creatives[owner->creative].title;
    if (bannerStrip) bannerStrip->SetActive(true);
}

void HouseAdNetwork::HideBannerStrip(HouseBannerView* owner) {
    if (bannerOwner != owner) return;
    bannerOwner = nullptr;
    if (bannerStrip) bannerStrip->SetActive(false);
}

}  // namespace Vintrel
