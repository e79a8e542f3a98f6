#pragma once
/// The game's one modal message box: a dimmed full-screen tint over a box with an optional
/// heading, a message, an optional picture or loading spinner, an optional text input, up to two
/// answer buttons and a close button. Showing a message while another is open (or closing)
/// replaces it at once; there is no queue. Every animation runs on real time, so the box works
/// while the game is paused.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PopUpData.h"

namespace Vintrel {

class PopUp : public Engine::Component {
public:
    /// The dimming image; its object is the root of the whole pop-up (active = shown).
    Engine::Ref<Engine::Image> Tint;
    /// The box, scaled in and out.
    Engine::Ref<Engine::RectTransform> Holder;
    Engine::Ref<Engine::Button> CloseBtn;
    /// Optional picture; its parent is the picture area.
    Engine::Ref<Engine::Image> InfoImage;
    /// Radial-fill spinner inside the picture area.
    Engine::Ref<Engine::Image> LoadingImage;
    Engine::Ref<Engine::Text> InfoTxt;
    Engine::Ref<Engine::Text> YesTxt;
    Engine::Ref<Engine::Text> NoTxt;
    /// Its parent is the heading line.
    Engine::Ref<Engine::Text> HeadingText;
    Engine::Ref<Engine::InputField> inputField;
    /// Its parent is the row of answer buttons.
    Engine::Ref<Engine::Button> YesBtn;
    Engine::Ref<Engine::Button> NoBtn;
    Engine::Color tintColor = Engine::Color::Black();

    static PopUp* i;
    Engine::Vec2 startPos;

    /// Registers the first instance and wires the close button (with press feedback).
    void Init();

    /// Shows a message on the registered instance (nothing when there is none). Texts left as
    /// none hide their line; `yesText` / `NoText` given but empty hide their button and still
    /// show the row. `loadingType` shows the spinner instead of a picture; `requireInput` shows
    /// the text input and hands its text to `OnInputSubmitted` when the answer button is pressed.
    /// `registerBack` has no effect.
    /// Longest texts shown (characters); longer ones end in "…". Enough for any message the
    /// box has room for at its smallest text size.
    static constexpr size_t MaxMessageChars = 600;
    static constexpr size_t MaxHeadingChars = 60;
    static constexpr size_t MaxButtonChars = 24;

    static void ShowPopUp(const std::string& message, const std::string& infoSprite = "",
                          std::function<void()> YesAction = nullptr, std::optional<std::string> yesText = std::nullopt,
                          std::function<void()> NoAction = nullptr, std::optional<std::string> NoText = std::nullopt,
                          bool canClose = true, std::optional<std::string> HeadingTxt = std::nullopt,
                          bool loadingType = false, bool registerBack = false, bool requireInput = false,
                          std::function<void(const std::string&)> OnInputSubmitted = nullptr);
    /// Shows a record; its answer button opens `redirectURL` (when set) after closing the box.
    static void ShowPopUp(const PopUpData& data);
    /// Closes the registered instance's box.
    static void Close();

    void ClosePop();
    /// Shown, opening or closing.
    bool IsShown() const;

    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    void ShowPopUpNow(const std::string& message, const std::string& infoSprite, std::function<void()> YesAction,
                      const std::optional<std::string>& yesText, std::function<void()> NoAction,
                      const std::optional<std::string>& NoText, bool canClose,
                      const std::optional<std::string>& HeadingTxt, bool loadingType, bool requireInput,
                      std::function<void(const std::string&)> OnInputSubmitted);
    void SetTintAlpha(float alpha);
    void StartSpinner();
};

}  // namespace Vintrel
