/*
 * Shows one reaction at a time by queuing a growing and a shrinking tween together. The bubble
 * object's active flag marks a running reaction: ShowEmoji sets it, and the second tween's
 * completion clears it, which lets the next reaction in.
 */
#include "badminton/EmojiReactor.h"

#include "core/StaticFunctions.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Vintrel {

namespace {
const Engine::Registrar<EmojiReactor> registrar("EmojiReactor");
constexpr float PopSeconds = 0.2f;
constexpr float StaySeconds = 2.5f;
}  // namespace

void EmojiReactor::Fields(Engine::FieldVisitor& f) {
    f("emojiRect", emojiRect);
    f("emojiImg", emojiImg);
    f("happyEmojis", happyEmojis);
    f("sadEmojis", sadEmojis);
}

void EmojiReactor::ShowEmoji(bool happy) {
    Engine::RectTransform* bubble = emojiRect.Get();
    if (!bubble) return;
    Engine::GameObject& bubbleObject = bubble->gameObject();
    if (bubbleObject.activeSelf()) return;
    const std::vector<std::string>& pictures = happy ? happyEmojis : sadEmojis;
    // Checked before the bubble is activated, so an empty list cannot leave it shown and block
    // later requests.
    if (pictures.empty()) {
        Engine::Console::Error("EmojiReactor on " + gameObject().name + " has no " + (happy ? "happy" : "sad") +
                               " emojis");
        return;
    }
    if (Engine::Image* img = emojiImg.Get()) img->sprite = StaticFunctions::GetRandomElement(pictures);
    bubbleObject.SetActive(true);

    Engine::Transform& t = bubble->transform();
    t.SetLocalScale({0, 0, 0});
    Engine::Tweens::Scale(t, 1.0f, PopSeconds)->SetEase(Engine::Ease::InSine)->SetTarget(bubble);
    // The callback runs seconds later, so it holds a reference it can test instead of a plain
    // pointer.
    Engine::Ref<Engine::GameObject> shown = &bubbleObject;
    // The delay counts from now: growth ends at 0.2 s, shrinking starts at 2.5 s and ends at 2.7
    // s.
    Engine::Tweens::Scale(t, 0.0f, PopSeconds)
        ->SetEase(Engine::Ease::OutSine)
        ->SetDelay(StaySeconds)
        ->SetId(TweenId)
        ->SetTarget(bubble)
        ->OnComplete([shown] {
            if (Engine::GameObject* go = shown.Get()) go->SetActive(false);
        });
}

}  // namespace Vintrel
