// The page decodes Ogg Vorbis with libvorbisfile alone: the few libsndfile calls the backend
// makes, over it, so the browser build needs no libsndfile (nor FLAC and Opus behind it).
#pragma once

#include <cstdint>

using sf_count_t = std::int64_t;
constexpr sf_count_t SF_COUNT_MAX = INT64_MAX;

struct SNDFILE;

struct SF_INFO {
    sf_count_t frames;
    int samplerate;
    int channels;
    int format;
    int sections;
    int seekable;
};

enum { SFM_READ = 0x10 };
enum { SF_ERR_NO_ERROR = 0, SF_ERR_UNRECOGNISED_FORMAT = 1, SF_ERR_MALFORMED_FILE = 3 };

// Ogg Vorbis files only; anything else is unrecognised.
SNDFILE* sf_open(const char* path, int mode, SF_INFO* info);
sf_count_t sf_readf_short(SNDFILE* file, short* samples, sf_count_t frames);
int sf_error(SNDFILE* file);
const char* sf_strerror(SNDFILE* file);
int sf_close(SNDFILE* file);
