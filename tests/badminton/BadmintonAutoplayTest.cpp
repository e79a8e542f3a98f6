// "--scene Badminton --autoplay": one whole match played by the naive bot through the pointer,
// in the real game binary, ending with the match's end; every hit says whose racket it was.
#include <gtest/gtest.h>

#include <set>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

TEST(BadmintonAutoplayTest, OneMatchIsPlayedToItsEndAndEveryHitSaysWhichSideHit) {
    TestSupport::TempDir dir;
    std::string trace = dir.Path() + "/trace.jsonl";
    std::string out;
    int code = TestSupport::RunGame("--headless --scene Badminton --autoplay --difficulty easy --seed 4 --seconds 400 "
                                    "--data-dir " +
                                        dir.Path() + "/d --trace " + trace,
                                    &out);
    EXPECT_EQ(code, 0) << out;
    auto records = TestSupport::ReadTraceFile(trace);
    int ends = 0, points = 0;
    std::set<std::string> sides;
    const Engine::Json* end = nullptr;
    for (const auto& r : records) {
        if (r["type"] == "match_end") {
            ++ends;
            end = &r;
        }
        if (r["type"] == "point") ++points;
        if (r["type"] != "hit") continue;
        std::string side = r["side"];
        sides.insert(side);
        EXPECT_EQ(r["racket"], side == "player" ? "PlayerClimber" : "AIClimber");
    }
    ASSERT_EQ(ends, 1) << out;
    EXPECT_EQ((*end)["playerScore"].get<int>() + (*end)["aiScore"].get<int>(), points);
    EXPECT_TRUE((*end)["playerScore"] == 5 || (*end)["aiScore"] == 5);
    EXPECT_EQ(sides, (std::set<std::string>{"ai", "player"})) << "both sides hit the shuttle";
    EXPECT_NE(out.find("autoplay: match"), std::string::npos) << out;
}

}  // namespace
