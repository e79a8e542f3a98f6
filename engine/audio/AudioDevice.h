#pragma once
/// The OpenAL device, opened once on first use:
///  - a windowed run opens the sound card;
///  - a headless run, or a machine where no sound card opens, gets a silent device (no OpenAL
///    context: nothing is mixed) that the frame loop advances by the clock's real time, so sounds
///    start, play and end on the simulated clock exactly as they would aloud;
///  - tests open a loopback device with OpenLoopback and mix by hand with Render, so what was
///    played can be measured.
/// When OpenAL gives no device at all, that is logged once and every source stays silent.
#include <vector>

namespace Engine::AudioDevice {

enum class Output {
    Closed,       // not opened yet (or closed)
    SoundCard,    // the system's playback device
    Clocked,      // silent, advanced by the clock's real time
    Loopback,     // loopback advanced only by Render
    Unavailable,  // no audio at all
};

/// Opens the device unless one is open. False when there is no audio (logged once).
bool Open();
/// Replaces any open device with a stereo loopback device mixing at `sampleRate` Hz, advanced
/// only by Render. False (logged) when OpenAL has no loopback device.
bool OpenLoopback(int sampleRate = 44100);
/// Mixes the next `frames` frames of the loopback device: interleaved left/right floats in
/// [-1, 1]. Empty unless OpenLoopback opened the device.
std::vector<float> Render(int frames);
/// Closes the device. Playing sounds stop; sources and buffers come back on next use.
void Close();
/// Runs without audio from now on, as when OpenAL has no device at all.
void Disable();

Output CurrentOutput();
bool IsOpen();
/// Mixing rate of the open device in Hz; 0 when none is open.
int SampleRate();
/// OpenAL sources in use by audio sources and their one-shots.
int SourcesInUse();
/// Most OpenAL sources handed out at once; further one-shots are dropped.
constexpr int MaxSources = 128;

}  // namespace Engine::AudioDevice
