// The start-up chain's audio, pop-up and remote-value steps, on the real splash scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/GameVersion.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/MusicManager.h"
#include "core/SaveSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"
#include "services/FbRemoteConfig.h"
#include "support/HeadlessGame.h"
#include "ui/PopUp.h"

using namespace Engine;
using Vintrel::FbRemoteConfig;
using Vintrel::FirebaseData;
using Vintrel::GameManager;
using Vintrel::PopUp;

namespace {

const char* const ActiveMessage =
    R"({"message":"Fresh holds this week!","heading":"News","yesText":"Nice","isActive":true})";

// Boots the game with prepared save files and reads the result off the pop-up. WriteCache must run
// before Boot, because start-up reads the files then.
class GameManagerRemoteValuesTest : public TestSupport::HeadlessGame {
protected:
    /// A returning player's save and the configured cloud record with these remote values as
    /// the "fbData" cache (a new player's first save would replace the cache with the defaults).
    void WriteCache(std::optional<std::string> message, std::optional<std::string> version,
                    std::optional<bool> forceUpdate) {
        // Starts from the configured cloud table so the remaining fields keep realistic values;
        // just the two lists under test are rebuilt.
        auto json = Assets::LoadJson("tables/cloud.json");
        ASSERT_TRUE(json);
        FirebaseData fb;
        FromJsonInPlace(*json, fb);
        auto& rc = fb.firebaseRemoteConfigData;
        // Cleared first, so a nullopt argument means the key is absent and not that the configured
        // value remains.
        rc.stringValues.clear();
        rc.boolValues.clear();
        if (message) rc.stringValues.push_back({"message", *message});
        if (version) rc.stringValues.push_back({"version_number", *version});
        if (forceUpdate) rc.boolValues.push_back({"force_update", *forceUpdate});
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "fbData", fb));
        Vintrel::PlayerData player;
        // A finished tutorial marks the player as returning, which also makes start-up go on to
        // the title scene.
        player.Tutorial = false;
        ASSERT_TRUE(Vintrel::SaveSystem::SaveData("/game_data", "playerData.mm", player));
    }
    PopUp& Pop() { return *PopUp::i; }
    // An empty result stands for a hidden box, so the case table can use "" as the expected text
    // for no pop-up.
    std::string Shown() { return Pop().IsShown() ? Pop().InfoTxt->text : ""; }
    GameManager& GM() { return *GameManager::i; }
    // Appending to the running version gives one that is sure to differ, whatever the build's
    // version is.
    static std::string OtherVersion() { return std::string(Vintrel::ApplicationVersion()) + ".1"; }
};

TEST_F(GameManagerRemoteValuesTest, StartUpRegistersTheAudioAndPopUpManagers) {
    ASSERT_TRUE(Boot());
    ASSERT_NE(PopUp::i, nullptr);
    EXPECT_EQ(PopUp::i, GM().popUp.Get());
    ASSERT_NE(Vintrel::AudioManager::instance, nullptr);
    for (const char* name : {"button", "star", "missedGrip", "levelComplete", "gameOver", "buy", "ballStart", "ballHit",
                             "aiScore", "playerScore"})
        EXPECT_TRUE(Vintrel::AudioManager::instance->HasClip(name)) << name;
    EXPECT_EQ(GM().musicManager->audioData.levelMusic.clip, "levelMusic");
    EXPECT_FALSE(Pop().IsShown()) << "the shipped remote message is inactive";
}

