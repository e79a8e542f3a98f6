/*
 * Runs a routine that adds three dots to the loading text and takes them off again, from Start
 * until OnDestroy. One full cycle has seven waits of DotStep, which is 1.4 seconds.
 */
#include "core/SplashManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace Vintrel {
namespace {
const Engine::Registrar<SplashManager> registrar("SplashManager");
constexpr float DotStep = 0.2f;
}  // namespace

void SplashManager::Start() {
    // A second loop would add and remove dots on the same text.
    if (loadingRoutine && IsRoutineRunning(loadingRoutine)) return;
    // Set before the routine starts, because its loop ends as soon as this is false.
    isLoading = true;
    loadingRoutine = StartRoutine(LoadingTxtAnimation());
}

void SplashManager::OnDestroy() {
    Engine::Tweens::Kill("loading");
    isLoading = false;
    StopRoutine(loadingRoutine);
}

Engine::Routine SplashManager::LoadingTxtAnimation() {
    while (isLoading) {
        for (int i = 0; i < 3; ++i) {
            if (loadingTxt) loadingTxt->text += ".";
            co_await Engine::WaitForSeconds(DotStep);
        }
        co_await Engine::WaitForSeconds(DotStep);
        for (int i = 0; i < 3; ++i) {
            // pop_back on an empty string is undefined, and other code may have shortened the text
            // during a wait.
            if (loadingTxt && !loadingTxt->text.empty()) loadingTxt->text.pop_back();
            co_await Engine::WaitForSeconds(DotStep);
        }
    }
}

}  // namespace Vintrel
