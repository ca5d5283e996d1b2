#include "tools/replay/output_files.h"

#include <png.h>
#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/replay/regular_file.h"
#include "tools/replay/replay_script.h"

#ifndef _WIN32
#include <unistd.h>
#endif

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

WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        sf_close(static_cast<SNDFILE*>(file_));
    }
}

bool WavWriter::Open(const std::string& path, std::string& error, bool& notRegular) {
    std::string reason;
    std::FILE* checked = OpenRegularForWriting(path, reason, notRegular);
    if (checked == nullptr) {
        error = Quote(path, replay::kQuotedPath) + ": " + reason;
        return false;
    }
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
#ifdef _WIN32
    // No FIFOs there: the file checked is the file opened by name.
    std::fclose(checked);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
#else
    // The descriptor checked, handed to libsndfile, which closes it with the file.
    const int fd = dup(fileno(checked));
    std::fclose(checked);
    SNDFILE* file = fd >= 0 ? sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE) : nullptr;
    if (file == nullptr && fd >= 0) {
        close(fd);
    }
#endif
    if (file == nullptr) {
        error = Quote(path, replay::kQuotedPath) + ": " + sf_strerror(nullptr);
        return false;
    }
    file_ = file;
    path_ = path;
    return true;
}

bool WavWriter::Write(const std::int16_t* samples, int frameCount, std::string& error) {
    if (sf_writef_short(static_cast<SNDFILE*>(file_), samples, frameCount) != frameCount) {
        error = path_ + ": " + sf_strerror(static_cast<SNDFILE*>(file_));
        return false;
    }
    return true;
}

bool WavWriter::Close(std::string& error) {
    SNDFILE* file = static_cast<SNDFILE*>(file_);
    file_ = nullptr;
    if (file != nullptr && sf_close(file) != 0) {
        error = path_ + ": the file could not be completed";
        return false;
    }
    return true;
}

}  // namespace replay
