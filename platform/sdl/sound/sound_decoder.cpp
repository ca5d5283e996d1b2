#include "platform/sdl/sound/sound_decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/sound/sound_collector.h"
#include "platform/sdl/system.h"

namespace platform::detail {
namespace {

constexpr int kChunkFrames = 4096;

constexpr const char* kNotASound = "not a sound file that can be decoded (MP3 or Ogg Vorbis)";

std::string TooLong() {
    return "too long (more than " + std::to_string(kLongestSoundFrames / (44100 * 60)) +
           " minutes at 44.1 kHz)";
}

// The first bytes of a file, enough to tell its kind and to find an MP3's length tag.
using Head = std::array<unsigned char, 4096>;

std::size_t ReadHead(std::FILE* file, Head& head) {
    const std::size_t size = std::fread(head.data(), 1, head.size(), file);
    std::rewind(file);
    return size;
}

bool StartsWith(const Head& head, std::size_t size, const char* mark) {
    return size >= 4 && std::memcmp(head.data(), mark, 4) == 0;
}

// Files of another container: MP3 has no mark of its own, and the MP3 decoder would hunt
// through any of these for something that looks like a frame.
bool HasOtherContainerMark(const Head& head, std::size_t size) {
    constexpr const char* kMarks[] = {"fLaC", "RIFF", "RIFX", "RF64", "FORM", "caff"};
    return std::any_of(std::begin(kMarks), std::end(kMarks),
                       [&](const char* mark) { return StartsWith(head, size, mark); });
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

// ---- MP3 through libmpg123 ----

// The decoder reads through these, from the file already opened and checked.
mpg123_ssize_t ReadMpeg(void* source, void* buffer, std::size_t bytes) {
    std::FILE* file = static_cast<std::FILE*>(source);
    const std::size_t got = std::fread(buffer, 1, bytes, file);
    return got == 0 && std::ferror(file) != 0 ? -1 : static_cast<mpg123_ssize_t>(got);
}

off_t SeekMpeg(void* source, off_t offset, int whence) {
    std::FILE* file = static_cast<std::FILE*>(source);
    if (offset < LONG_MIN || offset > LONG_MAX ||
        std::fseek(file, static_cast<long>(offset), whence) != 0) {
        return -1;
    }
    return static_cast<off_t>(std::ftell(file));
}

void Close(mpg123_handle* decoder) {
    mpg123_close(decoder);
    mpg123_delete(decoder);
}

// Told to keep quiet, or it prints a note on every damaged frame. The decoder with the format
// read, or null with the reason.
mpg123_handle* OpenMpeg(std::FILE* file, long& rate, int& channels, std::string& why) {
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
    if (mpg123_replace_reader_handle(decoder, ReadMpeg, SeekMpeg, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, file) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        why = kNotASound;
        Close(decoder);
        return nullptr;
    }
    return decoder;
}

// ---- Ogg Vorbis through libvorbisfile ----

std::size_t ReadOgg(void* buffer, std::size_t size, std::size_t count, void* source) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
}

int SeekOgg(void* source, ogg_int64_t offset, int whence) {
    if (offset < LONG_MIN || offset > LONG_MAX) {
        return -1;
    }
    return std::fseek(static_cast<std::FILE*>(source), static_cast<long>(offset), whence);
}

long TellOgg(void* source) {
    return std::ftell(static_cast<std::FILE*>(source));
}

// A whole Ogg stream ends with a whole page marked as its last; a file cut short does not.
bool EndsWithLastPage(std::FILE* file) {
    constexpr long kLargestPage = 27 + 255 + 255 * 255;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long size = std::ftell(file);
    const long from = std::max(0L, size - kLargestPage);
    std::vector<unsigned char> tail(static_cast<std::size_t>(size - from));
    const bool read = std::fseek(file, from, SEEK_SET) == 0 &&
                      std::fread(tail.data(), 1, tail.size(), file) == tail.size();
    std::rewind(file);
    if (!read) {
        return false;
    }
    const std::size_t n = tail.size();
    for (std::size_t p = n >= 27 ? n - 27 + 1 : 0; p-- > 0;) {
        if (std::memcmp(&tail[p], "OggS", 4) != 0) {
            continue;
        }
        const std::size_t segments = tail[p + 26];
        if (p + 27 + segments > n) {
            continue;
        }
        std::size_t length = 27 + segments;
        for (std::size_t s = 0; s < segments; ++s) {
            length += tail[p + 27 + s];
        }
        if (p + length == n) {
            return (tail[p + 5] & 0x04u) != 0;
        }
    }
    return false;
}

}  // namespace

// ---- A decoding, a piece at a time ----

namespace {

//   kClosed ──Open: an MP3──────────────────▶ kMpeg ───┬──its end, whole────────────▶ kWhole
//      │   └─Open: an Ogg Vorbis file───────▶ kVorbis ─┤
//      └──Open: cannot decode it───────────────────────┴──damaged, too long, Stop───▶ kFailed
enum class State {
    kClosed,  // not opened
    kMpeg,    // its MP3 decoder open: Step has more to do
    kVorbis,  // its Ogg Vorbis decoder open: likewise
    kWhole,   // the end of the data was reached whole
    kFailed,  // why says why
};

}  // namespace

struct SoundDecoder::Decoding {
    std::FILE* file = nullptr;
    State state = State::kClosed;
    mpg123_handle* mpeg = nullptr;  // while kMpeg
    OggVorbis_File ogg{};           // while kVorbis
    int channels = 0;
    long rate = 0;
    std::int64_t announced = -1;
    bool exactLength = false;
    DecodedSound out;
    Collector collector{out};
    std::string why;
    std::array<std::int16_t, kChunkFrames * 2> chunk{};

