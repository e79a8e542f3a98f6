/*
 * Finds sound effects by name and plays them on a small pool of sources. Init loads the clips and
 * maps each name to its position in SoundFiles, so Play knows no names before it has run. Play
 * then takes a source from GetSource and hands it the clip.
 */
#include "core/AudioManager.h"

#include "core/Logger.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/platform/TestHooks.h"
#include "engine/platform/Trace.h"

namespace Vintrel {

AudioManager* AudioManager::instance = nullptr;

namespace {
const Engine::Registrar<AudioManager> registrar("AudioManager");
const bool resetHook = Engine::TestHooks::Add([] { AudioManager::instance = nullptr; });
constexpr float MinRandomPitch = 0.8f;
constexpr float MaxRandomPitch = 1.2f;
}  // namespace

void AudioManager::Fields(Engine::FieldVisitor& f) {
    f("sources", sources);
    f("SoundFiles", SoundFiles);
}

void AudioManager::Init(const std::vector<std::string>& soundFiles) {
    if (!instance) instance = this;
    audioLibrary.clear();
    std::vector<Engine::AudioClipPtr> clips;
    clips.reserve(soundFiles.size());
    for (size_t k = 0; k < soundFiles.size(); ++k) {
        const std::string& name = soundFiles[k];
        // The map refuses a repeated name, yet its clip is still pushed below so that positions
        // keep matching: a, b, a gives a = 0, b = 1 and three clips.
        if (!audioLibrary.emplace(name, static_cast<int>(k)).second)
            Logger::LogWarning("the sound " + name + " is listed twice; the first one plays");
        clips.push_back(Engine::AudioClip::Load(name));
    }
    SoundFiles = std::move(clips);
}

void AudioManager::OnDestroy() {
    // A second manager that goes away must leave the registered one in place.
    if (instance == this) instance = nullptr;
}

Engine::AudioSource* AudioManager::GetSource() const {
    Engine::AudioSource* first = nullptr;
    for (const auto& ref : sources) {
        Engine::AudioSource* s = ref.Get();
        // Empty references are skipped, so the result is null only when no source is left.
        if (!s) continue;
        if (!first) first = s;
        if (!s->isPlaying()) return s;
    }
    return first;
}

void AudioManager::Play(const std::string& clip, float volume, bool PitchChange) {
    auto it = audioLibrary.find(clip);
    if (it == audioLibrary.end()) return;
    Engine::AudioSource* source = GetSource();
    if (!source) return;
    if (PitchChange) source->SetPitch(Engine::Random::Range(MinRandomPitch, MaxRandomPitch));
    source->PlayOneShot(SoundFiles[static_cast<size_t>(it->second)], volume);
    if (Engine::Trace::Active()) Engine::Trace::Write("sound", {{"clip", clip}, {"volume", volume}});
}

void AudioManager::PlayRandomSounds(const std::vector<std::string>& Clips, float volume, bool PitchChange) {
    if (Clips.empty()) return;
    // Relies on the integer range leaving out its upper bound; size() itself would index past the
    // end.
    Play(Clips[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(Clips.size())))], volume, PitchChange);
}

}  // namespace Vintrel
