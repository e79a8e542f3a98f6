#pragma once
// Small test videos made with the ffmpeg command-line tool: grey pictures whose brightness
// counts the frames, so a test can tell from one pixel which picture is shown.
#include <string>

namespace TestSupport {

/// Writes an H.264 MP4 of `seconds` at `fps` frames per second, `w` x `h`, key frame every
/// second, where frame N has luma N * 8 (limited range). Returns false when ffmpeg failed.
bool MakeCountingClip(const std::string& file, int fps = 10, double seconds = 3, int w = 32, int h = 48);
/// The grey level (0..255, full range) frame N of a counting clip decodes to.
int CountingClipGrey(int frame);

}  // namespace TestSupport
