#pragma once
/// The one long-lived hub: runs the start-up chain (logger, time control, save file, cloud cache,
/// first scene), loads scenes and levels, records completed levels and owns the live PlayerData.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "core/AudioData.h"
#include "core/FirebaseData.h"
#include "core/GameEnums.h"
#include "core/GameSettings.h"
#include "core/LevelsDetails.h"
#include "core/PlayerData.h"
#include "core/SerializedScene.h"
#include "core/WardrobeData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/events/Event.h"

namespace Vintrel {

class AdsManager;
class AudioManager;
class ConsentPrompt;
class FeedbackFormManager;
struct FeedbackFormEntry;
class FirebaseManager;
class Logger;
class TransitionManager;
class MusicManager;
class PopUp;
class TimeManager;
class VideoPlayerHandler;
struct LogData;

class GameManager : public Engine::Component {
public:
    static GameManager* i;
    /// Web-portal build flag; nothing sets it in this build.
    static bool isCrazyAvailable;

    // --- Editor values (scene file) ---
    SerializedScene splashScene;
    SerializedScene openingScene;
    SerializedScene titleScene;
    Engine::Ref<AudioManager> audioManager;
    Engine::Ref<MusicManager> musicManager;
    Engine::Ref<TimeManager> timeManager;
    Engine::Ref<Logger> logger;
    Engine::Ref<PopUp> popUp;
    /// The privacy prompt on the persistent root.
    Engine::Ref<ConsentPrompt> consentPrompt;
    Engine::Ref<TransitionManager> transitionManger;
    Engine::Ref<Engine::GameObject> saveIndicator;
    /// The advert manager on the persistent root.
    Engine::Ref<AdsManager> ads;
    /// The cloud services start-up on the persistent root.
    Engine::Ref<FirebaseManager> firebaseManager;
    Engine::DataAsset<AudioData> audioData;
    Engine::Ref<VideoPlayerHandler> videoPlayerHandler;
    /// The feedback form on the persistent root.
    Engine::Ref<FeedbackFormManager> feedbackFormManager;

    std::optional<LevelInfo> currentLevelInfo;
    GameMode gameMode = GameMode::LevelMode;
    Engine::DataAsset<LevelsDetails> levelsDetails;
    PlayerData data;
    Engine::DataAsset<WardrobeData> wardrobeData;
    /// Advert configuration (the adverts table), overwritten in place from "ads_data".
    Engine::DataAsset<AdsData> AdData;
    Engine::DataAsset<FirebaseData> FbData;
    /// Deployment settings (the store page address).
    Engine::DataAsset<GameSettings> settings;
    bool sandBoxMode = false;
    std::string savePath = "/game_data";
    bool ExitFromLevel = false;
    Difficulty currentDifficulty = Difficulty::Easy;
    /// A level to open instead of the first scene, by levelIndex ("--level N", tests); -1 for none.
    static int startLevelIndex;
    /// Raised by a web-portal build when the portal's SDK has started; nothing raises it here.
    static Engine::Event<> OnCrazySDKInit;

    void Fields(Engine::FieldVisitor& f) override;

    // --- Start-up and data ---
    void Init();
    void LoadData();
    /// Writes both files and flashes the save indicator (WriteSaves, for callers that bind it
    /// as a plain action).
    void SaveData() { WriteSaves(); }
    /// The same; false when the player's file could not be written: the player is told once
    /// ("Progress could not be saved"), later failures stay quiet until a save succeeds again.
    bool WriteSaves();
    bool SaveFirebaseData();
    void Log(const LogData& logData);
    /// Applies the remote values: the forced-update notice or else the remote message.
    /// `dataFetched` is true when they were freshly fetched (they are then saved).
    void PassRemoteValues(bool dataFetched);
    /// Shows the forced-update notice and returns true when a newer version is required.
    bool UpdatedAvailable();

    // --- Scenes and levels ---
    void LoadScene(const SerializedScene& scene, bool showAd, float delay, bool autoTransitionOut);
    void LoadLevel(const LevelInfo& levelInfo, bool showAd);
    void RestartScene(bool showAd, float delay);
    /// Shows or hides the loading screen.
    void ShowLoading(bool showLoading);
    void LoadNextLevel(int levelIndex);
    void LevelCompleted(const LevelInfo& levelInfo);
    const LevelInfo* SetupLevelMode();
    void PlayLevelMusic();
    std::vector<WardrobeItem> GetEquippedItems() const;

    // --- Adverts: thin entry points for UI bindings; each forwards to the advert manager ---
    bool CanShowAds() const;
    void LoadBannerAd();
    void LoadInterstitialAd();
    void LoadRewardedInterstitialAd();
    void ShowInterstitialAd(bool force);
    void GiveReward(std::function<void()> OnReward, std::function<void()> OnFail);
    void ShowRewardedInterstitial(std::function<void()> OnReward, std::function<void()> OnFail,
                                  const std::string& heading, const std::string& description);
    void HideBanner();
    void UpdateRewardedAdViewStatus(bool result);
    // --- Feedback ---
    /// Opens the feedback form with the game's own answers filled in and no close callback.
    void ShowFeedbackForm();
    /// The game's answers to the form's prefilled entries, appended in entry order: "Cragline"
    /// for "gameName", the save file's JSON of `player` for "playerData", nothing for any other.
    static void PrefillFeedbackEntries(const PlayerData& player, const std::vector<FeedbackFormEntry>& entries,
                                       std::vector<std::string>& answers);

    void OnDestroy() override;

private:
    void LoadRemoteData();
    void LoadStartScene();
    /// Starts the cloud services and the advert manager (after the privacy prompt, on a first run).
    void StartServices();
    void ApplyConsent();
    /// Puts the advert network and the cloud SDK named in the settings in place of the local ones.
    void InstallBridges();
    void ShowSaveIndicator();
    void ReportSaveFailure();
    /// The player was told of the current run of failed saves.
    bool saveFailureShown = false;
    /// Asks for the scene by name, behind the transition screen (straight away without one).
    void RequestSceneLoad(const std::string& sceneName, bool autoTransitionOut);
    Engine::RoutineHandle saveIndicatorHide;
    Engine::Connection remoteConfigConnection;
    Engine::Connection consentConnection;
};

}  // namespace Vintrel
