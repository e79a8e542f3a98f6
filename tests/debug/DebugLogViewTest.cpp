#include <gtest/gtest.h>

#include "core/Logger.h"
#include "debug/DebugLogView.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using Vintrel::DebugLogView;

namespace {

class DebugLogViewTest : public TestSupport::EngineTest {};

TEST_F(DebugLogViewTest, TailKeepsTheLastLinesWithoutTheLeadingBreak) {
    struct Case {
        const char* log;
        int lines;
        const char* expected;
    };
    const Case cases[] = {
        {"", 3, ""},
        {"\na\nb\nc", 2, "b\nc"},
        {"\na\nb\nc", 3, "a\nb\nc"},
        {"\na\nb\nc", 10, "a\nb\nc"},
        {"\na\n\nc", 2, "\nc"},  // an empty record is a line too
        {"plain", 1, "plain"},
        {"\na\nb", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DebugLogView::Tail(c.log, c.lines), c.expected) << c.log << " / " << c.lines;
}

TEST_F(DebugLogViewTest, TheLabelFollowsTheRegisteredLoggerWhileActive) {
    TestSupport::UIBuilder ui(NewScene());
    auto* logger = ui.root->AddComponent<Vintrel::Logger>();
    logger->Init();
    Engine::GameObject* area = ui.Element("LogRect", {0, 0}, {800, 400});
    auto* text = area->AddComponent<Engine::Text>();
    auto* view = area->AddComponent<DebugLogView>();
    view->logTxt = text;
    view->maxLines = 2;
    Vintrel::Logger::LogInfo("one");
    Vintrel::Logger::LogInfo("two");
    Vintrel::Logger::LogInfo("three");
    StepFrames(1);
    EXPECT_EQ(text->text, "two\nthree");
    area->SetActive(false);
    Vintrel::Logger::LogInfo("four");
    StepFrames(1);
    EXPECT_EQ(text->text, "two\nthree") << "a hidden log area does no work";
    area->SetActive(true);
    EXPECT_EQ(text->text, "three\nfour") << "brought up to date when shown";
}

}  // namespace
