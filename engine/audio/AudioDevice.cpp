#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/audio/AudioInternal.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentVoice.h"
#include "engine/platform/App.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"

namespace Engine {
namespace {

constexpr int ClockedSampleRate = 44100;
constexpr int RenderChunkFrames = 4096;

/// Each frame: advance the headless device's voices by the frame's real time, then free finished
/// one-shots.
class AudioSystem final : public EngineSystem {
public:
    void AfterLateUpdate() override;
    int Order() const override { return 100; }
};

// Clip buffers the device's lists have room for from the start (a level uses a few dozen).
constexpr size_t ReservedBuffers = 128;

struct State {
    // Null for the headless device: it mixes nothing, so it needs no OpenAL context (OpenAL Soft
    // 1.19 makes 256 voices with every context, 8.5 MB).
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    AudioDevice::Output output = AudioDevice::Output::Closed;
    int sampleRate = 0;
    uint64_t nextGeneration = 1;
    uint64_t generation = 0;
    double owedFrames = 0;
    bool disabled = false;
    bool failed = false;  // Open found no audio; not retried every Play
    bool poolFullLogged = false;
    bool hooked = false;  // exit handler, frame system and mixer subscription in place
    std::vector<ALuint> freeSources;
    std::vector<ALuint> inUse;
    int sourcesInUse = 0;
    std::vector<ALuint> buffers;
    struct BufferShape {
        int64_t frames = 0;
        int frequency = 0;
    };
    std::vector<BufferShape> bufferShapes;  // beside `buffers`
    // The headless device's sources, one for every OpenAL source made: nothing is mixed there.
    struct Silent {
        ALuint id = 0;
        AudioInternal::SilentVoice voice;
    };
    std::vector<Silent> silent;
    // The headless device's own names for sources and buffers.
    ALuint lastSilentSource = 0, lastSilentBuffer = 0;
    std::vector<AudioSource*> sources;
    std::vector<AudioSource*> calling;  // ForEachSource's copy, kept to spare an allocation a frame
    Connection mixerChanged;
    AudioSystem system;
};

// Never destroyed: clips and sources may outlive every other static at exit, and still ask.
State& S() {
    static State* s = new State;
    return *s;
}

using LoopbackOpen = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderSamples = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using FormatSupported = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);

RenderSamples RenderFunction() {
    static auto fn = reinterpret_cast<RenderSamples>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return fn;
}

void ForEachSource(void (*call)(AudioSource&)) {
    // A call may unregister sources, or (through the mixer) come back here.
    std::vector<AudioSource*> snapshot;
    snapshot.swap(S().calling);
    snapshot.assign(S().sources.begin(), S().sources.end());
    for (AudioSource* s : snapshot)
        if (std::find(S().sources.begin(), S().sources.end(), s) != S().sources.end()) call(*s);
    if (S().calling.capacity() < snapshot.capacity()) S().calling.swap(snapshot);
}

/// The headless device's record of source `id`; null on any other output.
AudioInternal::SilentVoice* SilentFor(ALuint id) {
    State& s = S();
    if (s.output != AudioDevice::Output::Clocked) return nullptr;
    for (auto& entry : s.silent)
        if (entry.id == id) return &entry.voice;
    return nullptr;
}

/// True while some voice plays: with none, mixing would only make silence.
bool AnyPlaying() {
    if (S().output == AudioDevice::Output::Clocked)
        return std::any_of(S().silent.begin(), S().silent.end(), [](const auto& e) { return e.voice.Playing(); });
    for (ALuint id : S().inUse) {
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

void Hook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    // OpenAL complains on stderr about devices left open at exit.
    std::atexit([] { AudioDevice::Close(); });
    s.mixerChanged = MasterMixer().OnChanged.Subscribe([] { ForEachSource(&AudioInternal::SourceAccess::RefreshMix); });
}

bool Opened() {
    auto out = S().output;
    return out == AudioDevice::Output::SoundCard || out == AudioDevice::Output::Clocked ||
           out == AudioDevice::Output::Loopback;
}

/// The device in `S()` is open (its context current, if it has one): a new generation, its rate,
/// the context's settings.
void Started(int clockedRate = 0) {
    State& s = S();
    s.generation = s.nextGeneration++;
    s.owedFrames = 0;
    ALCint rate = clockedRate;
    if (s.device) {
        alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &rate);
        alDistanceModel(AL_NONE);  // a 2D game: nothing fades with distance
    }
    s.sampleRate = rate;
    // Room for every source the pool may make and the clips of a level, made with the device so
    // that a level's first sounds in play add to these lists without growing them.
    s.freeSources.reserve(AudioDevice::MaxSources);
    s.inUse.reserve(AudioDevice::MaxSources);
    s.silent.reserve(AudioDevice::MaxSources);
    s.sources.reserve(AudioDevice::MaxSources);
    s.calling.reserve(AudioDevice::MaxSources);
    s.buffers.reserve(ReservedBuffers);
    s.bufferShapes.reserve(ReservedBuffers);
    Hook();
}

bool MakeContext(ALCdevice* device, const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    S().device = device;
    S().context = context;
    Started();
    return true;
}

/// Stops every voice and deletes the device's sources and buffers.
void ReleaseEverything() {
    State& s = S();
    ForEachSource(&AudioInternal::SourceAccess::DropVoices);
    if (s.context && !s.freeSources.empty()) alDeleteSources(static_cast<ALsizei>(s.freeSources.size()), s.freeSources.data());
    if (s.context && !s.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(s.buffers.size()), s.buffers.data());
    s.freeSources.clear();
    s.inUse.clear();
    s.buffers.clear();
    s.bufferShapes.clear();
    s.silent.clear();
    s.sourcesInUse = 0;
}

/// Forgets and closes the open device.
void Detach() {
    State& s = S();
    ReleaseEverything();
    if (s.device) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        alcCloseDevice(s.device);
    }
    s.device = nullptr;
    s.context = nullptr;
    s.generation = 0;
    s.sampleRate = 0;
    s.output = AudioDevice::Output::Closed;
}

