#pragma once
/// What an in-level button asks for. The HUD only reports these; the scene's flow controller
/// (level manager, badminton manager) decides what each one does.
namespace Vintrel {

enum class ButtonAction {
    Pause = 0,
    Resume = 1,
    Exit = 2,
    Restart = 3,
    Next = 4,
    Mute = 5,
    Continue = 6,
    DoubleCoins = 7,
    Feedback = 8,
    PauseRestart = 9,
};

/// The action's name ("Pause", "Resume", ...), for logs and traces.
const char* ButtonActionName(ButtonAction action);

}  // namespace Vintrel