    bool Underway() const { return state == State::kMpeg || state == State::kVorbis; }

    // The one place the state moves: leaving kMpeg or kVorbis lets go of that decoder, and
    // kFailed keeps the reason.
    void MoveTo(State next, std::string reason = {}) {
        if (state == State::kMpeg && next != State::kMpeg) {
            Close(mpeg);
            mpeg = nullptr;
        } else if (state == State::kVorbis && next != State::kVorbis) {
            ov_clear(&ogg);
        }
        if (next == State::kFailed) {
            why = std::move(reason);
        }
        state = next;
    }

    // An MP3: its format and, where the file tags it, its exact length.
    void OpenAsMpeg(const Head& head, std::size_t headSize) {
        exactLength = HasMpegLengthTag(head, headSize);
        std::string reason;
        mpeg = OpenMpeg(file, rate, channels, reason);
        if (mpeg == nullptr) {
            MoveTo(State::kFailed, std::move(reason));
            return;
        }
        MoveTo(State::kMpeg);
        announced = exactLength ? mpg123_length(mpeg) : -1;
        if (announced > kLongestSoundFrames) {
            MoveTo(State::kFailed, TooLong());
            return;
        }
        collector.Expect(announced);
    }

    void OpenAsVorbis() {
        exactLength = true;
        const bool whole = EndsWithLastPage(file);
        const ov_callbacks callbacks{ReadOgg, SeekOgg, nullptr, TellOgg};
        if (ov_open_callbacks(file, &ogg, nullptr, 0, callbacks) != 0) {
            exactLength = false;
            MoveTo(State::kFailed, "malformed");
            return;
        }
        MoveTo(State::kVorbis);
        const vorbis_info* info = ov_info(&ogg, -1);
        channels = info != nullptr ? info->channels : 0;
        rate = info != nullptr ? info->rate : 0;
        announced = ov_pcm_total(&ogg, -1);
        if (channels < 1 || channels > 2 || rate <= 0 || rate > INT_MAX) {
            MoveTo(State::kFailed, std::to_string(channels) + " channels at " +
                                       std::to_string(rate) + " Hz (mono or stereo only)");
        } else if (announced > kLongestSoundFrames) {
            MoveTo(State::kFailed, TooLong());
        } else if (!whole) {
            MoveTo(State::kFailed, "truncated");
        } else {
            collector.Expect(announced);
        }
    }

    void StepMpeg() {
        std::size_t bytes = 0;
        const int result =
            mpg123_read(mpeg, reinterpret_cast<unsigned char*>(chunk.data()), sizeof chunk, &bytes);
        if (!collector.Add(chunk.data(), bytes / (2 * static_cast<std::size_t>(channels)),
                           channels)) {
            MoveTo(State::kFailed, TooLong());
        } else if (result == MPG123_DONE) {
            MoveTo(State::kWhole);
        } else if (result == MPG123_NEW_FORMAT) {
            MoveTo(State::kFailed, "changes its format midway");
        } else if (result != MPG123_OK) {
            MoveTo(State::kFailed, std::string("undecodable (") + mpg123_strerror(mpeg) + ")");
        }
    }

