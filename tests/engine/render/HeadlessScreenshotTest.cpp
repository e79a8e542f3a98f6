// A headless run of the game binary takes the screenshots its script asks for.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

TEST(HeadlessScreenshot, AScriptedRunWritesTheFramesItAsksFor) {
    TestSupport::TempDir dir;
    std::string early = dir.File("early.png"), late = dir.File("late.png");
    TestSupport::WriteFile(dir.File("script.jsonl"), "{\"at\": 0.1, \"screenshot\": \"" + early + "\"}\n" +
                                                         "{\"at\": 0.5, \"screenshot\": \"" + late + "\"}\n");
    std::string out;
    int code = TestSupport::RunGame("--headless --scene RenderTest --seconds 1 --seed 3 --script " +
                                        dir.File("script.jsonl") + " --data-dir " + dir.File("data"),
                                    &out);
    ASSERT_EQ(code, 0) << out;
    for (const std::string& file : {early, late}) {
        SDL_Surface* png = IMG_Load(file.c_str());
        ASSERT_NE(png, nullptr) << file << ": " << IMG_GetError() << "\n" << out;
        EXPECT_EQ(png->w, 540);
        EXPECT_EQ(png->h, 960);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
        std::set<Uint32> colours;
        for (int y = 0; y < argb->h; y += 3)
            for (int x = 0; x < argb->w; x += 3)
                colours.insert(reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch)[x]);
        EXPECT_GT(colours.size(), 300u) << file;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(png);
    }
}

}  // namespace
