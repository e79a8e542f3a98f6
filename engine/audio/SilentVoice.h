#pragma once
/// One source of the headless device, which mixes nothing: nobody hears it, but the game still
/// asks whether a sound plays and where it is. This works out the state and play position the
/// way OpenAL Soft's mixer (1.19) steps a static buffer: a fixed-point step of 12 fraction bits
/// per output frame, the step fixed at the start of each mix from the latest pitch, a non-looping
/// source stopping in the mix that carries it past its last frame, a looping one wrapping. The
/// audio tests hold it to the real mixer frame by frame.
#include <cstdint>

namespace Engine::AudioInternal {

class SilentVoice {
public:
    enum class State { Initial, Playing, Paused, Stopped };

    /// A fresh source: no clip, not looping, pitch 1.
    void Reset() { *this = SilentVoice{}; }
    /// The clip attached (AL_BUFFER), `frames` long at `frequency` Hz; 0 frames detaches it.
    void SetClip(int64_t frames, int frequency);
    void SetLooping(bool loop) { looping = loop; }
    void SetPitch(float p) { pitch = p; }
    /// AL_SEC_OFFSET: moves a playing or paused source, or is kept for the next Play. An offset
    /// past the clip's end is ignored, as OpenAL does.
    void SetOffset(float seconds);
    /// AL_SEC_OFFSET of a playing or paused source; 0 otherwise.
    float Offset() const;

    void Play();
    void Pause();
    void Stop();
    /// The device mixes `frames` frames at `deviceRate` Hz.
    void Advance(int64_t frames, int deviceRate);

    State state() const { return current; }
    bool Playing() const { return current == State::Playing; }

private:
    bool ApplyOffset();

    int64_t clipFrames = 0;
    int clipFrequency = 0;
    bool looping = false;
    float pitch = 1;
    State current = State::Initial;
    uint64_t position = 0;  // frames << 12 | fraction
    bool hasOffset = false;
    double offset = 0;
};

}  // namespace Engine::AudioInternal
