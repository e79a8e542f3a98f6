#pragma once
/// Plays clips on a game object, through a group of the master mixer. Sources are not spatial:
/// every sound plays centred at full level wherever its object stands.
///
/// Its own clip plays with Play (looping if asked) and can be paused, sought and swapped; any
/// number of one-shots (PlayOneShot) overlap it and each other, each on an OpenAL source from a
/// shared pool that is freed when the sound ends. Volume, pitch and the mixer apply to the clip
/// and the one-shots alike, at once, while they play.
///
/// Fields: "clip" (a clip name, see AudioClip::Load), "volume" (0-1), "pitch", "loop",
/// "playOnAwake" (play whenever the source is enabled), "output" ("FX" or "BGM").
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace Engine {

namespace AudioInternal {
struct SourceAccess;
}

class AudioSource : public Component {
public:
    /// One-shots one source keeps at once; another one replaces the oldest.
    static constexpr size_t MaxOneShots = 16;

    AudioSource() = default;
    ~AudioSource() override;

    /// Plays the clip from the start (or from the time set while stopped); restarts it if playing.
    void Play();
    /// Plays `clip` once at volume × `volumeScale`, over whatever this source plays.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();

    /// True while the clip or a one-shot is audible (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused; }
    /// Playback position of the clip in seconds.
    float time() const;
    void SetTime(float seconds);

    /// The clip, loaded by name on first use; null when there is none or it is missing.
    AudioClipPtr clip() const;
    const std::string& clipName() const { return clipNameValue; }
    /// Swaps the clip. A different clip stops the one playing; Play starts the new one.
    void SetClip(const AudioClipPtr& clip);
    void SetClip(const std::string& clipName);

    float volume() const { return volumeValue; }
    /// 0 to 1.
    void SetVolume(float volume);
    float pitch() const { return pitchValue; }
    /// A speed multiplier (1 = as recorded); the mixer's "masterPitch" multiplies it.
    void SetPitch(float pitch);
    bool loop() const { return looping; }
    void SetLoop(bool loop);
    AudioGroup output() const { return group; }
    void SetOutput(AudioGroup output);

    /// One-shots still sounding (or paused).
    int OneShotCount() const { return static_cast<int>(oneShots.size()); }

    bool playOnAwake = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& f) override;

private:
    friend struct AudioInternal::SourceAccess;

    struct Voice {
        unsigned id = 0;
        uint64_t generation = 0;
        AudioClipPtr clip;
        float volumeScale = 1;
    };

    bool Live(const Voice& v) const;
    bool AcquireVoice(Voice& v);
    void ReleaseVoice(Voice& v);
    void ApplyMix(const Voice& v) const;
    void RefreshMix();
    void Sweep();
    void DropVoices();

    std::string clipNameValue;
    mutable AudioClipPtr clipData;
    float volumeValue = 1;
    float pitchValue = 1;
    bool looping = false;
    AudioGroup group = AudioGroup::FX;
    bool paused = false;
    float startTime = 0;  // where the next Play starts
    bool registered = false;
    Voice main;
    std::vector<Voice> oneShots;
};

}  // namespace Engine
