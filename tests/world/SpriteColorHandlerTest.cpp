/*
 * Checks how one tint colour reaches a group of sprites. Each test builds the same small object
 * tree through the scene loader, so the handler under test gets its fields from scene data and has
 * already coloured the sprites when the build returns. One test checks the depth-first search by
 * itself, one lets the handler collect the renderers, and one names them in a list and later calls
 * the update by hand. Sprites outside the list must stay white.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"
#include "world/SpriteColorHandler.h"

using Engine::Color;
using Engine::SpriteRenderer;
using Vintrel::SpriteColorHandler;

namespace {

constexpr Color Dusk{0.85f, 0.68f, 0.6f, 1};

class SpriteColorHandlerTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = &NewScene();
    }
    /// Builds a group from a scene-file entry: Group (sprite) > A (none) > A1 (sprite), B (sprite),
    /// C (sprite, inactive). The group's handler gets `handler` as its fields.
    Engine::GameObject* Group(const Engine::Json& handler) {
        auto sprite = [](const char* name) {
            // The nested braces make an array holding one object. It has to be an array because
            // the group's handler is appended to it further down.
            return Engine::Json{{"name", name}, {"components", {{{"type", "SpriteRenderer"}}}}};
        };
        Engine::Json c = sprite("C");
        c["active"] = false;
        Engine::Json a{{"name", "A"}, {"children", {sprite("A1")}}};
        Engine::Json group = sprite("Group");
        // The argument is const, so the type is added to a copy. An empty argument works too,
        // since indexing a null value by key turns it into an object.
        Engine::Json comp = handler;
        comp["type"] = "SpriteColorHandler";
        group["components"].push_back(comp);
        group["children"] = {a, sprite("B"), c};
        return Engine::SceneLoader::BuildEntry(group, *scene, nullptr);
    }
    // The path is relative to `root`, and an empty one means the root itself. The result is null
    // for an unknown path or an object without a renderer.
    SpriteRenderer* SpriteOf(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = path.empty() ? &root->transform() : root->transform().Find(path);
        return t ? t->gameObject().GetComponent<SpriteRenderer>() : nullptr;
    }

    Engine::Scene* scene = nullptr;
};

TEST_F(SpriteColorHandlerTest, FindsTheOwnRendererThenEachChildSubtreeDepthFirstInactiveIncluded) {
    Engine::GameObject* root = Group({});
    std::vector<SpriteRenderer*> found = SpriteColorHandler::FindSpriteRenderersInChildren(root->transform());
    std::vector<SpriteRenderer*> expected = {SpriteOf(root, ""), SpriteOf(root, "A/A1"), SpriteOf(root, "B"),
                                             SpriteOf(root, "C")};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(SpriteColorHandler::FindSpriteRenderersInChildren(root->transform().Find("A")->transform()),
              std::vector<SpriteRenderer*>{SpriteOf(root, "A/A1")})
        << "an object without a renderer contributes only its children's";
}

TEST_F(SpriteColorHandlerTest, AutoFindingTintsTheWholeGroupWhenTheSceneIsLoaded) {
    Engine::GameObject* root = Group({{"spriteColor", "#D9AE98"}, {"autoFindSpriteRenderers", true}});
    auto* handler = root->GetComponent<SpriteColorHandler>();
    EXPECT_EQ(handler->sprites.size(), 4u);
    for (const char* path : {"", "A/A1", "B", "C"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(SpriteOf(root, path)->color, handler->spriteColor);
        // Without this check the equality above would also hold if both colours had stayed at
        // white.
        EXPECT_NE(SpriteOf(root, path)->color, Color::White());
    }
}

TEST_F(SpriteColorHandlerTest, ListedRenderersAloneTakeTheColourAndAGoneOneIsSkipped) {
    Engine::GameObject* root = Group({{"spriteColor", "#D9AE98"}, {"sprites", {"/Group/B", "/Group/A/A1"}}});
    EXPECT_EQ(SpriteOf(root, "B")->color, root->GetComponent<SpriteColorHandler>()->spriteColor);
    EXPECT_EQ(SpriteOf(root, "")->color, Color::White()) << "not listed, not auto-found";
    EXPECT_EQ(SpriteOf(root, "C")->color, Color::White());

    auto* handler = root->GetComponent<SpriteColorHandler>();
    Engine::Destroy(&root->transform().Find("A/A1")->gameObject());
    // The destroyed object goes only when a frame has run; after that its list entry refers to
    // nothing.
    StepFrames(1);
    handler->spriteColor = Dusk;
    handler->UpdateColor();
    EXPECT_EQ(SpriteOf(root, "B")->color, Dusk);
    EXPECT_EQ(SpriteOf(root, "")->color, Color::White());
}

}  // namespace
