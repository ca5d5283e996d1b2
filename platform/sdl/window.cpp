// The window and its events; the frames are frames/frames.h's, the platform's lifetime
// lifetime.cpp's.
#include "platform/window.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/headless.h"
#include "platform/report.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frames.h"
#include "platform/sdl/system.h"

namespace platform {

namespace {
bool quitRequested = false;
bool OpenWindow();
void DestroyWindow();
void ReleaseVideo();
}  // namespace

namespace detail {

Backend& GetBackend() {
    static Backend backend;
    return backend;
}

SDL_Renderer* Renderer() {
    const auto& backend = GetBackend();
    return backend.graphics == Graphics::kOpen && FrameSeen() ? backend.renderer : nullptr;
}

void MoveGraphics(GraphicsStep step) {
    auto& backend = GetBackend();
    Graphics& graphics = backend.graphics;
    switch (step) {
        case GraphicsStep::kStart:
            if (graphics == Graphics::kNone) {
                graphics = backend.headless ? Graphics::kOpen : Graphics::kWaiting;
            }
            return;
        case GraphicsStep::kMake:
            // Not when the game is ending: a window that failed is not tried again, and none is
            // opened for a close or a signal that came first.
            if (graphics == Graphics::kWaiting && !QuitPending() && OpenWindow()) {
                graphics = Graphics::kOpen;
            }
            return;
        case GraphicsStep::kTakeAway:
            if (graphics != Graphics::kOpen && graphics != Graphics::kWaiting) {
                return;
            }
            DropPictureTextures();
            DropGlyphs();
            // Made anew with the renderer: a page's canvas loses its event handlers with the
            // graphics context, and a new window listens again.
            DestroyWindow();
            graphics = Graphics::kLost;
            return;
        case GraphicsStep::kGiveBack:
            if (graphics != Graphics::kLost) {
                return;
            }
            if (!backend.headless) {
                graphics = Graphics::kWaiting;
                return;
            }
            if (backend.offscreen != nullptr) {
                backend.renderer = SDL_CreateSoftwareRenderer(backend.offscreen);
            }
            graphics = Graphics::kOpen;
            return;
        case GraphicsStep::kStop:
            ReleaseVideo();
            graphics = Graphics::kNone;
            return;
    }
}

}  // namespace detail

namespace {

using detail::GetBackend;

constexpr Uint32 kInactiveWaitMs = 100;

struct Settings {
    bool windowed = true;
    std::string caption = "Marumichi";
    bool resizable = false;
    int clientWidth = detail::kVisibleWidth;
    int clientHeight = detail::kVisibleHeight;
};

Settings& GetSettings() {
    static Settings settings;
    return settings;
}

using Clock = std::chrono::steady_clock;

bool StartHeadless() {
    auto& backend = GetBackend();
    if (backend.headlessVideo == HeadlessVideo::kSoft) {
        backend.offscreen = SDL_CreateRGBSurfaceWithFormat(
            0, detail::kBackBufferWidth, detail::kBackBufferHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (backend.offscreen == nullptr) {
            return false;
        }
        backend.renderer = SDL_CreateSoftwareRenderer(backend.offscreen);
        if (backend.renderer == nullptr) {
            SDL_FreeSurface(backend.offscreen);
            backend.offscreen = nullptr;
            return false;
        }
    }
    return true;
}

// What a window needs from the system: a display and its video driver. The window itself and
// its renderer come later, when there is first something to draw or in the start-up pause:
// opening a graphics driver takes a while, and nothing is shown before the pause ends anyway.
bool StartDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportFatal("no window can be opened: %s", SDL_GetError());
        return false;
    }
    // With no display SDL falls back to drivers whose windows nobody sees and which never
    // become active: the game would wait for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        ReportFatal("no display to open a window on");
        return false;
    }
    // The game reads keys, never text: no input method sees the key events.
    SDL_StopTextInput();
    // Without pads the game still runs.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

// Hidden until its renderer is made: a renderer that needs other window flags makes the window
// anew, and the player (or a tool that found it by name) would see one vanish. Made for the
// renderer's driver at once, so that usually no window is made twice; without OpenGL on the
// display (no GLX), an ordinary window.
SDL_Window* CreateWindow() {
    const auto& settings = GetSettings();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (!settings.windowed) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    detail::PrepareGraphicsDriver();
    SDL_Window* window = nullptr;
    SDL_RendererInfo first{};
    if (SDL_GetRenderDriverInfo(0, &first) == 0 && first.name != nullptr &&
        SDL_strstr(first.name, "opengl") != nullptr) {
        window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.clientWidth,
                                  settings.clientHeight, flags | SDL_WINDOW_OPENGL);
    }
    if (window == nullptr) {
        window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.clientWidth,
                                  settings.clientHeight, flags);
    }
    return window;
}

