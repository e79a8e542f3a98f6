/*
 * Checks that a label is filled with the application's version, first on a label built by hand and
 * then in the real title scene.
 */
#include <gtest/gtest.h>

#include "app/GameVersion.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/TitleGame.h"
#include "support/UIBuilder.h"
#include "world/VersionNumber.h"

namespace {

class VersionNumberTest : public TestSupport::EngineTest {};

TEST_F(VersionNumberTest, TheLabelShowsTheApplicationVersionFromItsFirstFrame) {
    TestSupport::UIBuilder ui(NewScene());
    Engine::GameObject* label = ui.Element("Version", {0, 0}, {400, 60});
    auto* text = label->AddComponent<Engine::Text>();
    // A placeholder that tells an untouched label from a filled one.
    text->text = "v?";
    auto* version = label->AddComponent<Vintrel::VersionNumber>();
    version->versionTxt = text;
    EXPECT_EQ(text->text, "v?") << "not before its first frame";
    StepFrames(1);
    EXPECT_EQ(text->text, Vintrel::ApplicationVersion());
    // Also compared with the build's own constant, so a wrong value returned by the function
    // cannot pass by matching itself.
    EXPECT_EQ(text->text, CRAGLINE_VERSION);
}

}  // namespace

namespace {

class TitleVersionTest : public TestSupport::TitleGame {};

TEST_F(TitleVersionTest, TheMainMenuShowsTheVersionInItsCorner) {
    WriteReturningPlayer(0);
    ASSERT_TRUE(BootInto("Title"));
    auto* label = FindComponent<Engine::Text>("Version");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, Vintrel::ApplicationVersion());
    // The right text on a hidden label would not be enough.
    EXPECT_TRUE(ActiveInHierarchy("Version"));
}

}  // namespace
