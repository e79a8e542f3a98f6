#pragma once
// The advert manager with its loader panel and the house network, from the game's own template,
// beside the pop-up box; the configuration record is the fixture's. Console lines are kept.
#include <string>
#include <vector>

#include "ads/AdsData.h"
#include "ads/AdsManager.h"
#include "ads/HouseAdNetwork.h"
#include "engine/core/Fields.h"
#include "support/EngineFixture.h"

namespace TestSupport {

class AdsFixture : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Init with `config` and waits until the network has started.
    void Start();
    /// The loader panel is on screen (sliding or still).
    bool LoaderShown() const;
    /// Where the loader panel sits: 0 in place, minus its width off to the left.
    float LoaderX() const;
    std::string LoaderLine() const;
    bool LoaderCloseShown() const;
    /// Presses the full-screen advert's close button, as the player would.
    void CloseAdvert();
    void PressLoaderClose();
    bool PopUpShown() const;
    bool Logged(const std::string& line) const;
    /// The {"type":"advert"} trace records as "event kind", in order.
    std::vector<std::string> AdvertEvents() const;

    Vintrel::AdsData config;
    Vintrel::AdsManager* ads = nullptr;
    Vintrel::HouseAdNetwork* house = nullptr;
    std::vector<std::string> console;
};

}  // namespace TestSupport
