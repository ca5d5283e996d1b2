// What a page does that a desktop window does not: its frames are the browser's animation
// frames, which the frame owner (frames/frames.h) thins to 60 game frames a second; it stops
// while hidden or in the background; and it has one thread, which must never block.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frames.h"
#include "platform/sdl/sound/sound_internal.h"
#include "platform/sdl/system.h"

// What the page is asked, in browser.js.
extern "C" {
void ListenForThePlayer();
int SoundState();
int PageHidden();
void ListenForGraphicsLoss();
int GraphicsContextLost();
void ShowPageWaiting(int waiting);
void TellPageOfFrame(int frame, double startMs);
void TellPageGraphicsGone();
}

namespace platform::detail {

namespace {

struct Page {
    void (*displayedFrame)() = nullptr;
    bool hidden = false;
    bool blurred = false;
    bool allFilesArrived = false;
    bool playerActing = false;  // inside the handler of the player's own key, click or touch
};

Page& GetPage() {
    static Page page;
    return page;
}

void Pause(bool hidden, bool blurred) {
    Page& page = GetPage();
    page.hidden = hidden;
    page.blurred = blurred;
    // Back from a pause: the game goes on where it stood, no frame is caught up.
    RestartFrames();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Pause(event->hidden != 0, GetPage().blurred);
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Pause(GetPage().hidden, true);
    return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
    Pause(GetPage().hidden, false);
    return EM_FALSE;
}

void AnimationFrame(void*) {
    GetPage().displayedFrame();
}

}  // namespace

// The page's clock starts at its opening.
double ClockMs() {
    return emscripten_get_now();
}

bool CallAtDisplayedFrames(void (*displayedFrame)()) {
    Page& page = GetPage();
    page.displayedFrame = displayedFrame;
    page.hidden = PageHidden() != 0;
    ListenForThePlayer();
    ListenForGraphicsLoss();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    // 0: at the browser's animation frames.
    emscripten_set_main_loop_arg(AnimationFrame, nullptr, 0, EM_FALSE);
    return true;
}

void StopDisplayedFrames() {
    emscripten_cancel_main_loop();
}

PageView ViewOfPage() {
    const Page& page = GetPage();
    return page.hidden    ? PageView::kHidden
           : page.blurred ? PageView::kInBackground
                          : PageView::kShown;
}

bool GraphicsTakenAway() {
    return GraphicsContextLost() != 0;
}

void TellGraphicsGone() {
    TellPageGraphicsGone();
}

void TellOfGameFrame(int frame, double startMs) {
    TellPageOfFrame(frame, startMs);
}

// The browser shows the canvas at its own refresh. Vsync stays as SDL made it: turned off, it
// would have emscripten call the frames on timers instead of at animation frames.
FramePacing ChooseFramePacing(SDL_Renderer* /*renderer*/, SDL_Window* /*window*/) {
    return FramePacing{};
}

bool HoldsWhileInactive() {
    return false;
}

// A page scales its canvas to the room it has.
void CheckScreenHoldsWindow(SDL_Window* /*window*/, int /*width*/, int /*height*/) {}

bool HasThreads() {
    return false;
}

bool GraphicsCanBeLost() {
    return true;
}

bool SoundMayStart() {
    return GetPage().playerActing;
}

// The title's files come packed before the game starts, the rest while the title shows; the page
// says when all have arrived.
bool FileArrived(const char* path) {
    struct stat status {};
    return GetPage().allFilesArrived || stat(path, &status) == 0;
}

void ShowWaitingForFiles(bool waiting) {
    ShowPageWaiting(waiting ? 1 : 0);
}

}  // namespace platform::detail

// For the page and its tests, as Module._marumichi_frame_count() and so on.
extern "C" {

EMSCRIPTEN_KEEPALIVE int marumichi_frame_count() {
    return platform::detail::GameFramesRun();
}

// From the page's handler of the player's key, click or touch, before it returns.
EMSCRIPTEN_KEEPALIVE void marumichi_player_acted() {
    auto& page = platform::detail::GetPage();
    page.playerActing = true;
    platform::detail::OpenWaitingDevice();
    page.playerActing = false;
}

EMSCRIPTEN_KEEPALIVE int marumichi_audio_state() {
    return SoundState();
}

EMSCRIPTEN_KEEPALIVE void marumichi_graphics_lost() {
    platform::detail::MoveGraphics(platform::detail::GraphicsStep::kTakeAway);
}

// The next frame makes the renderer, the window and every texture again, and the game goes on
// from where it stood, nothing caught up.
EMSCRIPTEN_KEEPALIVE void marumichi_graphics_given_back() {
    platform::detail::MoveGraphics(platform::detail::GraphicsStep::kGiveBack);
    platform::detail::RestartFrames();
}

// Called by the page once every file of the game is in its file system.
EMSCRIPTEN_KEEPALIVE void marumichi_files_arrived() {
    platform::detail::GetPage().allFilesArrived = true;
}
}