// Each row is a separate start-up. A forced update takes the box when the flag is true and the
// cached version differs from the running one or is missing. Otherwise the message decides: it
// must parse as an object with the right field types and have isActive set to true.
TEST_F(GameManagerRemoteValuesTest, CachedRemoteValuesDecideWhichPopUpStartUpShows) {
    const std::string same = Vintrel::ApplicationVersion();
    struct Case {
        const char* name;
        std::optional<std::string> message, version;
        std::optional<bool> forceUpdate;
        const char* shown;
    } cases[] = {
        {"active message", ActiveMessage, same, false, "Fresh holds this week!"},
        {"inactive message", R"({"message":"Hidden","isActive":false})", same, false, ""},
        {"message without isActive", R"({"message":"Hidden"})", same, false, ""},
        {"unparsable message", R"({"message":"Broken", "isActive":tru)", same, false, ""},
        {"message of the wrong shape", R"(["message","isActive"])", same, false, ""},
        {"field of the wrong type", R"({"message":"Typed","isActive":"yes"})", same, false, ""},
        {"empty message", "", same, false, ""},
        {"no message at all", std::nullopt, same, false, ""},
        {"forced update of another version", ActiveMessage, OtherVersion(), true, "New version is live!"},
        {"forced update, no version known", ActiveMessage, std::nullopt, true, "New version is live!"},
        {"forced update of this version", ActiveMessage, same, true, "Fresh holds this week!"},
        {"another version, not forced", ActiveMessage, OtherVersion(), false, "Fresh holds this week!"},
        {"another version, no force flag", ActiveMessage, OtherVersion(), std::nullopt, "Fresh holds this week!"},
    };
    for (const auto& c : cases) {
        // Engine state and the save folder are cleared so that no row sees files or objects from
        // the one before. WriteCache has to come after the removal.
        TestSupport::ResetEngine(dir.Path());
        std::filesystem::remove_all(dir.Path() + "/game_data");
        WriteCache(c.message, c.version, c.forceUpdate);
        ASSERT_TRUE(Boot()) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
        Scenes().Reset();
    }
}

TEST_F(GameManagerRemoteValuesTest, TheForcedUpdateCannotBeClosedAndItsAnswerOpensTheStorePage) {
    // Both an active message and a forced update are cached, which also shows that the update
    // wins.
    WriteCache(ActiveMessage, OtherVersion(), true);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Shown(), "New version is live!");
    EXPECT_EQ(Pop().YesTxt->text, "Open Store");
    EXPECT_FALSE(Pop().NoBtn->gameObject().activeSelf());
    StepSeconds(5);  // the title scene arrives through the transition screen
    EXPECT_EQ(ScenesLoaded().back(), "Title");
    EXPECT_TRUE(Pop().IsShown()) << "the box lives on the persistent root";
    EXPECT_FALSE(Pop().CloseBtn->interactable);
    // Pressing a button that is not interactable must do nothing; the second that follows would be
    // enough for a closing box to disappear.
    Pop().CloseBtn->Press();
    StepSeconds(1);
    EXPECT_TRUE(Pop().IsShown());

    Pop().YesBtn->Press();
    auto urls = TraceOf("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], GM().settings->storePageUrl);
    EXPECT_EQ(urls[0]["opened"], true);
    EXPECT_EQ(GM().settings->storePageUrl.rfind("https://", 0), 0u) << "the store page comes from the settings file";
    StepSeconds(0.6);
    EXPECT_FALSE(Pop().IsShown());
}

TEST_F(GameManagerRemoteValuesTest, LaterRemoteValuesShowTheMessageAndAreSavedOnlyWhenFetched) {
    // An inactive message keeps start-up quiet, so a box seen later comes from the event.
    WriteCache(R"({"isActive":false})", Vintrel::ApplicationVersion(), false);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(Shown(), "");
    auto& strings = GM().FbData->firebaseRemoteConfigData.stringValues;
    strings[0].value = ActiveMessage;  // what a fetch would copy into the cache

    const std::string cache = SaveFile("fbData");
    // Removing the file makes a later save visible by the file's mere existence.
    std::filesystem::remove(cache);
    FbRemoteConfig::OnRemoteConfigInitialized.Emit(false);
    EXPECT_EQ(Shown(), "Fresh holds this week!");
    EXPECT_FALSE(std::filesystem::exists(cache)) << "values that were not fetched are not saved";

    // The box has to be gone before the second event, or the text left from the first would
    // satisfy the check.
    Pop().ClosePop();
    StepSeconds(0.6);
    FbRemoteConfig::OnRemoteConfigInitialized.Emit(true);
    EXPECT_EQ(Shown(), "Fresh holds this week!");
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The rewritten cache holds the text that was put into the list in memory, so saving takes the
    // current record.
    EXPECT_NE(TestSupport::ReadFile(cache).find("Fresh holds this week!"), std::string::npos);
}

