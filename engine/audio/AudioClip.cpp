#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioInternal.h"
#include "engine/platform/Console.h"
#include "engine/platform/TestHooks.h"

namespace Engine {
namespace {

constexpr const char* Extensions[] = {".wav", ".ogg", ".flac"};

std::map<std::string, AudioClipPtr>& Cache() {
    static auto* cache = new std::map<std::string, AudioClipPtr>;  // outlives the device at exit
    return *cache;
}

/// Clips loaded from files since DecodeLoadedClips last ran (weak: a clip let go needs no decoding).
std::vector<std::weak_ptr<const AudioClip>>& Undecoded() {
    static auto* list = new std::vector<std::weak_ptr<const AudioClip>>;
    return *list;
}

// An engine reset comes before every level session: the clips stay (the game keeps them from one
// level to the next too), only the loader thread stops. They go with the kept data files.
const bool resetHook = TestHooks::Add([] { AudioClip::StopBackground(); });
uint64_t cacheGeneration = 0;

/// The loader thread: once started it decodes every clip loaded from a file, in load order.
/// Stopped (and joined) when the cache is cleared and at exit.
class Loader {
public:
    void Start() {
        std::lock_guard lock(mutex);
        if (worker.joinable()) return;
        stopping = false;
        worker = std::thread([this] { Work(); });
    }
    bool Running() {
        std::lock_guard lock(mutex);
        return worker.joinable();
    }
    void Add(AudioClipPtr clip) {
        {
            std::lock_guard lock(mutex);
            if (!worker.joinable()) return;
            queue.push_back(std::move(clip));
        }
        wake.notify_one();
    }
    void WaitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return queue.empty() && !busy; });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_one();
        if (worker.joinable()) worker.join();
    }
    ~Loader() { Stop(); }

private:
    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) break;
            AudioClipPtr clip = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            clip->Data();
            clip.reset();
            lock.lock();
            busy = false;
            if (queue.empty()) idle.notify_all();
        }
        busy = false;
        idle.notify_all();
    }
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<AudioClipPtr> queue;
    std::thread worker;
    bool stopping = false, busy = false;
};
Loader& loader() {
    static Loader l;
    return l;
}

std::string FindClipFile(const std::string& name) {
    if (name.find('.') != std::string::npos) return Assets::Path("audio/" + name);
    for (const char* ext : Extensions)
        if (auto path = Assets::Path("audio/" + name + ext); !path.empty()) return path;
    return "";
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : clipName(std::move(name)), channelCount(channels), sampleRate(frequency), pcm(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, FromFile file)
    : clipName(std::move(name)), channelCount(channels), sampleRate(frequency), sourcePath(std::move(file.path)) {}

void AudioClip::DecodeFromFile() const {
    std::string error;
    auto decoded = Decode(sourcePath, clipName, &error);
    if (decoded && decoded->channelCount == channelCount && decoded->sampleRate == sampleRate)
        pcm = std::move(decoded->pcm);
    else if (decoded)
        error = "the file changed while the game ran";
    if (!error.empty()) Console::Warning("audio clip " + clipName + " cannot be decoded: " + error);
    decodedFlag = true;
}

AudioClip::~AudioClip() {
    if (buffer && bufferGeneration == AudioInternal::Generation()) AudioInternal::DeleteBuffer(buffer);
}

unsigned AudioClip::DeviceBuffer() const {
    uint64_t generation = AudioInternal::Generation();
    if (generation == 0) return 0;
    if (buffer && bufferGeneration == generation) return buffer;
    const auto& data = Data();
    if (data.empty()) return 0;
    buffer = AudioInternal::CreateBuffer(channelCount, sampleRate, data.data(), data.size());
    bufferGeneration = generation;
    return buffer;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples) {
    if ((channels != 1 && channels != 2) || frequency <= 0 || samples.empty() ||
        samples.size() % static_cast<size_t>(channels) != 0)
        return nullptr;
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    if (uint64_t now = Assets::KeptGeneration(); now != cacheGeneration) {
        cache.clear();  // another data folder, or its files dropped: found and read again
        cacheGeneration = now;
    }
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    AudioClipPtr clip;
    std::string path = FindClipFile(name);
    if (path.empty()) {
        Console::Warning("audio clip not found: " + name);
    } else {
        std::string error;
        int channels = 0, frequency = 0;
        if (Probe(path, channels, frequency, &error)) {
            clip = std::make_shared<AudioClip>(name, channels, frequency, FromFile{path});
            loader().Add(clip);  // decoded ahead once the loader runs
            Undecoded().push_back(clip);
        } else
            Console::Warning("audio clip " + name + " cannot be decoded: " + error);
    }
    cache[name] = clip;  // a missing name is remembered too, so it is reported once
    return clip;
}

void AudioClip::DecodeInBackground() {
#ifdef __EMSCRIPTEN__
    return;  // no threads in the browser build: each clip decodes on first use
#endif
    if (loader().Running()) return;
    loader().Start();
    for (auto& [name, clip] : Cache())
        if (clip && !clip->Decoded()) loader().Add(clip);
}

void AudioClip::WaitForBackground() { loader().WaitIdle(); }

void AudioClip::StopBackground() { loader().Stop(); }

void AudioInternal::DecodeLoadedClips() {
    auto& list = Undecoded();
    if (list.empty()) return;
    if (!loader().Running()) {
        // Decoding may log, and a log line may load nothing: the list is taken first all the same.
        std::vector<std::weak_ptr<const AudioClip>> taken;
        taken.swap(list);
        for (auto& weak : taken)
            if (AudioClipPtr clip = weak.lock()) clip->Data();
        taken.clear();
        if (list.empty()) list.swap(taken);  // keeps the room
        return;
    }
    list.clear();
}

void AudioClip::ClearCache() {
    loader().Stop();
    Cache().clear();
    Undecoded().clear();
}

}  // namespace Engine
