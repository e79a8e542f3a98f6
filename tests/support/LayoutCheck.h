#pragma once
// Checks a screen as drawn: every active button, switch, slider and text below a root object lies
// inside the window, no two of them overlap (a control and its own caption aside), and text is
// drawn at least at a given pixel size.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace TestSupport {

struct LayoutOptions {
    /// Smallest text height in window pixels; 0 skips the check.
    float minTextPixels = 0;
    /// Window pixels two rectangles may share before they count as overlapping.
    float tolerance = 1;
    /// Pictures with these names count like controls (a panel's ribbon, a counter's pill):
    /// nothing else may cover them.
    std::vector<std::string> solidImages = {};
};

/// One line per fault, naming the elements; empty when the screen is right.
std::vector<std::string> LayoutProblems(const Engine::GameObject& root, const LayoutOptions& options = {});

/// How many controls and texts the check looked at below `root` (so a test can tell it saw the screen).
int LayoutElementCount(const Engine::GameObject& root, const LayoutOptions& options = {});

}  // namespace TestSupport
