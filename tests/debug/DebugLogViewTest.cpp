// The debug log area: a window onto the whole log that shows the newest lines, scrolls back to
// every record by dragging, holds still while scrolled back, and does nothing while hidden.
#include <gtest/gtest.h>

#include <string>

#include "core/Logger.h"
#include "debug/DebugLogView.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using Vintrel::DebugLogView;
using Vintrel::Logger;

namespace {

// The logger sits on the UI root, and the view on the log area writes to two labels, one for the
// lines and one for the position. The records go in through the logger's static calls, and the
// view finds them by itself.
class DebugLogViewTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<TestSupport::UIBuilder>(NewScene());
        logger = ui->root->AddComponent<Logger>();
        logger->Init();
        area = &ui->Picture("LogRect", {0, 0}, {900, 600}, nullptr, Engine::Color{0, 0, 0, 0.7f})->gameObject();
        GameObject* label = ui->Element("LogText", {0, 0}, {860, 560}, area);
        text = label->AddComponent<Engine::Text>();
        text->fontSize = 28;
        position = ui->Element("LogPosition", {300, 260}, {300, 40}, area)->AddComponent<Engine::Text>();
        view = area->AddComponent<DebugLogView>();
        view->logTxt = text;
        view->positionTxt = position;
        // With five lines shown and n records, the view at the newest shows n - 4 to n, and the
        // furthest it can scroll back is n - 5.
        view->maxLines = 5;
    }
    using GameObject = Engine::GameObject;
    // Both ends are included, so 1 to 60 logs sixty records.
    static void LogLines(int from, int to) {
        for (int k = from; k <= to; ++k) Logger::LogInfo("record " + std::to_string(k));
    }
    /// "record a" to "record b", one a line.
    static std::string Lines(int a, int b) {
        std::string out;
        // The newline goes before each line but the first, so the result has no trailing break and
        // can be compared with the whole label text.
        for (int k = a; k <= b; ++k) out += (k == a ? "" : "\n") + std::string("record ") + std::to_string(k);
        return out;
    }

    std::unique_ptr<TestSupport::UIBuilder> ui;
    Logger* logger = nullptr;
    GameObject* area = nullptr;
    Engine::Text* text = nullptr;
    Engine::Text* position = nullptr;
    DebugLogView* view = nullptr;
};

TEST_F(DebugLogViewTest, EveryRecordStaysReachableAndTheNewestShowFirst) {
    LogLines(1, 60);
    // The view picks up new records during a frame, so each batch needs a step before its text is
    // checked.
    StepFrames(1);
    EXPECT_EQ(view->LineCount(), 60) << "nothing is trimmed";
    EXPECT_EQ(text->text, Lines(56, 60));
    EXPECT_EQ(position->text, "") << "no position while at the newest lines";

    struct Case {
        int scrollBy;
        int expectedBack;
        int first, last;
    };
    // The cases build on each other, as one view keeps its place between them: 1, then 1 + 30 =
    // 31, then 131 held at 60 - 5 = 55, then 45, then 0. The last line shown is 60 minus that
    // distance.
    const Case cases[] = {
        {1, 1, 55, 59},     // one line back
        {30, 31, 25, 29},   // further back
        {100, 55, 1, 5},    // past the oldest: stops at the first record
        {-10, 45, 11, 15},  // towards the newest again
        {-999, 0, 56, 60},  // back at the newest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrollBy);
        view->ScrollBy(c.scrollBy);
        EXPECT_EQ(view->ScrollBack(), c.expectedBack);
        EXPECT_EQ(text->text, Lines(c.first, c.last));
        if (c.expectedBack > 0) {
            EXPECT_EQ(position->text, "Lines " + std::to_string(c.first) + "-" + std::to_string(c.last) + " of 60");
        }
    }
}