// Accelerated if the system has it.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        Report("no accelerated drawing (%s); drawing in software", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// The window and its renderer. On failure the game ends.
bool OpenWindow() {
    auto& backend = GetBackend();
    const auto& settings = GetSettings();
    backend.window = CreateWindow();
    if (backend.window == nullptr) {
        ReportFatal("no window can be opened: %s", SDL_GetError());
        quitRequested = true;
        return false;
    }
    backend.renderer = CreateRenderer(backend.window);
    if (backend.renderer == nullptr) {
        // The box comes alone, not in front of a window the game cannot draw in.
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(backend.window);
        backend.window = nullptr;
        ReportFatal("no renderer for the window: %s", why.c_str());
        quitRequested = true;
        return false;
    }
    // Shown before the pacing is chosen (PaceForNewWindow): turning vsync off resets a Direct3D
    // device, and under wine a reset on a window not yet shown can hang for good.
    SDL_ShowWindow(backend.window);
    if (settings.windowed) {
        detail::CheckScreenHoldsWindow(backend.window, settings.clientWidth, settings.clientHeight);
    }
    SDL_RaiseWindow(backend.window);
    return true;
}

// The renderer and the window, where there are any.
void DestroyWindow() {
    auto& backend = GetBackend();
    if (backend.renderer != nullptr) {
        SDL_DestroyRenderer(backend.renderer);
        backend.renderer = nullptr;
    }
    if (backend.window != nullptr) {
        SDL_DestroyWindow(backend.window);
        backend.window = nullptr;
    }
}

void ReleaseVideo() {
    auto& backend = GetBackend();
    DestroyWindow();
    if (backend.offscreen != nullptr) {
        SDL_FreeSurface(backend.offscreen);
        backend.offscreen = nullptr;
    }
    if (!backend.headless) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool WindowActive() {
    Uint32 flags = SDL_GetWindowFlags(GetBackend().window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0 &&
           (flags & SDL_WINDOW_HIDDEN) == 0;
}

void HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested = true;
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        quitRequested = true;
    } else {
        detail::HandleInputEvent(event);
    }
}

}  // namespace

namespace detail {

bool StartVideo() {
    quitRequested = false;
    if (GetBackend().headless) {
        return StartHeadless();
    }
    if (!StartDisplay()) {
        ReleaseVideo();
        return false;
    }
    return true;
}

bool QuitPending() {
    SDL_PumpEvents();
    return quitRequested || SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

bool EndRequested() {
    static Clock::time_point nextLook{};
    if (quitRequested) {
        return true;
    }
    const auto& backend = GetBackend();
    if (!Started() || backend.headless || Clock::now() < nextLook) {
        return false;
    }
    nextLook = Clock::now() + std::chrono::milliseconds(5);
    return QuitPending();
}

}  // namespace detail

void SetWindowedMode(bool windowed) {
    GetSettings().windowed = windowed;
}

void SetWindowCaption(const char* caption) {
    GetSettings().caption = caption != nullptr ? caption : "";
    if (GetBackend().window != nullptr) {
        SDL_SetWindowTitle(GetBackend().window, GetSettings().caption.c_str());
    }
}

void SetWindowSizePolicy(bool resizable, bool) {
    // The back buffer is never fitted to the window: it is shown 1:1 from the top-left corner.
    GetSettings().resizable = resizable;
}

void SetScreenMode(int, int, int, int) {
    // The back buffer is always 960 x 640; the display keeps its own mode in a window.
}

void SetWindowClientSize(int width, int height) {
    auto& settings = GetSettings();
    if (width <= 0 || height <= 0 ||
        (width == settings.clientWidth && height == settings.clientHeight)) {
        return;
    }
    settings.clientWidth = width;
    settings.clientHeight = height;
    if (GetBackend().window != nullptr) {
        SDL_SetWindowSize(GetBackend().window, width, height);
    }
}

void SelectBackBuffer() {
    // Drawing always goes to the back buffer.
}

int PumpEvents() {
    auto& backend = GetBackend();
    if (!detail::Started()) {
        return -1;
    }
    detail::BeginInputFrame();
    SDL_Event event;
    if (backend.headless) {
        // Only what a test pushes: the replay tool's keys come from SetHeldKeys.
        while (SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_PollEvent(&event) != 0) {
            detail::HandleInputEvent(event);
        }
        detail::TakeKeyboard();
        return 0;
    }
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    bool waited = false;
    while (!quitRequested && detail::HoldsWhileInactive() && !WindowActive()) {
        waited = true;
        if (SDL_WaitEventTimeout(&event, kInactiveWaitMs) != 0) {
            HandleEvent(event);
        }
    }
    if (waited) {
        detail::RestartFrames();
    }
    detail::TakeKeyboard();
    return quitRequested ? -1 : 0;
}

bool ReadVisibleFrame(std::uint32_t* pixels) {
    auto& backend = GetBackend();
    if (!detail::Started() || backend.offscreen == nullptr || pixels == nullptr) {
        return false;
    }
    if (backend.renderer != nullptr) {
        SDL_RenderFlush(backend.renderer);
    }
    const SDL_Surface* surface = backend.offscreen;
    for (int y = 0; y < detail::kVisibleHeight; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < detail::kVisibleWidth; ++x) {
            // The window is opaque whatever alpha the drawing left behind.
            pixels[y * detail::kVisibleWidth + x] = row[x] | 0xFF000000u;
        }
    }
    return true;
}

}  // namespace platform
