/*
 * Maps each action to a fixed string literal, so callers never free the result.
 */
#include "ui/ButtonAction.h"

namespace Vintrel {

const char* ButtonActionName(ButtonAction action) {
    switch (action) {
        case ButtonAction::Pause:
            return "Pause";
        case ButtonAction::Resume:
            return "Resume";
        case ButtonAction::Exit:
            return "Exit";
        case ButtonAction::Restart:
            return "Restart";
        case ButtonAction::Next:
            return "Next";
        case ButtonAction::Mute:
            return "Mute";
        case ButtonAction::Continue:
            return "Continue";
        case ButtonAction::DoubleCoins:
            return "DoubleCoins";
        case ButtonAction::Feedback:
            return "Feedback";
        case ButtonAction::PauseRestart:
            return "PauseRestart";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case above, compilers can warn when a new action lacks a name.
    return "Unknown";
}

}  // namespace Vintrel
