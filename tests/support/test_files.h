// What the tests of the real backend share: a folder of the test's own, files written on the spot
// into it (PNG pictures, raw bytes) and the headless platform they draw into. Sound files are
// written by sound_files.h, which needs libsndfile.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/window.h"

namespace test_support {

inline std::vector<char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A PNG file's bytes. pixels: width * height values 0xAARRGGBB, row by row; withAlpha false
// writes an RGB PNG (the alpha dropped).
inline std::vector<char> PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels,
                                  bool withAlpha) {
    const int channels = withAlpha ? 4 : 3;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * std::size_t(channels));
    for (std::uint32_t pixel : pixels) {
        bytes.push_back(std::uint8_t(pixel >> 16));
        bytes.push_back(std::uint8_t(pixel >> 8));
        bytes.push_back(std::uint8_t(pixel));
        if (withAlpha) {
            bytes.push_back(std::uint8_t(pixel >> 24));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr);
    std::vector<char> png(size);
    EXPECT_NE(png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr), 0)
        << image.message;
    png.resize(size);
    return png;
}

// Every pixel the same colour, 0xAARRGGBB, with its alpha.
inline std::vector<char> SolidPngBytes(int width, int height, std::uint32_t colour) {
    return PngBytes(width, height,
                    std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), colour),
                    true);
}

// A folder of the test's own under the temporary folder, emptied when made and removed with
// everything in it; several at once in one program each get their own.
class ScratchFolder final {
public:
    explicit ScratchFolder(const std::string& what)
        : path_(std::filesystem::temp_directory_path() /
                ("marumichi-" + what + "-" + std::to_string(getpid()) + "-" +
                 std::to_string(made_++))) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Empty again, as when it was made.
    void Clear() const {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }

private:
    static inline std::atomic<int> made_{0};
    std::filesystem::path path_;
};

// The platform started headless, (128, 128, 128) transparent in pictures without alpha, and the
// offscreen picture cleared to black.
inline void StartHeadless(platform::HeadlessVideo video, bool loopbackAudio) {
    platform::UseHeadless(video, loopbackAudio);
    ASSERT_EQ(platform::StartPlatform(), 0);
    platform::SetTransparentColor(128, 128, 128);
    platform::SetClearColor(0, 0, 0);
    platform::ClearBackBuffer();
}

}  // namespace test_support
