// The start-up picks the advert network and the cloud SDK named in the deployment settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdNetworks.h"
#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Console.h"
#include "services/CloudSdks.h"
#include "services/FirebaseManager.h"
#include "services/local/LocalCloudSdk.h"
#include "services/ICloudSdk.h"
#include "services/local/LocalCloudServices.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

using Vintrel::GameManager;

namespace {

/// A bridge that starts at once and loads nothing.
class CountingNetwork : public Vintrel::IAdNetwork {
public:
    // Lets a test tell a network that was created from one that was also started, and shows a
    // second start as a 2.
    int initializeCalls = 0;
    void SetRaiseAdEventsOnMainThread(bool) override {}
    void Initialize(std::function<void(const Vintrel::InitializationStatus*)> done) override {
        ++initializeCalls;
        Vintrel::InitializationStatus status{"counting"};
        // The callback runs before Initialize returns, so the network counts as ready with no
        // frame stepped. The status lives on this stack frame, and its pointer is good only during
        // the call.
        done(&status);
    }
    void OpenAdInspector(std::function<void(const Vintrel::AdError*)>) override {}
    std::shared_ptr<Vintrel::BannerView> CreateBannerView(const std::string&, Vintrel::AdSize,
                                                          Vintrel::AdPosition) override {
        return nullptr;
    }
    // The load callbacks are dropped without being called, so a load asked of this network neither
    // succeeds nor fails.
    void LoadInterstitialAd(const std::string&, const Vintrel::AdRequest&, Vintrel::FullScreenLoadCallback) override {}
    void LoadRewardedAd(const std::string&, const Vintrel::AdRequest&, Vintrel::FullScreenLoadCallback) override {}
    void LoadRewardedInterstitialAd(const std::string&, const Vintrel::AdRequest&,
                                    Vintrel::FullScreenLoadCallback) override {}
};

// The factories below leave their latest product here, for tests to inspect. Null after a boot
// means that the factory was not asked, which holds only because BootWith clears both pointers
// first.
std::shared_ptr<CountingNetwork> lastNetwork;
std::shared_ptr<Vintrel::LocalCloudServices> lastSdk;

// Registration runs while the program's globals are set up, before a test can boot the game. The
// && tries the second registration only if the first returned true, so one flag reports on both.
const bool registered =
    Vintrel::AdNetworks::Register("counting",
                                  [] {
                                      lastNetwork = std::make_shared<CountingNetwork>();
                                      return lastNetwork;
                                  }) &&
    Vintrel::CloudSdks::Register("counting", [] {
        // The scheduler passed in ignores its delay and runs the action on the spot, so work the
        // SDK hands to it is finished without stepping frames.
        lastSdk = std::make_shared<Vintrel::LocalCloudServices>(
            Vintrel::LocalCloudContext{[](float, std::function<void()> action) { action(); }, nullptr},
            Vintrel::LocalCloudFiles{}, 0.0f);
        return lastSdk;
    });

class BridgeSettingTest : public TestSupport::HeadlessGame {
protected:
    // Everything the start-up reads has to be in place before Boot: the edited settings, the asset
    // root that holds them, a save with the tutorial done and the console sink. A failed assertion
    // in here ends only this helper, not the test that called it.
    void BootWith(const std::string& adNetwork, const std::string& cloudSdk) {
        lastNetwork.reset();
        lastSdk.reset();
        auto shipped = Engine::Assets::LoadJson("tables/settings.json");
        ASSERT_TRUE(shipped);
        // Works on a copy of the shipped table and replaces just two keys, so the boot sees the
        // real values for all other settings.
        Engine::Json settings = *shipped;
        settings["adNetwork"] = adNetwork;
        settings["cloudSdk"] = cloudSdk;
        TestSupport::WriteFile(dir.File("fixture/tables/settings.json"), settings.dump());
        Engine::Assets::AddRoot(dir.File("fixture"));
        Vintrel::PlayerData player;
        player.Tutorial = false;
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
        // Set before Boot so that messages printed during start-up are kept as well.
        Engine::Console::SetSink([this](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
        ASSERT_TRUE(Boot());
        StepSeconds(1);
        ASSERT_NE(GameManager::i, nullptr);
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken out before the fixture goes away; a later
        // console line would otherwise write to a dead object.
        Engine::Console::SetSink(nullptr);
        HeadlessGame::TearDown();
        // Released after the game is torn down, so this file's references keep both bridges alive
        // until then.
        lastNetwork.reset();
        lastSdk.reset();
    }
    // Compares whole lines, so a message with different wording, or with text added around it,
    // does not count.
    bool Logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    std::vector<std::string> console;
};

TEST_F(BridgeSettingTest, TheShippedSettingsStartTheLocalOnes) {
    ASSERT_TRUE(registered);
    BootWith("local", "local");
    EXPECT_EQ(lastNetwork, nullptr);
    EXPECT_EQ(GameManager::i->ads->Network(), GameManager::i->ads->houseNetwork.Get());
    EXPECT_EQ(GameManager::i->ads->houseNetwork->initializeCalls, 1);
    EXPECT_EQ(dynamic_cast<Vintrel::LocalCloudServices*>(Vintrel::CloudSdk::Get()),
              GameManager::i->firebaseManager->localSdk->Services().get());
}

TEST_F(BridgeSettingTest, ARegisteredNameStartsThatBridgeInstead) {
    BootWith("counting", "counting");
    ASSERT_NE(lastNetwork, nullptr);
    EXPECT_EQ(GameManager::i->ads->Network(), lastNetwork.get());
    EXPECT_EQ(lastNetwork->initializeCalls, 1);
    EXPECT_TRUE(GameManager::i->ads->isInitializedNow);
    // The house network component is still in the game when another one is chosen, so the check is
    // that it was never started, not that it is absent.
    EXPECT_EQ(GameManager::i->ads->houseNetwork->initializeCalls, 0);
    ASSERT_NE(lastSdk, nullptr);
    EXPECT_EQ(Vintrel::CloudSdk::Get(), lastSdk.get());
    EXPECT_EQ(lastSdk->dependencyChecks, 1);
}

TEST_F(BridgeSettingTest, AnUnknownNameSaysSoAndKeepsTheLocalOnes) {
    BootWith("nosuch", "nosuch");
    EXPECT_TRUE(Logged("no advert network is registered as \"nosuch\"; using the local one"));
    EXPECT_TRUE(Logged("no cloud SDK is registered as \"nosuch\"; using the local one"));
    EXPECT_EQ(GameManager::i->ads->houseNetwork->initializeCalls, 1);
    EXPECT_TRUE(GameManager::i->ads->isInitializedNow);
}

}  // namespace
