#pragma once
/// An emoji bubble above one player of the badminton match: pops up with a random happy or sad
/// face, stays 2.5 s and shrinks away. A reaction asked for while one is shown is skipped.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class Image;
class RectTransform;
}  // namespace Engine

namespace Vintrel {

class EmojiReactor : public Engine::Component {
public:
    static constexpr const char* TweenId = "Emoji";

    /// The bubble; its object is shown only while a reaction runs.
    Engine::Ref<Engine::RectTransform> emojiRect;
    Engine::Ref<Engine::Image> emojiImg;
    /// Pictures ("art/..."); both lists are required.
    std::vector<std::string> happyEmojis;
    std::vector<std::string> sadEmojis;

    void ShowEmoji(bool happy);

    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Vintrel
