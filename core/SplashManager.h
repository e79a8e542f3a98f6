#pragma once
/// Animates the dots of the splash screen's loading text until the splash scene is left.
#include "engine/core/Component.h"

namespace Engine {
class Text;
}

namespace Vintrel {

class SplashManager : public Engine::Component {
public:
    Engine::Ref<Engine::Text> loadingTxt;
    Engine::RoutineHandle loadingRoutine;
    bool isLoading = false;

    void Start() override;
    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override { f("loadingTxt", loadingTxt); }

private:
    Engine::Routine LoadingTxtAnimation();
};

}  // namespace Vintrel
