#include "tools/replay/output_files.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/replay/regular_file.h"
#include "tools/replay/replay_script.h"

namespace replay {

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              std::string& error) {
    // Rebuilt byte by byte so the file does not depend on the machine's byte order.
    static std::vector<std::uint8_t> rgb;
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Made in memory and written here, so that only a regular file is ever opened.
    static std::vector<std::uint8_t> png;
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr) == 0) {
        error = Quote(path, replay::kQuotedPath) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
        error = Quote(path, replay::kQuotedPath) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    std::string reason;
    bool notRegular = false;
    std::FILE* file = OpenRegularForWriting(path, reason, notRegular);
    if (file == nullptr) {
        error = Quote(path, replay::kQuotedPath) + ": " + reason;
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, size, file) == size;
    if (!(std::fclose(file) == 0 && written)) {
        error = Quote(path, replay::kQuotedPath) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

// The canonical 44-byte header of 16-bit stereo PCM at 44.1 kHz, for dataBytes of samples,
// little-endian whatever the machine.
std::array<std::uint8_t, 44> WavHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, 44> header{};
    std::size_t at = 0;
    auto text = [&](const char* four) {
        std::memcpy(header.data() + at, four, 4);
        at += 4;
    };
    auto number = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            header[at++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    constexpr std::uint32_t kRate = 44100;
    constexpr std::uint32_t kFrameBytes = 4;
    text("RIFF");
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(1, 2);  // PCM
    number(2, 2);  // channels
    number(kRate, 4);
    number(kRate * kFrameBytes, 4);
    number(kFrameBytes, 2);
    number(16, 2);  // bits per sample
    text("data");
    number(dataBytes, 4);
    return header;
}

// Past this the sizes in the header no longer fit.
constexpr std::uint64_t kLargestData = 0xFFFFFFFFu - 36;

}  // namespace

WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool WavWriter::Open(const std::string& path, std::string& error, bool& notRegular) {
    std::string reason;
    std::FILE* file = OpenRegularForWriting(path, reason, notRegular);
    if (file == nullptr) {
        error = Quote(path, replay::kQuotedPath) + ": " + reason;
        return false;
    }
    const auto header = WavHeader(0);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) {
        error = Quote(path, replay::kQuotedPath) + ": " + std::strerror(errno);
        std::fclose(file);
        return false;
    }
    file_ = file;
    path_ = path;
    dataBytes_ = 0;
    return true;
}

bool WavWriter::Write(const std::int16_t* samples, int frameCount, std::string& error) {
    const std::size_t count = static_cast<std::size_t>(frameCount) * 2;
    if (dataBytes_ + count * 2 > kLargestData) {
        error = path_ + ": more sound than one WAV file holds";
        return false;
    }
    // Little-endian whatever the machine.
    buffer_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(samples[i]);
        buffer_[2 * i] = static_cast<std::uint8_t>(value);
        buffer_[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    dataBytes_ += buffer_.size();
    return true;
}

bool WavWriter::Close(std::string& error) {
    std::FILE* file = file_;
    file_ = nullptr;
    if (file == nullptr) {
        return true;
    }
    const auto header = WavHeader(static_cast<std::uint32_t>(dataBytes_));
    bool ok = std::fseek(file, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), file) == header.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = path_ + ": the file could not be completed";
    }
    return ok;
}

}  // namespace replay
