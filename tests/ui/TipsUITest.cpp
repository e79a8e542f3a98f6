/*
 * Checks the line that puts a random, wrapped tip on its label whenever it is enabled. Some tests
 * build a bare label with a list of their own and switch it off and on; others load the HUD
 * template to try the game's tip table against the real widths, or open the pause panel. The
 * random generator belongs to the engine and is shared, so the test that compares sequences seeds
 * it first.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/StaticFunctions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "support/EngineFixture.h"
#include "ui/TipsManager.h"
#include "ui/TipsUI.h"
#include "ui/UIManager.h"

using namespace Engine;
using Vintrel::StaticFunctions;
using Vintrel::TipsData;
using Vintrel::TipsUI;

namespace {

class TipsUITest : public TestSupport::EngineTest {
protected:
    /// A label with a TipsUI reading `list`, enabled once.
    TipsUI* MakeLabel(std::vector<std::string> list) {
        GameObject* go = NewScene().CreateObject("TipLine");
        // The object stays inactive until the list is in place, because enabling is what draws a
        // tip.
        go->SetActive(false);
        label = go->AddComponent<Text>();
        TipsUI* tipsUI = go->AddComponent<TipsUI>();
        tipsUI->tips->tips = std::move(list);
        go->SetActive(true);
        return tipsUI;
    }
    /// Enables the label `n` times; the tips it showed, in order.
    std::vector<std::string> Enable(int n) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            // Enabling needs a change of state, so the label is switched off first.
            label->gameObject().SetActive(false);
            label->gameObject().SetActive(true);
            seen.push_back(label->text);
        }
        return seen;
    }
    Text* label = nullptr;
};

TEST_F(TipsUITest, EachEnableShowsARandomTipWrappedToItsWidth) {
    const std::vector<std::string> list = {"Swing your free arm with a long drag to reach far holds.",
                                           "Ice is slippery.", "Stars buy hats and shoes in the shop."};
    TipsUI* tipsUI = MakeLabel(list);
    EXPECT_EQ(tipsUI->maxCharacters, 45);
    std::set<std::string> wrapped;
    for (const auto& t : list) wrapped.insert(StaticFunctions::ClampCharacters(t, 45));
    EXPECT_TRUE(wrapped.count(label->text)) << label->text;

    Random::InitState(7);
    // Forty draws from three tips, with a fixed seed, make the full set turn up the same way on
    // each run.
    std::vector<std::string> first = Enable(40);
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct, wrapped) << "every tip turns up, each wrapped";
    // The seed is set again so that the second round starts from the same state as the first.
    Random::InitState(7);
    EXPECT_EQ(Enable(40), first) << "drawn from the engine's generator: same seed, same tips";

    // A new width takes effect at the next enable; the text already shown is not wrapped again.
    tipsUI->maxCharacters = 20;
    Enable(1);
    // Measures the characters between one line break and the next. The last line is included
    // because wrapped text ends with a break.
    for (size_t start = 0, nl; (nl = label->text.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 20u) << label->text;
}

TEST_F(TipsUITest, AnEmptyTableLeavesTheLabelAlone) {
    MakeLabel({});
    // The text is set after MakeLabel has enabled the label once, so the next enable is the one
    // being tested.
    label->text = "kept";
    Enable(1);
    EXPECT_EQ(label->text, "kept");
}

TEST_F(TipsUITest, TheGamesTipsFitTheBannerAndThePanels) {
    DataAsset<TipsData> table;
    FromJsonInPlace(LoadDataAssetJson("tables/tips.json"), *table);
    ASSERT_GE(table->tips.size(), 15u);
    GameObject* hud = SceneLoader::InstantiateTemplate("templates/HUD.json", NewScene(), nullptr);
    auto* banner = hud->GetComponentInChildren<Vintrel::TipsManager>();
    ASSERT_NE(banner, nullptr);
    std::vector<TipsUI*> lines = hud->GetComponentsInChildren<TipsUI>(true);
    ASSERT_EQ(lines.size(), 3u) << "one on each panel";
    std::set<std::string> unique;
    for (const auto& tip : table->tips) {
        EXPECT_FALSE(tip.empty());
        // Inserting into the set reports false for a tip that is already there, which exposes
        // duplicates.
        EXPECT_TRUE(unique.insert(tip).second) << "listed twice: " << tip;
        auto lineCount = [&](int width) {
            std::string w = StaticFunctions::ClampCharacters(tip, width);
            // Since a wrapped text ends with a break, the number of breaks equals the number of
            // lines.
            return std::count(w.begin(), w.end(), '\n');
        };
        EXPECT_LE(lineCount(banner->maxCharactersPerLine), 4) << "too long for the banner: " << tip;
        for (TipsUI* line : lines) EXPECT_LE(lineCount(line->maxCharacters), 4) << "too long for a panel: " << tip;
    }
}

TEST_F(TipsUITest, OpeningAPanelPutsAFreshTipOnIt) {
    GameObject* hud = SceneLoader::InstantiateTemplate("templates/HUD.json", NewScene(), nullptr);
    auto* ui = hud->GetComponent<Vintrel::UIManager>();
    StepFrames(1);
    // Clearing the text first means that a tip left from loading cannot pass for the one that
    // Pause draws.
    ui->pauseTipsTxt->text.clear();
    ui->Pause();
    EXPECT_FALSE(ui->pauseTipsTxt->text.empty());
    EXPECT_EQ(ui->pauseTipsTxt->text.back(), '\n') << "wrapped";
}

}  // namespace
