// UI layouts are data: the controls and their references come from scene files.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/EngineFixture.h"
#include "support/UIBuilder.h"

using namespace Engine;
using namespace TestSupport;

namespace {

class UISceneTest : public EngineTest {};

TEST_F(UISceneTest, EveryControlIsRegisteredByName) {
    for (const char* name :
         {"Canvas", "RectTransform", "CanvasGroup", "Image", "Text", "Button", "Slider", "Toggle", "ScrollRect",
          "InputField", "RectMask2D", "HorizontalLayoutGroup", "VerticalLayoutGroup"}) {
        // The name has to survive both directions: Create builds the component from the name used
        // in scene files, and NameOf must give the same name back for that object. The null check
        // is an ASSERT because the line after it dereferences c.
        auto c = ComponentRegistry::Create(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(ComponentRegistry::NameOf(*c), name);
    }
}

TEST_F(UISceneTest, TheTestLayoutLoadsWithItsReferencesAndValues) {
    ASSERT_TRUE(Scenes().LoadScene("UITest"));
    Scene* s = Scenes().GetActiveScene();
    auto* slider = s->FindByPath("/Canvas/Panel/MusicVolume")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minValue(), -30);
    EXPECT_EQ(slider->maxValue(), 0);
    EXPECT_TRUE(slider->wholeNumbers());
    EXPECT_EQ(slider->value(), -9);
    // The reference must resolve to the very component in the loaded scene, so pointers are
    // compared and not contents.
    EXPECT_EQ(slider->fillRect.Get(),
              s->FindByPath("/Canvas/Panel/MusicVolume/Fill Area/Fill")->GetComponent<RectTransform>());
    // The fill's right anchor is the value's share of the range: (-9 - -30) / (0 - -30) = 21 / 30
    // = 0.7.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.7f);  // placed from the value on load
    auto* toggle = s->FindByPath("/Canvas/Panel/Vibration")->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->graphic.Get(), s->FindByPath("/Canvas/Panel/Vibration/Checkmark")->GetComponent<Image>());
    auto* panel = s->FindByPath("/Canvas/Panel")->GetComponent<Image>();
    EXPECT_EQ(panel->type, ImageType::Sliced);
    EXPECT_EQ(panel->border.top, 48);
    auto* heading = s->FindByPath("/Canvas/Panel/Heading")->GetComponent<Text>();
    EXPECT_EQ(heading->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(heading->font, FontFace::SansBold);

    // Code wires the buttons; a scripted click by name reaches them.
    int plays = 0;
    s->FindByPath("/Canvas/Panel/Play")->GetComponent<Button>()->onClick.AddListener([&] { ++plays; });
    // The result may be empty when no element of that name is found, so it is asserted before it
    // is dereferenced for the tap.
    auto at = EventSystem::LocateElement("Play");
    ASSERT_TRUE(at);
    Pointer::Tap(*at);
    EXPECT_EQ(plays, 1);
}

TEST_F(UISceneTest, ACopiedElementKeepsItsFieldsAndItsOwnReferences) {
    ASSERT_TRUE(Scenes().LoadScene("UITest"));
    Scene* s = Scenes().GetActiveScene();
    GameObject* original = s->FindByPath("/Canvas/Panel/MusicVolume");
    // The copy goes under the same parent as the original, so its anchored position is measured in
    // the same space and can be compared with the figures from the layout.
    GameObject* copy = Instantiate(original, original->transform().parent());
    ASSERT_NE(copy, nullptr);
    auto* slider = copy->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), -9);
    EXPECT_EQ(slider->minValue(), -30);
    // The copy's fill is its own, not the original's.
    ASSERT_NE(slider->fillRect.Get(), nullptr);
    // A reference that still pointed to the original's fill would pass the null check above but
    // fail here; changing the copy's value would then move the original's bar.
    EXPECT_TRUE(slider->fillRect->transform().IsChildOf(&copy->transform()));
    EXPECT_EQ(copy->GetComponent<RectTransform>()->anchoredPosition, (Vec2{120, -570}));
}

TEST_F(UISceneTest, FieldsRoundTripThroughJson) {
    Scene& scene = NewScene();
    GameObject* go = scene.CreateObject("Box");
    auto* image = go->AddComponent<Image>();
    image->sprite = "art/ui/panel.png";
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillClockwise = false;
    image->fillAmount = 0.3f;
    image->color = {0.5f, 0.25f, 1, 0.75f};
    Json j = ToJson(*image);
    // The JSON has no "type" key, yet other.type must come back as Filled below, so the image type
    // has to travel under a different key.
    EXPECT_FALSE(j.contains("type"));  // "type" belongs to the component's name in files
    Image other;
    // The target is a separate Image attached to no object, so what it holds afterwards comes from
    // the JSON or from its own defaults, not from the image on the Box.
    FromJsonInPlace(j, other);
    EXPECT_EQ(other.sprite, image->sprite);
    EXPECT_EQ(other.type, ImageType::Filled);
    EXPECT_FALSE(other.fillClockwise);
    EXPECT_FLOAT_EQ(other.fillAmount, 0.3f);
    EXPECT_EQ(other.color, image->color);

    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0.4f;
    group->blocksRaycasts = false;
    CanvasGroup g2;
    FromJsonInPlace(ToJson(*group), g2);
    EXPECT_FLOAT_EQ(g2.alpha, 0.4f);
    EXPECT_FALSE(g2.blocksRaycasts);
}

}  // namespace
