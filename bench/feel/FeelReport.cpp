// The feel report (not a test): how the free hand follows the finger, and how a naive player
// fares on every level. Usage: cragline_feel [tries] [first-last]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/LevelsDetails.h"
#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"
#include "gameplay/levels/GroundReach.h"
#include "gameplay/levels/NaiveClimber.h"
#include "gameplay/levels/SwingProbe.h"

using namespace Vintrel;

namespace {

// Runs the probe once for each cell, so every direction is measured afresh for each hold time.
void AlignmentTable() {
    std::printf("Swing alignment: a full drag held in each direction from level 1's start hold;\n"
                "error = angle between the drag and the way from the holding hand to the free hand.\n\n");
    const double holds[] = {0.3, 0.6, 1.0, 2.0};
    std::printf("| drag | 0.3 s | 0.6 s | 1.0 s | 2.0 s | reach at 1.0 s |\n|---|---|---|---|---|---|\n");
    for (int k = 0; k < 8; ++k) {
        // Eight directions 45° apart, from 0° to 315°; k = 3 gives 135°.
        float degrees = 45.0f * static_cast<float>(k);
        std::printf("| %3.0f° |", degrees);
        float reach = 0;
        for (double h : holds) {
            SwingProbe::Alignment a = SwingProbe::Measure(1, degrees, h);
            std::printf(" %4.1f° |", a.errorDegrees);
            // The reach column comes from the 1.0 s run. The exact comparison works because h is
            // copied from the same literal in the table above.
            if (h == 1.0) reach = a.reach;
        }
        std::printf(" %.2f |\n", reach);
    }
}

// Each level is played with the same seeds, 1000 upwards, so levels are compared on equal terms
// and the table can be repeated.
void NaiveTable(int tries, int first, int last) {
    std::printf("\nNaive player: drags straight at the nearest hold above, lets go when the hand is in\n"
                "reach (reaction 30-150 ms); %d seeded tries a level.\n\n", tries);
    std::printf("| level | clean | finished | move success | misses / try | time to summit (median) |\n"
                "|---|---|---|---|---|---|\n");
    for (int level = first; level <= last; ++level) {
        int clean = 0, finished = 0, moves = 0, good = 0, misses = 0;
        std::vector<double> times;
        for (int t = 0; t < tries; ++t) {
            NaiveClimber::Run run = NaiveClimber::Play(level, static_cast<uint64_t>(1000 + t));
            // The booleans add as 0 or 1. A clean try needs both a finish and no misses.
            finished += run.complete;
            clean += run.complete && run.misses == 0;
            moves += static_cast<int>(run.moves.size());
            good += run.Succeeded();
            misses += run.misses;
            // Times come from finished tries alone, so the median says nothing about the failed
            // ones.
            if (run.complete) times.push_back(run.seconds);
        }
        std::sort(times.begin(), times.end());
        // Takes the upper middle of an even count: four times give index 2, the third. With no
        // finish the column shows 0.
        double median = times.empty() ? 0 : times[times.size() / 2];
        // Move success is pooled over all tries of the level: 45 good moves of 60 print 75.0 %,
        // and no moves print 0.
        std::printf("| %2d | %2d/%d | %2d/%d | %5.1f %% | %.2f | %5.1f s |\n", level, clean, tries, finished, tries,
                    moves ? 100.0 * good / moves : 0.0, static_cast<double>(misses) / tries, median);
        // Shows each row as soon as its level is done, even when the output goes to a pipe.
        std::fflush(stdout);
    }
}

void GroundTable(int first, int last) {
    std::printf("\nBack on the wall: a climber dropped on each stretch of ground (left, middle, right)\n"
                "walks under the nearest hold and reaches it.\n\n| level | landings | reached | holds taken |\n"
                "|---|---|---|---|\n");
    for (int level = first; level <= last; ++level) {
        std::vector<GroundReach::Landing> landings = GroundReach::Check(level);
        int reached = 0;
        std::string holds;
        for (const GroundReach::Landing& l : landings) {
            reached += l.reached;
            // One entry for each landing, in order, with "-" where no hold was reached.
            holds += (holds.empty() ? "" : " ") + (l.reached ? l.hold : std::string("-"));
        }
        std::printf("| %2d | %zu | %d | %s |\n", level, landings.size(), reached, holds.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a value already set in the environment. Both must be set before
    // video or audio is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    int tries = argc > 1 ? std::atoi(argv[1]) : 20;
    int first = 1, last = 12;
    // Text that does not match keeps the defaults: "3" sets only the first level and gives 3 to
    // 12. A reversed range such as "5-3" shrinks to level 5.
    if (argc > 2) std::sscanf(argv[2], "%d-%d", &first, &last);
    if (argc > 2 && last < first) last = first;
    AlignmentTable();
    GroundTable(first, last);
    NaiveTable(tries, first, last);
    // Scenes go before the engine's statics do.
    Engine::Scenes().Reset();
    return 0;
}
