#pragma once
/// One step of the video tutorial: a window of the video, played in a loop, and the line of
/// instruction shown under it. TutorialSteps is the table of steps (data/tables/tutorial.json).
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Vintrel {

struct Instruction {
    /// Seconds into the video.
    float StartTime = 0;
    float EndTime = 0;
    std::string instruction;

    void Fields(Engine::FieldVisitor& f) {
        f("StartTime", StartTime);
        f("EndTime", EndTime);
        f("instruction", instruction);
    }
};

struct TutorialSteps {
    std::vector<Instruction> steps;

    void Fields(Engine::FieldVisitor& f) { f("steps", steps); }
};

}  // namespace Vintrel
