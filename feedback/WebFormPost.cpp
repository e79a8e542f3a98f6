/*
 * Carries one form post from sending to its outcome and fades the page around it. Send starts the
 * request and returns at once, its callback fills a result slot, and the owner polls Done before
 * reading Result and passing it to ReportOutcome.
 */
#include "feedback/WebFormPost.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

void WebFormPost::Send(const std::string& url, const Engine::Http::Fields& fields) {
    // Each post gets a slot of its own, shared with its callback: a late answer to an earlier post
    // cannot land in the newer result, and the callback does not need this object alive.
    auto slot = std::make_shared<std::optional<Engine::Http::Response>>();
    result = slot;
    request = Engine::Http::PostForm(url, fields, [slot](const Engine::Http::Response& r) { *slot = r; });
}

void WebFormPost::Cancel() {
    // Zero stands for no request, so calling this before any post, or twice, does nothing.
    if (request && !Done()) Engine::Http::Cancel(request);
    request = 0;
}

bool WebFormPost::ReportOutcome(const Engine::Http::Response& response, Engine::Text* progressTxt) {
    if (!response.Succeeded()) {
        Engine::Console::Warning(response.error);
        return false;
    }
    if (progressTxt) {
        progressTxt->text = ThankYouText;
        progressTxt->gameObject().SetActive(true);
    }
    Engine::Console::Log("Form upload complete!");
    return true;
}

void WebFormPost::Fade(Engine::CanvasGroup* page, float to, bool deactivateAtEnd) {
    if (!page) return;
    // A fade still running (a close, say) must not end by hiding the page just opened.
    Engine::Tweens::Kill(page->Id());
    Engine::Ref<Engine::CanvasGroup> ref(page);
    // Starting from the current alpha avoids a jump: reopening a page half faded out at 0.4 goes
    // from 0.4 to 1.
    auto* tween = Engine::Tweens::Value(page->alpha, to, FadeSeconds,
                                        [ref](float a) {
                                            if (ref) ref->alpha = a;
                                        })
                      ->SetUpdate(true)
                      ->SetTarget(ref);
    if (deactivateAtEnd)
        tween->OnComplete([ref] {
            if (ref) ref->gameObject().SetActive(false);
        });
}

}  // namespace Vintrel
