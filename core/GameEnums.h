#pragma once
/// Which game mode was last entered, and the badminton opponent's strength.

namespace Vintrel {

enum class GameMode { LevelMode = 0, Badminton = 1 };

enum class Difficulty { Easy = 0, Medium = 1, Hard = 2 };

}  // namespace Vintrel
