/*
 * Makes the counting test video with one ffmpeg command and computes the grey level each of its
 * frames should decode to.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TestSupport {

bool MakeCountingClip(const std::string& file, int fps, double seconds, int w, int h) {
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i \"nullsrc=s=" + std::to_string(w) + "x" +
                      std::to_string(h) + ":r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
                      ",format=yuv420p,geq=lum='N*8':cb=128:cr=128\" -c:v libx264 -preset veryfast -qp 0 "
                      "-pix_fmt yuv420p -g " +
                      std::to_string(fps) + " '" + file + "'";
    return std::system(cmd.c_str()) == 0;
}

int CountingClipGrey(int frame) {
    double y = frame * 8.0;
    // Stretches limited-range luma (16 to 235) to 0..255. Frame 12 has luma 96, so (96 - 16) * 255
    // / 219 = 93.2, rounded to 93. Frames 0 to 2 have luma 16 or less and give 0.
    return std::clamp(static_cast<int>(std::lround((y - 16.0) * 255.0 / 219.0)), 0, 255);
}

}  // namespace TestSupport
