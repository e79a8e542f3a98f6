/*
 * Checks what an animation can trigger: a named effect, footsteps, enter and exit events, and
 * calls by method name. The fixture gives an AudioManager one source and two clip names, then puts
 * AnimationFunctions on an object of its own. Sound is checked by counting one-shots on a source
 * or by listening to the output and measuring one tone. Events are checked through a small
 * component registered under a scene name.
 */
#include <gtest/gtest.h>

#include "core/AudioManager.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ui/AnimationFunctions.h"

using namespace Engine;
using Vintrel::AnimationFunctions;
using Vintrel::AudioManager;

namespace {

// Counts its calls instead of holding a flag, so a test can tell two raises from one.
class Lamp : public Component {
public:
    int on = 0;
    void Switch() { ++on; }
};
// Both registrations are namespace-scope objects, so the name "TestLamp.Switch" is known before a
// test raises an event that uses it.
const Registrar<Lamp> registrar("TestLamp");
const SceneMethod<Lamp> switchMethod("TestLamp", "Switch", &Lamp::Switch);

class AnimationFunctionsTest : public TestSupport::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        fx = NewSource();
        auto* manager = scene->CreateObject("AudioManager")->AddComponent<AudioManager>();
        manager->sources.push_back(fx);
        manager->Init({"blip", "tone660"});
        functions = scene->CreateObject("Animated")->AddComponent<AnimationFunctions>();
    }
    AudioSource* fx = nullptr;
    AnimationFunctions* functions = nullptr;
};

TEST_F(AnimationFunctionsTest, PlaySoundPlaysTheNamedEffectAtItsVolumeWithoutPitchChange) {
    fx->SetPitch(1.3f);
    functions->audioToPlay = {"tone660", 0.4f, true, 1};
    functions->PlaySound();
    EXPECT_EQ(fx->OneShotCount(), 1);
    EXPECT_FLOAT_EQ(fx->pitch(), 1.3f) << "the source keeps its pitch";
    float level = TestSupport::ToneLevel(Listen(0.1f), Rate, 660);
    // The first one-shot is stopped before the second is played, so the two are not mixed in the
    // next measurement.
    fx->Stop();
    Settle();
    functions->audioToPlay.volume = 1;
    functions->PlaySound();
    float full = TestSupport::ToneLevel(Listen(0.1f), Rate, 660);
    // Dividing by the full-volume level cancels any gain common to both runs, leaving 0.4 / 1 =
    // 0.4.
    EXPECT_NEAR(level / full, 0.4f, 0.05f);
}

TEST_F(AnimationFunctionsTest, FootstepsOverlapOnTheirOwnSource) {
    AudioSource* feet = NewSource();
    functions->footstepSource = feet;
    functions->footstepSounds = {AudioClip::Load("blip"), AudioClip::Load("tone440")};
    functions->PlayFootStepSound();
    functions->PlayFootStepSound();
    EXPECT_EQ(feet->OneShotCount(), 2);
    // The manager's source stays at zero, which shows that steps go to footstepSource alone.
    EXPECT_EQ(fx->OneShotCount(), 0);
    functions->footstepSounds.clear();
    functions->PlayFootStepSound();
    EXPECT_EQ(feet->OneShotCount(), 2) << "no clips, no step";
}

TEST_F(AnimationFunctionsTest, EnterAndExitRaiseTheirOwnEvents) {
    auto* enterLamp = scene->CreateObject("Enter")->AddComponent<Lamp>();
    auto* exitLamp = scene->CreateObject("Exit")->AddComponent<Lamp>();
    functions->OnAnimationEnter.calls.push_back({&enterLamp->gameObject(), "TestLamp.Switch", nullptr});
    functions->OnAnimationExit.calls.push_back({&exitLamp->gameObject(), "TestLamp.Switch", nullptr});
    // Raising enter twice and exit once gives unequal counts, 2 and 1, so swapped events would
    // show.
    functions->OnAnimationEnterEvent();
    functions->OnAnimationEnterEvent();
    functions->OnAnimationExitEvent();
    EXPECT_EQ(enterLamp->on, 2);
    EXPECT_EQ(exitLamp->on, 1);
}

TEST_F(AnimationFunctionsTest, AnimationEventsReachTheOperationsByName) {
    functions->audioToPlay = {"blip", 1, false, 1};
    EXPECT_TRUE(SceneMethods::Call(functions->gameObject(), "AnimationFunctions.PlaySound", nullptr));
    EXPECT_EQ(fx->OneShotCount(), 1);
    EXPECT_TRUE(SceneMethods::Call(functions->gameObject(), "AnimationFunctions.ResetRigidBody", nullptr))
        << "no body: nothing to do, but the call is known";
}

}  // namespace
