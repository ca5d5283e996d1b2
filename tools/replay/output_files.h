// The replay tool's picture and sound files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace replay {

// Writes width x height pixels of 0xAARRGGBB, row by row, as an 8-bit RGB PNG. False, with
// error set, when the file cannot be written or is not a regular file.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error);

// A 16-bit stereo 44.1 kHz WAV file written in pieces.
class WavWriter final {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // notRegular: the path names something other than a regular file.
    bool Open(const std::string& path, std::string& error, bool& notRegular);
    // frameCount stereo frames: 2 * frameCount samples, left first.
    bool Write(const std::int16_t* samples, int frameCount, std::string& error);
    // Finishes the header; false when the file could not be completed.
    bool Close(std::string& error);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace replay
