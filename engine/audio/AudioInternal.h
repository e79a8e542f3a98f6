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

/// Playback of a pooled source. The headless device mixes nothing, so there these keep the
/// source's SilentVoice, which the frame's clock advances, instead of OpenAL's.
void SetBuffer(unsigned id, unsigned buffer);
void SetLooping(unsigned id, bool loop);
void SetPitch(unsigned id, float pitch);
/// AL_SEC_OFFSET.
void SetOffset(unsigned id, float seconds);
float Offset(unsigned id);
void Play(unsigned id);
void Pause(unsigned id);
void Stop(unsigned id);
/// AL_INITIAL, AL_PLAYING, AL_PAUSED or AL_STOPPED.
int PlayState(unsigned id);

/// Decodes here, now, the clips loaded since the last call, unless the loader thread takes them.
/// A headless session with no loader calls this on the frame after a load, so a clip's first
/// play finds its samples ready.
void DecodeLoadedClips();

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
