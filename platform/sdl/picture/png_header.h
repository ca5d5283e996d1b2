// The size a PNG declares, read before anything is decoded, so that a huge picture is refused
// before its pixels are allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::detail {

constexpr std::uint32_t kLargestPictureSide = 8192;

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

inline bool HasPngSignature(const std::uint8_t* bytes, std::size_t length) {
    constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes == nullptr || length < 8) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (bytes[i] != kSignature[i]) {
            return false;
        }
    }
    return true;
}

// False unless the bytes start with the PNG signature and an IHDR chunk.
inline bool ReadPngSize(const std::uint8_t* bytes, std::size_t length, PngSize* size) {
    if (length < 24 || !HasPngSignature(bytes, length)) {
        return false;
    }
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') {
        return false;
    }
    auto bigEndian = [&](std::size_t at) {
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    };
    size->width = bigEndian(16);
    size->height = bigEndian(20);
    return size->width > 0 && size->height > 0;
}

}  // namespace platform::detail
