/*
 * Builds a scene with the pop-up and the advert manager, and gives tests short ways to drive and
 * read them. SetUp does not start the adverts, so a test can change config or the house network
 * before calling Start. The other helpers read the live objects or press their buttons.
 */
#include "AdsFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"
#include "ui/PopUp.h"

namespace TestSupport {

void AdsFixture::SetUp() {
    EngineTest::SetUp();
    // The sink captures this fixture, so TearDown has to take it out again before the fixture is
    // destroyed.
    Engine::Console::SetSink([this](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
    Engine::Scene& scene = NewScene();
    Engine::GameObject* popUp = Engine::SceneLoader::InstantiateTemplate("templates/PopUp.json", scene, nullptr);
    ASSERT_NE(popUp, nullptr);
    popUp->GetComponent<Vintrel::PopUp>()->Init();
    Engine::GameObject* root = Engine::SceneLoader::InstantiateTemplate("templates/AdsManager.json", scene, nullptr);
    ASSERT_NE(root, nullptr);
    ads = root->GetComponent<Vintrel::AdsManager>();
    ASSERT_NE(ads, nullptr);
    house = ads->houseNetwork.Get();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use ads and house
    // without checking them.
    ASSERT_NE(house, nullptr);
}

void AdsFixture::TearDown() {
    Engine::Console::SetSink(nullptr);
    EngineTest::TearDown();
}

void AdsFixture::Start() {
    ads->Init(config);
    // The extra 0.05 seconds carries the clock past the network's start delay.
    StepSeconds(house->initSeconds + 0.05);
    ASSERT_TRUE(ads->isInitializedNow);
}

bool AdsFixture::LoaderShown() const { return ads->adUI && ads->adUI->gameObject().activeSelf(); }
float AdsFixture::LoaderX() const { return ads->adUI->anchoredPosition.x; }
std::string AdsFixture::LoaderLine() const { return ads->headerTxt->text; }
bool AdsFixture::LoaderCloseShown() const { return ads->CloseGrp->activeSelf(); }
void AdsFixture::CloseAdvert() {
    ASSERT_TRUE(house->adCloseBtn->gameObject().activeInHierarchy()) << "the advert cannot be closed yet";
    house->adCloseBtn->Press();
}
void AdsFixture::PressLoaderClose() {
    ASSERT_TRUE(ads->closeBtn->gameObject().activeInHierarchy());
    ads->closeBtn->Press();
}
bool AdsFixture::PopUpShown() const { return Vintrel::PopUp::i && Vintrel::PopUp::i->IsShown(); }
// Compares whole lines; part of a line does not count.
bool AdsFixture::Logged(const std::string& line) const {
    for (const std::string& l : console)
        if (l == line) return true;
    return false;
}

std::vector<std::string> AdsFixture::AdvertEvents() const {
    std::vector<std::string> out;
    // A record without a type reads as an empty string and is left out. Event "shown" with kind
    // "interstitial" becomes "shown interstitial".
    for (const Engine::Json& r : Engine::Trace::Records())
        if (r.value("type", "") == "advert") out.push_back(r.value("event", "") + " " + r.value("kind", ""));
    return out;
}

}  // namespace TestSupport
