#pragma once
/// What the feedback form and the rating survey share: one post of form fields to a web form,
/// how its outcome shows on the page, the real-time fades of the whole page, and the texts of
/// that flow.
#include <memory>
#include <optional>
#include <string>

#include "engine/http/Http.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Vintrel {

/// One form post under way. Its result arrives on the game thread; a routine awaits `Done()`.
class WebFormPost {
public:
    static constexpr float FadeSeconds = 0.3f;
    /// Real time between the end of a post and the review page.
    static constexpr float ReviewDelaySeconds = 1.0f;
    static constexpr const char* PleaseWaitText = "Please Wait!";
    static constexpr const char* ThankYouText = "Thank You! Your response has been Submitted";

    /// Sends `fields` in order as "application/x-www-form-urlencoded". The values travel only in
    /// the body and are never logged.
    void Send(const std::string& url, const Engine::Http::Fields& fields);
    /// True once the result has arrived.
    bool Done() const { return result && result->has_value(); }
    /// The result; only once `Done()`.
    const Engine::Http::Response& Result() const { return **result; }
    /// Drops a request still under way; its result never arrives.
    void Cancel();

    /// Success: the thank-you line, shown on `progressTxt`, and "Form upload complete!" on the
    /// console. Failure: the request's error text on the console only. Returns whether it succeeded.
    static bool ReportOutcome(const Engine::Http::Response& response, Engine::Text* progressTxt);
    /// Fades the page's alpha to `to` over FadeSeconds of real time, replacing a fade still
    /// running; with `deactivateAtEnd` the page's object is hidden when the fade ends.
    static void Fade(Engine::CanvasGroup* page, float to, bool deactivateAtEnd);

private:
    std::shared_ptr<std::optional<Engine::Http::Response>> result;
    Engine::Http::RequestId request = 0;
};

}  // namespace Vintrel