TEST_F(DebugLogViewTest, ScrolledBackItHoldsItsLinesAsRecordsArriveAndAtTheNewestItFollows) {
    LogLines(1, 30);
    StepFrames(1);
    view->ScrollBy(10);
    // Ten back from 30 puts record 20 on the bottom line and 16 on the top one.
    ASSERT_EQ(text->text, Lines(16, 20));
    LogLines(31, 40);
    StepFrames(1);
    EXPECT_EQ(text->text, Lines(16, 20)) << "the lines being read stay put";
    // The distance is counted from the newest record, so it has to grow with each arrival to hold
    // the same lines: 10 + 10 new ones = 20, and 40 - 20 is still record 20.
    EXPECT_EQ(view->ScrollBack(), 20);
    EXPECT_EQ(position->text, "Lines 16-20 of 40");

    view->ScrollBy(-20);
    LogLines(41, 42);
    StepFrames(1);
    EXPECT_EQ(text->text, Lines(38, 42)) << "following the newest again";
}

TEST_F(DebugLogViewTest, AFingerDraggingDownBringsOlderLinesInAndDraggingUpReturns) {
    LogLines(1, 40);
    StepFrames(1);
    float lineHeight = view->LineHeight();
    ASSERT_GT(lineHeight, 20);
    // Window pixels per canvas unit: the canvas is 1080 units wide.
    float scale = static_cast<float>(ui->Screen({1, 0}).x - ui->Screen({0, 0}).x);
    Engine::Vec2 start = ui->CenterOf(area);
    namespace P = TestSupport::Pointer;
    P::Press(start);
    // Window y grows downwards, so adding to it drags down. Each target is measured from the start
    // point, which keeps rounding errors from adding up over the eight moves.
    for (int step = 1; step <= 8; ++step) P::MoveTo(start + Engine::Vec2{0, step * lineHeight * scale});
    EXPECT_EQ(view->ScrollBack(), 8) << "eight lines down, eight lines back";
    EXPECT_EQ(text->text, Lines(28, 32));
    P::Release(start + Engine::Vec2{0, 8 * lineHeight * scale});
    // One more frame after the release shows that the list does not drift on.
    P::Frame();
    EXPECT_EQ(view->ScrollBack(), 8) << "stays where the finger left it";

    P::Press(start);
    P::MoveTo(start - Engine::Vec2{0, 3 * lineHeight * scale});
    // The first move takes the distance from 8 to 5; this one would take it far below zero, where
    // it is held at 0.
    P::MoveTo(start - Engine::Vec2{0, 30 * lineHeight * scale});
    P::Release(start - Engine::Vec2{0, 30 * lineHeight * scale});
    EXPECT_EQ(view->ScrollBack(), 0) << "up as far as the newest, no further";
    EXPECT_EQ(text->text, Lines(36, 40));
}

TEST_F(DebugLogViewTest, AHiddenLogAreaDoesNoWorkAndIsBroughtUpToDateWhenShown) {
    LogLines(1, 3);
    StepFrames(1);
    EXPECT_EQ(text->text, Lines(1, 3));
    area->SetActive(false);
    LogLines(4, 9);
    StepFrames(1);
    // A frame has passed with six new records, yet the hidden label keeps its old text.
    EXPECT_EQ(text->text, Lines(1, 3));
    area->SetActive(true);
    // No frame is stepped after showing the area, so becoming active must itself refresh the text.
    EXPECT_EQ(text->text, Lines(5, 9));
}

TEST_F(DebugLogViewTest, ANewLoggerStartsTheViewAgain) {
    LogLines(1, 12);
    StepFrames(1);
    view->ScrollBy(4);
    logger->Init();  // clears its on-screen log
    Logger::LogInfo("fresh");
    StepFrames(1);
    // The count falls from 12 to 1, and the scroll distance of 4 from the old log must not be
    // carried over into the new one.
    EXPECT_EQ(view->LineCount(), 1);
    EXPECT_EQ(view->ScrollBack(), 0);
    EXPECT_EQ(text->text, "fresh");
}

}  // namespace
