// Sound files written on the spot with libsndfile: Ogg Vorbis and MP3, which the game plays, and
// WAV and FLAC, which it refuses.
#pragma once

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace test_support {

constexpr int kRate = 44100;
constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

// Writes interleaved samples; the file name is returned for chaining.
inline std::string WriteSound(const std::string& path, int format, int channels, int rate,
                              const std::vector<std::int16_t>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file != nullptr) {
        const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
        if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
            // libsndfile 1.2.0's MP3 encoder garbles stereo written as 16-bit; floats go through.
            std::vector<float> floats(samples.begin(), samples.end());
            for (float& value : floats) {
                value /= 32768.0f;
            }
            EXPECT_EQ(sf_writef_float(file, floats.data(), frames), frames);
        } else {
            EXPECT_EQ(sf_writef_short(file, samples.data(), frames), frames);
        }
        sf_close(file);
    }
    return path;
}

// Mono: every sample the same value.
inline std::vector<std::int16_t> Steady(int frames, std::int16_t value) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(frames), value);
}

// Mono: sample i is i * step, so a rendered value tells which sample is playing.
inline std::vector<std::int16_t> Ramp(int frames, int step) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * step);
    }
    return samples;
}

// A sine of the given frequency on every channel.
inline std::vector<std::int16_t> Tone(int frames, int channels, int rate, double frequency,
                                      double amplitude) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i * channels + c)] =
                static_cast<std::int16_t>(std::lround(value));
        }
    }
    return samples;
}

// A small Ogg Vorbis file that decodes to a long silence: ten seconds of it encoded once, then
// repeated as a chain of streams (each copy under a serial number of its own, as a chain
// needs) until it lasts the given minutes. About 4 KiB a copy.
inline std::string WriteSilenceChain(const std::string& path, int minutes) {
    const std::string once = path + ".once.ogg";
    WriteSound(once, kOgg, 2, kRate, std::vector<std::int16_t>(std::size_t(kRate) * 10 * 2, 0));
    const std::vector<char> bytes = ReadBytes(once);
    std::filesystem::remove(once);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::vector<std::vector<unsigned char>> headers;
    std::vector<std::vector<unsigned char>> bodies;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        headers.emplace_back(page.header, page.header + page.header_len);
        bodies.emplace_back(page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    std::ofstream out(path, std::ios::binary);
    for (int copy = 0; copy < minutes * 6; ++copy) {
        for (std::size_t i = 0; i < headers.size(); ++i) {
            std::vector<unsigned char> header = headers[i];
            std::vector<unsigned char> body = bodies[i];
            const std::uint32_t serial = 1000u + static_cast<std::uint32_t>(copy);
            for (int b = 0; b < 4; ++b) {
                header[std::size_t(14 + b)] = static_cast<unsigned char>(serial >> (8 * b));
            }
            ogg_page renamed{header.data(), static_cast<long>(header.size()), body.data(),
                             static_cast<long>(body.size())};
            ogg_page_checksum_set(&renamed);
            out.write(reinterpret_cast<const char*>(header.data()),
                      static_cast<std::streamsize>(header.size()));
            out.write(reinterpret_cast<const char*>(body.data()),
                      static_cast<std::streamsize>(body.size()));
        }
    }
    return path;
}

}  // namespace test_support
