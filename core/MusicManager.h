#pragma once
/// Background music on two sources that take turns, cross-fading on the game clock. Music keeps
/// playing across scene loads; asking for the track already playing leaves it alone.
#include "core/AudioData.h"
#include "core/AudioDetail.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace Vintrel {

class MusicManager : public Engine::Component {
public:
    Engine::Ref<Engine::AudioSource> src1;
    Engine::Ref<Engine::AudioSource> src2;
    /// Seconds of the cross-fade.
    float transitionTime = 5;
    /// Set by the game manager at start-up.
    AudioData audioData;
    /// The track last asked for.
    AudioDetail currentTrack;

    void Init(const AudioData& data) { audioData = data; }
    void PlayLevelMusic() { ChangeMusic(audioData.levelMusic); }
    /// Fades the playing source out (and stops it) while the other fades the new track in.
    void ChangeMusic(const AudioDetail& audioDetail);
    /// Pauses both sources where they are (a full-screen advert), or lets them go on.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

    void Fields(Engine::FieldVisitor& f) override;

private:
    bool paused = false;
};

}  // namespace Vintrel
