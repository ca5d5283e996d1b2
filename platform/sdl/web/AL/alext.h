// Emscripten's OpenAL ships al.h and alc.h only; these are the extension names the game uses,
// with OpenAL Soft's values. Of them the browser has AL_SOFT_loop_points; the others are asked
// for before use and found missing.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#define AL_LOOP_POINTS_SOFT 0x2015
#define AL_DIRECT_CHANNELS_SOFT 0x1033
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_SHORT_SOFT 0x1402
#define ALC_OUTPUT_LIMITER_SOFT 0x199A

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
