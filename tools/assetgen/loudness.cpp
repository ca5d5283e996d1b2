/*
 * Measures how loud a track is, scales it to the target of its entry in the game's file list and
 * encodes it. The meters share two helpers, one that starts a libebur128 state and one that
 * streams samples into it, so no measurement carries over to the next. The writer picks a meter by
 * the entry's kind, checks length and loop point before encoding, then decodes its own output to
 * correct the gain and check the peak.
 */
#include "loudness.h"

#include <ebur128.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "draw.h"

namespace assetgen {

namespace {

constexpr unsigned long kShortTermMs = 3000;

// ebur128_destroy wants the address of the pointer so that it can null it; here that is only the
// parameter's copy, which is enough because the unique_ptr is done with it.
struct MeterDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

Meter NewMeter(int mode) {
    Meter meter(ebur128_init(2, kRate, mode));
    if (!meter) {
        Fail("libebur128 could not start a meter");
    }
    return meter;
}

// Feeds frames from..to of the track, interleaved in small blocks.
void Feed(ebur128_state* meter, const Track& track, std::int64_t from, std::int64_t to) {
    // The library takes frames as left, right, left, right, while a Track keeps its channels
    // apart. 1000 frames go in as a block of 512 and one of 488.
    float block[2 * 512];
    while (from < to) {
        const std::int64_t n = std::min<std::int64_t>(512, to - from);
        for (std::int64_t i = 0; i < n; ++i) {
            block[2 * i] = track.left[static_cast<size_t>(from + i)];
            block[2 * i + 1] = track.right[static_cast<size_t>(from + i)];
        }
        ebur128_add_frames_float(meter, block, static_cast<size_t>(n));
        from += n;
    }
}

}  // namespace

double IntegratedLoudness(const Track& track) {
    const Meter meter = NewMeter(EBUR128_MODE_I);
    Feed(meter.get(), track, 0, track.Frames());
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter.get(), &lufs);
    return lufs;
}

double AudibleLoudness(const Track& track) {
    float peak = 0.0f;
    for (size_t i = 0; i < track.left.size(); ++i) {
        peak = std::max({peak, std::fabs(track.left[i]), std::fabs(track.right[i])});
    }
    // One past the last sample above a hundredth of the peak, which is 40 dB down. In a silent
    // track nothing is above zero, so it stays 0 and the clamp below makes the window 1 ms.
    std::int64_t end = 0;
    for (std::int64_t i = 0; i < track.Frames(); ++i) {
        const size_t k = static_cast<size_t>(i);
        if (std::max(std::fabs(track.left[k]), std::fabs(track.right[k])) > 0.01f * peak) {
            end = i + 1;
        }
    }
    const unsigned long windowMs =
        std::clamp<unsigned long>(static_cast<unsigned long>(end * 1000 / kRate), 1, kShortTermMs);
    const std::int64_t window = static_cast<std::int64_t>(windowMs) * kRate / 1000;
    // Short-term mode keeps the last 3 s of audio for the window.
    const Meter meter = NewMeter(EBUR128_MODE_S);
    // Every window that lies wholly inside the file, one every 10 ms.
    const std::int64_t hop = kRate / 100;
    Feed(meter.get(), track, 0, window);
    double loudest = -HUGE_VAL;
    // Here at is where the fed audio ends. Each round measures before it feeds, so the first
    // window counts too, and the last hop, cut short at the track's end, is still measured before
    // the break.
    for (std::int64_t at = window;; at += hop) {
        double lufs = -HUGE_VAL;
        if (ebur128_loudness_window(meter.get(), windowMs, &lufs) == EBUR128_SUCCESS) {
            loudest = std::max(loudest, lufs);
        }
        if (at >= track.Frames()) {
            break;
        }
        Feed(meter.get(), track, at, std::min(at + hop, track.Frames()));
    }
    return loudest;
}

double TruePeakDb(const Track& track) {
    const Meter meter = NewMeter(EBUR128_MODE_TRUE_PEAK);
    Feed(meter.get(), track, 0, track.Frames());
    double peak = 0.0;
    // The library gives linear amplitude: 1.0 becomes 0 dB and 0.5 about -6 dB.
    for (unsigned int c = 0; c < 2; ++c) {
        double p = 0.0;
        ebur128_true_peak(meter.get(), c, &p);
        peak = std::max(peak, p);
    }
    return 20.0 * std::log10(peak);
}

