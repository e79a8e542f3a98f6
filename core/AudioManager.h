#pragma once
/// Plays short sound effects by name from a small pool of sources, optionally with a random
/// pitch. Everything goes through the master mixer, so mute, volumes and the slow-motion pitch
/// apply without work here.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace Vintrel {

class AudioManager : public Engine::Component {
public:
    static AudioManager* instance;

    /// The effect sources, in the order they are tried. At least one is needed.
    std::vector<Engine::Ref<Engine::AudioSource>> sources;
    std::vector<Engine::AudioClipPtr> SoundFiles;

    /// Registers as the instance (when there is none) and indexes `SoundFiles` by clip name. A
    /// name listed twice keeps its first clip.
    void Init(const std::vector<std::string>& SoundFiles);
    /// Plays the named effect once as a one-shot; unknown names are ignored. `PitchChange` gives
    /// the source a random pitch in [0.8, 1.2]; without it the source keeps its last pitch.
    void Play(const std::string& clip, float volume, bool PitchChange);
    /// Plays one name drawn uniformly from `Clips`.
    void PlayRandomSounds(const std::vector<std::string>& Clips, float volume, bool PitchChange);

    bool HasClip(const std::string& name) const { return audioLibrary.count(name) > 0; }

    void OnDestroy() override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    /// The first idle source, or the first one when all are busy.
    Engine::AudioSource* GetSource() const;
    std::map<std::string, int> audioLibrary;
};

}  // namespace Vintrel
