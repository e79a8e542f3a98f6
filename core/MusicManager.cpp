/*
 * Plays one track at a time on two audio sources and cross-fades between them with volume tweens.
 * ChangeMusic picks the roles afresh on each call from the sources' state, while currentTrack
 * holds the last request and filters out repeats. The paused flag links it to SetPaused, so a
 * track requested during a pause is also held.
 */
#include "core/MusicManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

namespace Vintrel {

namespace {
const Engine::Registrar<MusicManager> registrar("MusicManager");

Engine::TweenHandle FadeVolume(Engine::AudioSource* source, float to, float seconds) {
    // The closures test this Ref on each call, so a source that goes away mid-fade reads as 0 and
    // ignores writes.
    Engine::Ref<Engine::AudioSource> ref = source;
    return Engine::Tweens::To([ref] { return ref ? ref->volume() : 0.0f; },
                              [ref](float v) {
                                  if (ref) ref->SetVolume(v);
                              },
                              to, seconds)
        ->SetTarget(source)
        ->Handle();
}
}  // namespace

void MusicManager::Fields(Engine::FieldVisitor& f) {
    f("src1", src1);
    f("src2", src2);
    f("transitionTime", transitionTime);
}

void MusicManager::ChangeMusic(const AudioDetail& audioDetail) {
    if (audioDetail.clip == currentTrack.clip) return;
    Engine::AudioSource* a = src1.Get();
    Engine::AudioSource* b = src2.Get();
    if (!a || !b) return;
    // With neither source started, src2 counts as outgoing, so the first track goes to src1.
    Engine::AudioSource* outgoing = a->isPlaying() || a->isPaused() ? a : b;
    Engine::AudioSource* incoming = outgoing == a ? b : a;

    incoming->SetClip(audioDetail.clip);
    incoming->SetVolume(0);
    incoming->Play();
    if (paused) incoming->Pause();  // a track asked for under an advert starts when it closes

    Engine::Ref<Engine::AudioSource> out = outgoing;
    FadeVolume(outgoing, 0, transitionTime)->OnComplete([out] {
        if (out) out->Stop();
    });
    FadeVolume(incoming, audioDetail.volume, transitionTime);
    currentTrack = audioDetail;
}

void MusicManager::SetPaused(bool pause) {
    if (pause == paused) return;
    paused = pause;
    for (Engine::AudioSource* source : {src1.Get(), src2.Get()}) {
        if (!source) continue;
        if (pause && source->isPlaying())
            source->Pause();
        else if (!pause && source->isPaused())
            source->UnPause();
    }
}

}  // namespace Vintrel
