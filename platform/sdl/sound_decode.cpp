#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/sdl/audio_decode.h"
#include "platform/sdl/load_failure.h"

namespace platform::detail {
namespace {

// One mixer buffer holds at most INT_MAX bytes.
constexpr std::int64_t kMaxFrames = INT_MAX / 4;
constexpr std::int64_t kReserveFrames = 44100 * 60 * 10;
constexpr int kChunkFrames = 4096;

// The first bytes of a file, enough to tell an MP3 and to find its length tag.
using Head = std::array<unsigned char, 4096>;

std::size_t ReadHead(const char* path, Head& head) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    const std::size_t size = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    return size;
}

// Where the first MPEG audio frame starts, past any ID3v2 tag; size when none is in view.
std::size_t FirstFrame(const Head& head, std::size_t size) {
    std::size_t start = 0;
    if (size >= 10 && std::memcmp(head.data(), "ID3", 3) == 0) {
        // An ID3v2 tag: its size is four 7-bit bytes, then an optional 10-byte footer.
        start = 10 + ((head[6] & 0x7Fu) << 21 | (head[7] & 0x7Fu) << 14 | (head[8] & 0x7Fu) << 7 |
                      (head[9] & 0x7Fu));
        if ((head[5] & 0x10u) != 0) {
            start += 10;
        }
        return std::min(start, size);
    }
    return size >= 2 && head[0] == 0xFF && (head[1] & 0xE0u) == 0xE0u ? 0 : size;
}

// Files that open with a container's mark go to libsndfile; anything else may be an MP3, which
// has none. libsndfile would also guess at MPEG for unknown files, noisily.
bool HasContainerMark(const Head& head, std::size_t size) {
    constexpr const char* kMarks[] = {"OggS", "fLaC", "RIFF", "RIFX", "RF64", "FORM", "caff"};
    for (const char* mark : kMarks) {
        if (size >= 4 && std::memcmp(head.data(), mark, 4) == 0) {
            return true;
        }
    }
    return false;
}

// The decoder reports an MP3's length exactly only when the encoder left a Xing, Info or VBRI
// frame at the front; otherwise the length is a guess from the bit rate and cannot reveal a
// missing tail.
bool HasMpegLengthTag(const Head& head, std::size_t size) {
    std::size_t start = FirstFrame(head, size);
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

// Adds frames of 16-bit samples to out, mono copied to both sides. False when too many.
bool Append(const std::int16_t* samples, std::size_t frames, int channels, DecodedSound& out,
            std::int64_t& total) {
    total += static_cast<std::int64_t>(frames);
    if (total > kMaxFrames) {
        return false;
    }
    if (channels == 2) {
        out.samples.insert(out.samples.end(), samples, samples + frames * 2);
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            out.samples.push_back(samples[i]);
            out.samples.push_back(samples[i]);
        }
    }
    return true;
}

constexpr const char* kNotASound =
    "not a sound file that can be decoded (MP3, Ogg Vorbis, FLAC or WAV)";

void Close(mpg123_handle* decoder) {
    mpg123_close(decoder);
    mpg123_delete(decoder);
}

// MP3 goes through libmpg123 itself, told to keep quiet: through libsndfile it prints its notes on
// every damaged frame to standard error. The decoder on path with its format read, or null with
// the reason.
mpg123_handle* OpenMpeg(const char* path, long& rate, int& channels, std::string& why) {
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (decoder == nullptr) {
        why = mpg123_plain_strerror(error);
        return nullptr;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_param(decoder, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    // Every rate the file may have, always as signed 16-bit samples.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    int encoding = 0;
    if (mpg123_open(decoder, path) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        why = kNotASound;
        Close(decoder);
        return nullptr;
    }
    return decoder;
}

// Anything with a container's mark through libsndfile: the file with its format read, or null
// with the reason.
SNDFILE* OpenContainer(const char* path, SF_INFO& info, std::string& why) {
    info = SF_INFO{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr) {
        why = sf_error(nullptr) == SF_ERR_MALFORMED_FILE ? "malformed" : kNotASound;
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        why = std::to_string(info.channels) + " channels at " + std::to_string(info.samplerate) +
              " Hz (mono or stereo only)";
        sf_close(file);
        return nullptr;
    }
    return file;
}

bool DecodeMpeg(const char* path, bool exactLength, DecodedSound& out, std::string& why) {
    long rate = 0;
    int channels = 0;
    mpg123_handle* decoder = OpenMpeg(path, rate, channels, why);
    if (decoder == nullptr) {
        return false;
    }
    bool ok = false;
    {
        const off_t announced = mpg123_length(decoder);
        if (exactLength && announced > 0 && announced <= kReserveFrames) {
            out.samples.reserve(static_cast<std::size_t>(announced) * 2);
        }
        std::array<std::int16_t, kChunkFrames * 2> chunk{};
        std::int64_t total = 0;
        for (;;) {
            std::size_t bytes = 0;
            const int result = mpg123_read(decoder, reinterpret_cast<unsigned char*>(chunk.data()),
                                           sizeof chunk, &bytes);
            if (!Append(chunk.data(), bytes / (2 * static_cast<std::size_t>(channels)), channels,
                        out, total)) {
                why = "too long for one mixer buffer";
                break;
            }
            if (result == MPG123_DONE) {
                ok = true;
                break;
            }
            if (result == MPG123_NEW_FORMAT) {
                why = "changes its format midway";
                break;
            }
            if (result != MPG123_OK) {
                why = std::string("undecodable (") + mpg123_strerror(decoder) + ")";
                break;
            }
        }
        if (ok && total == 0) {
            why = "no samples";
            ok = false;
        } else if (ok && exactLength && (announced < 0 || total < announced)) {
            why = "truncated";
            ok = false;
        }
        if (ok) {
            out.frames = static_cast<int>(total);
            out.sampleRate = static_cast<int>(rate);
        }
    }
    Close(decoder);
    return ok;
}

}  // namespace

bool DecodeSoundFile(const char* path, DecodedSound& out, std::string* reason) {
    out = DecodedSound{};
    std::string why;
    auto fail = [&](std::string text) {
        if (reason != nullptr) {
            *reason = std::move(text);
        }
        return false;
    };
    if (path == nullptr) {
        return fail("no path");
    }
    if (why = FileProblem(path); !why.empty()) {
        return fail(why);
    }
    Head head{};
    const std::size_t headSize = ReadHead(path, head);
    if (!HasContainerMark(head, headSize)) {
        if (!DecodeMpeg(path, HasMpegLengthTag(head, headSize), out, why)) {
            out = DecodedSound{};
            return fail(why);
        }
        return true;
    }
    SF_INFO info{};
    SNDFILE* file = OpenContainer(path, info, why);
    if (file == nullptr) {
        return fail(why);
    }
    // A damaged header may announce any length: reserve only what a long song could need.
    if (info.frames > 0 && info.frames <= kReserveFrames) {
        out.samples.reserve(static_cast<std::size_t>(info.frames) * 2);
    }

    std::array<std::int16_t, kChunkFrames * 2> chunk{};
    std::int64_t total = 0;
    bool ok = true;
    for (;;) {
        const sf_count_t got = sf_readf_short(file, chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        if (!Append(chunk.data(), static_cast<std::size_t>(got), info.channels, out, total)) {
            why = "too long for one mixer buffer";
            ok = false;
            break;
        }
    }
    // A decoder error, nothing decoded, or fewer frames than the header announced: a damaged or
    // cut-off file.
    if (ok && sf_error(file) != SF_ERR_NO_ERROR) {
        why = std::string("undecodable (") + sf_strerror(file) + ")";
        ok = false;
    } else if (ok && total == 0) {
        why = "no samples";
        ok = false;
    } else if (ok && (info.frames == SF_COUNT_MAX || total < info.frames)) {
        why = "truncated";
        ok = false;
    }
    sf_close(file);
    if (!ok) {
        out = DecodedSound{};
        return fail(why);
    }
    out.frames = static_cast<int>(total);
    out.sampleRate = info.samplerate;
    return true;
}

bool ProbeSoundFile(const char* path, std::string& reason) {
    if (path == nullptr) {
        reason = "no path";
        return false;
    }
    if (reason = FileProblem(path); !reason.empty()) {
        return false;
    }
    Head head{};
    const std::size_t headSize = ReadHead(path, head);
    if (!HasContainerMark(head, headSize)) {
        long rate = 0;
        int channels = 0;
        mpg123_handle* decoder = OpenMpeg(path, rate, channels, reason);
        if (decoder != nullptr) {
            Close(decoder);
        }
        return decoder != nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = OpenContainer(path, info, reason);
    if (file != nullptr) {
        sf_close(file);
    }
    return file != nullptr;
}

}  // namespace platform::detail