// The event is static and outlives the manager, so a subscription left behind would call into a
// destroyed object.
TEST_F(GameManagerRemoteValuesTest, TheManagerStopsListeningWhenDestroyed) {
    ASSERT_TRUE(Boot());
    EXPECT_EQ(FbRemoteConfig::OnRemoteConfigInitialized.SubscriberCount(), 1u);
    Destroy(&GM().gameObject());
    StepFrames(1);
    EXPECT_EQ(FbRemoteConfig::OnRemoteConfigInitialized.SubscriberCount(), 0u);
    EXPECT_EQ(FbRemoteConfig::configData, nullptr) << "no read reaches the freed record";
    FbRemoteConfig::OnRemoteConfigInitialized.Emit(true);
}

// The music manager has two sources, src1 and src2. Asking for the track that is already playing
// must neither start it on the other source nor disturb its volume.
TEST_F(GameManagerRemoteValuesTest, ALevelStartsTheLevelMusicOnceAcrossModes) {
    ASSERT_TRUE(Boot());
    Vintrel::MusicManager& music = *GM().musicManager;
    GM().SetupLevelMode();
    EXPECT_EQ(music.currentTrack.clip, "levelMusic");
    AudioSource* first = music.src1.Get();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->clipName(), "levelMusic");
    // By 5.1 s the volume must have reached the level set in the audio data.
    StepSeconds(5.1);
    EXPECT_FLOAT_EQ(first->volume(), GM().audioData->levelMusic.volume);
    GM().PlayLevelMusic();  // the badminton match asks for the same track
    StepFrames(3);
    EXPECT_FLOAT_EQ(first->volume(), GM().audioData->levelMusic.volume);
    EXPECT_FALSE(music.src2->isPlaying());
}

}  // namespace

namespace {

// The sizes are 2048, 51200 and 1048576 bytes. The first two are shortened to fit and shown, while
// the last is refused altogether and leaves no box.
TEST_F(GameManagerRemoteValuesTest, LongRemoteTextsAreCutToTheBoxAndAnUnclosableBoxKeepsAnAnswer) {
    const std::string same = Vintrel::ApplicationVersion();
    struct Case {
        const char* name;
        size_t messageBytes;
        bool shown;
    } cases[] = {{"2 KB", 2 << 10, true}, {"50 KB", 50 << 10, true}, {"1 MB", 1 << 20, false}};
    for (const auto& c : cases) {
        TestSupport::ResetEngine(dir.Path());
        std::filesystem::remove_all(dir.Path() + "/game_data");
        Json message = {{"message", std::string(c.messageBytes, 'x')},
                        {"heading", std::string(500, 'h')},
                        {"yesText", std::string(300, 'y')},
                        {"isActive", true}};
        WriteCache(message.dump(), same, false);
        ASSERT_TRUE(Boot()) << c.name;
        if (!c.shown) {
            EXPECT_FALSE(Pop().IsShown()) << c.name << ": longer than a message can be";
            // The continue skips the reset at the loop's end, so this branch does its own.
            Scenes().Reset();
            continue;
        }
        ASSERT_TRUE(Pop().IsShown()) << c.name;
        EXPECT_EQ(Pop().InfoTxt->text, std::string(PopUp::MaxMessageChars - 1, 'x') + "\u2026") << c.name;
        // size() counts bytes: MaxHeadingChars - 1 letters remain and the ellipsis character adds
        // three bytes in UTF-8.
        EXPECT_EQ(Pop().HeadingText->text.size(), PopUp::MaxHeadingChars - 1 + 3) << c.name;
        EXPECT_EQ(Pop().YesTxt->text.size(), PopUp::MaxButtonChars - 1 + 3) << c.name;
        Scenes().Reset();
    }

    TestSupport::ResetEngine(dir.Path());
    std::filesystem::remove_all(dir.Path() + "/game_data");
    // Both answers are empty and closing is off, which would leave no way out; the box must then
    // fall back to an "OK" answer.
    WriteCache(R"({"message":"Stuck?","canClose":false,"yesText":"","noText":"","isActive":true})", same, false);
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(Pop().IsShown());
    EXPECT_TRUE(Pop().YesBtn->gameObject().activeSelf()) << "a box that cannot be closed keeps one answer";
    EXPECT_EQ(Pop().YesTxt->text, "OK");
    StepSeconds(1);  // the box has opened
    Pop().YesBtn->Press();
    StepSeconds(1);
    EXPECT_FALSE(Pop().IsShown());
}

}  // namespace
