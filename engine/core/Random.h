#pragma once
/// The engine's one uniform random generator. Gameplay draws only from here, so a seed
/// reproduces a run. The conversions are our own, so results do not depend on the library.
#include <cstdint>
#include <random>

namespace Engine::Random {

void InitState(uint64_t seed);
uint64_t Seed();
/// Uniform in [0, 1].
float Value();
/// Uniform in [min, max] (floats).
float Range(float min, float max);
/// Uniform in [min, max) (ints); returns min when max <= min.
int Range(int min, int max);
/// The generator itself, for rare uses that need raw bits.
std::mt19937_64& Generator();

}  // namespace Engine::Random
