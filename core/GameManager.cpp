/*
 * Starts the game and routes what scenes ask for: loading, saving, adverts, music and prompts.
 * Init wires up the managers and loads the player; when that ends the cloud record is loaded, and
 * after it LoadStartScene applies the cached settings, starts the services and picks the first
 * scene. Each step may therefore rely on the one before. Later, remote values arrive through
 * PassRemoteValues, and scene changes go through LoadScene. Most managers are optional references,
 * tested before use.
 */
#include "core/GameManager.h"

#include "ads/AdNetworks.h"
#include "ads/AdsManager.h"
#include "app/GameVersion.h"
#include "core/AudioManager.h"
#include "core/Logger.h"
#include "core/MusicManager.h"
#include "core/PrivacyConsent.h"
#include "core/SaveSystem.h"
#include "core/StaticFunctions.h"
#include "core/TimeManager.h"
#include "core/TransitionManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "feedback/FeedbackFormManager.h"
#include "services/CloudSdks.h"
#include "services/FbAnalytics.h"
#include "services/FbRemoteConfig.h"
#include "services/FirebaseManager.h"
#include "ui/ConsentPrompt.h"
#include "ui/LevelLoadTimer.h"
#include "ui/PopUp.h"
#include "ui/VideoPlayerHandler.h"

