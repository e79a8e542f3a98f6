/*
 * Defaults to headless video and silent sound unless the environment already chooses, adds the
 * level replays, then runs the selected benchmarks.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchSupport.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    BenchSupport::RegisterLevelReplays();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
