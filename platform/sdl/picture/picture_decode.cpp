/*
 * Turns a PNG file into 32-bit pixels while keeping all decoded pictures within one memory budget.
 * DecodePictureFile reads the file into memory, checks the declared size, reserves the bytes that
 * size needs, and only then lets libpng decode. The reservation comes before the pixel allocation,
 * so a refused picture costs only its file bytes. The one shared state is an atomic byte count,
 * which keeps a successful picture's share until ForgetPictureBytes resets it.
 */
#include "platform/sdl/picture/picture_decode.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/sdl/picture/png_header.h"
#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as 0xAARRGGBB words");

// The whole file, or nothing with the reason why.
std::vector<std::uint8_t> ReadWholeFile(const char* path, std::string& reason) {
    std::vector<std::uint8_t> bytes;
    std::FILE* file = OpenRegularFile(path, reason);
    if (file == nullptr) {
        return bytes;
    }
    constexpr long kLargestFile = 256L * 1024 * 1024;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
    }
    // The size stays -1 when seeking fails, so that case falls through to "unreadable".
    if (size > kLargestFile) {
        reason = "too large (" + std::to_string(size) + " bytes)";
    } else if (size <= 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        reason = "unreadable";
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            // A short read leaves nothing behind, since callers take an empty vector as failure.
            bytes.clear();
            reason = "unreadable";
        }
    }
    std::fclose(file);
    return bytes;
}

// A PNG cut short lacks the IEND chunk that closes every whole file.
bool EndsWithIend(const std::vector<std::uint8_t>& bytes) {
    constexpr std::uint8_t kIend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return bytes.size() >= sizeof kIend &&
           std::equal(std::begin(kIend), std::end(kIend), bytes.end() - sizeof kIend);
}

bool SizeAccepted(const PngSize& size) {
    return size.width <= kLargestPictureSide && size.height <= kLargestPictureSide;
}

// Widened to 64 bits before multiplying: 8192 x 8192 x 4 is 268435456, exactly the whole budget.
std::uint64_t BytesOf(const PngSize& size) {
    return std::uint64_t{size.width} * size.height * 4;
}

std::atomic<std::uint64_t> bytesInUse{0};

// Claims need bytes of the budget; false when they are not left.
bool Reserve(std::uint64_t need) {
    std::uint64_t used = bytesInUse.load();
    do {
        // Subtracting from the budget avoids overflow in used + need, and cannot wrap because used
        // never passes the budget. When another thread changes the count first, the exchange
        // reloads used and this test runs again.
        if (need > kPictureBudgetBytes - used) {
            return false;
        }
    } while (!bytesInUse.compare_exchange_weak(used, used + need));
    return true;
}

}  // namespace

std::uint64_t PictureBytesInUse() {
    return bytesInUse.load();
}

void ForgetPictureBytes() {
    bytesInUse.store(0);
}

bool DecodePictureFile(const char* path, DecodedPicture& out, std::string& reason) {
    out = DecodedPicture{};
    std::vector<std::uint8_t> bytes = ReadWholeFile(path, reason);
    if (bytes.empty()) {
        return false;
    }
    PngSize size;
    if (!ReadPngSize(bytes.data(), bytes.size(), &size)) {
        // The signature takes 8 bytes and the IHDR chunk 25, so a signed file under 33 bytes ends
        // inside its header.
        reason = bytes.size() < 33 && HasPngSignature(bytes.data(), bytes.size()) ? "truncated"
                                                                                  : "not a PNG";
        return false;
    }
    if (!SizeAccepted(size)) {
        reason = "too large (" + std::to_string(size.width) + " x " + std::to_string(size.height) +
                 " pixels; at most " + std::to_string(kLargestPictureSide) + " a side)";
        return false;
    }
    const std::uint64_t need = BytesOf(size);
    if (!Reserve(need)) {
        reason = "too large for the memory left to pictures (" +
                 std::to_string(kPictureBudgetBytes >> 20) + " MiB in all)";
        return false;
    }
    // Every failure after Reserve must leave through here, or its bytes would stay counted with no
    // picture to show for them.
    auto fail = [&](const std::string& why) {
        bytesInUse -= need;
        reason = why;
        return false;
    };
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        return fail(EndsWithIend(bytes) ? std::string("undecodable (") + image.message + ")"
                                        : std::string("truncated"));
    }
    // Read before format is overwritten below, because BGRA output has the alpha flag set for
    // every picture.
    const bool ownAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // In memory B, G, R, A: one 0xAARRGGBB word per pixel on a little-endian machine. The row
    // stride counts components, which are bytes here.
    image.format = PNG_FORMAT_BGRA;
    // The side limit bounds this product, and keeps the row stride below at 32768 or less.
    std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(),
                              static_cast<png_int_32>(image.width * 4), nullptr) == 0) {
        return fail(EndsWithIend(bytes) ? std::string("undecodable (") + image.message + ")"
                                        : std::string("truncated"));
    }
    // out is filled only once decoding has succeeded, so a failed call leaves it empty.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    out.ownAlpha = ownAlpha;
    return true;
}

}  // namespace platform::detail
