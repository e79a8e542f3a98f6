/*
 * Tracks the state and play position of one sound without producing any samples. Play, Pause and
 * Stop move the state, SetOffset stores a seek that ApplyOffset turns into a position, and Advance
 * adds the mixed time and then stops or wraps the sound. They share one fixed-point position whose
 * low 12 bits are a fraction of a clip frame. A clip has to be set before Play, which otherwise
 * ends in Stopped.
 */
#include "engine/audio/SilentVoice.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::AudioInternal {
namespace {

constexpr int FractionBits = 12;
constexpr uint64_t FractionOne = uint64_t{1} << FractionBits;
constexpr int MaxPitch = 255;

/// The mixer's step per output frame, as it rounds it.
uint64_t Step(int clipFrequency, int deviceRate, float pitch) {
    // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device at pitch 1 gives 0.91875,
    // which becomes a step of 3763 (0.91875 × 4096, rounded).
    float p = static_cast<float>(clipFrequency) / static_cast<float>(deviceRate) * pitch;
    if (p > static_cast<float>(MaxPitch)) return uint64_t{MaxPitch} << FractionBits;
    long step = std::lrintf(p * static_cast<float>(FractionOne));
    // At least 1, so a playing source still creeps forward at pitch 0.
    return static_cast<uint64_t>(std::max(step, 1L));
}

}  // namespace

void SilentVoice::SetClip(int64_t frames, int frequency) {
    clipFrames = frames;
    clipFrequency = frequency;
}

bool SilentVoice::ApplyOffset() {
    if (!hasOffset || clipFrames <= 0) return false;
    // Used up before the range check below, so an offset past the end is dropped rather than tried
    // again by a later Play.
    hasOffset = false;
    double whole = 0;
    double fraction = std::modf(offset * clipFrequency, &whole);
    offset = 0;
    auto frame = static_cast<uint64_t>(std::min(whole, static_cast<double>(UINT_MAX)));
    auto frac = static_cast<uint64_t>(std::min(fraction * static_cast<double>(FractionOne),
                                               static_cast<double>(FractionOne) - 1.0));
    if (frame >= static_cast<uint64_t>(clipFrames)) return false;
    position = frame << FractionBits | frac;
    return true;
}

void SilentVoice::SetOffset(float seconds) {
    // Written as a negated test so that NaN is refused along with negative values.
    if (!(seconds >= 0)) return;
    hasOffset = true;
    offset = seconds;
    if (current == State::Playing || current == State::Paused) ApplyOffset();
}

float SilentVoice::Offset() const {
    if (current != State::Playing && current != State::Paused) return 0;
    return static_cast<float>(static_cast<double>(position) / static_cast<double>(FractionOne) /
                              static_cast<double>(clipFrequency));
}

void SilentVoice::Play() {
    if (clipFrames <= 0) {
        hasOffset = false;
        offset = 0;
        current = State::Stopped;
        return;
    }
    switch (current) {
    case State::Playing:  // restarts from the start; a kept offset stays kept
        position = 0;
        return;
    case State::Paused:
        current = State::Playing;
        return;
    default:
        break;
    }
    position = 0;
    // Runs after the position is zeroed, so a missing or refused offset leaves the sound at its
    // start.
    ApplyOffset();
    current = State::Playing;
}

void SilentVoice::Pause() {
    if (current == State::Playing) current = State::Paused;
}

void SilentVoice::Stop() {
    if (current == State::Playing || current == State::Paused) current = State::Stopped;
    hasOffset = false;
    offset = 0;
    position = 0;
}

void SilentVoice::Advance(int64_t frames, int deviceRate) {
    if (current != State::Playing || frames <= 0 || deviceRate <= 0) return;
    position += static_cast<uint64_t>(frames) * Step(clipFrequency, deviceRate, pitch);
    auto length = static_cast<uint64_t>(clipFrames);
    uint64_t frame = position >> FractionBits;
    if (frame < length) return;
    if (looping) {
        // The remainder handles a mix that spans several loops (frame 250 of a 100-frame clip
        // becomes 50), and keeping the fraction bits stops the loop from drifting.
        position = (frame % length) << FractionBits | (position & (FractionOne - 1));
    } else {
        position = 0;
        current = State::Stopped;
    }
}

}  // namespace Engine::AudioInternal
