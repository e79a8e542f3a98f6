/*
 * Plays one main voice and a bounded list of overlapping one-shots on sources borrowed from the
 * device's pool. A voice pairs a source id with the device generation it came from, and Live
 * compares that with the open device, so ids left from a closed device are not used. The component
 * registers with the device when it first gets a voice; from then on the device calls back to
 * refresh the mix, to sweep finished one-shots and to drop voices before it closes.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/audio/AudioInternal.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Console.h"
#include "engine/platform/Trace.h"

namespace Engine {
namespace {

const Registrar<AudioSource> registrar("AudioSource");

// OpenAL wants a pitch above 0; the top is OpenAL Soft's own limit.
constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 255.0f;

/// One trace line per sound started, so a run's sounds can be read back.
void TraceSound(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    if (!Trace::Active()) return;
    Trace::Write("sound", Json{{"clip", clip.name()},
                               {"source", source.gameObject().name},
                               {"output", source.output() == AudioGroup::BGM ? "BGM" : "FX"},
                               {"one_shot", oneShot}});
}

int State(unsigned id) { return AudioInternal::PlayState(id); }

}  // namespace

void AudioInternal::SourceAccess::RefreshMix(AudioSource& s) { s.RefreshMix(); }
void AudioInternal::SourceAccess::Sweep(AudioSource& s) { s.Sweep(); }
void AudioInternal::SourceAccess::DropVoices(AudioSource& s) { s.DropVoices(); }

AudioSource::~AudioSource() { DropVoices(); }

bool AudioSource::Live(const Voice& v) const { return v.id != 0 && v.generation == AudioInternal::Generation(); }

// Keeps a live voice as it is; a stale one is cleared first, which also forgets its clip, so Play
// attaches the buffer again on the new source.
bool AudioSource::AcquireVoice(Voice& v) {
    if (Live(v)) return true;
    v = {};
    if (!AudioInternal::EnsureDevice()) return false;
    unsigned id = AudioInternal::AcquireSource();
    if (!id) return false;
    v.id = id;
    v.generation = AudioInternal::Generation();
    if (!registered) AudioInternal::Register(this);
    registered = true;
    return true;
}

void AudioSource::ReleaseVoice(Voice& v) {
    if (Live(v)) AudioInternal::ReleaseSource(v.id);  // detaches the buffer before the clip is let go
    v = {};
}

// Gain is a plain product: volume 0.5, scale 0.5 and a group gain of 1 give 0.25. The negated
// comparisons also catch NaN, which would pass a plain "less than" test. A pitch of 0 or below
// becomes 0.01, and one of 300 becomes 255.
void AudioSource::ApplyMix(const Voice& v) const {
    const AudioMixer& mixer = MasterMixer();
    float gain = volumeValue * v.volumeScale * mixer.GroupGain(group);
    float pitch = pitchValue * mixer.PitchMultiplier();
    if (!(gain > 0)) gain = 0;
    if (!(pitch > MinPitch)) pitch = MinPitch;
    alSourcef(v.id, AL_GAIN, gain);
    AudioInternal::SetPitch(v.id, std::min(pitch, MaxPitch));
}

void AudioSource::RefreshMix() {
    if (Live(main)) ApplyMix(main);
    for (const Voice& v : oneShots)
        if (Live(v)) ApplyMix(v);
}

void AudioSource::Sweep() {
    std::erase_if(oneShots, [this](Voice& v) {
        // Only stopped one-shots go: a paused one keeps its source so UnPause can resume it.
        // Voices of an earlier device go too.
        if (Live(v) && State(v.id) != AL_STOPPED) return false;
        ReleaseVoice(v);
        return true;
    });
}

// Leaves startTime alone, so a start position set before the device closes still applies to the
// next Play.
void AudioSource::DropVoices() {
    ReleaseVoice(main);
    for (Voice& v : oneShots) ReleaseVoice(v);
    oneShots.clear();
    paused = false;
    if (registered) AudioInternal::Unregister(this);
    registered = false;
}

// Loads by name on demand and keeps the result until the name differs. With no name, the clip
// given by pointer is returned, so unnamed clips work too.
AudioClipPtr AudioSource::clip() const {
    if (clipNameValue.empty()) return clipData;
    if (!clipData || clipData->name() != clipNameValue) clipData = AudioClip::Load(clipNameValue);
    return clipData;
}

void AudioSource::SetClip(const AudioClipPtr& newClip) {
    std::string name = newClip ? newClip->name() : std::string();
    if (newClip == clipData && name == clipNameValue) return;
    // The buffer is detached while main.clip still holds the clip. Clearing main.clip afterwards
    // makes the next Play attach a buffer again, even for the same clip.
    if (Live(main)) {
        AudioInternal::Stop(main.id);
        AudioInternal::SetBuffer(main.id, 0);
    }
    main.clip = nullptr;
    clipData = newClip;
    clipNameValue = std::move(name);
    startTime = 0;
}

// Only stores the name, after stopping the old clip; clip() loads the data when it is first
// needed.
void AudioSource::SetClip(const std::string& name) {
    if (name == clipNameValue) return;
    SetClip(AudioClipPtr{});
    clipNameValue = name;
}

void AudioSource::Play() {
    AudioClipPtr c = clip();
    if (!c || !AcquireVoice(main)) return;
    unsigned buffer = c->DeviceBuffer();
    if (!buffer) return;
    // OpenAL refuses a new buffer on a playing or paused source, so the stop must come before
    // SetBuffer. It also makes a repeated Play start over.
    AudioInternal::Stop(main.id);
    if (main.clip != c) {
        AudioInternal::SetBuffer(main.id, buffer);
        main.clip = c;
    }
    AudioInternal::SetLooping(main.id, looping);
    ApplyMix(main);
    // Set before playing, so the voice starts at that position. It is used once: the next Play
    // begins at 0.
    if (startTime > 0) AudioInternal::SetOffset(main.id, startTime);
    startTime = 0;
    AudioInternal::Play(main.id);
    // The main voice already plays here, so this resumes just the one-shots that an earlier Pause
    // held, and clears the flag.
    if (paused) UnPause();
    TraceSound(*this, *c, false);
}

void AudioSource::PlayOneShot(const std::string& name, float volumeScale) {
    PlayOneShot(AudioClip::Load(name), volumeScale);
}

void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot || !AudioInternal::EnsureDevice()) return;
    // Frees finished one-shots first, so that a sounding one is cut off only when the list is
    // really full. New shots are appended, so the front is the oldest.
    Sweep();
    if (oneShots.size() >= MaxOneShots) {
        ReleaseVoice(oneShots.front());
        oneShots.erase(oneShots.begin());
    }
    Voice v;
    if (!AcquireVoice(v)) return;
    unsigned buffer = shot->DeviceBuffer();
    if (!buffer) {
        ReleaseVoice(v);
        return;
    }
    AudioInternal::SetBuffer(v.id, buffer);
    v.clip = shot;
    v.volumeScale = volumeScale > 0 ? volumeScale : 0;
    ApplyMix(v);
    AudioInternal::Play(v.id);
    oneShots.push_back(std::move(v));
    TraceSound(*this, *shot, true);
}

// The main voice keeps its device source for the next Play, while one-shots give theirs back.
void AudioSource::Stop() {
    if (Live(main)) AudioInternal::Stop(main.id);
    for (Voice& v : oneShots) ReleaseVoice(v);
    oneShots.clear();
    paused = false;
    startTime = 0;
}

void AudioSource::Pause() {
    // The flag is set only if some voice was actually playing, so pausing a silent source changes
    // nothing.
    auto pause = [this](const Voice& v) {
        if (Live(v) && State(v.id) == AL_PLAYING) {
            AudioInternal::Pause(v.id);
            paused = true;
        }
    };
    pause(main);
    for (const Voice& v : oneShots) pause(v);
}

void AudioSource::UnPause() {
    auto resume = [this](const Voice& v) {
        // The state test matters: playing a voice that already plays would restart it from the
        // beginning.
        if (Live(v) && State(v.id) == AL_PAUSED) AudioInternal::Play(v.id);
    };
    resume(main);
    for (const Voice& v : oneShots) resume(v);
    paused = false;
}

bool AudioSource::isPlaying() const {
    if (Live(main) && State(main.id) == AL_PLAYING) return true;
    return std::any_of(oneShots.begin(), oneShots.end(),
                       [this](const Voice& v) { return Live(v) && State(v.id) == AL_PLAYING; });
}

// Once the main voice has stopped this gives the position the next Play will start from, not where
// the sound ended.
float AudioSource::time() const {
    if (Live(main)) {
        ALint state = State(main.id);
        if (state == AL_PLAYING || state == AL_PAUSED) return AudioInternal::Offset(main.id);
    }
    return startTime;
}

// Negative and NaN times become 0, and times past the end become the clip's length: 9 on a
// 5-second clip gives 5. A playing or paused voice jumps at once; otherwise the position waits for
// Play.
void AudioSource::SetTime(float seconds) {
    float t = seconds > 0 ? seconds : 0;
    if (AudioClipPtr c = clip()) t = std::min(t, c->length());
    if (Live(main)) {
        ALint state = State(main.id);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            AudioInternal::SetOffset(main.id, t);
            return;
        }
    }
    startTime = t;
}

void AudioSource::SetVolume(float v) {
    volumeValue = v > 0 ? std::min(v, 1.0f) : 0.0f;
    RefreshMix();
}

void AudioSource::SetPitch(float p) {
    pitchValue = p;
    RefreshMix();
}

void AudioSource::SetLoop(bool loop) {
    looping = loop;
    if (Live(main)) AudioInternal::SetLooping(main.id, loop);
}

void AudioSource::SetOutput(AudioGroup output) {
    group = output;
    RefreshMix();
}

void AudioSource::OnEnable() {
    oneShots.reserve(MaxOneShots);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    DropVoices();  // a disabled source gives its OpenAL sources back to the pool
    startTime = 0;
}

void AudioSource::OnDestroy() { DropVoices(); }

void AudioSource::Fields(FieldVisitor& f) {
    // Visited through a copy, because SetClip compares against the current name: written in place,
    // a new name would look unchanged and the old clip would keep playing.
    std::string clipField = clipNameValue;
    std::string groupName = AudioGroupName(group);
    f("clip", clipField);
    f("volume", volumeValue);
    f("pitch", pitchValue);
    f("loop", looping);
    f("playOnAwake", playOnAwake);
    f("output", groupName);
    if (!f.Reading()) return;
    // Read at the load, on inactive objects too: the one-shots' room is made then, not at the first shot.
    oneShots.reserve(MaxOneShots);
    SetClip(clipField);
    // Clamps the value just read. Its mix refresh also carries the pitch read above to live
    // voices.
    SetVolume(volumeValue);
    SetLoop(looping);
    // An unknown group name is logged and leaves the current group in place.
    if (auto parsed = ParseAudioGroup(groupName))
        SetOutput(*parsed);
    else
        Console::Error("AudioSource: unknown output group \"" + groupName + "\" (FX or BGM)");
}

}  // namespace Engine
