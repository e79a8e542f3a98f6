/*
 * Writes small JSON scenes and templates into a temporary data folder, loads them through the
 * scene manager or loader, and checks the object tree that comes out. Test components registered
 * by name stand in for game components: the loader fills them through Fields, and the tests then
 * compare their references with objects found by name or path. Copying with Instantiate goes
 * through the same components, so references can be followed into the copy or out of it. Other
 * cases cover loads that fail, which must leave earlier state alone, and an asynchronous load that
 * is held back and then released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Trace.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Carries one field of each kind the loader has to fill: references to an object, a transform and
// a component, a plain number and a list. A field takes part in loading and copying by being named
// in Fields; awakeSawTarget is left out because it records what happened, not data.
class Linker : public Component {
public:
    Ref<GameObject> target;
    Ref<Transform> targetTransform;
    Ref<Linker> peer;
    int value = 0;
    std::vector<Vec2> points;
    // Stays -1 until Awake runs, so a test can tell "Awake never ran" from "Awake ran with no
    // target" (0) and "target was there" (1).
    int awakeSawTarget = -1;
    void Awake() override { awakeSawTarget = target ? 1 : 0; }
    void Fields(FieldVisitor& f) override {
        f("target", target);
        f("targetTransform", targetTransform);
        f("peer", peer);
        f("value", value);
        f("points", points);
    }
};
// The JSON below uses this string as the component "type"; a name without a registration makes the
// load fail, as the BadType scene shows.
const Registrar<Linker> registrar("TestLinker");

class SceneLoadTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Assets::AddRoot(dir.Path() + "/data");
    }
    // Paths are relative to the asset root added in SetUp, so "scenes/One.json" is what
    // LoadScene("One") finds.
    void Write(const std::string& rel, const std::string& text) {
        TestSupport::WriteFile(dir.Path() + "/data/" + rel, text);
    }
};

TEST_F(SceneLoadTest, ReferencesByPathResolveBeforeAwake) {
    // A is listed before B yet points at /B and /B/Inner, so paths can only be resolved after the
    // later objects exist, and still before A's Awake.
    Write("scenes/One.json", R"({"name":"One","objects":[
        {"name":"A","position":[1,2,0],"components":[{"type":"TestLinker","target":"/B/Inner","targetTransform":"/B","value":7,"points":[[1,2],[3,4]]}]},
        {"name":"B","children":[{"name":"Inner","layer":6,"tag":"Ground"}]}]})");
    ASSERT_TRUE(Scenes().LoadScene("One"));
    Scene* s = Scenes().GetActiveScene();
    Linker* l = s->Find("A")->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->awakeSawTarget, 1);
    EXPECT_EQ(l->target.Get(), s->FindByPath("/B/Inner"));
    EXPECT_EQ(l->targetTransform.Get(), &s->Find("B")->transform());
    EXPECT_EQ(l->value, 7);
    EXPECT_EQ(l->points.size(), 2u);
    EXPECT_EQ(s->Find("Inner")->layer(), 6);
    EXPECT_EQ(s->Find("A")->transform().position().y, 2);
}

TEST_F(SceneLoadTest, TemplatesPlaceWithOverridesAndTheirOwnRelativePaths) {
    // Paths inside a template start at the template's own root: "/Left" is its child and "/" is
    // the root itself. Two placed copies therefore each point at their own Left.
    Write("templates/Pair.json", R"({"name":"Pair","components":[{"type":"TestLinker","target":"/Left","value":1}],
        "children":[{"name":"Left"},{"name":"Right","components":[{"type":"TestLinker","peer":"/"}]}]})");
    // The override entry changes the fields it names on the template's component: First reads 42
    // instead of 1, while its target still comes from the template.
    Write("scenes/Two.json", R"({"name":"Two","objects":[
        {"name":"First","template":"templates/Pair.json","position":[5,0,0],
         "components":[{"type":"TestLinker","override":true,"value":42}]},
        {"name":"Second","template":"templates/Pair.json"}]})");
    ASSERT_TRUE(Scenes().LoadScene("Two"));
    Scene* s = Scenes().GetActiveScene();
    GameObject* first = s->Find("First");
    GameObject* second = s->Find("Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetComponent<Linker>()->value, 42);
    EXPECT_EQ(second->GetComponent<Linker>()->value, 1);
    EXPECT_EQ(first->GetComponent<Linker>()->target.Get(), &first->transform().Find("Left")->gameObject());
    EXPECT_EQ(second->GetComponent<Linker>()->target.Get(), &second->transform().Find("Left")->gameObject());
    // A component reference given as an object path resolves to the component of that type on the
    // object, here the Linker on the root of Second.
    EXPECT_EQ(second->transform().Find("Right")->gameObject().GetComponent<Linker>()->peer.Get(),
              second->GetComponent<Linker>());
    EXPECT_EQ(first->transform().position().x, 5);
}

TEST_F(SceneLoadTest, BrokenSceneFilesFailWithoutReplacingTheActiveScene) {
    Write("scenes/Good.json", R"({"objects":[{"name":"Keep"}]})");
    Write("scenes/BadJson.json", R"({"objects":[)");
    Write("scenes/BadType.json", R"({"objects":[{"name":"X","components":[{"type":"NoSuchThing"}]}]})");
    Write("scenes/BadField.json", R"({"objects":[{"name":"X","components":[{"type":"TestLinker","value":"seven"}]}]})");
    ASSERT_TRUE(Scenes().LoadScene("Good"));
    // In turn: text cut off inside an array, an unregistered component type, a string where an int
    // is expected, no such file, and a name that steps out of the scenes folder. Good stays active
    // through the whole loop, so each failure is checked against the same scene.
    for (const char* name : {"BadJson", "BadType", "BadField", "Missing", "../Good"}) {
        EXPECT_FALSE(Scenes().LoadScene(name)) << name;
        EXPECT_NE(Scenes().GetActiveScene()->Find("Keep"), nullptr) << name;
    }
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtPointNineUntilActivationAllowed) {
    Write("scenes/Old.json", R"({"objects":[{"name":"OldThing"},{"name":"Root"}]})");
    Write("scenes/New.json", R"({"objects":[{"name":"NewThing"}]})");
    ASSERT_TRUE(Scenes().LoadScene("Old"));
    Scene* old = Scenes().GetActiveScene();
    // Root leaves the old scene here, so it is looked up in the persistent scene after the switch,
    // while OldThing goes away with its scene.
    DontDestroyOnLoad(old->Find("Root"));
    std::vector<std::string> loaded;
    Connection c = SceneManager::sceneLoaded.Subscribe([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name); });
    auto op = Scenes().LoadSceneAsync("New");
    // Cleared before the first frame runs, otherwise the load could activate within the five
    // frames below.
    op->allowSceneActivation = false;
    StepFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(loaded.empty());
    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone);
    // New.json has no "name" field, so the scene takes its name from the one it was loaded by.
    EXPECT_EQ(loaded, std::vector<std::string>{"New"});
    Scene* now = Scenes().GetActiveScene();
    EXPECT_NE(now->Find("NewThing"), nullptr);
    EXPECT_EQ(now->Find("OldThing"), nullptr);
    EXPECT_NE(Scenes().PersistentScene().Find("Root"), nullptr) << "kept across the load";
    EXPECT_EQ(Engine::Trace::Records().back()["type"], "scene");
}

TEST_F(SceneLoadTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTree) {
    Scene& s = NewScene();
    GameObject* outside = s.CreateObject("Outside");
    GameObject* root = s.CreateObject("Root");
    GameObject* kid = s.CreateObject("Kid", &root->transform());
    // The links cover both directions: root's target and peer point at Kid, inside the copied
    // tree, while Kid's target points at an object outside it.
    Linker* rl = root->AddComponent<Linker>();
    Linker* kl = kid->AddComponent<Linker>();
    rl->target = kid;
    rl->peer = kl;
    rl->value = 3;
    kl->target = outside;
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    Linker* cl = copy->GetComponent<Linker>();
    GameObject* copyKid = &copy->transform().Find("Kid")->gameObject();
    EXPECT_EQ(cl->value, 3);
    EXPECT_EQ(cl->target.Get(), copyKid) << "inside the tree: the copy";
    EXPECT_EQ(cl->peer.Get(), copyKid->GetComponent<Linker>());
    EXPECT_EQ(copyKid->GetComponent<Linker>()->target.Get(), outside) << "outside the tree: the same object";
    EXPECT_NE(copy, root);
}

TEST_F(SceneLoadTest, InstantiateRemapsTransformReferencesInsideTheTree) {
    Scene& s = NewScene();
    GameObject* root = s.CreateObject("Root");
    GameObject* kid = s.CreateObject("Kid", &root->transform());
    Linker* rl = root->AddComponent<Linker>();
    rl->targetTransform = &kid->transform();
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    Transform* copyKid = copy->transform().Find("Kid");
    ASSERT_NE(copyKid, nullptr);
    EXPECT_EQ(copy->GetComponent<Linker>()->targetTransform.Get(), copyKid);
    EXPECT_EQ(rl->targetTransform.Get(), &kid->transform()) << "the original keeps its own";
}

struct Anchor {
    Ref<GameObject> at;
    float weight = 0;
    // Not a Component, so this is no override; the visitor reaches it through the optional field
    // that holds it.
    void Fields(FieldVisitor& f) {
        f("at", at);
        f("weight", weight);
    }
};

class OptionalHolder : public Component {
public:
    std::optional<Anchor> anchor;
    void Fields(FieldVisitor& f) override { f("anchor", anchor); }
};
const Registrar<OptionalHolder> optionalRegistrar("TestOptionalHolder");

TEST_F(SceneLoadTest, ReferenceInsideAnOptionalRecordResolves) {
    // T comes after H in the file, so the reference nested in the optional is still unresolved
    // when H is built and has to be found again later.
    Write("scenes/Opt.json", R"({"objects":[
        {"name":"H","components":[{"type":"TestOptionalHolder","anchor":{"at":"/T","weight":2}}]},
        {"name":"T"}]})");
    ASSERT_TRUE(Scenes().LoadScene("Opt"));
    Scene* s = Scenes().GetActiveScene();
    OptionalHolder* h = s->Find("H")->GetComponent<OptionalHolder>();
    ASSERT_TRUE(h && h->anchor);
    EXPECT_EQ(h->anchor->weight, 2);
    EXPECT_EQ(h->anchor->at.Get(), s->Find("T"));
}

TEST_F(SceneLoadTest, FailedBuildLeavesNoHalfBuiltObjects) {
    // The missing template sits deep in the tree, after its parents were created.
    Write("templates/Broken.json", R"({"name":"Broken","children":[{"name":"Part","children":[
        {"name":"Deep","template":"templates/Missing.json"}]}]})");
    // The failure is two templates down: Entry, Inner (from Broken), Part, then Deep, whose
    // template does not exist.
    const Json entry =
        Json::parse(R"({"name":"Entry","children":[{"name":"Inner","template":"templates/Broken.json"}]})");
    struct Case {
        const char* what;
        std::function<GameObject*(Scene&)> build;
    };
    const Case cases[] = {
        {"BuildEntry", [&](Scene& s) { return SceneLoader::BuildEntry(entry, s, nullptr); }},
        {"InstantiateTemplate",
         [](Scene& s) { return SceneLoader::InstantiateTemplate("templates/Broken.json", s, nullptr); }},
        {"Instantiate under a parent",
         [](Scene& s) { return Instantiate(Prefab{"templates/Broken.json"}, &s.CreateObject("Holder")->transform()); }},
    };
    for (const Case& c : cases) {
        // A new scene per case keeps leftovers of one build from being blamed on the next.
        Scene& s = NewScene();
        EXPECT_EQ(c.build(s), nullptr) << c.what;
        // Gives removal that waits for a frame the chance to finish before the search. Holder is
        // not searched for, because the test made it itself.
        StepFrames(1);
        for (const char* name : {"Entry", "Inner", "Broken", "Part", "Deep"})
            EXPECT_EQ(s.Find(name), nullptr) << c.what << " left " << name;
    }
}

}  // namespace
