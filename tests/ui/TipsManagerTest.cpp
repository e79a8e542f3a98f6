/*
 * Checks the tips banner's slides, stay times, queue, loading tips and clearing. The main fixture
 * loads the HUD template and freezes game time; a test then calls ShowTip or ClearTips and lets
 * frames pass on the real-time clock. Watch turns those frames into a timeline of texts,
 * slide-outs and hides, which is compared with times worked out from the length of the text.
 * Expected strings go through the same wrapping function and width as the banner's own. A second,
 * empty fixture loads the banner's separate template without the HUD.
 */
#include <gtest/gtest.h>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/time/Clock.h"
#include "support/EngineFixture.h"
#include "ui/TipsManager.h"

using namespace Engine;
using Vintrel::StaticFunctions;
using Vintrel::TipsManager;

namespace {

constexpr float Dt = 1.0f / 120.0f;
// The frame step again in double, as the unit for tolerances on the double clock.
constexpr double Frame = 1.0 / 120.0;

/// The HUD's tips banner, past its first frame, with the game frozen: tips run on real time.
class TipsManagerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hud = SceneLoader::InstantiateTemplate("templates/HUD.json", NewScene(), nullptr);
        ASSERT_NE(hud, nullptr);
        tips = hud->GetComponentInChildren<TipsManager>();
        ASSERT_NE(tips, nullptr);
        // The first frame runs at normal speed, and game time stops only after it.
        StepFrames(1, Dt);
        Time().SetTimeScale(0);
    }
    GameObject& Banner() const { return tips->tipsCanvasGroup->gameObject(); }
    bool BannerShown() const { return Banner().activeInHierarchy(); }
    // 0 is the resting place and Height() is fully above it, so a slide in falls towards 0 and a
    // slide out rises from it.
    float BannerY() const { return tips->tipsCanvasGroup->anchoredPosition.y; }
    float Height() const { return tips->tipsCanvasGroup->rect().height; }
    const std::string& Shown() const { return tips->tipsTxt->text; }
    // The width comes from the loaded banner, so expected texts stay right if the template changes
    // it.
    std::string Wrapped(const std::string& s) const {
        return StaticFunctions::ClampCharacters(s, tips->maxCharactersPerLine);
    }
    bool LoadingShown() const { return tips->loadingUI->activeSelf(); }
    double Now() const { return Time().RealTimeSinceStart(); }

    /// What the banner did, frame by frame: when each text appeared, and when the banner went.
    struct Timeline {
        std::vector<std::pair<std::string, double>> shown;
        std::vector<double> hidden, slideOutStarts;
    };
    // Runs the frames itself and compares the state after each one with the state before. Events
    // are therefore known to within about a frame, which is why the tests allow two. A text
    // already on screen at the start is not reported as shown.
    Timeline Watch(double seconds) {
        Timeline t;
        bool wasShown = BannerShown();
        std::string lastText = wasShown ? Shown() : "";
        float lastY = BannerY();
        double end = Now() + seconds;
        // The tiny margin keeps rounding in the summed clock from adding one more frame.
        while (Now() < end - 1e-9) {
            Loop().Frame(Dt);
            bool shown = BannerShown();
            // A text counts as new when the banner comes up or when the text changes while the
            // banner stays visible.
            if (shown && (!wasShown || Shown() != lastText)) t.shown.emplace_back(Shown(), Now());
            // A slide out begins on the frame where the banner leaves exactly 0 upwards. One
            // already under way when the watch starts is not recorded.
            if (shown && wasShown && lastY == 0 && BannerY() > 0) t.slideOutStarts.push_back(Now());
            if (!shown && wasShown) t.hidden.push_back(Now());
            wasShown = shown;
            lastText = shown ? Shown() : "";
            lastY = BannerY();
        }
        return t;
    }

    GameObject* hud = nullptr;
    TipsManager* tips = nullptr;
};

TEST_F(TipsManagerTest, TheFirstLiveInstanceRegisters) {
    EXPECT_EQ(TipsManager::Instance, tips);
    // The second HUD goes into the same scene while the first is alive, and the first keeps the
    // registration.
    GameObject* second = SceneLoader::InstantiateTemplate("templates/HUD.json", *hud->scene(), nullptr);
    StepFrames(1, Dt);
    EXPECT_EQ(TipsManager::Instance, tips);
    Scenes().Destroy(hud);
    StepFrames(1, Dt);
    // The second HUD is still alive at this point, yet it does not take over. The place stays
    // empty until a newly loaded one registers.
    EXPECT_EQ(TipsManager::Instance, nullptr) << "a destroyed instance unregisters";
    // The scene is reached through the second HUD, because the first has just been destroyed.
    GameObject* third = SceneLoader::InstantiateTemplate("templates/HUD.json", *second->scene(), nullptr);
    StepFrames(1, Dt);
    EXPECT_EQ(TipsManager::Instance, third->GetComponentInChildren<TipsManager>());
}

