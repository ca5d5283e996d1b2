// State shared by the services of the SDL backend, used on the game's thread only: the thread that
// decodes the game's files ahead of their loads (decode_ahead.h) keeps to data of its own.
#pragma once

#include <SDL.h>

#include "platform/headless.h"

namespace platform::detail {

constexpr int kBackBufferWidth = 960;
constexpr int kBackBufferHeight = 640;
constexpr int kVisibleWidth = 480;
constexpr int kVisibleHeight = 640;

// What the game draws on, moved by MoveGraphics alone:
//   kNone ─start─▶ kWaiting ─window made─▶ kOpen ─taken away─▶ kLost ─given back─▶ kWaiting
// Headless there is no window to wait for: start and given back lead to kOpen. Graphics can also
// be taken away while the window waits; stop leads back to kNone from any state.
enum class Graphics {
    kNone,     // the platform is not started
    kWaiting,  // started, the window and its renderer still to be made
    kOpen,     // drawn on: the window's renderer, or headless the offscreen one, if any
    kLost,     // the system took them away: nothing is drawn until they are given back
};

enum class GraphicsStep {
    kStart,     // the platform started
    kMake,      // the window is made if it waits (the start-up pause, else the first frame)
    kTakeAway,  // every texture, the renderer and the window are let go
    kGiveBack,  // they are made again, the textures from the pictures' pixels
    kStop,      // the platform stops: the video is let go
};

struct Backend {
    bool headless = false;
    HeadlessVideo headlessVideo = HeadlessVideo::kSoft;
    bool loopbackAudio = false;

    Graphics graphics = Graphics::kNone;
    SDL_Window* window = nullptr;
    // Held while there is one; reach it through Renderer() to draw.
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;  // headless drawing target

    int blendMode = 0;
    int blendParam = 255;

    // Pictures keep their pixels after their textures are made, to make them again once lost
    // graphics are given back.
    bool keepPictures = false;
};

Backend& GetBackend();

// Between StartPlatform and StopPlatform.
inline bool Started() {
    return GetBackend().graphics != Graphics::kNone;
}

// The renderer to draw with; null when drawing must do nothing: not open, or a game frame no one
// will see (frames.h).
SDL_Renderer* Renderer();

// The video: headless, the drawing target; else a display and its video driver, the window coming
// later (GraphicsStep::kMake). False, with what was taken let go, when there is none.
bool StartVideo();

// The one way the graphics' state moves; a step that does not apply to the state does nothing.
// A window that cannot be made ends the game (a fatal start-up failure).
void MoveGraphics(GraphicsStep step);

// Looks at the window system's news without taking any of it off the queue: true once the window
// was closed or a signal asked the game to end.
bool QuitPending();

// For a load that waits on a file or decodes it: true once the window was closed or a signal
// asked the game to end, so that it can give up at once. Looks at the window's news every few
// milliseconds at most; always false headless.
bool EndRequested();

// The alpha that drawing under the current blend mode multiplies its own opacity by.
Uint8 BlendAlpha();

// Called by StartPlatform / StopPlatform of window.cpp.
void StartPictures();
void StopPictures();
// Idle work, one piece per call; each is false when it found nothing to do. Makes the texture of a
// picture loaded before there was a renderer; makes a picture decoded in the background ready
// to draw before its load.
bool MakeNextTexture();
bool PrepareNextPicture();
// Lets every picture's texture go (the pixels stay where pictures are kept).
void DropPictureTextures();
// Draws once in every way the game will, where it is never seen, once per run.
bool WarmUpDrawing();
void StartText();
void StopText();
// Makes one glyph that PrepareText announced; false when none is waiting.
bool PrepareNextGlyph();
// Lets every glyph go; those made are made again ahead of their next use.
void DropGlyphs();
// Tests: the face is looked up again, for the characters announced from now on.
void ForgetTextFace();
// The text size in force.
int CurrentTextSize();
void StartInput();
void StopInput();
// Pads come and go, and keys, buttons and clicks are noted, through window events.
void HandleInputEvent(const SDL_Event& event);
void BeginInputFrame();
// Takes the keyboard as the frame will read it, once the frame's events are in.
void TakeKeyboard();

}  // namespace platform::detail
