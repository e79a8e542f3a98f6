#include <gtest/gtest.h>

#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "services/FbAnalytics.h"
#include "support/EngineFixture.h"
#include "support/FakeAnalytics.h"

using Vintrel::FbAnalytics;

namespace {

class FbAnalyticsTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Console::SetSink([this](Engine::ConsoleLevel level, const std::string& line) {
            EXPECT_EQ(level, Engine::ConsoleLevel::Log);
            console.push_back(line);
        });
    }
    std::vector<std::string> console;
};

TEST_F(FbAnalyticsTest, EventsWithoutBackendAreDroppedWithANote) {
    FbAnalytics::LogEvent("level_start");
    FbAnalytics::LogEvent("level_over", {{"level_num", std::string("Level 2")}});
    EXPECT_EQ(console, (std::vector<std::string>{"Firebase not inited", "Firebase not inited"}));
}

TEST_F(FbAnalyticsTest, EventsReachTheBackendInBothForms) {
    auto fake = std::make_shared<TestSupport::FakeAnalytics>();
    FbAnalytics::SetBackend(fake);
    FbAnalytics::LogEvent("reward_revive");
    FbAnalytics::LogEvent("level_completed", {{"level_num", std::string("Level 0")}, {"stars_collected", int64_t{3}}});
    ASSERT_EQ(fake->events.size(), 2u);
    EXPECT_EQ(fake->events[0].name, "reward_revive");
    EXPECT_FALSE(fake->events[0].parameters.has_value());
    EXPECT_EQ(fake->events[1].parameters->at(1), (FbAnalytics::Parameter{"stars_collected", int64_t{3}}));
    EXPECT_EQ(console, (std::vector<std::string>{"Logging firebase event reward_revive",
                                                 "Logging firebase event level_completed with parameters"}));
}

TEST_F(FbAnalyticsTest, TestResetRemovesTheBackend) {
    FbAnalytics::SetBackend(std::make_shared<TestSupport::FakeAnalytics>());
    Engine::TestHooks::ResetAll();
    EXPECT_EQ(FbAnalytics::GetBackend(), nullptr);
}

}  // namespace
