#include <gtest/gtest.h>

#include "services/FbRemoteConfig.h"
#include "support/EngineFixture.h"

using Vintrel::FbRemoteConfig;
using Vintrel::FirebaseRemoteConfigData;

namespace {

class FbRemoteConfigTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        record.stringValues = {{"message", "{\"isActive\":true}"}, {"version_number", "1.2.0"}, {"message", "second"}};
        record.intValues = {{"level_cap", 40}};
        record.floatValues = {{"ad_gap", 2.5f}};
        record.boolValues = {{"force_update", true}};
        FbRemoteConfig::configData = &record;
    }
    FirebaseRemoteConfigData record;
};

TEST_F(FbRemoteConfigTest, ReadsComeFromTheCachedRecordFirstPairWins) {
    EXPECT_EQ(FbRemoteConfig::GetString("message"), "{\"isActive\":true}");
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "1.2.0");
    EXPECT_EQ(FbRemoteConfig::GetInt("level_cap"), 40);
    EXPECT_FLOAT_EQ(FbRemoteConfig::GetFloat("ad_gap"), 2.5f);
    EXPECT_TRUE(FbRemoteConfig::GetBool("force_update"));
}

TEST_F(FbRemoteConfigTest, AbsentKeysAndAMissingRecordGiveEmptyValues) {
    struct Case {
        const char* name;
        FirebaseRemoteConfigData* data;
        const char* key;
    } cases[] = {
        {"absent key", &record, "ads_data"},
        {"no record", nullptr, "message"},
    };
    for (const auto& c : cases) {
        FbRemoteConfig::configData = c.data;
        EXPECT_EQ(FbRemoteConfig::GetString(c.key), "") << c.name;
        EXPECT_EQ(FbRemoteConfig::GetInt(c.key), 0) << c.name;
        EXPECT_EQ(FbRemoteConfig::GetFloat(c.key), 0.0f) << c.name;
        EXPECT_FALSE(FbRemoteConfig::GetBool(c.key)) << c.name;
    }
}

TEST_F(FbRemoteConfigTest, EachReadLooksOnlyAtItsOwnTypesPairs) {
    EXPECT_EQ(FbRemoteConfig::GetString("level_cap"), "");
    EXPECT_EQ(FbRemoteConfig::GetInt("version_number"), 0);
    EXPECT_EQ(FbRemoteConfig::GetFloat("force_update"), 0.0f);
    EXPECT_FALSE(FbRemoteConfig::GetBool("message"));
}

TEST_F(FbRemoteConfigTest, ReadsFollowTheRecordAsItChanges) {
    record.stringValues[1].value = "2.0.0";
    EXPECT_EQ(FbRemoteConfig::GetString("version_number"), "2.0.0");
}

}  // namespace
