/*
 * Checks the whole path of a save file: a PlayerData record becomes JSON, the JSON becomes the one
 * string of an NRBF stream, and the stream is written to disk and read back. The fixture collects
 * console lines and counts the callbacks of a load, so tests can compare results, messages and
 * their order. Much of the rest feeds in damaged or unfitting files and expects a reason and an
 * unchanged record. The last part covers setting an unreadable file aside, which has to happen
 * before a new save takes its place.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/NrbfString.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "engine/platform/Console.h"
#include "support/EngineFixture.h"
#include "support/NrbfStreamBuilder.h"

using namespace Vintrel;
using TestSupport::NrbfStreamBuilder;

namespace {

// The JSON of a reset record, compared byte for byte, so key order counts. Its length of 253 bytes
// is the base for the file sizes, prefix bytes and cut positions used below; a new field in
// PlayerData changes them all.
const std::string NewPlayerJson =
    "{\"UnlockedLevels\":0,\"StarsEarned\":0,\"MusicVolume\":0,\"FXVolume\":0,\"Vibration\":true,\"Mute\":false,"
    "\"AdsEnabled\":true,\"Tutorial\":true,\"userName\":\"\",\"PreviousDate\":\"\",\"UnlockedWardrobeItems\":[],"
    "\"EquippedWardrobeItems\":[],\"LevelStars\":[],\"IntroducedWorlds\":[]}";

// What one LoadData call did.
struct LoadOutcome {
    // A failure that has a reason counts in both failed and errors; a missing file or missing
    // instance counts in failed alone.
    int loaded = 0, failed = 0, errors = 0;
    std::string reason;
};

class SaveSystemTest : public TestSupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The level is dropped: tests compare only the text of the lines and their order.
        Engine::Console::SetSink([this](Engine::ConsoleLevel, const std::string& line) { console.push_back(line); });
    }

    std::string SavePath() const { return SaveSystem::FilePath("/game_data", "playerData.mm"); }
    void WriteSave(const std::string& bytes) { TestSupport::WriteFile(SavePath(), bytes); }

    // The callbacks write to a local through references, and the counts are returned right after
    // the call. This relies on LoadData running its callbacks before it returns.
    LoadOutcome Load(PlayerData& into) {
        LoadOutcome out;
        SaveSystem::LoadData<PlayerData>(
            &into, "/game_data", "playerData.mm", [&](PlayerData&) { ++out.loaded; }, [&] { ++out.failed; },
            [&](const std::string& reason) {
                ++out.errors;
                out.reason = reason;
            });
        return out;
    }

    // Matches a whole line, not a part of one.
    bool Logged(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }

    std::vector<std::string> console;
};

TEST_F(SaveSystemTest, NewPlayerFileIsExactlyTheFixedBytes) {
    PlayerData data;
    data.StarsEarned = 12;
    data.UnlockedWardrobeItems->push_back(3);
    // Reset comes after the changes, so the 12 stars and the wardrobe item must leave no trace in
    // the file.
    data.ResetData();
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", data));

    // The prefix holds 253 in groups of seven bits, lowest first: 253 = 1 * 128 + 125, so 125 with
    // the high bit set gives FD, then 01. The file is 17 header bytes, 7 for the record start and
    // prefix, 253 of text and 1 end byte, 278 in all.
    std::string expected = std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
                           std::string("\x06\x01\x00\x00\x00\xFD\x01", 7) + NewPlayerJson + "\x0B";
    ASSERT_EQ(NewPlayerJson.size(), 253u);
    std::string bytes = TestSupport::ReadFile(SavePath());
    EXPECT_EQ(bytes.size(), 278u);
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(Logged("File playerData.mm Saved at /game_data"));
    // The save is written to a ".tmp" file beside the target first, and that file must not be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp"));
}

TEST_F(SaveSystemTest, SaveCreatesMissingFoldersAndJoinsPathsAsText) {
    PlayerData data;
    ASSERT_TRUE(SaveSystem::SaveData("/deep/er/folder", "fbData", data));
    // The leading slash of the folder is plain text added to the data root. Joined as
    // std::filesystem paths, an absolute right-hand side would replace the root instead.
    EXPECT_TRUE(SaveSystem::CheckIfDataExist(dir.Path() + "/deep/er/folder/fbData"));
    EXPECT_FALSE(SaveSystem::CheckIfDataExist(dir.Path() + "/deep/er/folder"));  // a folder is not a file
    EXPECT_FALSE(SaveSystem::CheckIfDataExist(dir.Path() + "/deep/er/folder/none"));
}

TEST_F(SaveSystemTest, NonAsciiTextIsStoredAsUtf8AndCountedInBytes) {
    PlayerData data;
    data.userName = "Zo\xC3\xAB \xF0\x9F\xA7\x97";  // 9 bytes of UTF-8
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", data));
    std::string bytes = TestSupport::ReadFile(SavePath());
    EXPECT_NE(bytes.find("\"userName\":\"Zo\xC3\xAB \xF0\x9F\xA7\x97\""), std::string::npos);  // no \u escapes
    // The 278 bytes already include the empty name, so only the 9 new bytes are added; the prefix
    // still fits in two bytes.
    EXPECT_EQ(bytes.size(), 278u + 9u);
    // The prefix starts at offset 22, after 17 header bytes, the record type and a 4-byte id. For
    // 262 bytes the low seven bits are 6, stored as 0x86, and the next byte is 2: 2 * 128 + 6 =
    // 262.
    EXPECT_EQ(static_cast<uint8_t>(bytes[22]), ((253 + 9) & 0x7F) | 0x80);
    EXPECT_EQ(static_cast<uint8_t>(bytes[23]), (253 + 9) >> 7);

    PlayerData loaded;
    EXPECT_EQ(Load(loaded).loaded, 1);
    EXPECT_EQ(loaded.userName, data.userName);
}

TEST_F(SaveSystemTest, RoundTripRestoresEveryField) {
    PlayerData data;
    // The values set here differ from those of a new record, so one that is lost on the way shows
    // up in the final comparison.
    data.UnlockedLevels = 7;
    data.StarsEarned = 1234;
    data.MusicVolume = -80;
    data.FXVolume = -12;
    data.Vibration = false;
    data.Mute = true;
    data.AdsEnabled = false;
    data.Tutorial = false;
    data.userName = "climber";
    data.PreviousDate = "2024-05-01";
    *data.UnlockedWardrobeItems = {0, 4, 9};
    *data.EquippedWardrobeItems = {9, 4};
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", data));

    PlayerData loaded;
    LoadOutcome out = Load(loaded);
    EXPECT_EQ(out.loaded, 1);
    EXPECT_EQ(out.failed, 0);
    // Comparing the JSON compares what the lists contain; the two records hold separate list
    // handles.
    EXPECT_EQ(Engine::ToJson(loaded), Engine::ToJson(data));
}

TEST_F(SaveSystemTest, EmptyOrPartialJsonKeepsConstructorDefaults) {
    // An empty object is a valid save: each absent key leaves the field as the constructor set it.
    WriteSave(NrbfString::Encode("{}"));
    PlayerData fresh;
    fresh.StarsEarned = 0;
    EXPECT_EQ(Load(fresh).loaded, 1);
    EXPECT_EQ(Engine::ToJson(fresh).dump(), NewPlayerJson);

    // A key the record does not know is skipped without failing the load.
    WriteSave(NrbfString::Encode("{\"StarsEarned\":7,\"unknownKey\":[1,2]}"));
    PlayerData partial;
    EXPECT_EQ(Load(partial).loaded, 1);
    EXPECT_EQ(partial.StarsEarned, 7);
    EXPECT_TRUE(partial.Tutorial);
    EXPECT_TRUE(partial.Vibration);
    EXPECT_TRUE(partial.AdsEnabled);
}

TEST_F(SaveSystemTest, LoadLogsAroundTheCallbackInOrder) {
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", PlayerData{}));
    // Drops the line logged by the save, so that the comparison below can demand exactly the lines
    // of the load.
    console.clear();
    PlayerData data;
    SaveSystem::LoadData<PlayerData>(
        &data, "/game_data", "playerData.mm",
        [&](PlayerData& loaded) {
            EXPECT_EQ(&loaded, &data);
            console.push_back("callback");
        },
        [&] { console.push_back("failed"); });
    // The "Loaded" line follows the callback, so whatever the callback logs appears between the
    // two lines.
    std::vector<std::string> expected = {"Loading playerData.mm File from " + SavePath(), "callback",
                                         "File playerData.mm Loaded from /game_data"};
    EXPECT_EQ(console, expected);
}

TEST_F(SaveSystemTest, MissingFileOrNoInstanceFailsWithoutReason) {
    PlayerData data;
    LoadOutcome out = Load(data);
    EXPECT_EQ(out.failed, 1);
    EXPECT_EQ(out.loaded, 0);
    // A missing file is the normal state before the first save, so the error callback stays silent
    // and the log line carries no reason.
    EXPECT_EQ(out.errors, 0);
    EXPECT_EQ(console.back(), "File playerData.mm Loaded Failed from /game_data");

    WriteSave(NrbfString::Encode("{}"));
    int failed = 0;
    // The file is readable here; the null instance alone makes the load fail.
    SaveSystem::LoadData<PlayerData>(nullptr, "/game_data", "playerData.mm", nullptr, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(console.back(), "File playerData.mm Loaded Failed from /game_data");

    // Either callback may be absent.
    SaveSystem::LoadData<PlayerData>(&data, "/game_data", "nothing-here", nullptr, nullptr);
    EXPECT_EQ(console.back(), "File nothing-here Loaded Failed from /game_data");
}

struct BrokenFile {
    const char* name;
    std::string bytes;
    // Searched for inside the full message, so offsets and other details around it may vary.
    const char* reason;  // part of the reader's message
};

std::string NewPlayerFile() { return NrbfString::Encode(NewPlayerJson); }

std::vector<BrokenFile> BrokenFiles() {
    // The cases go from the outer layer inwards: bytes that are no stream, a root that is no
    // string, a bad length prefix, bad UTF-8, and then JSON that does not parse, is no object,
    // does not fit a field or nests too deeply.
    std::vector<BrokenFile> cases = {
        {"zero-length", "", "stream is empty"},
        {"garbage", "this is not a save file at all", "not an MS-NRBF stream"},
        {"class root",
         NrbfStreamBuilder().Header().Byte(5).Int32(1).LengthPrefixed("PlayerData").Int32(0).Int32(2).End().bytes,
         "root object 1 is a ClassWithMembersAndTypes, not a string"},
        {"primitive array root", NrbfStreamBuilder().Header().Byte(15).Int32(1).Int32(1).Byte(8).Int32(5).End().bytes,
         "is a ArraySinglePrimitive, not a string"},
        {"overlong prefix", NrbfStreamBuilder().Header().Byte(6).Int32(1).Raw("\xFF\xFF\xFF\xFF\xFF\x01").End().bytes,
         "longer than 5 bytes"},
        {"prefix past the data", NrbfStreamBuilder().Header().Byte(6).Int32(1).Prefix(5000).Raw("{}").End().bytes,
         "runs past the end of the stream"},
        {"invalid UTF-8", NrbfString::Encode("{\"userName\":\"\xC3\x28\"}"), "not valid UTF-8"},
        {"bad JSON", NrbfString::Encode("{\"StarsEarned\":"), "bad JSON"},
        {"not an object", NrbfString::Encode("[1,2,3]"), "not an object"},
        {"wrong value type", NrbfString::Encode("{\"StarsEarned\":\"many\"}"), "JSON does not fit the record"},
        {"deep JSON", NrbfString::Encode(std::string(100000, '[') + std::string(100000, ']')), "nested more than"},
    };
    // Cut the new player's file at several points: in the header, the string record, the prefix,
    // the text, and just before MessageEnd.
    const std::string whole = NewPlayerFile();
    // A cut at 17 leaves the header alone, 22 stops before the prefix and 23 splits its two bytes.
    // At 277 the text is complete (17 + 7 + 253) and only the end byte is gone.
    for (size_t cut : {1, 5, 17, 18, 22, 23, 277})
        cases.push_back({"truncated", whole.substr(0, cut), "stream ends early"});
    // From 24 on the prefix is whole and promises 253 bytes, so the reader reports a string that
    // is too long for the data: at 24 no text is left, at 276 one byte is lacking.
    for (size_t cut : {24, 120, 276}) cases.push_back({"truncated text", whole.substr(0, cut), "runs past the end"});
    return cases;
}

TEST_F(SaveSystemTest, BrokenFilesFailWithTheReadersMessage) {
    for (const BrokenFile& c : BrokenFiles()) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        WriteSave(c.bytes);
        console.clear();
        PlayerData data;
        // A value that no file here contains, to show that a failed load writes nothing to the
        // record.
        data.StarsEarned = 55;
        LoadOutcome out = Load(data);
        EXPECT_EQ(out.loaded, 0);
        EXPECT_EQ(out.failed, 1);
        EXPECT_EQ(out.errors, 1);
        EXPECT_NE(out.reason.find(c.reason), std::string::npos) << out.reason;
        ASSERT_FALSE(console.empty());
        // The log line and the error callback must carry the same reason text.
        EXPECT_EQ(console.back(), "File playerData.mm Loaded Failed from /game_data reason " + out.reason);
        EXPECT_EQ(data.StarsEarned, 55);  // untouched
    }
}

TEST_F(SaveSystemTest, StreamFromAnotherWriterStillLoads) {
    // Extra records before the root, and the root under ObjectId 7.
    NrbfStreamBuilder b;
    // The header names object 7 as the root, so the string with id 3 must be passed over although
    // it comes first.
    b.Header(7).Library(2, "Assembly-CSharp").String(3, "not me");
    b.Byte(15).Int32(4).Int32(2).Byte(8).Int32(10).Int32(20);
    b.String(7, "{\"StarsEarned\":99,\"Tutorial\":false}").End();
    WriteSave(b.bytes);
    PlayerData data;
    EXPECT_EQ(Load(data).loaded, 1);
    EXPECT_EQ(data.StarsEarned, 99);
    EXPECT_FALSE(data.Tutorial);
}

TEST_F(SaveSystemTest, WrongTypeHalfwayLeavesTheRecordUntouched) {
    // "Mute" comes before "userName" in the record: a half-read record would have Mute set.
    WriteSave(NrbfString::Encode("{\"Mute\":true,\"userName\":5,\"UnlockedWardrobeItems\":[1]}"));
    PlayerData data;
    // Kept to check both ways the list could change: a new handle in the record, or new items in
    // the old list.
    auto list = data.UnlockedWardrobeItems;
    EXPECT_EQ(Load(data).failed, 1);
    // This holds only if the whole JSON is converted before anything reaches the caller's record.
    EXPECT_FALSE(data.Mute);
    EXPECT_EQ(data.UnlockedWardrobeItems, list);
    EXPECT_TRUE(list->empty());
}

TEST_F(SaveSystemTest, FailedWriteLeavesTheOldFileIntact) {
    PlayerData data;
    data.StarsEarned = 5;
    ASSERT_TRUE(SaveSystem::SaveData("/game_data", "playerData.mm", data));
    const std::string before = TestSupport::ReadFile(SavePath());

    // The temporary file cannot be made: the write fails before the old file is touched.
    std::filesystem::create_directory(SavePath() + ".tmp");
    // A changed value makes the new file differ from the old one, so a partial or full overwrite
    // could not go unnoticed.
    data.StarsEarned = 9;
    console.clear();
    EXPECT_FALSE(SaveSystem::SaveData("/game_data", "playerData.mm", data));
    EXPECT_EQ(TestSupport::ReadFile(SavePath()), before);
    ASSERT_EQ(console.size(), 1u);
    // rfind with position 0 tests for a prefix; the reason after it depends on the system and is
    // not compared.
    EXPECT_EQ(console[0].rfind("File playerData.mm Save failed at /game_data reason ", 0), 0u) << console[0];

    PlayerData loaded;
    EXPECT_EQ(Load(loaded).loaded, 1);
    EXPECT_EQ(loaded.StarsEarned, 5);
}

TEST_F(SaveSystemTest, SaveIntoAFileWhereAFolderShouldBeFails) {
    // A plain file takes the folder's name, so the folder cannot be created. The save must report
    // this with false and a log line.
    TestSupport::WriteFile(dir.File("game_data"), "a file, not a folder");
    EXPECT_FALSE(SaveSystem::SaveData("/game_data", "playerData.mm", PlayerData{}));
    EXPECT_EQ(console.back().rfind("File playerData.mm Save failed at /game_data reason ", 0), 0u);
}

TEST_F(SaveSystemTest, KeepAsideMovesAnUnreadableFileBeforeANewOneIsWritten) {
    WriteSave("old broken bytes");
    // An earlier copy already has the plain ".unreadable" name and must give it up to the newer
    // one.
    TestSupport::WriteFile(SavePath() + ".unreadable", "older broken bytes");
    PlayerData data;
    // The order of the callbacks matters: the error callback moves the broken file away, then the
    // failure callback writes a new one to the same path. The other way round, the fresh save
    // would be moved aside and the broken bytes would be lost.
    SaveSystem::LoadData<PlayerData>(
        &data, "/game_data", "playerData.mm", nullptr,
        [&] {
            data.ResetData();
            SaveSystem::SaveData("/game_data", "playerData.mm", data);
        },
        [&](const std::string&) { EXPECT_TRUE(SaveSystem::KeepAside("/game_data", "playerData.mm")); });
    EXPECT_EQ(TestSupport::ReadFile(SavePath() + ".unreadable"), "old broken bytes");
    EXPECT_EQ(TestSupport::ReadFile(SavePath()), NewPlayerFile());

    // Nothing to keep aside when the file is missing.
    std::filesystem::remove(SavePath());
    EXPECT_FALSE(SaveSystem::KeepAside("/game_data", "playerData.mm"));
    EXPECT_EQ(TestSupport::ReadFile(SavePath() + ".unreadable"), "old broken bytes");
}

}  // namespace

namespace {

// Numbers are refused rather than cut, rounded or converted: 3000000000 is above the int maximum
// of 2147483647, 12.9 has a fraction, and 4294967296 would become 0 if cut to 32 bits. A numeric
// string or a 1 for a bool is refused as well.
TEST_F(SaveSystemTest, NumbersAFieldCannotHoldMakeTheSaveUnreadable) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"StarsEarned":3000000000})", "StarsEarned"},
        {R"({"StarsEarned":-3000000000})", "StarsEarned"},
        {R"({"StarsEarned":12.9})", "StarsEarned"},
        {R"({"StarsEarned":5.2e55})", "StarsEarned"},
        {R"({"MusicVolume":1e39})", "MusicVolume"},
        {R"({"UnlockedLevels":"3"})", "UnlockedLevels"},
        {R"({"UnlockedWardrobeItems":[1,2,4294967296]})", "UnlockedWardrobeItems[2]"},
        {R"({"Vibration":1})", "Vibration"},
    };
    for (const auto& c : cases) {
        WriteSave(NrbfString::Encode(c.json));
        PlayerData data;
        data.StarsEarned = 55;
        LoadOutcome out = Load(data);
        EXPECT_EQ(out.loaded, 0) << c.json;
        EXPECT_EQ(out.errors, 1) << c.json;
        // The colon pins the name as the reason gives it; for a list it includes the index of the
        // bad element, such as [2].
        EXPECT_NE(out.reason.find(std::string(c.field) + ":"), std::string::npos) << c.json << ": " << out.reason;
        EXPECT_EQ(data.StarsEarned, 55) << c.json;
    }
    // The accepted edge: the largest int fits, and 12.0 is taken as 12 because nothing is lost.
    WriteSave(NrbfString::Encode(R"({"StarsEarned":2147483647,"UnlockedLevels":12.0})"));
    PlayerData data;
    EXPECT_EQ(Load(data).loaded, 1);
    EXPECT_EQ(data.StarsEarned, 2147483647);
    EXPECT_EQ(data.UnlockedLevels, 12);
}

TEST_F(SaveSystemTest, DeepNestingAndOversizedFilesAreRefused) {
    // Both texts are well-formed JSON, so only the limits can refuse them. The brackets sit under
    // a key the record does not know, which would otherwise be skipped; the name is 5 MiB long.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"deep", NrbfString::Encode("{\"x\":" + std::string(5000, '[') + std::string(5000, ']') + "}"), "nested"},
        {"large", NrbfString::Encode("{\"userName\":\"" + std::string(5u << 20, 'a') + "\"}"), "larger than"},
    };
    for (const auto& c : cases) {
        WriteSave(c.bytes);
        PlayerData data;
        LoadOutcome out = Load(data);
        EXPECT_EQ(out.errors, 1) << c.name;
        EXPECT_NE(out.reason.find(c.reason), std::string::npos) << c.name << ": " << out.reason;
    }
}

TEST_F(SaveSystemTest, EveryDamagedSaveIsKeptUnderItsOwnNumberUpToTheBound) {
    // Two files more than the bound, so the two oldest copies have to go. KeepAside moves the file
    // away, so each round writes a new one first.
    for (int k = 0; k < SaveSystem::MaxKeptCopies + 2; ++k) {
        WriteSave("broken " + std::to_string(k));
        ASSERT_TRUE(SaveSystem::KeepAside("/game_data", "playerData.mm"));
    }
    // Newest first: ".unreadable" is the last one kept, higher numbers are older.
    const int newest = SaveSystem::MaxKeptCopies + 1;
    EXPECT_EQ(TestSupport::ReadFile(SavePath() + ".unreadable"), "broken " + std::to_string(newest));
    // With a bound of 3, for example, files 0 to 4 are kept in turn: ".unreadable" ends with 4,
    // ".unreadable.1" with 3 and ".unreadable.2" with 2.
    for (int n = 1; n < SaveSystem::MaxKeptCopies; ++n)
        EXPECT_EQ(TestSupport::ReadFile(SavePath() + ".unreadable." + std::to_string(n)),
                  "broken " + std::to_string(newest - n));
    // The copy without a number counts towards the bound, so the highest number is one below it.
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".unreadable." + std::to_string(SaveSystem::MaxKeptCopies)));
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "moved, not copied";
}

}  // namespace
