/*
 * Turns finished frames into PNG files through libpng and a run's sound into one WAV file through
 * libsndfile. A picture is written whole in one call, while the sound keeps a handle from opening
 * to closing and grows piece by piece. Functions that can fail return false, and nearly all leave
 * a message naming the path. Under Emscripten the sound half is replaced by stubs that write
 * nothing.
 */
#include "tools/replay/output_files.h"

#include <png.h>
#ifndef __EMSCRIPTEN__
#include <sndfile.h>
#endif

#include <vector>

#include "tools/replay/replay_script.h"

namespace replay {

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error) {
    // Rebuilt byte by byte so the file does not depend on the machine's byte order.
    static std::vector<std::uint8_t> rgb;
    // The buffer is static, so later shots reuse its memory; two calls must therefore not overlap.
    // A 480 x 640 picture takes 921600 bytes.
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        // The narrowing casts keep the low byte: 0xFF102030 gives 0x10, 0x20, 0x30, and the alpha
        // byte is dropped.
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    // libpng expects the structure zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first 0 says the data needs no conversion to 8 bits, the second that rows follow each
    // other without padding.
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = Quote(path, replay::kQuotedPath) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// The browser's OpenAL has no loopback device, so the node build has no sound to write.
WavWriter::~WavWriter() = default;

bool WavWriter::Open(const std::string& path, std::string& error) {
    file_ = nullptr;
    path_ = path;
    error = Quote(path, replay::kQuotedPath) + ": this build cannot render sound";
    return false;
}

bool WavWriter::Write(const std::int16_t*, int, std::string&) {
    return false;
}

bool WavWriter::Close(std::string&) {
    return true;
}
#else
WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        sf_close(static_cast<SNDFILE*>(file_));
    }
}

bool WavWriter::Open(const std::string& path, std::string& error) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // No handle exists after a failed open, so the library is asked for its general last
        // error.
        error = Quote(path, replay::kQuotedPath) + ": " + sf_strerror(nullptr);
        return false;
    }
    file_ = file;
    path_ = path;
    return true;
}

bool WavWriter::Write(const std::int16_t* samples, int frameCount, std::string& error) {
    // Counts stereo frames, not samples: 735 frames are 1470 values. A smaller count back means
    // the write failed.
    if (sf_writef_short(static_cast<SNDFILE*>(file_), samples, frameCount) != frameCount) {
        error = path_ + ": " + sf_strerror(static_cast<SNDFILE*>(file_));
        return false;
    }
    return true;
}

bool WavWriter::Close(std::string& error) {
    SNDFILE* file = static_cast<SNDFILE*>(file_);
    // Cleared first, so the destructor does not close the file again and a second Close does
    // nothing and succeeds.
    file_ = nullptr;
    if (file != nullptr && sf_close(file) != 0) {
        error = path_ + ": the file could not be completed";
        return false;
    }
    return true;
}
#endif

}  // namespace replay