// The stay is counted from the ShowTip call, so it includes the slide in: 53 characters give a
// slide out at 5.3 s and a hidden banner at 5.5 s.
TEST_F(TipsManagerTest, ATipSlidesInWrappedAndStaysATenthOfASecondPerCharacter) {
    const std::string text = "Swing back and forth a few times before a long reach.";  // 53 characters
    ASSERT_EQ(text.size(), 53u);
    double start = Now();
    tips->ShowTip(text, false);
    EXPECT_TRUE(BannerShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Shown(), Wrapped(text));
    // Wrapped text ends with a line break, so a first break at the very last position would mean a
    // single line.
    EXPECT_NE(Shown().find('\n'), Shown().size() - 1) << "long enough to take two lines";
    EXPECT_FLOAT_EQ(BannerY(), Height()) << "starts just above its resting place";
    StepSeconds(0.25, Dt);
    EXPECT_GT(BannerY(), 0);
    EXPECT_LT(BannerY(), Height());
    StepSeconds(0.3, Dt);
    EXPECT_FLOAT_EQ(BannerY(), 0);

    // About 0.55 s have passed by now, so six more seconds reach well beyond the end at 5.5 s.
    Timeline t = Watch(6);
    ASSERT_EQ(t.slideOutStarts.size(), 1u);
    EXPECT_NEAR(t.slideOutStarts[0] - start, 5.3, 2 * Frame);
    ASSERT_EQ(t.hidden.size(), 1u);
    EXPECT_NEAR(t.hidden[0] - start, 5.5, 2 * Frame) << "a 0.2 s slide out";
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(tips->tipsRoutine) << "idle again once the queue is empty";
}

TEST_F(TipsManagerTest, QueuedTipsFollowOneAnotherWithAGap) {
    const std::string a = "Swing to reach.", b = "Mind the ice.", c = "Stars!";  // 1.5 s, 1.3 s, 0.6 s
    double start = Now();
    tips->ShowTip(a, false);
    tips->ShowTip(b, false);
    tips->ShowTip(c, false);
    EXPECT_EQ(tips->tips.size(), 2u) << "the first is on screen, two wait";
    Timeline t = Watch(6);
    // The first tip was already up when the watch began, so two new texts are expected but three
    // hides.
    ASSERT_EQ(t.shown.size(), 2u);
    EXPECT_EQ(t.shown[0].first, Wrapped(b));
    EXPECT_EQ(t.shown[1].first, Wrapped(c));
    // Each tip's turn: its stay, then the next one 0.5 s after the slide out begins.
    EXPECT_NEAR(t.shown[0].second - start, 1.5 + 0.5, 2 * Frame);
    // Traced through: the first tip leaves at 1.5 s and is gone at 1.7 s, the second comes at 2.0
    // s and leaves at 3.3 s, and the third comes at 3.8 s and is gone at 4.6 s.
    EXPECT_NEAR(t.shown[1].second - start, 1.5 + 0.5 + 1.3 + 0.5, 2 * Frame);
    ASSERT_EQ(t.hidden.size(), 3u) << "each slides out before the next slides in";
    EXPECT_NEAR(t.hidden[0] - start, 1.5 + 0.2, 2 * Frame);
    EXPECT_NEAR(t.hidden[1] - start, 2.0 + 1.3 + 0.2, 2 * Frame);
    EXPECT_NEAR(t.hidden[2] - start, 3.8 + 0.6 + 0.2, 2 * Frame);
    EXPECT_TRUE(tips->tips.empty());
}

// No characters means no stay, so just the 0.2 s slide out remains. The banner still shows right
// after the call.
TEST_F(TipsManagerTest, AnEmptyTipSlidesOutAtOnce) {
    double start = Now();
    tips->ShowTip("", false);
    EXPECT_TRUE(BannerShown());
    Timeline t = Watch(1);
    ASSERT_EQ(t.hidden.size(), 1u);
    EXPECT_NEAR(t.hidden[0] - start, 0.2, 3 * Frame);
}

TEST_F(TipsManagerTest, ALoadingTipReplacesTheTextInPlaceDropsTheQueueAndStays) {
    tips->ShowTip("The first tip of the level.", false);
    tips->ShowTip("Never shown.", false);
    // The slide in is over by 0.6 s, and the 27 characters keep the tip at rest until 2.7 s, so
    // the loading tip arrives while the banner stands still.
    StepSeconds(0.6, Dt);
    ASSERT_FLOAT_EQ(BannerY(), 0);

    tips->ShowTip("Loading the next climb", true);
    EXPECT_TRUE(LoadingShown());
    EXPECT_EQ(Shown(), Wrapped("Loading the next climb"));
    EXPECT_TRUE(tips->tips.empty());
    EXPECT_FALSE(tips->tipsRoutine);
    // By its length alone the loading text would leave after 2.2 s, so 20 s shows that no stay
    // time applies to it.
    Timeline t = Watch(20);
    EXPECT_TRUE(t.shown.empty()) << "no new slide-in and no queued tip";
    EXPECT_TRUE(t.hidden.empty()) << "stays until cleared";
    EXPECT_FLOAT_EQ(BannerY(), 0);

    tips->ClearTips();
    EXPECT_FALSE(BannerShown()) << "cleared at once";
}

