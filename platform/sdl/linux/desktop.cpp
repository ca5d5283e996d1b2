// What a desktop game does that a page does not: the frame owner (frames/frames.h) loops and
// paces the frames itself, and the window holds the game while inactive; it has threads; and its
// files are all there from the start. Windows borrows this file.
#include <SDL.h>

#include <chrono>

#include "platform/report.h"
#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

using Clock = std::chrono::steady_clock;

// When the program started: its start-up belongs inside the pause before the first frame.
const Clock::time_point programStart = Clock::now();

// The display's refresh rate in Hz, 0 when it is not known (virtual displays).
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

}  // namespace

double ClockMs() {
    return std::chrono::duration<double, std::milli>(Clock::now() - programStart).count();
}

bool CallAtDisplayedFrames(void (* /*displayedFrame*/)()) {
    return false;
}

void StopDisplayedFrames() {}

PageView ViewOfPage() {
    return PageView::kShown;
}

bool GraphicsTakenAway() {
    return false;
}

void TellGraphicsGone() {}

void TellOfGameFrame(int /*frame*/, double /*startMs*/) {}

// Vsync paces the game by itself only at 60 Hz. Below 100 Hz, or at an unknown rate, the
// vertical-blank wait would fight the 1/60 s clock and cost whole refreshes, so it is turned
// off; faster displays keep it and show each frame at the first blank after its tick.
FramePacing ChooseFramePacing(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info{};
    const bool vsync =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const int refresh = RefreshRate(window);
    const bool vsyncAt60Hz = vsync && refresh >= 59 && refresh <= 61;
    if (vsync && !vsyncAt60Hz && refresh < 100) {
        SDL_RenderSetVSync(renderer, 0);
    }
    return FramePacing{vsyncAt60Hz, vsync && refresh >= 100};
}

bool HoldsWhileInactive() {
    return true;
}

// The game is never scaled: on a smaller screen part of it is out of sight, and the player is told.
void CheckScreenHoldsWindow(SDL_Window* window, int width, int height) {
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0 ||
        (screen.w >= width && screen.h >= height)) {
        return;
    }
    Report("the screen, %d x %d, is smaller than the window, %d x %d: part of the game is cut off",
           screen.w, screen.h, width, height);
}

bool HasThreads() {
    return true;
}

bool SoundMayStart() {
    return true;
}

// A window's graphics stay; SDL itself makes them again after a Direct3D device is reset.
bool GraphicsCanBeLost() {
    return false;
}

bool FileArrived(const char* /*path*/) {
    return true;
}

void ShowWaitingForFiles(bool /*waiting*/) {}

}  // namespace platform::detail
