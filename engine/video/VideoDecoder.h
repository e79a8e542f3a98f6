#pragma once
/// Reads the pictures of a video file (any container and codec libavformat knows) as RGBA frames,
/// one frame at a time in display order. Engine-internal: the ffmpeg types stay behind a pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Opens `file` and decodes its first picture; false with `error` when the file has no
    /// decodable video stream.
    bool Open(const std::string& file, std::string* error);
    void Close();
    bool IsOpen() const;

    int Width() const;
    int Height() const;
    /// Frames per second of the video stream.
    double FrameRate() const;
    /// Seconds.
    double Duration() const;
    /// Pictures in the stream (counted from the duration when the container does not say).
    int64_t FrameCount() const;

    /// Makes the picture of frame `index` (clamped to the stream) the current one. Moving ahead a
    /// little decodes forward; going back or far ahead seeks to the key frame before it first.
    /// False when decoding failed (the last good picture stays).
    bool DecodeFrame(int64_t index);
    /// Index of the current picture, -1 before the first.
    int64_t CurrentFrame() const;
    /// The current picture: Width() x Height() RGBA bytes, rows top to bottom.
    const std::vector<uint8_t>& Pixels() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
