// The follow camera hearing the real climber spawn: it follows the climber's first child, or
// nothing when the scene turns following off.
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "gameplay/PlayerHandController.h"
#include "support/ClimbFixture.h"
#include "world/SmoothFollow2D.h"

using namespace Engine;
using Vintrel::PlayerHandController;
using Vintrel::SmoothFollow2D;

namespace {

class SmoothFollow2DClimberTest : public TestSupport::ClimbFixture {};

TEST_F(SmoothFollow2DClimberTest, TheRigFollowsTheSpawnedClimberOnlyWhenFollowPlayerIsOn) {
    // Each setting gets a freshly loaded scene, so a target set in the first round can't carry
    // over into the second.
    for (bool followPlayer : {true, false}) {
        SCOPED_TRACE(followPlayer);
        LoadClimbScene();
        GameObject* rigObj = Scenes().GetActiveScene()->CreateObject("Follow Camera");
        auto* rig = rigObj->AddComponent<VirtualCamera>();
        auto* follow = rigObj->AddComponent<SmoothFollow2D>();
        follow->virtualCamera = rig;
        follow->followPlayer = followPlayer;
        // One frame passes before the spawn is announced, with the rig and the switch already in
        // place.
        Frame();

        // The climber is already in the loaded scene when the rig is added, so the event is sent
        // by hand for the new rig to hear.
        PlayerHandController::OnPlayerSpawned.Emit(climber);
        // Half a second's worth of frames at sixty a second also gives an unwanted target time to
        // appear when following is off.
        Frames(30);
        if (followPlayer) {
            EXPECT_EQ(rig->Follow.Get(), climber->transform().GetChild(0));
        } else {
            EXPECT_FALSE(rig->Follow) << "the camera leaves the climber alone";
        }
    }
}

}  // namespace