    void StepVorbis() {
        int link = 0;
        const long bytes = ov_read(&ogg, reinterpret_cast<char*>(chunk.data()),
                                   static_cast<int>(sizeof chunk), 0, 2, 1, &link);
        if (bytes == 0) {
            MoveTo(State::kWhole);
            return;
        }
        if (bytes < 0) {
            MoveTo(State::kFailed,
                   bytes == OV_HOLE ? "undecodable (a gap in the data)" : "undecodable");
            return;
        }
        const vorbis_info* now = ov_info(&ogg, link);
        if (now == nullptr || now->channels != channels || now->rate != rate) {
            MoveTo(State::kFailed, "changes its format midway");
        } else if (!collector.Add(chunk.data(),
                                  static_cast<std::size_t>(bytes) / (2 * std::size_t(channels)),
                                  channels)) {
            MoveTo(State::kFailed, TooLong());
        }
    }

    ~Decoding() {
        MoveTo(State::kClosed);
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

SoundDecoder::SoundDecoder() : decoding_(std::make_unique<Decoding>()) {}

SoundDecoder::~SoundDecoder() = default;

bool SoundDecoder::Open(const char* path) {
    Decoding& d = *decoding_;
    std::string reason;
    d.file = path != nullptr ? OpenRegularFile(path, reason) : nullptr;
    if (path == nullptr) {
        reason = "no path";
    }
    if (d.file == nullptr) {
        d.MoveTo(State::kFailed, std::move(reason));
        return false;
    }
    long size = -1;
    if (std::fseek(d.file, 0, SEEK_END) == 0) {
        size = std::ftell(d.file);
    }
    std::rewind(d.file);
    Head head{};
    const std::size_t headSize = ReadHead(d.file, head);
    if (size < 0 || size > kLargestSoundFileBytes) {
        d.MoveTo(State::kFailed, "too large (" + std::to_string(size) + " bytes)");
    } else if (StartsWith(head, headSize, "OggS")) {
        d.OpenAsVorbis();
    } else if (HasOtherContainerMark(head, headSize)) {
        d.MoveTo(State::kFailed, kNotASound);
    } else {
        d.OpenAsMpeg(head, headSize);
    }
    return d.Underway();
}

bool SoundDecoder::ExactLength(int& frames, int& sampleRate) const {
    const Decoding& d = *decoding_;
    if (!d.Underway() || !d.exactLength || d.announced <= 0) {
        return false;
    }
    frames = static_cast<int>(d.announced);
    sampleRate = static_cast<int>(d.rate);
    return true;
}

bool SoundDecoder::Step() {
    Decoding& d = *decoding_;
    if (d.state == State::kMpeg) {
        d.StepMpeg();
    } else if (d.state == State::kVorbis) {
        d.StepVorbis();
    }
    return d.Underway();
}

void SoundDecoder::Stop() {
    if (decoding_->Underway()) {
        decoding_->MoveTo(State::kFailed, "stopped");
    }
}

bool SoundDecoder::Finish(DecodedSound& out, std::string& reason) {
    Decoding& d = *decoding_;
    std::string why = d.why;
    const bool ok =
        d.collector.Finish(d.state == State::kWhole, d.exactLength, d.announced, d.rate, why);
    if (ok) {
        out = std::move(d.out);
    } else {
        out = DecodedSound{};
        reason = why;
    }
    d.out = DecodedSound{};
    return ok;
}

bool DecodeSoundFile(const char* path, DecodedSound& out, std::string* reason,
                     const DecodeStop& stop) {
    SoundDecoder decoder;
    if (decoder.Open(path)) {
        while (true) {
            if (stop && stop()) {
                decoder.Stop();
                break;
            }
            if (!decoder.Step()) {
                break;
            }
        }
    }
    std::string why;
    const bool ok = decoder.Finish(out, why);
    if (!ok && reason != nullptr) {
        *reason = std::move(why);
    }
    return ok;
}

}  // namespace platform::detail
