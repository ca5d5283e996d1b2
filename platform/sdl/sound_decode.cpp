#include <sndfile.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/sdl/audio_decode.h"

namespace platform::detail {
namespace {

// One mixer buffer holds at most INT_MAX bytes.
constexpr sf_count_t kMaxFrames = INT_MAX / 4;
constexpr sf_count_t kReserveFrames = 44100 * 60 * 10;
constexpr int kChunkFrames = 4096;

// libsndfile reports an MP3's length exactly only when the encoder left a Xing, Info or VBRI
// frame at the front; otherwise the length is a guess from the bit rate and cannot reveal a
// missing tail.
bool HasMpegLengthTag(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::array<unsigned char, 4096> head{};
    const std::size_t size = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);

    std::size_t start = 0;
    if (size >= 10 && std::memcmp(head.data(), "ID3", 3) == 0) {
        // An ID3v2 tag: its size is four 7-bit bytes, then an optional 10-byte footer.
        start = 10 + ((head[6] & 0x7Fu) << 21 | (head[7] & 0x7Fu) << 14 | (head[8] & 0x7Fu) << 7 |
                      (head[9] & 0x7Fu));
        if ((head[5] & 0x10u) != 0) {
            start += 10;
        }
    }
    while (start + 1 < size && !(head[start] == 0xFF && (head[start + 1] & 0xE0u) == 0xE0u)) {
        ++start;
    }
    // The tag sits after the side information of the first frame: within its first 64 bytes.
    for (std::size_t i = start; i + 4 <= size && i < start + 64; ++i) {
        const unsigned char* p = head.data() + i;
        if (std::memcmp(p, "Xing", 4) == 0 || std::memcmp(p, "Info", 4) == 0 ||
            std::memcmp(p, "VBRI", 4) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool DecodeSoundFile(const char* path, DecodedSound& out) {
    out = DecodedSound{};
    if (path == nullptr) {
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr) {
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(file);
        return false;
    }
    const bool mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    const bool exactLength = !mpeg || HasMpegLengthTag(path);
    // A damaged header may announce any length: reserve only what a long song could need.
    if (exactLength && info.frames > 0 && info.frames <= kReserveFrames) {
        out.samples.reserve(static_cast<std::size_t>(info.frames) * 2);
    }

    std::array<std::int16_t, kChunkFrames * 2> chunk{};
    sf_count_t total = 0;
    bool ok = true;
    for (;;) {
        const sf_count_t got = sf_readf_short(file, chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        total += got;
        if (total > kMaxFrames) {
            ok = false;
            break;
        }
        const auto n = static_cast<std::size_t>(got);
        if (info.channels == 2) {
            out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * 2);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                out.samples.push_back(chunk[i]);
                out.samples.push_back(chunk[i]);
            }
        }
    }
    // A decoder error, nothing decoded, or (where the header's length can be trusted) fewer
    // frames than it announced: a damaged or cut-off file.
    if (sf_error(file) != SF_ERR_NO_ERROR || total == 0 ||
        (exactLength && (info.frames == SF_COUNT_MAX || total < info.frames))) {
        ok = false;
    }
    sf_close(file);
    if (!ok) {
        out = DecodedSound{};
        return false;
    }
    out.frames = static_cast<int>(total);
    out.sampleRate = info.samplerate;
    return true;
}

}  // namespace platform::detail
