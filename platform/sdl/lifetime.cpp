// The platform's lifetime: what StartPlatform takes, in order, and StopPlatform lets go.
#include "platform/headless.h"
#include "platform/report.h"
#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sound/sound_internal.h"
#include "platform/sdl/system.h"
#include "platform/window.h"

namespace platform {

namespace {

using detail::GetBackend;

detail::SingleCopyLock& GetLock() {
    static detail::SingleCopyLock lock;
    return lock;
}

// The lock that keeps a second copy from starting, and the video; false, with what was taken let
// go, when either fails.
bool StartWindowed() {
    // A second copy ends and leaves the first alone.
    if (!GetLock().Acquire(detail::SingleCopyName().c_str())) {
        Report("another copy is already running");
        detail::ShowOtherCopy();
        return false;
    }
    if (!detail::StartVideo()) {
        GetLock().Release();
        return false;
    }
    return true;
}

}  // namespace

void SetLogFileEnabled(bool) {
    // Nothing is ever written to disk, log or otherwise.
}

int StartPlatform() {
    auto& backend = GetBackend();
    if (detail::Started()) {
        return 0;
    }
    if (!(backend.headless ? detail::StartVideo() : StartWindowed())) {
        detail::GetDecodeAhead().Stop();
        return -1;
    }
    detail::MoveGraphics(detail::GraphicsStep::kStart);
    backend.keepPictures = detail::GraphicsCanBeLost();
    backend.blendMode = 0;
    backend.blendParam = 255;
    detail::StartPictures();
    detail::StartText();
    detail::StartInput();
    if (!backend.headless) {
        detail::OpenDeviceWhenIdle(false);
    } else if (backend.loopbackAudio) {
        detail::StartAudio(true);
    } else {
        // A headless run without loopback stays silent: no real output device is opened.
        detail::StopAudio();
    }
    return 0;
}

void StopPlatform() {
    detail::GetDecodeAhead().Stop();
    if (!detail::Started()) {
        return;
    }
    detail::StopAudio();
    detail::StopInput();
    detail::StopText();
    detail::StopPictures();
    detail::MoveGraphics(detail::GraphicsStep::kStop);
    GetLock().Release();
}

void UseHeadless(HeadlessVideo video, bool loopbackAudio) {
    auto& backend = GetBackend();
    if (detail::Started()) {
        return;
    }
    backend.headless = true;
    backend.headlessVideo = video;
    backend.loopbackAudio = loopbackAudio;
}

}  // namespace platform
