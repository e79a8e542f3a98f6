#pragma once
// The audio module's own plumbing between the device, clips and sources. Not for game code.
#include <cstddef>
#include <cstdint>

namespace Engine {
class AudioSource;
}

namespace Engine::AudioInternal {

/// Identifies the open device; it changes with every open and is 0 while none is open, so an
/// OpenAL name remembered with a different generation is stale.
uint64_t Generation();
/// Opens the device on first use; false when there is no audio.
bool EnsureDevice();
/// A pooled OpenAL source set up to play non-spatially; 0 when there is none to give.
unsigned AcquireSource();
/// Stops the source, detaches its buffer and returns it to the pool.
void ReleaseSource(unsigned id);
unsigned CreateBuffer(int channels, int frequency, const int16_t* samples, size_t sampleCount);
void DeleteBuffer(unsigned id);

/// Sources with OpenAL voices, told when the mixer changes, each frame, and before the device
/// closes.
void Register(AudioSource* source);
void Unregister(AudioSource* source);

/// The calls the device makes into a source.
struct SourceAccess {
    static void RefreshMix(AudioSource& s);
    static void Sweep(AudioSource& s);
    static void DropVoices(AudioSource& s);
};

}  // namespace Engine::AudioInternal