TEST_F(TipsManagerTest, AnOrdinaryTipAfterALoadingTipTakesOverAndEnds) {
    tips->ShowTip("Loading", true);
    StepSeconds(0.6, Dt);
    double start = Now();
    tips->ShowTip("Go!", false);  // 0.3 s
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Shown(), Wrapped("Go!"));
    EXPECT_FLOAT_EQ(BannerY(), 0) << "replaced in place";
    Timeline t = Watch(2);
    ASSERT_EQ(t.hidden.size(), 1u);
    // The banner is already in place, so the time is 0.3 s of stay plus the 0.2 s slide out.
    EXPECT_NEAR(t.hidden[0] - start, 0.5, 2 * Frame);
}

TEST_F(TipsManagerTest, ALoadingTipDuringASlideOutOnlyReplacesTheTextAndTheBannerStillGoes) {
    tips->ShowTip("Short tip.", false);  // 1 s
    // Ten characters put the slide out between 1.0 s and 1.2 s, so 1.1 s falls in the middle of
    // it.
    StepSeconds(1.1, Dt);
    float y = BannerY();
    ASSERT_GT(y, 0) << "on its way out";
    ASSERT_LT(y, Height());
    double start = Now();
    tips->ShowTip("Loading", true);
    EXPECT_EQ(Shown(), Wrapped("Loading")) << "the text changes in place";
    EXPECT_TRUE(LoadingShown());
    Loop().Frame(Dt);
    EXPECT_GT(BannerY(), y) << "the slide out goes on, it does not turn back";
    Timeline t = Watch(3);
    EXPECT_TRUE(t.shown.empty()) << "no slide-in brings it back";
    ASSERT_EQ(t.hidden.size(), 1u);
    // About half of the slide is left when the text changes, so a full 0.2 s would mean that it
    // had started over.
    EXPECT_LT(t.hidden[0] - start, 0.2) << "gone when its slide out ends";
    EXPECT_FALSE(LoadingShown()) << "the indicator goes with the banner";

    tips->ShowTip("Next.", false);
    EXPECT_TRUE(BannerShown());
    EXPECT_FLOAT_EQ(BannerY(), Height()) << "a later tip slides in anew";
}

TEST_F(TipsManagerTest, ClearingDuringASlideHidesAtOnceForGood) {
    tips->ShowTip("A tip that is cut short.", false);
    tips->ShowTip("And one that waits.", false);
    // At 0.2 s the first tip is still sliding in, so clearing has to stop a movement as well as
    // empty the queue.
    StepSeconds(0.2, Dt);
    tips->ClearTips();
    EXPECT_FALSE(BannerShown());
    EXPECT_TRUE(tips->tips.empty());
    // Without the clearing, the waiting tip would have come up about 2.9 s after the first call,
    // well inside this watch.
    Timeline t = Watch(5);
    EXPECT_TRUE(t.shown.empty()) << "neither the slide nor the queue brings it back";

    tips->ShowTip("A fresh one.", false);
    EXPECT_TRUE(BannerShown());
    EXPECT_FLOAT_EQ(BannerY(), Height()) << "slides in anew from the top";
}

// Length is counted in UTF-16 units and not in bytes: the accented letter takes two bytes but
// counts once, making 0.4 s for the word, and the four-byte emoji counts twice.
TEST_F(TipsManagerTest, StayTimeCountsCharactersAsThePhoneDoes) {
    EXPECT_FLOAT_EQ(TipsManager::StaySeconds(""), 0);
    EXPECT_FLOAT_EQ(TipsManager::StaySeconds("Forty characters of tip text, give or ta"), 4.0f);
    EXPECT_FLOAT_EQ(TipsManager::StaySeconds("caf\xC3\xA9"), 0.4f) << "an accented letter is one character";
    EXPECT_FLOAT_EQ(TipsManager::StaySeconds("\xF0\x9F\x8C\x9F"), 0.2f) << "an emoji is a surrogate pair";
}

class TipsBannerTemplateTest : public TestSupport::EngineTest {};

TEST_F(TipsBannerTemplateTest, StandsAloneForScenesWithoutTheHud) {
    GameObject* root = SceneLoader::InstantiateTemplate("templates/TipsBanner.json", NewScene(), nullptr);
    ASSERT_NE(root, nullptr);
    StepFrames(1, Dt);
    ASSERT_NE(TipsManager::Instance, nullptr);
    TipsManager::Instance->ShowTip("Level Locked", false);
    EXPECT_TRUE(TipsManager::Instance->tipsCanvasGroup->gameObject().activeSelf());
    // Even a single line ends with a line break once it is wrapped.
    EXPECT_EQ(TipsManager::Instance->tipsTxt->text, "Level Locked\n");
}

}  // namespace