bool OpenLoopbackDevice(int sampleRate, AudioDevice::Output output, std::string* error) {
    auto open = reinterpret_cast<LoopbackOpen>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<FormatSupported>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!open || !supported || !RenderFunction()) {
        *error = "OpenAL has no loopback device";
        return false;
    }
    ALCdevice* device = open(nullptr);
    if (!device) {
        *error = "cannot open an OpenAL loopback device";
        return false;
    }
    if (!supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        *error = "the loopback device cannot mix at " + std::to_string(sampleRate) + " Hz";
        return false;
    }
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    if (!MakeContext(device, attributes)) {
        *error = "cannot create an OpenAL context on the loopback device";
        return false;
    }
    S().output = output;
    return true;
}

bool OpenSoundCard(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        *error = "no sound device";
        return false;
    }
    if (!MakeContext(device, nullptr)) {
        *error = "cannot create an OpenAL context";
        return false;
    }
    S().output = AudioDevice::Output::SoundCard;
    return true;
}

/// The headless device: sources and buffers are names with a SilentVoice, advanced by the clock.
void OpenClocked() {
    State& s = S();
    s.output = AudioDevice::Output::Clocked;
    Started(ClockedSampleRate);
}

void Mix(float* out, int frames) {
    if (frames > 0) RenderFunction()(S().device, out, frames);
}

void AudioSystem::AfterLateUpdate() {
    State& s = S();
    // A game decodes its clips on the loader thread while a level loads; a session with no app
    // decodes them on the frame after the load (still part of it), not on a played one.
    if (!App::Current()) AudioInternal::DecodeLoadedClips();
    if (s.output == AudioDevice::Output::Clocked) {
        // What mixing these frames would do to each voice, with no samples made: none are heard.
        s.owedFrames += static_cast<double>(Time().UnscaledDeltaTime()) * s.sampleRate;
        auto frames = static_cast<int64_t>(std::floor(s.owedFrames));
        s.owedFrames -= static_cast<double>(frames);
        if (AnyPlaying())
            for (auto& entry : s.silent) entry.voice.Advance(frames, s.sampleRate);
    }
    // Sweeping only frees voices (it runs no game code and unregisters nothing): no snapshot.
    for (size_t i = 0; i < s.sources.size(); ++i) AudioInternal::SourceAccess::Sweep(*s.sources[i]);
}

// In the loop from the start, device or not: it also decodes what a headless load brought in.
const bool joined = [] {
    Loop().AddSystem(&S().system);
    return true;
}();

const bool resetHook = TestHooks::Add([] {
    AudioDevice::Close();
    S().disabled = false;
    S().failed = false;
    S().poolFullLogged = false;
});

}  // namespace

namespace AudioDevice {

bool Open() {
    State& s = S();
    if (s.output != Output::Closed) return s.output != Output::Unavailable;
    if (s.disabled || s.failed) return false;
    const App* app = App::Current();
    bool headless = !app || app->Options().headless;
    std::string error;
    if (!headless) {
        if (OpenSoundCard(&error)) return true;
        Console::Warning("audio: " + error + "; sounds play silently");
    }
    OpenClocked();
    return true;
}

bool OpenLoopback(int sampleRate) {
    Close();
    State& s = S();
    if (s.disabled) return false;
    std::string error;
    if (OpenLoopbackDevice(sampleRate, Output::Loopback, &error)) return true;
    Console::Error("audio: " + error);
    return false;
}

std::vector<float> Render(int frames) {
    State& s = S();
    if (s.output != Output::Loopback || frames <= 0) return {};
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += RenderChunkFrames)
        Mix(out.data() + 2 * static_cast<size_t>(done), std::min(RenderChunkFrames, frames - done));
    return out;
}

void Close() {
    if (Opened()) Detach();
}

void Disable() {
    Close();
    S().disabled = true;
}

Output CurrentOutput() {
    State& s = S();
    if (s.output == Output::Closed && (s.disabled || s.failed)) return Output::Unavailable;
    return s.output;
}

bool IsOpen() { return Opened(); }
int SampleRate() { return S().sampleRate; }
int SourcesInUse() { return S().sourcesInUse; }

}  // namespace AudioDevice

