/*
 * Follows the privacy question through the booted game: when the prompt shows, what adverts and
 * analytics do before and after the answer, and what is remembered. Each test writes a returning
 * player's save, boots into the title scene and presses the prompt's controls by name. Results are
 * read from the consent state, the loads recorded by the local advert network, the analytics file
 * and the engine trace. Restart keeps the data folder, which lets a test check stored answers in a
 * new start.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/PrivacyConsent.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Trace.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Toggle.h"
#include "services/FbAnalytics.h"
#include "services/FirebaseManager.h"
#include "services/ICloudSdk.h"
#include "services/local/LocalCloudServices.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "ui/ConsentPrompt.h"

using Vintrel::AdsType;
using Vintrel::ConsentPrompt;
using Vintrel::GameManager;
namespace Consent = Vintrel::PrivacyConsent;

namespace {

class ConsentPromptTest : public TestSupport::TitleGame {
protected:
    void SetUp() override {
        TitleGame::SetUp();
        // Set before a test boots the game, because the tests here expect the question to be still
        // unanswered.
        firstRun = true;
    }
    // A prompt that does not exist counts as not shown.
    bool PromptShown() const { return ConsentPrompt::i && ConsentPrompt::i->IsShown(); }
    Vintrel::HouseAdNetwork* House() const { return GameManager::i->ads->houseNetwork.Get(); }
    Vintrel::LocalAnalytics* Analytics() const {
        // The cast gives null when the current SDK is not the local one, so tests assert on the
        // result before using it.
        auto* sdk = dynamic_cast<Vintrel::LocalCloudServices*>(Vintrel::CloudSdk::Get());
        return sdk ? &sdk->analytics : nullptr;
    }
    /// Lines of the local analytics store that record events.
    int AnalyticsEventLines() const {
        // A file that does not exist yet yields no lines and counts as 0, so this can be called
        // before anything was collected.
        std::ifstream in(dir.File("analytics.jsonl"));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.find("\"kind\":\"event\"") != std::string::npos;
        return n;
    }
    /// Trace positions of the first record of `type` (and `event` when given); -1 when none.
    int FirstRecord(const std::string& type, const std::string& event = "") const {
        // The result is an index into the trace, so comparing two results compares which record
        // came first.
        const auto& records = Engine::Trace::Records();
        for (size_t k = 0; k < records.size(); ++k)
            if (records[k].value("type", "") == type && (event.empty() || records[k].value("event", "") == event))
                return static_cast<int>(k);
        return -1;
    }
    // Makes one request for each of four advert kinds, which is why the tests expect exactly four
    // recorded loads.
    void RequestEveryKind() {
        Vintrel::AdsManager& ads = *GameManager::i->ads;
        ads.LoadBannerAd(false);
        ads.LoadInterstitialAd(false);
        ads.LoadRewardedInterstitialAd();
        ads.LoadRewardedAd(nullptr, nullptr);
    }
};

TEST_F(ConsentPromptTest, TheFirstRunAsksBeforeAnyAdvertRequestOrAnalyticsLine) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    // The extra seconds give a service that wrongly started early the time to show it.
    StepSeconds(3);
    ASSERT_TRUE(PromptShown());
    EXPECT_EQ(House()->initializeCalls, 0) << "the advert network waits for the answer";
    EXPECT_FALSE(Vintrel::FirebaseManager::firebaseInitialized) << "so does analytics";
    // Logged while the question is open, this event must not be kept for later either: after
    // consent and a second event the file holds 1 line, not 2.
    Vintrel::FbAnalytics::LogEvent("level_start", "level_num", std::string("Level 0"));
    EXPECT_EQ(AnalyticsEventLines(), 0);
    EXPECT_EQ(FirstRecord("advert"), -1);

    ASSERT_TRUE(Click("AcceptAllBtn"));
    StepSeconds(2);
    EXPECT_FALSE(PromptShown());
    EXPECT_TRUE(Consent::PersonalisedAds());
    EXPECT_TRUE(Consent::Analytics());
    EXPECT_EQ(House()->initializeCalls, 1);
    ASSERT_TRUE(GameManager::i->CanShowAds());
    RequestEveryKind();
    Vintrel::FbAnalytics::LogEvent("level_start", "level_num", std::string("Level 0"));
    StepSeconds(2);
    EXPECT_EQ(AnalyticsEventLines(), 1);
    ASSERT_EQ(House()->loads.size(), 4u);
    for (const auto& load : House()->loads) EXPECT_FALSE(load.nonPersonalized) << Vintrel::AdsTypeName(load.kind);

    // The trace must run in the order shown, answered, then the first advert and cloud records. A
    // missing answer gives -1, so it is ruled out before it is used as the reference point.
    int answered = FirstRecord("consent", "answered");
    ASSERT_GE(answered, 0);
    EXPECT_LT(FirstRecord("consent", "shown"), answered);
    EXPECT_LT(answered, FirstRecord("advert"));
    EXPECT_LT(answered, FirstRecord("cloud"));
}

TEST_F(ConsentPromptTest, ARefusalGivesNonPersonalisedRequestsAndNoCollection) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    ASSERT_TRUE(PromptShown());
    // Nothing is switched on before the player chooses: saving at once refuses both.
    EXPECT_FALSE(ConsentPrompt::i->personalisedAdsToggle->isOn());
    EXPECT_FALSE(ConsentPrompt::i->analyticsToggle->isOn());
    ASSERT_TRUE(Click("SaveBtn"));
    StepSeconds(2);
    ASSERT_TRUE(Consent::Asked());
    EXPECT_FALSE(Consent::PersonalisedAds());
    EXPECT_FALSE(Consent::Analytics());

    // Refusing changes the kind of request, not whether adverts may be requested, so the same four
    // loads are expected here with nonPersonalized set.
    ASSERT_TRUE(GameManager::i->CanShowAds()) << "a refusal still shows adverts";
    RequestEveryKind();
    Vintrel::FbAnalytics::LogEvent("level_start", "level_num", std::string("Level 0"));
    StepSeconds(2);
    ASSERT_EQ(House()->loads.size(), 4u);
    for (const auto& load : House()->loads) EXPECT_TRUE(load.nonPersonalized) << Vintrel::AdsTypeName(load.kind);
    ASSERT_NE(Analytics(), nullptr);
    EXPECT_FALSE(Analytics()->collectionEnabled);
    // The event still reaches the SDK's in-memory list, marked as not collected; the file gets no
    // line for it.
    ASSERT_FALSE(Analytics()->events.empty());
    EXPECT_FALSE(Analytics()->events.back().collected);
    EXPECT_EQ(AnalyticsEventLines(), 0);
}

TEST_F(ConsentPromptTest, TheChoiceSurvivesARestartAndCanBeChangedInSettings) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    // Only one toggle is switched on, so the two stored answers differ and a mix-up between them
    // would show after the restart.
    ASSERT_TRUE(Click("PersonalisedAdsToggle"));
    ASSERT_TRUE(Click("SaveBtn"));
    StepSeconds(1);

    Restart();
    ASSERT_TRUE(BootInto("Title"));
    EXPECT_FALSE(PromptShown()) << "asked once";
    EXPECT_TRUE(Consent::PersonalisedAds());
    EXPECT_FALSE(Consent::Analytics());
    // The first start had its own call when the answer was saved, so 1 here counts the restarted
    // game alone, with no press on the prompt.
    EXPECT_EQ(House()->initializeCalls, 1) << "the services start at once";
    StepSeconds(1);
    ASSERT_NE(Analytics(), nullptr);
    EXPECT_FALSE(Analytics()->collectionEnabled);

    ASSERT_TRUE(Click("SettingsBtn"));
    StepSeconds(1);
    ASSERT_TRUE(Click("PrivacyBtn"));
    StepSeconds(0.5);
    ASSERT_TRUE(PromptShown());
    EXPECT_TRUE(ConsentPrompt::i->personalisedAdsToggle->isOn()) << "the stored answers are shown";
    EXPECT_FALSE(ConsentPrompt::i->analyticsToggle->isOn());
    // Both answers are reversed, from on and off to off and on, so the checks below fail if either
    // keeps its old value.
    ASSERT_TRUE(Click("PersonalisedAdsToggle"));
    ASSERT_TRUE(Click("AnalyticsToggle"));
    ASSERT_TRUE(Click("SaveBtn"));
    StepSeconds(0.5);
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(Consent::PersonalisedAds());
    EXPECT_TRUE(Consent::Analytics());
    EXPECT_TRUE(Analytics()->collectionEnabled) << "collection follows the new answer at once";
    GameManager::i->ads->LoadInterstitialAd(false);
    // The newest load is the one requested after the change, and it has to carry the new answer;
    // loads from before the change are not looked at.
    ASSERT_FALSE(House()->loads.empty());
    EXPECT_TRUE(House()->loads.back().nonPersonalized);

    Restart();
    // The second restart shows that the changed answers replaced the first ones in the saved data,
    // not just in memory.
    ASSERT_TRUE(BootInto("Title"));
    EXPECT_FALSE(Consent::PersonalisedAds());
    EXPECT_TRUE(Consent::Analytics());
}

TEST_F(ConsentPromptTest, ScreenshotsInPortraitAndLandscape) {
    WriteReturningPlayer();
    ASSERT_TRUE(BootInto("Title"));
    StepSeconds(1);
    ASSERT_TRUE(PromptShown());
    Screenshot("consent-portrait");
    EXPECT_TRUE(Engine::EventSystem::LocateElement("AcceptAllBtn").has_value());

    Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Landscape);
    window->PumpEvents();  // the window turns as a phone would
    StepSeconds(1);
    // Without this guard, a window that had not turned would let the landscape checks pass on the
    // portrait layout.
    ASSERT_GT(Engine::Screen::Width(), Engine::Screen::Height());
    ASSERT_TRUE(PromptShown());
    Screenshot("consent-landscape");
    // Both answers stay on screen in landscape.
    for (const char* name : {"AcceptAllBtn", "SaveBtn", "PersonalisedAdsToggle", "AnalyticsToggle"}) {
        auto at = Engine::EventSystem::LocateElement(name);
        ASSERT_TRUE(at.has_value()) << name;
        // The located point is the element's centre, so this checks that the middle of each
        // control lies within the window's height.
        EXPECT_GT(at->y, 0) << name;
        EXPECT_LT(at->y, Engine::Screen::Height()) << name;
    }
    ASSERT_TRUE(Click("AcceptAllBtn"));
    StepSeconds(0.5);
    EXPECT_FALSE(PromptShown());
    // The orientation is requested through Engine::Screen and not held by this fixture, so the
    // test turns it back before it ends.
    Engine::Screen::RequestOrientation(Engine::Screen::Orientation::Portrait);
    window->PumpEvents();
    StepSeconds(0.5);
}

}  // namespace
