/*
 * Checks events that are set up as data: a list of calls, each with a target object, a
 * "Type.Method" string and an optional argument. SetUp loads one scene in which Source holds four
 * such calls, and the tests poke it and read the hit counters on the other probes. The same event
 * is also copied along with its tree, given broken calls, and written back to JSON. All of this
 * relies on the component and its methods being registered under the names used in the data.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/events/SceneEvent.h"
#include "engine/platform/Console.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

/// Counts the scene calls it receives and carries an event of its own.
class Probe : public Component {
public:
    int hits = 0;
    SceneEvent onPoke;
    std::vector<Ref<GameObject>> watched;
    std::optional<std::string> note;
    void Hit() { ++hits; }
    void Poke() { onPoke.Invoke(); }
    void Fields(FieldVisitor& f) override {
        f("onPoke", onPoke);
        f("watched", watched);
        f("note", note);
    }
};
const Registrar<Probe> registrar("SceneEventProbe");
// Type name and method name together form the "SceneEventProbe.Hit" string that calls use; a
// method not registered this way is skipped with a warning.
const SceneMethod<Probe> hitMethod("SceneEventProbe", "Hit", &Probe::Hit);
const SceneMethod<Probe> pokeMethod("SceneEventProbe", "Poke", &Probe::Poke);

class SceneEventTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Assets::AddRoot(dir.Path() + "/data");
        // A is targeted twice and C once, with B switched off last, so one poke gives A 2 hits, C
        // 1 hit and an inactive B.
        TestSupport::WriteFile(dir.Path() + "/data/scenes/Events.json", R"({"name":"Events","objects":[
            {"name":"Source","components":[{"type":"SceneEventProbe",
                "watched":["/A","/B","/Group/C"],
                "note":"kept",
                "onPoke":{"calls":[
                    {"target":"/A","method":"SceneEventProbe.Hit"},
                    {"target":"/Group/C","method":"SceneEventProbe.Hit"},
                    {"target":"/A","method":"SceneEventProbe.Hit"},
                    {"target":"/B","method":"GameObject.SetActive","argument":false}]}}]},
            {"name":"A","components":[{"type":"SceneEventProbe"}]},
            {"name":"B"},
            {"name":"Group","children":[{"name":"C","components":[{"type":"SceneEventProbe"}]}]}]})");
        // If this fails, GoogleTest skips the test body, so no test runs with scene still null.
        ASSERT_TRUE(Scenes().LoadScene("Events"));
        scene = Scenes().GetActiveScene();
    }
    // The object must exist, since the result of Find is used at once; an object without a Probe
    // is left to the caller to handle.
    Probe* ProbeOn(const std::string& name) { return scene->Find(name)->GetComponent<Probe>(); }
    Scene* scene = nullptr;
};

TEST_F(SceneEventTest, CallsRunInOrderOnTheirTargets) {
    Probe* source = ProbeOn("Source");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->onPoke.calls.size(), 4u);
    EXPECT_TRUE(source->onPoke.IsConfigured());
    source->Poke();
    EXPECT_EQ(ProbeOn("A")->hits, 2);
    EXPECT_EQ(ProbeOn("C")->hits, 1);
    EXPECT_FALSE(scene->Find("B")->activeSelf());
}

TEST_F(SceneEventTest, EveryReferenceInAListResolves) {
    // Lists of references are filled in once the whole file is built.
    Probe* source = ProbeOn("Source");
    ASSERT_EQ(source->watched.size(), 3u);
    EXPECT_EQ(source->watched[0].Get(), scene->Find("A"));
    EXPECT_EQ(source->watched[1].Get(), scene->Find("B"));
    EXPECT_EQ(source->watched[2].Get(), &ProbeOn("C")->gameObject());
    EXPECT_EQ(source->note, "kept");
    // A field absent from the JSON leaves the optional empty rather than holding an empty string.
    EXPECT_EQ(ProbeOn("A")->note, std::nullopt);
}

TEST_F(SceneEventTest, ACopyCallsTheCopiesOfTargetsInsideItsTree) {
    GameObject* group = scene->Find("Group");
    Probe* originalC = ProbeOn("C");
    // Caller and C are both children of Group, which puts the call's target inside the tree that
    // is copied.
    auto* caller = scene->CreateObject("Caller", &group->transform())->AddComponent<Probe>();
    caller->onPoke.calls.push_back({&originalC->gameObject(), "SceneEventProbe.Hit", nullptr});
    GameObject* copy = Instantiate(group);
    ASSERT_NE(copy, nullptr);
    Probe* copiedCaller = copy->transform().Find("Caller")->gameObject().GetComponent<Probe>();
    Probe* copiedC = copy->transform().Find("C")->gameObject().GetComponent<Probe>();
    copiedCaller->Poke();
    EXPECT_NE(copiedC, originalC);
    // Had the copied call kept its old target, the hit would show up on originalC instead.
    EXPECT_EQ(copiedC->hits, 1);
    EXPECT_EQ(originalC->hits, 0);
}

TEST_F(SceneEventTest, BrokenCallsAreSkippedWithAWarning) {
    std::vector<std::string> warnings;
    Console::SetSink([&](ConsoleLevel level, const std::string& line) {
        if (level == ConsoleLevel::Warning) warnings.push_back(line);
    });
    GameObject* a = scene->Find("A");
    GameObject* b = scene->Find("B");
    SceneEvent e;
    // Five calls fail for different reasons: unknown method, target without the component, wrong
    // argument type, method without a type name, and an empty target. The sixth is valid and comes
    // last, so it runs only if the earlier failures don't end the list.
    e.calls = {
        {a, "SceneEventProbe.NoSuchMethod", nullptr},
        {b, "SceneEventProbe.Hit", nullptr},  // B has no probe
        {a, "GameObject.SetActive", "yes"},   // not a bool
        {a, "Hit", nullptr},
        {Ref<GameObject>(), "SceneEventProbe.Hit", nullptr},
        {a, "SceneEventProbe.Hit", nullptr},
    };
    e.Invoke();
    EXPECT_EQ(ProbeOn("A")->hits, 1) << "the good call still runs";
    EXPECT_TRUE(a->activeSelf());
    // One warning for each broken call and none for the good one.
    EXPECT_EQ(warnings.size(), 5u);
}

TEST_F(SceneEventTest, AnEventWritesAndReadsBackThroughFields) {
    Probe* source = ProbeOn("Source");
    Json written = SceneLoader::Describe(source->gameObject());
    // Refers into written, which therefore has to stay alive. Index 3 below is the SetActive call,
    // so its place in the list and its bool argument both survive.
    const Json& fields = written["components"][0];
    ASSERT_TRUE(fields.contains("onPoke"));
    EXPECT_EQ(fields["onPoke"]["calls"].size(), 4u);
    EXPECT_EQ(fields["onPoke"]["calls"][3]["method"], "GameObject.SetActive");
    EXPECT_EQ(fields["onPoke"]["calls"][3]["argument"], false);
    EXPECT_EQ(fields["note"], "kept");
}

}  // namespace
