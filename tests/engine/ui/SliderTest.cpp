/*
 * Checks a slider's value rules, its change callback, the fill and handle it moves, and its
 * response to the pointer. The listener in the fixture appends every reported value to changes, so
 * tests can tell a silent update from a notified one. Values set by code and by dragging are both
 * limited to the range and, in whole-number mode, rounded. The track is centred on a
 * 1080-unit-wide canvas, so it runs from x 140 to 940.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

// A slider 800 units long: a track (the fill area) with a fill, and a handle area with a handle.
class SliderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = std::make_unique<UIBuilder>(NewScene());
        GameObject* root = &ui->Picture("Volume", {0, 0}, {800, 60})->gameObject();
        GameObject* fillArea = ui->Element("Fill Area", {0, 0}, {800, 60}, root);
        // The fill starts with no size of its own; its width comes from the anchors the slider
        // sets.
        fill = ui->Picture("Fill", {0, 0}, {0, 0}, fillArea)->gameObject().GetComponent<RectTransform>();
        GameObject* handleArea = ui->Element("Handle Area", {0, 0}, {800, 60}, root);
        handle = ui->Picture("Handle", {0, 0}, {40, 80}, handleArea)->gameObject().GetComponent<RectTransform>();
        slider = root->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    void TearDown() override {
        ui.reset();
        EngineTest::TearDown();
    }
    /// The screen point at a share of the track's length.
    Vec2 AlongTrack(float t) const { return ui->Screen({540 - 400 + 800 * t, 960}); }

    std::unique_ptr<UIBuilder> ui;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndRoundedWhenWhole) {
    slider->SetMinValue(-30);
    slider->SetMaxValue(0);
    struct Case {
        bool whole;
        float set, expect;
    };
    // The whole-number cases pin rounding to the nearest: -12.4 gives -12, which rounding down
    // would miss, and -12.6 gives -13, which cutting off the fraction would miss. The half at
    // -29.5 goes to -30.
    for (Case c : {Case{false, -12.25f, -12.25f}, Case{false, 5, 0}, Case{false, -80, -30}, Case{true, -12.4f, -12},
                   Case{true, -12.6f, -13}, Case{true, -29.5f, -30}, Case{true, 0.4f, 0}}) {
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expect) << c.set << (c.whole ? " whole" : "");
    }
}

TEST_F(SliderTest, ListenersHearEachChangeOnce) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);  // no change
    slider->SetValue(2);     // clamps to 1
    slider->SetValue(1);     // already 1
    slider->SetValueWithoutNotify(0.25f);
    // The silent 0.25 is absent, although the value itself did change.
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1}));
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);

    // Narrowing the range moves the value into it, and that is a change.
    slider->SetMinValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(changes.back(), 0.5f);
    // Moving the value from 0.25 up to the new minimum is reported exactly once.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(SliderTest, TheFillAndTheHandleFollowTheValue) {
    slider->SetMinValue(-30);
    slider->SetMaxValue(0);
    slider->SetValue(-7.5f);
    // (-7.5 + 30) / 30 = 0.75.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.75f);
    // Both handle anchors sit on the same point, so the handle moves along the track without
    // stretching.
    EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.75f);
    Rect f = fill->CanvasRect();
    EXPECT_NEAR(f.x, 140, 1e-3f);
    EXPECT_NEAR(f.width, 600, 1e-3f);
    EXPECT_NEAR(handle->CanvasRect().center().x, 140 + 600, 1e-3f);
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetTheValue) {
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    // A press alone sets the value, before any movement: 0.32 of a range of 10 is 3.2, rounded to
    // 3.
    Pointer::Press(AlongTrack(0.32f));
    EXPECT_FLOAT_EQ(slider->value(), 3);
    Pointer::MoveTo(AlongTrack(0.5f));
    Pointer::MoveTo(AlongTrack(0.52f));  // rounds to the same whole number: no change
    Pointer::MoveTo(AlongTrack(1.4f));   // beyond the end of the track
    Pointer::Release(AlongTrack(1.4f));
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{3, 5, 10}));

    slider->interactable = false;
    // This press would set the value to 1 if the slider still took input.
    Pointer::Press(AlongTrack(0.1f));
    Pointer::Release(AlongTrack(0.1f));
    EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, AVerticalSliderRunsUpwards) {
    slider->direction = SliderDirection::BottomToTop;
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax.y, 0.25f);
    EXPECT_FLOAT_EQ(handle->anchorMin.y, 0.25f);
    slider->direction = SliderDirection::RightToLeft;
    slider->SetValue(0.5f);
    // From right to left the fill is tied to the right end, so its lower anchor moves to 1 - value
    // while the upper one stays at 1.
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
}

}  // namespace
