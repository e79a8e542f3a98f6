#pragma once
/// A slider: a value in [minValue, maxValue], optionally whole numbers, set by pressing or
/// dragging along its track. The fill rectangle stretches from the start to the value and the
/// handle sits at the value. onValueChanged runs once for each change of the value.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace Engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider final : public Selectable, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    float minValue() const { return minimum; }
    float maxValue() const { return maximum; }
    bool wholeNumbers() const { return whole; }
    /// Changing the range or the rounding re-clamps the value (and reports a change).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    float value() const { return current; }
    /// Clamps (and rounds) the value; runs the listeners when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void Fields(FieldVisitor& f) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);

    float minimum = 0;
    float maximum = 1;
    bool whole = false;
    float current = 0;
};

}  // namespace Engine
