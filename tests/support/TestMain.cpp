#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/time/MainThread.h"

int main(int argc, char** argv) {
    // No display, no sound card: every test runs headless.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The local advert network and cloud SDK call back from their own thread, as real SDKs do.
    if (const char* worker = std::getenv("CRAGLINE_SDK_WORKER"); worker && std::string(worker) == "1")
        Engine::SetLocalSdksCallFromWorker(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