// 20 dB makes a factor of 10, -6 dB about a half. Both channels must be equally long, as the left
// one's size bounds the loop.
void ApplyGain(Track& track, double db) {
    const float gain = static_cast<float>(std::pow(10.0, db / 20.0));
    for (size_t i = 0; i < track.left.size(); ++i) {
        track.left[i] *= gain;
        track.right[i] *= gain;
    }
}

Track ReadSound(const std::string& relative) {
    const std::string path = OutputPath(relative);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2 || info.samplerate != kRate) {
        Fail("cannot read back " + path);
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * 2);
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    Track track(static_cast<double>(got) / kRate, 0);
    track.left.resize(static_cast<size_t>(got));
    track.right.resize(static_cast<size_t>(got));
    for (sf_count_t i = 0; i < got; ++i) {
        track.left[static_cast<size_t>(i)] = frames[static_cast<size_t>(2 * i)];
        track.right[static_cast<size_t>(i)] = frames[static_cast<size_t>(2 * i + 1)];
    }
    return track;
}

double DroneLoudness(const Track& engine) {
    constexpr std::int64_t kFrame = kRate / 60;
    Track mix(2.0, 0);
    for (std::int64_t t = 0; t < mix.Frames(); ++t) {
        const std::int64_t frame = 3 + t / kFrame;
        for (std::int64_t voice = 0; voice < 3; ++voice) {
            // The voice's latest restart no later than this frame. In frame 3, the first, voices
            // 0, 1 and 2 last began in frames 3, 1 and 2, so they play from samples 0, 1470 and
            // 735. The engine sound must therefore hold at least three frames, 2205 samples.
            const std::int64_t restart = frame - (frame - voice) % 3;
            const size_t at = static_cast<size_t>(t + 3 * kFrame - restart * kFrame);
            mix.left[static_cast<size_t>(t)] += engine.left[at];
            mix.right[static_cast<size_t>(t)] += engine.right[at];
        }
    }
    return IntegratedLoudness(mix);
}

void WriteSound(Track track, const game_files::GameFile& file) {
    using game_files::Loudness;
    const std::string path = file.path;
    double (*meter)(const Track&) = nullptr;
    double lufs = 0.0;
    switch (file.loudness) {
        case Loudness::kMusic:
            meter = IntegratedLoudness;
            lufs = game_files::kMusicLufs;
            break;
        case Loudness::kEffect:
            meter = AudibleLoudness;
            lufs = game_files::kEffectLufs;
            break;
        case Loudness::kDrone:
            meter = DroneLoudness;
            lufs = game_files::kDroneLufs;
            break;
        case Loudness::kNone:
            Fail(path + " is not a sound");
    }
    const double seconds = static_cast<double>(track.Frames()) / kRate;
    if (seconds < file.minSeconds || seconds > file.maxSeconds) {
        Fail(path + " is " + std::to_string(seconds) + " s long");
    }
    // The loop point must match to the sample: 2400 ms is sample 105840 at 44100 Hz. A negative
    // entry means no loop, which the track marks with -1.
    const std::int64_t loopStart =
        file.loopMilliseconds < 0 ? -1 : std::int64_t{file.loopMilliseconds} * kRate / 1000;
    if (track.loopStart != loopStart) {
        Fail(path + " loops from another point than the game sets");
    }
    const bool ogg = path.ends_with(".ogg");
    if (!ogg && !path.ends_with(".mp3")) {
        Fail(path + ": neither MP3 nor Ogg Vorbis");
    }
    auto write = [&] {
        if (ogg) {
            WriteOgg(track, path);
        } else {
            WriteMp3(track, path);
        }
    };
    ApplyGain(track, lufs - meter(track));
    write();
    // The correction goes onto the samples in memory, not the decoded ones, so the final file has
    // been through the encoder only once. If the decoded file reads 0.3 LU low, the track is
    // raised by 0.3 dB.
    ApplyGain(track, lufs - meter(ReadSound(path)));
    write();
    const double peak = TruePeakDb(ReadSound(path));
    if (peak > kTruePeakCeilingDb) {
        char figures[96];
        std::snprintf(figures, sizeof figures, ": true peak %.2f dBTP at %.1f LUFS", peak, lufs);
        Fail(path + figures + ", too peaky for its loudness");
    }
    MarkWritten(file, game_files::Kind::kSound);
}

}  // namespace assetgen
