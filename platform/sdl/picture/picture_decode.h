// Turning a PNG file into pixels, with no SDL involved, so it can run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row
    bool ownAlpha = false;              // the file has an alpha channel or a transparent entry

    std::uint64_t Bytes() const { return std::uint64_t(pixels.size()) * 4; }
};

// Decoded pictures may hold this much memory in all: far above what the game's own pictures need
// (about 7 MiB), and enough for any one picture of the largest size we accept.
constexpr std::uint64_t kPictureBudgetBytes = std::uint64_t{256} * 1024 * 1024;

// Decodes a whole PNG, unless its pixels would take the pictures decoded so far past the budget.
// False, with the reason (missing, not a PNG, too large, truncated, undecodable...), on failure.
// Safe on any thread.
bool DecodePictureFile(const char* path, DecodedPicture& out, std::string& reason);

// The bytes that decoded pictures hold in this process, and forgetting them once every picture
// has been let go.
std::uint64_t PictureBytesInUse();
void ForgetPictureBytes();

}  // namespace platform::detail