namespace AudioInternal {

uint64_t Generation() { return S().generation; }

bool EnsureDevice() { return AudioDevice::Open(); }

unsigned AcquireSource() {
    State& s = S();
    if (!Opened()) return 0;
    ALuint id = 0;
    if (!s.freeSources.empty()) {
        id = s.freeSources.back();
        s.freeSources.pop_back();
    } else if (s.sourcesInUse < AudioDevice::MaxSources) {
        if (s.context) {
            alGetError();
            alGenSources(1, &id);
            if (alGetError() != AL_NO_ERROR) id = 0;
        } else {
            id = ++s.lastSilentSource;
        }
        if (id && s.output == AudioDevice::Output::Clocked) s.silent.push_back({id, {}});
    }
    if (!id) {
        if (!s.poolFullLogged) Console::Warning("audio: out of sources; extra sounds are dropped");
        s.poolFullLogged = true;
        return 0;
    }
    ++s.sourcesInUse;
    s.inUse.push_back(id);
    if (s.context) {
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0, 0, 0);
        alSourcef(id, AL_ROLLOFF_FACTOR, 0);
        alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo clips map straight to the speakers
        alSourcei(id, AL_LOOPING, AL_FALSE);
        alSourcef(id, AL_GAIN, 1);
        alSourcef(id, AL_PITCH, 1);
    }
    if (AudioInternal::SilentVoice* v = SilentFor(id)) {
        v->SetLooping(false);
        v->SetPitch(1);
    }
    return id;
}

void ReleaseSource(unsigned id) {
    State& s = S();
    if (!id || !Opened()) return;
    Stop(id);
    SetBuffer(id, 0);
    s.freeSources.push_back(id);
    std::erase(s.inUse, id);
    --s.sourcesInUse;
}

unsigned CreateBuffer(int channels, int frequency, const int16_t* samples, size_t sampleCount) {
    State& s = S();
    if (!Opened()) return 0;
    ALuint id = 0;
    if (s.context) {
        alGetError();
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     static_cast<ALsizei>(sampleCount * sizeof(int16_t)), frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return 0;
        }
    } else {
        id = ++s.lastSilentBuffer;  // the headless device plays nothing: a clip's length is enough
    }
    s.buffers.push_back(id);
    s.bufferShapes.push_back({static_cast<int64_t>(sampleCount / static_cast<size_t>(channels == 2 ? 2 : 1)), frequency});
    return id;
}

void DeleteBuffer(unsigned id) {
    State& s = S();
    auto it = std::find(s.buffers.begin(), s.buffers.end(), id);
    if (it == s.buffers.end()) return;
    s.bufferShapes.erase(s.bufferShapes.begin() + (it - s.buffers.begin()));
    s.buffers.erase(it);
    if (s.context) alDeleteBuffers(1, &id);
}

void SetBuffer(unsigned id, unsigned buffer) {
    if (S().context) alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    if (SilentVoice* v = SilentFor(id)) {
        auto& s = S();
        int64_t frames = 0;
        int frequency = 0;
        if (auto it = std::find(s.buffers.begin(), s.buffers.end(), buffer); it != s.buffers.end()) {
            const auto& shape = s.bufferShapes[static_cast<size_t>(it - s.buffers.begin())];
            frames = shape.frames;
            frequency = shape.frequency;
        }
        v->SetClip(frames, frequency);
    }
}

void SetLooping(unsigned id, bool loop) {
    if (S().context) alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (SilentVoice* v = SilentFor(id)) v->SetLooping(loop);
}

void SetPitch(unsigned id, float pitch) {
    if (S().context) alSourcef(id, AL_PITCH, pitch);
    if (SilentVoice* v = SilentFor(id)) v->SetPitch(pitch);
}

void SetOffset(unsigned id, float seconds) {
    if (SilentVoice* v = SilentFor(id))
        v->SetOffset(seconds);
    else
        alSourcef(id, AL_SEC_OFFSET, seconds);
}

float Offset(unsigned id) {
    if (SilentVoice* v = SilentFor(id)) return v->Offset();
    ALfloat seconds = 0;
    alGetSourcef(id, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Play(unsigned id) {
    if (SilentVoice* v = SilentFor(id))
        v->Play();
    else
        alSourcePlay(id);
}

void Pause(unsigned id) {
    if (SilentVoice* v = SilentFor(id))
        v->Pause();
    else
        alSourcePause(id);
}

void Stop(unsigned id) {
    if (SilentVoice* v = SilentFor(id))
        v->Stop();
    else
        alSourceStop(id);
}

int PlayState(unsigned id) {
    if (SilentVoice* v = SilentFor(id)) {
        switch (v->state()) {
        case SilentVoice::State::Initial: return AL_INITIAL;
        case SilentVoice::State::Playing: return AL_PLAYING;
        case SilentVoice::State::Paused: return AL_PAUSED;
        case SilentVoice::State::Stopped: return AL_STOPPED;
        }
    }
    ALint state = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state;
}

void Register(AudioSource* source) {
    auto& list = S().sources;
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

void Unregister(AudioSource* source) { std::erase(S().sources, source); }

}  // namespace AudioInternal
}  // namespace Engine