namespace Vintrel {

GameManager* GameManager::i = nullptr;
bool GameManager::isCrazyAvailable = false;
int GameManager::startLevelIndex = -1;
Engine::Event<> GameManager::OnCrazySDKInit;

namespace {
const Engine::Registrar<GameManager> registrar("GameManager");
const bool resetHook = Engine::TestHooks::Add([] {
    GameManager::i = nullptr;
    GameManager::startLevelIndex = -1;
    GameManager::OnCrazySDKInit.Reset();
});
const bool levelOption = Engine::AddGameOption("level", "N", "open the level whose levelIndex is N after the splash");

/// The level asked for on the command line or by a test; -1 for none.
int RequestedStartLevel() {
    // A level set in code wins over the command line.
    if (GameManager::startLevelIndex >= 0) return GameManager::startLevelIndex;
    std::string text = Engine::GameOption("level");
    if (text.empty()) return -1;
    try {
        size_t used = 0;
        int n = std::stoi(text, &used);
        // The whole text must be a number: "3x" uses one character of two and gives -1, as does
        // "-2".
        return used == text.size() && n >= 0 ? n : -1;
    } catch (const std::exception&) {
        // std::stoi throws when there are no digits or the number does not fit an int; both count
        // as no request.
        return -1;
    }
}
constexpr float SaveIndicatorSeconds = 2.0f;
constexpr float StartSceneDelay = 3.0f;
constexpr float AdvertLoadDelay = 0.5f;
}  // namespace

void GameManager::Fields(Engine::FieldVisitor& f) {
    f("splashScene", splashScene);
    f("openingScene", openingScene);
    f("titleScene", titleScene);
    f("audioManager", audioManager);
    f("musicManager", musicManager);
    f("timeManager", timeManager);
    f("logger", logger);
    f("popUp", popUp);
    f("transitionManger", transitionManger);
    f("saveIndicator", saveIndicator);
    f("ads", ads);
    f("firebaseManager", firebaseManager);
    f("consentPrompt", consentPrompt);
    f("audioData", audioData);
    f("videoPlayerHandler", videoPlayerHandler);
    f("feedbackFormManager", feedbackFormManager);
    f("levelsDetails", levelsDetails);
    f("data", data);
    f("wardrobeData", wardrobeData);
    f("AdData", AdData);
    f("FbData", FbData);
    f("settings", settings);
    f("sandBoxMode", sandBoxMode);
    f("savePath", savePath);
}

void GameManager::Init() {
    // The first manager stays the instance; Init on a later one does nothing.
    if (i) return;
    i = this;
    // The logger and the pop-up come up before LoadData, which may already log and report a failed
    // save.
    if (logger) logger->Init();
    if (popUp) popUp->Init();
    if (consentPrompt) consentPrompt->Init();
    if (timeManager) timeManager->Init();
    // The audio record is read without a test, so it must be set whenever one of the two audio
    // managers is.
    if (musicManager) musicManager->audioData = audioData.value;
    if (audioManager) audioManager->Init(audioData->AudioClips);
    if (videoPlayerHandler) videoPlayerHandler->Init();
    LoadData();
    // Both handlers capture this manager, so the connections are kept and OnDestroy cuts them.
    remoteConfigConnection = FbRemoteConfig::OnRemoteConfigInitialized.Subscribe(
        [this](bool dataFetched) { PassRemoteValues(dataFetched); });
    consentConnection = PrivacyConsent::OnChanged().Subscribe([this] { ApplyConsent(); });
}

void GameManager::OnDestroy() {
    remoteConfigConnection.Disconnect();
    consentConnection.Disconnect();
    // The shared pointer leads into this manager's record and must not outlive it. It is left
    // alone when it already points to another record.
    if (FbRemoteConfig::configData == &FbData->firebaseRemoteConfigData) FbRemoteConfig::configData = nullptr;
    if (i == this) i = nullptr;
}

void GameManager::LoadData() {
    // The save is read into a scratch player, so sandbox mode can drop it and keep the values
    // already in data.
    PlayerData fresh;
    const std::string file = "playerData.mm";
    SaveSystem::LoadData<PlayerData>(
        &fresh, savePath, file,
        [this](PlayerData& loaded) {
            Logger::LogInfo("Data Loaded");
            if (!sandBoxMode) data.CopyData(loaded);
            LoadRemoteData();
        },
        [this] {
            // A new player is reset and written at once. A failed write does not stop the start;
            // the game goes on from memory.
            data.ResetData();
            if (WriteSaves())
                Logger::LogInfo("Creating new data file");
            else
                Logger::LogWarning("No new data file could be created; progress is kept in memory");
            LoadRemoteData();
        },
        [this, file](const std::string&) {
            // A save that exists but cannot be read is kept aside before the new player's file.
            SaveSystem::KeepAside(savePath, file);
        });
}

// Both outcomes lead to LoadStartScene. When there is no record yet, the current settings are
// written first.
void GameManager::LoadRemoteData() {
    SaveSystem::LoadData<FirebaseData>(
        &FbData.value, savePath, "fbData", [this](FirebaseData&) { LoadStartScene(); },
        [this] {
            SaveFirebaseData();
            LoadStartScene();
        });
}

// The player file alone decides the result, the indicator and the failure notice; the cloud record
// is written alongside.
bool GameManager::WriteSaves() {
    bool saved = SaveSystem::SaveData(savePath, "playerData.mm", data);
    SaveFirebaseData();
    if (saved) {
        // A success arms the notice again: fail, fail, save, fail shows it twice.
        saveFailureShown = false;
        ShowSaveIndicator();
    } else {
        ReportSaveFailure();
    }
    return saved;
}

bool GameManager::SaveFirebaseData() { return SaveSystem::SaveData(savePath, "fbData", FbData.value); }

void GameManager::ReportSaveFailure() {
    // Once per run of failures: every later save point retries quietly.
    if (saveFailureShown) return;
    saveFailureShown = true;
    PopUp::ShowPopUp("Progress could not be saved");
}

void GameManager::ShowSaveIndicator() {
    if (!saveIndicator) return;
    saveIndicator->SetActive(true);
    // Cancels the earlier hide, which would otherwise cut the new showing short. Saves at 0 s and
    // 1.5 s hide the indicator at 3.5 s.
    StopRoutine(saveIndicatorHide);
    // The callback holds its own reference and tests it when the delay ends, as the object may be
    // gone by then.
    Engine::Ref<Engine::GameObject> indicator = saveIndicator;
    saveIndicatorHide = StaticFunctions::DelayExecute(
        this,
        [indicator] {
            if (indicator) indicator->SetActive(false);
        },
        SaveIndicatorSeconds, false);
}

void GameManager::LoadStartScene() {
    // Remote reads come from the cached record until fetched values arrive.
    FbRemoteConfig::configData = &FbData->firebaseRemoteConfigData;
    // Must run before the next step: the cached advert settings may overwrite AdsEnabled, which is
    // then combined with the player's own switch.
    PassRemoteValues(false);
    // A player who switched adverts off keeps them off whatever the configuration says.
    AdData->AdsEnabled = AdData->AdsEnabled && data.AdsEnabled;
    // Nothing is requested or collected before the player has answered the privacy prompt. A
    // development start straight into a level (bots, "--level") asks nothing: with no answer
    // stored, adverts are non-personalised and analytics collects nothing.
    if (!PrivacyConsent::Asked() && consentPrompt && RequestedStartLevel() < 0)
        consentPrompt->Show([this] { StartServices(); });
    else
        StartServices();
    // A first scene is chosen only from the splash scene; a start in another scene stays there.
    Engine::Scene* active = Engine::Scenes().GetActiveScene();
    if (active && active->buildIndex == splashScene.buildIndex) {
        ShowSaveIndicator();
        // A requested level skips the splash delay. An index without a level is logged and falls
        // through to the usual start.
        if (int index = RequestedStartLevel(); index >= 0) {
            if (const LevelInfo* level = levelsDetails->GetLevelInfo(index)) {
                // A level past the tutorial is played as a returning player plays it: misses
                // cost grips (the tutorial's forgiveness is for the tutorial).
                if (index > 0) data.Tutorial = false;
                LoadLevel(*level, false);
                return;
            }
            Logger::LogWarning("no level has levelIndex " + std::to_string(index));
        }
        LoadScene(data.Tutorial ? openingScene : titleScene, false, StartSceneDelay, true);
    }
}

void GameManager::StartServices() {
    // The bridges go in before either Init, so that each manager starts on the one it will use.
    InstallBridges();
    if (FirebaseManager* cloud = firebaseManager.Get()) {
        // Set before Init so that the player's answer is in place when the cloud services start.
        cloud->analyticsAllowed = PrivacyConsent::Analytics();
        cloud->Init(FbData.value);
    }
    if (AdsManager* a = ads.Get()) a->Init(AdData.value);
}

void GameManager::InstallBridges() {
    // A name no bridge has registered falls back to this build's own, so the game still runs.
    const std::string& network = settings->adNetwork;
    // An empty name or the local one needs no replacement, so the manager keeps what it has.
    if (AdsManager* a = ads.Get(); a && !network.empty() && network != AdNetworks::Local) {
        if (auto bridge = AdNetworks::Make(network))
            a->SetNetwork(std::move(bridge));
        else
            Engine::Console::Warning("no advert network is registered as \"" + network + "\"; using the local one");
    }
    const std::string& sdk = settings->cloudSdk;
    if (FirebaseManager* cloud = firebaseManager.Get(); cloud && !sdk.empty() && sdk != CloudSdks::Local) {
        if (auto bridge = CloudSdks::Make(sdk))
            cloud->SetSdk(std::move(bridge));
        else
            Engine::Console::Warning("no cloud SDK is registered as \"" + sdk + "\"; using the local one");
    }
}

// Collection needs both the stored setting and the player's consent; either one being off stops
// it.
void GameManager::ApplyConsent() {
    // Advert requests read the answer each time; analytics collection follows it from now on.
    FbAnalytics::SetCollectionAllowed(FbData->firebaseAnalyticsData.EnableAnalytics && PrivacyConsent::Analytics());
}

// Runs for cached and fetched values alike; the flag decides only whether the record is written to
// disk. The order is adverts, then a forced update, then the message.
void GameManager::PassRemoteValues(bool dataFetched) {
    // Keys present overwrite the shared record; a malformed value leaves it as it was, and the
    // cache keeps the last value that was accepted (the next offline start uses that one).
    FirebaseRemoteConfigData* cache = FbRemoteConfig::configData;
    auto refuse = [cache](const char* key, const std::string& previous, const std::string& value) {
        // Puts the earlier text back over the refused one. This changes nothing when the cache has
        // no pair with that key.
        if (cache) cache->SetStringValue(key, previous);
        // Outside text stays out of the log: its length only.
        Logger::LogWarning(std::string(key) + " is not usable (" + std::to_string(value.size()) + " bytes)");
    };
    // Taken before GetString, so that refuse still has the earlier text if that call stores a
    // newer one.
    std::string previousAds = cache ? cache->GetStringValue("ads_data") : std::string();
    std::string adsJson = FbRemoteConfig::GetString("ads_data");
    // An empty string means there is no value and is passed over without a warning.
    if (!adsJson.empty() && !AdData->Overwrite(adsJson)) refuse("ads_data", previousAds, adsJson);
    // Written after the advert check, so a refused ads_data has already been put back.
    if (dataFetched) SaveFirebaseData();
    // A forced update ends the work here, so the message does not ask for a second pop-up.
    if (UpdatedAvailable()) return;
    std::string previousMessage = cache ? cache->GetStringValue("message") : std::string();
    std::string messageJson = FbRemoteConfig::GetString("message");
    std::optional<PopUpData> message = PopUpData::Parse(messageJson);
    if (!messageJson.empty() && !message) refuse("message", previousMessage, messageJson);
    if (message && message->isActive) PopUp::ShowPopUp(*message);
}

bool GameManager::UpdatedAvailable() {
    // The versions are compared as plain text, so any difference counts, not just a newer number.
    // A notice also needs force_update to be on.
    if (FbRemoteConfig::GetString("version_number") == ApplicationVersion() || !FbRemoteConfig::GetBool("force_update"))
        return false;
    PopUpData notice;
    notice.message = "New version is live!";
    notice.yesText = "Open Store";
    notice.redirectURL = settings->storePageUrl;
    notice.canClose = false;
    PopUp::ShowPopUp(notice);
    return true;
}

void GameManager::Log(const LogData& logData) {
    if (Logger::Instance) Logger::Instance->Log(logData);
}

void GameManager::RequestSceneLoad(const std::string& sceneName, bool autoTransitionOut) {
    // Without a transition manager the scene is loaded directly and autoTransitionOut has no
    // effect.
    if (transitionManger)
        transitionManger->LoadScene(sceneName, autoTransitionOut);
    else
        Engine::Scenes().LoadSceneAsync(sceneName);
}

// Loads at once, or after a delay run as a routine on this manager. With showAd the caller's delay
// is replaced: 0 s or 3 s both become 0.5 s.
void GameManager::LoadScene(const SerializedScene& scene, bool showAd, float delay, bool autoTransitionOut) {
    if (showAd) {
        if (AdsManager* a = ads.Get()) a->ShowInterstitialAd(false);
        ShowLoading(true);
        delay = AdvertLoadDelay;  // the interstitial gets a moment to show
    }
    // Copied because the scene may be a local of the caller, as in RestartScene, and be gone when
    // the delay ends.
    std::string name = scene.sceneName;
    if (delay == 0) {
        RequestSceneLoad(name, autoTransitionOut);
        return;
    }
    // A level's load time leaves out this wait (LevelLoadTimer).
    if (showAd) LevelLoadTimer::PauseForWait();
    StaticFunctions::DelayExecute(
        this,
        [this, name, autoTransitionOut, showAd] {
            if (showAd) LevelLoadTimer::ResumeAfterWait();
            RequestSceneLoad(name, autoTransitionOut);
        },
        delay, false);
}

void GameManager::ShowLoading(bool showLoading) {
    if (transitionManger) transitionManger->ShowLoading(showLoading);
}

void GameManager::LoadLevel(const LevelInfo& levelInfo, bool showAd) {
    // Stored before the load is requested, so that SetupLevelMode in the new scene finds the
    // chosen level.
    currentLevelInfo = levelInfo;
    gameMode = GameMode::LevelMode;
    LoadScene(levelInfo.levelScene, showAd, 0, true);
}

void GameManager::RestartScene(bool showAd, float delay) {
    SerializedScene reference;
    // The name is enough, as LoadScene reads nothing else from the reference. With no active scene
    // it keeps its default.
    if (Engine::Scene* active = Engine::Scenes().GetActiveScene()) reference.sceneName = active->name;
    LoadScene(reference, showAd, delay, true);
}

void GameManager::LoadNextLevel(int levelIndex) {
    // Looks for the following index: after level 4 it asks for 5. When there is none, the player
    // returns to the title without an advert.
    if (const LevelInfo* next = levelsDetails->GetLevelInfo(levelIndex + 1)) {
        LoadLevel(*next, true);
        return;
    }
    Engine::Console::Log("All levels played");
    LoadScene(titleScene, false, 0, true);
}

void GameManager::LevelCompleted(const LevelInfo& levelInfo) {
    if (data.Tutorial) data.Tutorial = false;
    // The count only grows: finishing level 3 raises 3 to 4 but leaves 7 at 7.
    if (data.UnlockedLevels < levelInfo.levelIndex + 1) data.UnlockedLevels = levelInfo.levelIndex + 1;
    if (AdsManager* a = ads.Get()) a->justWatchedRewarded = false;
    SaveData();
}

void GameManager::PlayLevelMusic() {
    if (musicManager) musicManager->PlayLevelMusic();
}

const LevelInfo* GameManager::SetupLevelMode() {
    PlayLevelMusic();
    // A level scene entered without LoadLevel falls back to the first level in the list.
    if (!currentLevelInfo && !levelsDetails->levels.empty()) currentLevelInfo = levelsDetails->levels.front();
    // Points into this manager's own copy, which the next LoadLevel overwrites. It is null only
    // when no level was chosen and the list is empty.
    return currentLevelInfo ? &*currentLevelInfo : nullptr;
}

std::vector<WardrobeItem> GameManager::GetEquippedItems() const {
    std::vector<WardrobeItem> items;
    // Ids without a matching item are skipped, so the result can be shorter than the equipped
    // list.
    for (int id : *data.EquippedWardrobeItems)
        if (const WardrobeItem* item = wardrobeData->GetItem(id)) items.push_back(*item);
    return items;
}

bool GameManager::CanShowAds() const {
    const AdsManager* a = ads.Get();
    // Needs the player's switch, a manager that has finished starting and the configuration's
    // switch, all at the time of the call.
    return data.AdsEnabled && a && a->isInitializedNow && AdData->AdsEnabled;
}

void GameManager::LoadBannerAd() {
    if (AdsManager* a = ads.Get()) a->LoadBannerAd(true);
}

void GameManager::LoadInterstitialAd() {
    if (AdsManager* a = ads.Get()) a->LoadInterstitialAd(false);
}

void GameManager::LoadRewardedInterstitialAd() {
    if (AdsManager* a = ads.Get()) a->LoadRewardedInterstitialAd();
}

void GameManager::ShowInterstitialAd(bool /*force*/) {
    if (AdsManager* a = ads.Get()) a->ShowInterstitialAd(false);
}

void GameManager::GiveReward(std::function<void()> OnReward, std::function<void()> OnFail) {
    // Without an advert manager the request goes straight to the failure path, so the caller is
    // not left waiting.
    if (AdsManager* a = ads.Get())
        a->LoadRewardedAd(std::move(OnReward), std::move(OnFail));
    else
        AdsManager::NoRewardAvailable(OnFail);
}

void GameManager::ShowRewardedInterstitial(std::function<void()> OnReward, std::function<void()> OnFail,
                                           const std::string& heading, const std::string& description) {
    // With no manager it fails at once. OnFail is tested first because calling an empty
    // std::function throws.
    if (AdsManager* a = ads.Get())
        a->CheckAndShowRI(std::move(OnReward), std::move(OnFail), heading, description);
    else if (OnFail)
        OnFail();
}

void GameManager::HideBanner() {
    if (AdsManager* a = ads.Get()) {
        // Hiding the banner also requests a rewarded interstitial, so callers get both effects.
        a->LoadRewardedInterstitialAd();
        a->HideBannerAd();
    }
}

void GameManager::UpdateRewardedAdViewStatus(bool result) {
    if (AdsManager* a = ads.Get()) a->UpdateRewardedAdView(result);
}

void GameManager::ShowFeedbackForm() {
    if (!feedbackFormManager) return;
    // The answers are filled in when the form asks for them, from the player data at that moment.
    feedbackFormManager->ShowFeedbackForm(
        [this](const std::vector<FeedbackFormEntry>& entries, std::vector<std::string>& answers) {
            PrefillFeedbackEntries(data, entries, answers);
        },
        nullptr);
}

// Appends an answer for the two known questions; other entries add nothing. The player is written
// as one compact line of JSON, with invalid UTF-8 replaced, because the default handling would
// throw.
void GameManager::PrefillFeedbackEntries(const PlayerData& player, const std::vector<FeedbackFormEntry>& entries,
                                         std::vector<std::string>& answers) {
    for (const FeedbackFormEntry& e : entries) {
        if (e.Question == "gameName")
            answers.push_back("Cragline");
        else if (e.Question == "playerData")
            answers.push_back(Engine::ToJson(player).dump(-1, ' ', false, Engine::Json::error_handler_t::replace));
    }
}

}  // namespace Vintrel
