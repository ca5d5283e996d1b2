/*
 * Decodes Ogg Vorbis into interleaved 16-bit samples through libvorbisfile, behind libsndfile's
 * call names. sf_open makes the handle and fills in the format, sf_readf_short pulls frames on
 * from the current position, and sf_close frees it. A failed open leaves no handle to carry its
 * error, so that sits in a file-wide variable, which sf_error reads when given null.
 */
#include "sndfile.h"

// Its stdio callbacks would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <new>

struct SNDFILE {
    OggVorbis_File vorbis;
    int channels = 0;
    int error = SF_ERR_NO_ERROR;
};

namespace {
int openError = SF_ERR_NO_ERROR;
}  // namespace

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
    openError = SF_ERR_UNRECOGNISED_FORMAT;
    if (mode != SFM_READ || path == nullptr || info == nullptr) {
        return nullptr;
    }
    auto* file = new (std::nothrow) SNDFILE;
    if (file == nullptr) {
        return nullptr;
    }
    const int opened = ov_fopen(path, &file->vorbis);
    if (opened != 0) {
        // ov_fopen leaves nothing open when it fails.
        openError = opened == OV_ENOTVORBIS ? SF_ERR_UNRECOGNISED_FORMAT : SF_ERR_MALFORMED_FILE;
        delete file;
        return nullptr;
    }
    const vorbis_info* format = ov_info(&file->vorbis, -1);
    file->channels = format->channels;
    *info = SF_INFO{};
    info->channels = format->channels;
    info->samplerate = static_cast<int>(format->rate);
    const ogg_int64_t total = ov_pcm_total(&file->vorbis, -1);
    // A negative total means the length is not known; the largest count stands in, so callers
    // never see a negative one.
    info->frames = total >= 0 ? total : SF_COUNT_MAX;
    info->sections = 1;
    info->seekable = 1;
    openError = SF_ERR_NO_ERROR;
    return file;
}

sf_count_t sf_readf_short(SNDFILE* file, short* samples, sf_count_t frames) {
    // Two bytes a sample: in stereo a frame is 4 bytes, so 1000 frames ask for 4000.
    const sf_count_t frameBytes = 2 * sf_count_t{file->channels};
    auto* out = reinterpret_cast<char*>(samples);
    sf_count_t bytes = 0;
    // One ov_read may give less than asked, so it repeats until the buffer is full or the stream
    // ends. An error stays in the handle, and later calls then return 0 frames.
    while (bytes < frames * frameBytes && file->error == SF_ERR_NO_ERROR) {
        int section = 0;
        // The 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        const long got = ov_read(&file->vorbis, out + bytes,
                                 static_cast<int>(frames * frameBytes - bytes), 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got == OV_HOLE) {
            continue;  // a gap in the stream, as libsndfile passes over it
        }
        if (got < 0) {
            file->error = SF_ERR_MALFORMED_FILE;
            break;
        }
        bytes += got;
    }
    return bytes / frameBytes;
}

int sf_error(SNDFILE* file) {
    return file != nullptr ? file->error : openError;
}

const char* sf_strerror(SNDFILE* file) {
    switch (sf_error(file)) {
        case SF_ERR_NO_ERROR:
            return "no error";
        case SF_ERR_MALFORMED_FILE:
            return "a damaged Ogg Vorbis stream";
        default:
            return "not an Ogg Vorbis file";
    }
}

int sf_close(SNDFILE* file) {
    if (file != nullptr) {
        ov_clear(&file->vorbis);
        delete file;
    }
    return 0;
}
